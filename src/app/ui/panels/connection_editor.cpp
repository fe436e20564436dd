/*
 * Draws the editing controls for one connector and writes what they change into app.doc. On each
 * frame connection_editor looks up the connector's position by id, copies its label and style into
 * locals and lets the widgets edit those copies. A changed style goes through apply_edge_style,
 * while a changed label or a reversal is written in place; these paths copy the document before
 * writing and hand that copy to commit_panel_edit afterwards. The position found at the start is
 * used until the end of the frame, so deleting has to come last.
 */
#include "app/ui/panels/connection_editor.h"

#include <array>
#include <charconv>
#include <utility>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "app/delete_elements.h"
#include "app/ui/panels/commit_panel_edit.h"
#include "app/ui/panels/panel_layout.h"
#include "app/ui/panels/panel_selection.h"
#include "app/ui/panels/swatch_rows.h"
#include "app/ui/ui_fonts.h"
#include "app/ui/widgets.h"
#include "model/colors.h"
#include "model/ui_lang.h"

namespace corv {

namespace {

// Range and step of the width slider. A stored width outside 0.5 to 8.0 is not altered by being
// shown, because width_slider writes only after the user moves the slider.
constexpr float WIDTH_MIN = 0.5f;
constexpr float WIDTH_MAX = 8.0f;
constexpr float WIDTH_STEP = 0.1f;

bool routing_choices(Routing& routing) {
    constexpr std::array<LabelledChoice<Routing>, 3> choices = {{{Routing::Straight, "Gerade", "Straight"},
                                                                {Routing::Orthogonal, "Rechtwinklig", "Elbow"},
                                                                {Routing::Curved, "Gebogen", "Curved"}}};
    return choice_row<Routing>(choices, routing);
}

// The boxes write straight into the caller's style through member pointers, so another on/off
// field needs just one more table row and a larger array size.
bool edge_arrow_checkboxes(EdgeStyle& style) {
    struct Box {
        bool EdgeStyle::*field;
        const char* de;
        const char* en;
    };
    constexpr std::array<Box, 3> boxes = {{{&EdgeStyle::arrow_start, "\u25C0 Anfang", "\u25C0 Start"},
                                           {&EdgeStyle::arrow_end, "Ende \u25B6", "End \u25B6"},
                                           {&EdgeStyle::dashed, "Gestrichelt", "Dashed"}}};
    bool changed = false;
    WrapRow row;
    for (const Box& b : boxes) {
        const char* label = tr(b.de, b.en);
        row.place(checkbox_size(label));
        // The |= evaluates its right side even when changed is already true; a short-circuiting ||
        // would leave out the remaining boxes in the frame of a click.
        changed |= ImGui::Checkbox(label, &(style.*b.field));
    }
    return changed;
}

// The value beside a slider, with one decimal.
void slider_value(float value) {
    std::array<char, 32> text{};
    // to_chars writes no terminating zero, so the text is passed on with its end pointer; 2.0
    // comes out as "2.0". A value too long for the buffer draws nothing, and SameLine is not
    // called either, so the next item keeps its own line.
    const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size() - 1, value,
                                         std::chars_format::fixed, 1);
    if (ec != std::errc()) return;
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text.data(), end);
}

bool width_slider(float& width) {
    float shown = shown_value(width, WIDTH_MIN, WIDTH_MAX);
    ImGui::SetNextItemWidth(slider_length(70.0f, 50.0f, 300.0f));
    // The empty format keeps the number off the slider, as slider_value prints it alongside, and
    // NoInput turns off typing a value with Ctrl+click.
    const bool changed = ImGui::SliderFloat("##width", &shown, WIDTH_MIN, WIDTH_MAX, "",
                                            ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoInput);
    if (changed) width = snap_to_step(shown, WIDTH_STEP, WIDTH_MIN, WIDTH_MAX);
    // After a move, shown still holds the raw slider position, so the stepped width is printed
    // instead and the number agrees with what was stored.
    slider_value(changed ? width : shown);
    return changed;
}

