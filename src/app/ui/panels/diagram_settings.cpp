/*
 * Draws the settings of the whole diagram and writes them into app.doc. The sections that edit a
 * setting share one pattern: the widget changes a local copy, and if the user changed something
 * the document is copied, the new value is written and commit_panel_edit receives the earlier
 * copy. Direction and spacing also run layout_doc between the write and the commit, so the moved
 * nodes belong to the same step as the setting. The sections run in panel order and read app.doc
 * afresh, so a kind picked at the top already decides in the same frame whether the direction
 * section appears.
 */
#include "app/ui/panels/diagram_settings.h"

#include <optional>
#include <utility>

#include <imgui.h>

#include "app/selection_ops.h"
#include "app/ui/panels/commit_panel_edit.h"
#include "app/ui/panels/panel_layout.h"
#include "app/ui/panels/panel_widgets.h"
#include "model/kind_names.h"
#include "app/ui/ui_colors.h"
#include "app/ui/ui_fonts.h"
#include "app/ui/widgets.h"
#include "layout/auto_layout.h"
#include "model/themes.h"
#include "model/ui_lang.h"

namespace corv {

// Display text only: shortcut_list prints these rows, and no key is bound here. The columns are
// key and description, each German then English. The count of 12 is repeated in the header's
// extern declaration and both must change together; with fewer rows than the count, the remaining
// pointers would be null.
const std::array<ShortcutRow, 12> SHORTCUT_LIST = {{
    {"Enter", "Enter", "gleichrangiges Element / n\u00e4chster Schritt", "same-level element / next step"},
    {"Tab", "Tab", "untergeordnetes Element", "child element"},
    {"Strg+Enter", "Strg+Enter", "\u00d7 Anzahl untergeordnete auf einmal", "\u00d7 count children at once"},
    {"Tippen / F2", "Type / F2", "Text bearbeiten", "edit text"},
    {"Pfeiltasten", "Arrow keys", "zum Nachbarn wechseln", "go to neighbour"},
    {"Doppelklick", "Double-click", "neues Element / Text", "new element / text"},
    {"Alt+Ziehen", "Alt+drag", "verbinden", "connect"},
    {"Strg+L", "Strg+L", "anordnen", "arrange"},
    {"Strg+D", "Strg+D", "duplizieren", "duplicate"},
    {"Strg+C", "Strg+C", "kopieren (auch als Bild)", "copy (also as image)"},
    {"Strg+E", "Strg+E", "exportieren", "export"},
    {"Strg+Z / Y", "Strg+Z / Y", "r\u00fcckg\u00e4ngig / wiederholen", "undo / redo"},
}};

namespace {

// Limits of the spacing slider. The document may hold a gap outside them, which stays as it is
// until the slider is moved.
constexpr float GAP_MIN = 0.4f, GAP_MAX = 2.5f;

// The order of the kind list.
constexpr std::array<DiagramKind, 6> KIND_ORDER = {DiagramKind::Flow, DiagramKind::Org,  DiagramKind::Timeline,
                                                   DiagramKind::Mind, DiagramKind::Block, DiagramKind::Free};

// Picking another kind only stores it; no layout runs here, so the nodes keep their places until
// something arranges them.
void kind_section(AppState& app) {
    section_caption(tr("Art", "Type"));
    DiagramKind kind = app.doc.kind;
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 4.0f);
    if (ImGui::BeginCombo("##kind", kind_display_name(kind))) {
        for (DiagramKind k : KIND_ORDER) {
            // The id comes from the enum value, so the entries stay distinct whatever their
            // translated names are.
            ImGui::PushID(static_cast<int>(k));
            if (ImGui::Selectable(kind_display_name(k), k == kind)) kind = k;
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    // Choosing the entry that is already current leaves both equal, and no copy of the document is
    // made.
    if (kind != app.doc.kind) {
        Doc before = app.doc;
        app.doc.kind = kind;
        commit_panel_edit(app, std::move(before));
    }
    hint_label(tr("Bestimmt, wie Enter/Tab Elemente anf\u00fcgen und wie angeordnet wird.",
                  "Determines how Enter/Tab add elements and how the layout works."));
}

// Stores the flag alone; switching it on does not arrange the existing elements.
void auto_layout_box(AppState& app) {
    bool on = app.doc.auto_layout;
    if (wrapping_checkbox(tr("Beim Hinzuf\u00fcgen automatisch anordnen", "Auto-arrange when adding"), &on)) {
        Doc before = app.doc;
        app.doc.auto_layout = on;
        commit_panel_edit(app, std::move(before));
    }
}

// Flow, organisation and block diagrams offer a direction; for the timeline, mind map and free
// kinds the section is left out and the stored direction stays untouched.
void direction_section(AppState& app) {
    const DiagramKind kind = app.doc.kind;
    if (kind != DiagramKind::Flow && kind != DiagramKind::Org && kind != DiagramKind::Block) return;
    section_caption(tr("Richtung", "Direction"));
    constexpr std::array<LabelledChoice<Dir>, 2> choices = {
        {{Dir::Down, "\u2193 Von oben nach unten", "\u2193 Top to bottom"},
         {Dir::Right, "\u2192 Von links", "\u2192 Left to right"}}};
    Dir dir = app.doc.dir;
    choice_row<Dir>(choices, dir);
    if (dir == app.doc.dir) return;
    Doc before = app.doc;
    app.doc.dir = dir;
    // Has to run before the commit: the step is judged by comparing the document with `before`,
    // and nodes moved afterwards would not be part of it.
    layout_doc(app.doc);
    commit_panel_edit(app, std::move(before));
    // Turning the layout changes its outline, for instance from tall to wide, so the view is asked
    // to fit it again. The spacing slider makes no such request, and the view holds still during a
    // drag.
    app.view.fit_request = true;
}

// During a drag this block runs for each change of the value, with a new copy and a new layout
// each time; commit_panel_edit joins them into one step while the button is held. Unlike the
// connector's width, the gap is not rounded to a step.
void spacing_section(AppState& app) {
    section_caption(tr("Abstand", "Spacing"));
    float gap = shown_value(app.doc.gap, GAP_MIN, GAP_MAX);
    ImGui::SetNextItemWidth(std::max(50.0f, ImGui::GetContentRegionAvail().x));
    if (ImGui::SliderFloat("##gap", &gap, GAP_MIN, GAP_MAX, "",
                           ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoInput)) {
        Doc before = app.doc;
        app.doc.gap = gap;
        layout_doc(app.doc);
        commit_panel_edit(app, std::move(before));
    }
}

// Hands the whole job to auto_layout_now, with no document copy or commit in this function.
void arrange_button(AppState& app) {
    const IconText caption = icon_text(0xE8A9, tr("Jetzt anordnen   (Strg+L)", "Arrange now   (Ctrl+L)"), TEXT_DARK);
    if (wrapping_caption_button("##arrange", caption, ImGui::GetContentRegionAvail().x, 28.0f).clicked)
        auto_layout_now(app);
}

void theme_section(AppState& app) {
    section_caption(tr("Farbschema", "Colour scheme"));
    // The click is remembered and applied after the loop, so the swatches of one frame are all
    // compared with the same current theme.
    std::optional<std::size_t> clicked;
    {
        WrapRow row;
        for (std::size_t i = 0; i < THEMES.size(); ++i) {
            row.place(ImVec2(52.0f, 22.0f));
            // Every swatch is named "##theme", so the index is what tells them apart; without it
            // their ids would collide.
            ImGui::PushID(static_cast<int>(i));
            const Response r = palette_swatch("##theme", THEMES[i], app.doc.theme == i);
            ImGui::PopID();
            hover_text(r, ui_english() ? THEMES[i].name_en : THEMES[i].name_de);
            if (r.clicked) clicked = i;
        }
    }
    if (!clicked) return;
    Doc before = app.doc;
    apply_theme(app.doc, *clicked);
    commit_panel_edit(app, std::move(before));
}

// CalcTextSize measures with the current font, so the font the text will be drawn in is pushed for
// the call and popped again. The default wrap width of -1 means a single unwrapped line.
ImVec2 label_size(FontFamily family, float size, const char* text, float wrap_width = -1.0f) {
    push_ui_font(family, size);
    const ImVec2 s = ImGui::CalcTextSize(text, nullptr, false, wrap_width);
    ImGui::PopFont();
    return s;
}

void shortcut_list() {
    section_caption(tr("Tastenk\u00fcrzel", "Shortcuts"));
    for (const ShortcutRow& r : SHORTCUT_LIST) {
        const char* key = tr(r.key_de, r.key_en);
        const char* text = tr(r.text_de, r.text_en);
        // Taken before the key is placed, so it is the width of the full row and not what remains
        // beside the key. With 200 points, a description of 150 is placed as one line, and one of
        // 260 is wrapped to 200; exactly 200 still counts as one line.
        const float width = ImGui::GetContentRegionAvail().x;
        WrapRow row(ImVec2(6.0f, ImGui::GetStyle().ItemSpacing.y));
        row.place(label_size(FontFamily::Strong, 12.0f, key));
        add_label(StyledText{key, FontFamily::Strong, 12.0f, TEXT_DARK});
        // A description wider than the whole row goes on under the key, wrapped.
        const ImVec2 one_line = label_size(FontFamily::Proportional, 12.0f, text);
        if (one_line.x <= width) {
            row.place(one_line);
            add_label(StyledText{text, FontFamily::Proportional, 12.0f, TEXT_MUTED});
        } else {
            // Reserves the full width and the height of the wrapped text, so the row makes room
            // for all of its lines.
            row.place(ImVec2(width, label_size(FontFamily::Proportional, 12.0f, text, width).y));
            hint_label(text);
        }
    }
}

}  // namespace

void diagram_settings(AppState& app) {
    add_label(heading_label(tr("Diagramm", "Diagram")));
    kind_section(app);
    auto_layout_box(app);
    direction_section(app);
    spacing_section(app);
    arrange_button(app);
    theme_section(app);
    shortcut_list();
}

}  // namespace corv
