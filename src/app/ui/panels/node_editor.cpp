/*
 * Draws the controls for the node at `first` anew each frame and turns what the user changes into
 * document edits. The sections hand the widgets local copies of the stored values and write only
 * after a change: they copy the document, alter the nodes and pass the old copy to
 * commit_panel_edit. Text and size reach the one node at `first`, while shape, colours, font and
 * line go through edit_selected to the whole selection. The sections share the position `first`,
 * so duplicating and deleting come last, when nothing in the panel reads that position any more.
 */
#include "app/ui/panels/node_editor.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "app/clipboard_commands.h"
#include "app/delete_elements.h"
#include "app/ui/panels/align_tools.h"
#include "app/ui/panels/commit_panel_edit.h"
#include "app/ui/panels/panel_layout.h"
#include "app/ui/panels/panel_selection.h"
#include "app/ui/panels/swatch_rows.h"
#include "app/ui/ui_fonts.h"
#include "app/ui/widgets.h"
#include "model/colors.h"
#include "model/shape_geometry.h"
#include "model/text_measure.h"
#include "model/themes.h"
#include "model/ui_lang.h"

namespace corv {

namespace {

// These ranges bound the controls, not the document: a stored font size of 100 shows as 72 and
// stays 100 until the user drags it.
constexpr float FONT_MIN = 6.0f, FONT_MAX = 72.0f, FONT_SPEED = 0.2f;
constexpr float STROKE_MIN = 0.0f, STROKE_MAX = 8.0f, STROKE_STEP = 0.5f;
constexpr float W_MIN = 10.0f, H_MIN = 4.0f, NODE_SIZE_MAX = 2000.0f;

// There is no range check, so `at` must be a valid position. The reference points into the live
// document: don't hold it across an edit that adds or removes nodes.
const Node& node_at(const AppState& app, std::size_t at) { return app.doc.nodes[at]; }

// Snapshot, `edit` on every selected node, record.
template <class Edit>
void edit_selected(AppState& app, Edit edit) {
    // The copy must be taken before the first write, since it is the state commit_panel_edit
    // receives as the old one.
    Doc before = app.doc;
    // The positions are worked out once, so `edit` must not add or remove nodes. An id selected
    // twice has its node edited twice, so repeating an `edit` has to give the same result.
    for (std::uint32_t at : selected_node_positions(app.doc, app.selection)) edit(app.doc.nodes[at]);
    commit_panel_edit(app, std::move(before));
}

void text_section(AppState& app, std::size_t first) {
    section_caption("Text");
    std::string text = node_at(app, first).text;
    const float height = 2.0f * ImGui::GetTextLineHeight() + 2.0f * ImGui::GetStyle().FramePadding.y;
    note_ui_text(text);
    // The widget reports true on each frame that alters the text, and a negative width stretches
    // the box to the right edge.
    if (ImGui::InputTextMultiline("##text", &text, ImVec2(-FLT_MIN, height))) {
        Doc before = app.doc;
        Node& n = app.doc.nodes[first];
        n.text = text;
        // The fit follows the assignment so that it sees the new text.
        fit_node_to_text(n);
        commit_panel_edit(app, std::move(before));
    }
}

void shape_section(AppState& app, std::size_t first) {
    section_caption(tr("Form", "Shape"));
    Shape shape = node_at(app, first).shape;
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 4.0f);
    if (ImGui::BeginCombo("##shape", shape_display_name(shape))) {
        for (std::size_t i = 0; i < SHAPE_COUNT; ++i) {
            const Shape s = static_cast<Shape>(i);
            // The index as id keeps the rows apart even if two shapes had the same display name.
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::Selectable(shape_display_name(s), s == shape)) shape = s;
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    // The edit waits until the combo is closed off and compares with the first node's shape.
    // Picking the shape already shown therefore edits nothing.
    if (shape != node_at(app, first).shape) set_selected_shape(app, shape);
}

void colour_section(AppState& app, std::size_t first, NodeColour which) {
    const Style& style = node_at(app, first).style;
    std::optional<Rgba> chosen;
    switch (which) {
        case NodeColour::Fill:
            section_caption(tr("F\u00fcllung", "Fill"));
            chosen = colour_swatches("##fill", true, style.fill);
            break;
        case NodeColour::Line:
            section_caption(tr("Linie", "Line"));
            chosen = colour_swatches("##line", true, style.stroke);
            break;
        case NodeColour::Text:
            section_caption(tr("Textfarbe", "Text colour"));
            chosen = colour_swatches("##text_colour", false, style.text);
            break;
    }
    // An empty `chosen` means no colour was picked in this frame, and the document is left alone.
    if (chosen) set_selected_colour(app, which, *chosen);
}

// Puts the number on the line of the last widget, for example 2.5 with one decimal as "2.5". If
// the digits don't fit the buffer, it returns before SameLine and so leaves the layout as it was.
void value_beside(float value, int decimals) {
    std::array<char, 32> text{};
    const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size() - 1, value,
                                         std::chars_format::fixed, decimals);
    if (ec != std::errc()) return;
    ImGui::SameLine();
    ImGui::TextUnformatted(text.data(), end);
}

void font_and_line_section(AppState& app, std::size_t first) {
    section_caption(tr("Schrift und Linie", "Font and line"));
    // `stored` is a copy that stays as it was, and `local` takes the widgets' changes; comparing
    // the two field by field tells which values to write.
    const Style stored = node_at(app, first).style;
    Style local = stored;
    bool font_changed = false, line_changed = false;

    // With 300 available this gives 150, with 180 the minimum of 50, and with 500 the maximum of
    // 220.
    const float length = slider_length(150.0f, 50.0f, 220.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(4.0f, 3.0f));
    if (ImGui::BeginTable("##font_line", 2, ImGuiTableFlags_SizingFixedFit)) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(tr("Schriftgr\u00f6\u00dfe", "Font size"));
        ImGui::TableNextColumn();
        float font = shown_value(stored.font_size, FONT_MIN, FONT_MAX);
        ImGui::SetNextItemWidth(length);
        if (ImGui::DragFloat("##font_size", &font, FONT_SPEED, FONT_MIN, FONT_MAX, "%.1f pt",
                             ImGuiSliderFlags_AlwaysClamp)) {
            local.font_size = font;
            font_changed = !(local.font_size == stored.font_size);
        }

        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(tr("Linienst\u00e4rke", "Line width"));
        ImGui::TableNextColumn();
        float line = shown_value(stored.stroke_width, STROKE_MIN, STROKE_MAX);
        ImGui::SetNextItemWidth(length);
        // The empty format hides the number inside the slider, because value_beside draws it next
        // to it. NoInput rules out typing a value.
        if (ImGui::SliderFloat("##line_width", &line, STROKE_MIN, STROKE_MAX, "",
                               ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoInput)) {
            // A slider at 1.3 is stored as 1.5. Movement that snaps back to the stored width does
            // not count as a change, so dragging within one step records nothing.
            local.stroke_width = snap_to_step(line, STROKE_STEP, STROKE_MIN, STROKE_MAX);
            line_changed = !(local.stroke_width == stored.stroke_width);
        }
        value_beside(line_changed ? local.stroke_width : line, 1);
        ImGui::EndTable();
    }
    // This stands outside the table's branch because the push happens whether or not the table
    // opens.
    ImGui::PopStyleVar();