ButtonDesc action_button(char32_t glyph, const char* label) {
    return ButtonDesc{icon_text(glyph, label, TEXT_DARK), std::nullopt, ImVec2(0.0f, 0.0f)};
}

}  // namespace

// The whole style is assigned, not just the field that was touched. If the edited connector is
// curved and 2.0 wide and gets dashed with `all` set, every connector ends up curved, 2.0 wide and
// dashed. Connectors that already look like this are passed over, and the single commit makes it
// one step however many were changed.
void apply_edge_style(AppState& app, Id edge_id, const EdgeStyle& style, bool all) {
    Doc before = app.doc;
    const EdgeList& edges = std::as_const(app.doc).edges;
    // Reading first: only the chunks holding a connector of another look are copied.
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const Edge& e = edges[i];
        if ((all || e.id == edge_id) && !(e.style == style)) {
            // This is the non-const access that may copy a chunk, which is why the loop tests
            // through the const reference and indexes app.doc only for a connector that must
            // change.
            app.doc.edges[i].style = style;
            if (!all) break;
        }
    }
    commit_panel_edit(app, std::move(before));
}

void connection_editor(AppState& app, Id edge_id) {
    const std::optional<std::size_t> at = edge_position(app.doc, edge_id);
    if (!at) return;
    // Looks the connector up anew on each call instead of holding a reference across the writes
    // below, and reads through as_const so that looking does not count as writing.
    auto current = [&]() -> const Edge& { return std::as_const(app.doc).edges[*at]; };
    std::string label = current().label;
    EdgeStyle style = current().style;

    add_label(heading_label(tr("Verbindung", "Connection")));

    section_caption(tr("Beschriftung", "Label"));
    ImGui::SetNextItemWidth(-FLT_MIN);
    note_ui_text(label);
    // InputText reports each edit as it happens, so the label is stored and committed while the
    // user types, not when the field loses focus.
    if (ImGui::InputTextWithHint("##label", tr("z. B. Ja / Nein", "e.g. Yes / No"), &label)) {
        Doc before = app.doc;
        app.doc.edges[*at].label = label;
        commit_panel_edit(app, std::move(before));
    }

    // Routing, arrows, width and colour edit one copy of the style, written once.
    bool changed = false;
    section_caption(tr("Linienf\u00fchrung", "Routing"));
    changed |= routing_choices(style.routing);
    section_caption(tr("Pfeile", "Arrows"));
    changed |= edge_arrow_checkboxes(style);
    section_caption(tr("St\u00e4rke", "Width"));
    changed |= width_slider(style.width);
    section_caption(tr("Farbe", "Colour"));
    changed |= edge_colour_swatches("##edge_colour", style.color);
    // A click on the choice already in effect can set changed without altering the style; the
    // comparison keeps that from writing. Shift is read in the frame of the change, so it has to
    // be held at that moment.
    if (changed && !(style == current().style)) apply_edge_style(app, edge_id, style, ImGui::GetIO().KeyShift);

    hint_label(tr("Tipp: Umschalt halten, um die \u00c4nderung auf alle Verbindungen anzuwenden.",
                  "Tip: hold Shift to apply the change to all connections."));
    ImGui::Dummy(ImVec2(0.0f, 10.0f));

    // The clicks are only noted while the row is laid out and acted on once it is closed.
    bool reverse = false, remove = false;
    {
        WrapRow row;
        const ButtonDesc reverse_button = action_button(0xE8AB, tr("Umkehren", "Reverse"));
        row.place(caption_button_size(reverse_button.caption));
        reverse = add_button("##reverse", reverse_button).clicked;
        const ButtonDesc delete_button = action_button(0xE74D, tr("L\u00f6schen", "Delete"));
        row.place(caption_button_size(delete_button.caption));
        remove = add_button("##delete", delete_button).clicked;
    }
    if (reverse) {
        Doc before = app.doc;
        Edge& e = app.doc.edges[*at];
        std::swap(e.from, e.to);
        commit_panel_edit(app, std::move(before));
    }
    // Works on app.selection, not on edge_id, and may remove the connector that `at` points to, so
    // nothing after this may use `at`.
    if (remove) delete_selection(app);
}

}  // namespace corv
