#pragma once
// Layout helpers the property panels share: rows that wrap onto further
// lines, hover texts for toolkit widgets, small hint labels, and the
// clamping of values that controls show.

#include <span>
#include <string_view>

#include <imgui.h>

#include "app/ui/widgets.h"
#include "model/ui_lang.h"

namespace corv {

// A left-to-right row whose items are centred vertically in lines of the
// standard widget height (or the tallest item) and which continues on a
// further line when the next item would cross the available width. The
// toolkit lays out top to bottom only, so each item is measured first and
// placed by hand: call place() with its size right before adding it.
class WrapRow {
public:
    // `spacing` between items and between lines; default: the style's.
    explicit WrapRow(ImVec2 spacing = ImGui::GetStyle().ItemSpacing, bool wrap = true);
    ~WrapRow();
    WrapRow(const WrapRow&) = delete;
    WrapRow& operator=(const WrapRow&) = delete;

    void place(ImVec2 item_size);

private:
    ImVec2 spacing_;
    bool wrap_;
    float left_, right_, line_top_, x_, line_height_;
    bool empty_ = true;
};

// Sizes of toolkit widgets at the current font, for WrapRow::place.
ImVec2 text_button_size(std::string_view label);  // ImGui::Button, ImGui::Selectable in a frame
ImVec2 checkbox_size(std::string_view label);

// One of a few values with its German and English label.
template <class T>
struct LabelledChoice {
    T value;
    const char* de;
    const char* en;
};

// The choices as a wrapping row of centred selectable labels, the current
// value's selected; true when the user picked another value.
template <class T>
bool choice_row(std::span<const LabelledChoice<T>> choices, T& value) {
    bool changed = false;
    WrapRow row;
    ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0.5f, 0.5f));
    for (const LabelledChoice<T>& c : choices) {
        const char* label = tr(c.de, c.en);
        const ImVec2 size = text_button_size(label);
        row.place(size);
        if (ImGui::Selectable(label, value == c.value, 0, size) && value != c.value) {
            value = c.value;
            changed = true;
        }
    }
    ImGui::PopStyleVar();
    return changed;
}

// A button of the widget helpers (add_button) with this caption at its
// smallest: the caption within the frame padding, at least the standard height.
ImVec2 caption_button_size(const IconText& caption);

// Shows `text` as hover text of the last added item.
void item_hover_text(std::string_view text);

// A hint line: the proportional font at 12 points in TEXT_MUTED, wrapped to
// the available width.
void hint_label(std::string_view text);

// The slider length: the available width less `reserve`, kept within
// [`min`, `max`].
float slider_length(float reserve, float min, float max);

// The value a control over [lo, hi] shows for a stored value: clamped, a
// value that is not a number shown as `lo`. Only a change the user makes
// is written back, so a stored value outside the range stays as it is
// until then.
float shown_value(float stored, float lo, float hi);

// `value` rounded to a multiple of `step` and kept in [lo, hi].
float snap_to_step(float value, float step, float lo, float hi);

}  // namespace corv