    {
        WrapRow row;
        const char* bold = tr("Fett", "Bold");
        const ImVec2 bold_size = text_button_size(bold);
        row.place(bold_size);
        ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0.5f, 0.5f));
        // Selectable only reads the flag it is given, so the click has to flip it here; Checkbox
        // below writes through its pointer.
        if (ImGui::Selectable(bold, local.bold, 0, bold_size)) local.bold = !local.bold;
        ImGui::PopStyleVar();
        const char* dashed = tr("Gestrichelt", "Dashed");
        row.place(checkbox_size(dashed));
        ImGui::Checkbox(dashed, &local.dashed);
        const char* shadow = tr("Schatten", "Shadow");
        row.place(checkbox_size(shadow));
        ImGui::Checkbox(shadow, &local.shadow);
    }
    const bool bold_changed = local.bold != stored.bold;
    const bool dashed_changed = local.dashed != stored.dashed;
    const bool shadow_changed = local.shadow != stored.shadow;
    // Without this return the document would be copied and recorded on every idle frame.
    if (!(font_changed || line_changed || bold_changed || dashed_changed || shadow_changed)) return;
    // Only the fields that changed: every node keeps its own other values.
    edit_selected(app, [&](Node& n) {
        if (font_changed) n.style.font_size = local.font_size;
        if (line_changed) n.style.stroke_width = local.stroke_width;
        if (bold_changed) n.style.bold = local.bold;
        if (dashed_changed) n.style.dashed = local.dashed;
        if (shadow_changed) n.style.shadow = local.shadow;
        // The fit runs after the style writes, so it works with the new font size and weight.
        fit_node_to_text(n);
    });
}

void size_section(AppState& app, std::size_t first) {
    section_caption(tr("Gr\u00f6\u00dfe", "Size"));
    const Node& n = node_at(app, first);
    // The old size is copied out because `m` below refers to the same node as `n`, whose size is
    // overwritten.
    const float old_w = n.w, old_h = n.h;
    float w = shown_value(old_w, W_MIN, NODE_SIZE_MAX);
    float h = shown_value(old_h, H_MIN, NODE_SIZE_MAX);
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // Two fields share the width left after one gap: 200 with a spacing of 8 gives 96 each, and
    // neither goes below 40.
    const float each = std::max(40.0f, (ImGui::GetContentRegionAvail().x - spacing) * 0.5f);
    bool w_changed = false, h_changed = false;
    {
        WrapRow row(ImGui::GetStyle().ItemSpacing, false);
        row.place(ImVec2(each, ImGui::GetFrameHeight()));
        ImGui::SetNextItemWidth(each);
        w_changed = ImGui::DragFloat("##w", &w, 1.0f, W_MIN, NODE_SIZE_MAX, "B %.0f", ImGuiSliderFlags_AlwaysClamp);
        row.place(ImVec2(each, ImGui::GetFrameHeight()));
        ImGui::SetNextItemWidth(each);
        h_changed = ImGui::DragFloat("##h", &h, 1.0f, H_MIN, NODE_SIZE_MAX, "H %.0f", ImGuiSliderFlags_AlwaysClamp);
    }
    // A field that was not dragged keeps its stored value rather than the clamped one on show: a
    // width of 5 shows as 10 but stays 5 when only the height changes.
    const float new_w = w_changed ? w : old_w;
    const float new_h = h_changed ? h : old_h;
    if (new_w == old_w && new_h == old_h) return;
    Doc before = app.doc;
    Node& m = app.doc.nodes[first];
    // Moving the corner by half the difference keeps the centre in place: x 100 with width 80
    // going to 120 becomes x 80, centre 140 both times.
    m.x += old_w / 2.0f - new_w / 2.0f;
    m.y += old_h / 2.0f - new_h / 2.0f;
    m.w = new_w;
    m.h = new_h;
    commit_panel_edit(app, std::move(before));
}

// Square around the centre, for the Circle shape.
void make_square(Node& n) {
    // A node 100 wide and 60 high at y 0 gets side 100 and moves to y -20, its centre still at 30.
    // The position is computed before the size is overwritten, as it needs the old one.
    const float side = std::isnan(n.h) ? n.w : std::max(n.w, n.h);
    n.x = n.x + n.w / 2.0f - side / 2.0f;
    n.y = n.y + n.h / 2.0f - side / 2.0f;
    n.w = side;
    n.h = side;
}

void action_buttons(AppState& app) {
    ImGui::Dummy(ImVec2(0.0f, 10.0f));
    // The clicks are only remembered while the row is being laid out and carried out after it has
    // ended.
    bool duplicate = false, remove = false;
    {
        WrapRow row;
        const ButtonDesc dup{icon_text(0xF413, tr("Duplizieren", "Duplicate"), TEXT_DARK), std::nullopt, {}};
        row.place(caption_button_size(dup.caption));
        duplicate = add_button("##duplicate", dup).clicked;
        const ButtonDesc del{icon_text(0xE74D, tr("L\u00f6schen", "Delete"), TEXT_DARK), std::nullopt, {}};
        row.place(caption_button_size(del.caption));
        remove = add_button("##delete", del).clicked;
    }
    if (duplicate) duplicate_selection(app);
    if (remove) delete_selection(app);
}

}  // namespace

void set_selected_shape(AppState& app, Shape shape) {
    edit_selected(app, [shape](Node& n) {
        n.shape = shape;
        // The other shapes keep the node's width and height as they are.
        if (shape == Shape::Circle) make_square(n);
    });
}

void set_selected_colour(AppState& app, NodeColour which, Rgba c) {
    edit_selected(app, [which, c](Node& n) {
        switch (which) {
            case NodeColour::Fill:
                n.style.fill = c;
                // A visible fill also replaces the text colour, even one picked earlier by hand. A
                // fill with alpha 0 leaves the text colour alone.
                if (c.a != 0) n.style.text = text_color_on(c);
                break;
            case NodeColour::Line: n.style.stroke = c; break;
            case NodeColour::Text: n.style.text = c; break;
        }
    });
}

// `first` must be a valid position in app.doc.nodes. `count` is the number of selected ids, and
// the sections that write to a single node appear only when it is 1. Each section looks the node
// up again, so it shows what an earlier one changed in the same frame.
void node_editor(AppState& app, std::size_t first) {
    const std::size_t count = app.selection.size();
    const Role role = node_at(app, first).role;
    add_label(heading_label(count == 1 ? shape_display_name(node_at(app, first).shape)
                                       : tr("Mehrere Elemente", "Several elements")));
    if (count == 1 && role == Role::Normal) text_section(app, first);
    if (role == Role::Normal) shape_section(app, first);
    colour_section(app, first, NodeColour::Fill);
    colour_section(app, first, NodeColour::Line);
    colour_section(app, first, NodeColour::Text);
    font_and_line_section(app, first);
    if (count == 1 && role != Role::Milestone) size_section(app, first);
    if (count >= 2) {
        section_caption(tr("Ausrichten", "Align"));
        WrapRow row;
        align_tools(app, row);
    }
    action_buttons(app);
}

}  // namespace corv
