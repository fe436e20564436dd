/*
 * Lays out the top bar from left to right and carries out its clicks in the same call. toolbar
 * sets up a Bar with the row and the label choice, and the helpers below reserve a place in that
 * row, draw their control there and log it. Clicks go on to the file, undo, add and layout
 * functions. While the start page shows, save and export are disabled and the editing controls are
 * left out. The panel toggles use a second row that fills from the right edge. The menu button
 * alone keeps state in ImGui's storage, to tell opening from closing.
 */
#include "app/ui/panels/toolbar.h"

#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "app/add_elements.h"
#include "app/file_commands.h"
#include "app/selection_ops.h"
#include "app/text_edit_ops.h"
#include "app/ui/canvas/canvas_widget.h"
#include "app/ui/panels/control_log.h"
#include "app/ui/panels/main_menu.h"
#include "app/ui/panels/panel_widgets.h"
#include "app/ui/regions.h"
#include "app/ui/ui_colors.h"
#include "app/ui/ui_style.h"
#include "app/undo.h"
#include "export/export_format.h"
#include "model/ui_lang.h"

namespace corv {

namespace {

const ImVec2 MENU_BUTTON_MIN{36.0f, 30.0f};
const ImVec2 BUTTON_MIN{32.0f, 30.0f};
constexpr float LOGO_SIZE = 24.0f;
constexpr float MENU_BUTTON_SPACE = 2.0f;
constexpr float ADD_COUNT_SPEED = 0.1f;
constexpr float ROW_MIN_HEIGHT = 30.0f;

// Lives for one toolbar call and goes to the helpers by reference, since row advances with each
// control; a copy would put the next control in the same place.
struct Bar {
    AppState& app;
    ItemRow row;
    bool labelled;
};

// One toolbar button in the row: glyph (and label when the row is wide
// enough, or always), hover text, enabled state. True on a click.
bool bar_button(Bar& bar, const char* name, char32_t glyph, const char* label, std::string_view hover,
                bool enabled, bool always_labelled = false) {
    // Below the width limit the button shrinks to its glyph, and the hover text has to say what it
    // does. The log gets the shown label, so it is empty then too. always_labelled overrides the
    // width.
    const bool show_label = always_labelled || bar.labelled;
    const std::string_view shown = show_label ? std::string_view(label) : std::string_view();
    ButtonDesc desc{icon_text(glyph, shown, TEXT_DARK), std::nullopt, BUTTON_MIN};
    // The place is booked with the size of the same desc that is drawn next. Any change to the
    // caption must come before this line, or the booked and the drawn size would differ.
    bar.row.place(button_extent(desc));
    const Response r = add_button(name, desc, enabled);
    attach_hover(hover);
    log_control(name, shown, hover, enabled);
    return r.clicked;
}

// Draws the button and, while it is open, the menu popup. The popup id is computed once and used
// for the query, the opening and BeginPopupEx; it must be the same in all three, or the menu would
// not show.
void menu_button(Bar& bar) {
    AppState& app = bar.app;
    const ImGuiID popup = ImGui::GetID(MAIN_MENU_POPUP);
    // Read before the button is handled, so it is the state at the start of this call. The log
    // entry and the press below both rely on that.
    const bool open_before = ImGui::IsPopupOpen(popup, ImGuiPopupFlags_None);
    const bool with_logo = app.logo.has_value() && app.logo->id != nullptr;
    // With a logo the caption stays empty and the image is painted over the button. At the minimum
    // size of 36 by 30, the 24-point logo lands 6 points from the left and 3 from the top.
    ButtonDesc desc{with_logo ? IconText{"", "", TEXT_DARK} : icon_text(0xE700, "", TEXT_DARK), std::nullopt,
                    MENU_BUTTON_MIN};
    const ImVec2 size = button_extent(desc);
    bar.row.place(size);
    const Response r = add_button("toolbar.menu", desc, true);
    if (with_logo) {
        const ImVec2 at(r.min.x + (size.x - LOGO_SIZE) * 0.5f, r.min.y + (size.y - LOGO_SIZE) * 0.5f);
        ImGui::GetWindowDrawList()->AddImage(app.logo->id, at, ImVec2(at.x + LOGO_SIZE, at.y + LOGO_SIZE));
    }
    log_control("toolbar.menu", "", "", true, open_before);

    // The press that lands on the button closes an open menu by the toolkit's
    // rule (a click outside the popup); the release must not open it again.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID was_open_key = ImGui::GetID("toolbar.menu.was_open");
    // Press and release fall in different frames, so the state seen at the press is kept in the
    // window's storage until the release. A press on a closed menu stores false, and the release
    // then opens it.
    if (ImGui::IsItemActivated()) storage->SetBool(was_open_key, open_before);
    if (r.clicked) {
        if (storage->GetBool(was_open_key, false)) ImGui::ClosePopupToLevel(0, true);
        else ImGui::OpenPopupEx(popup, ImGuiPopupFlags_None);
    }

    // Set on each call, so the menu follows the button, 2 points below it. BeginPopupEx drops the
    // position when the popup is closed, so it does not reach another window. EndPopup belongs
    // only to a begin that returned true.
    ImGui::SetNextWindowPos(ImVec2(r.min.x, r.max.y + 2.0f));
    if (ImGui::BeginPopupEx(popup, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove)) {
        main_menu(app);
        ImGui::EndPopup();
    }
}

std::string add_hover(const char* label, bool child) {
    std::string text = tr("Element hinzufügen:", "Add element:");
    text += ' ';
    text += label;
    text += child ? " (Tab)" : " (Enter)";
    return text;
}

// The count is clamped before the field, which turns a stored 0 into 1, and again after it.
// AlwaysClamp extends the limits to a number typed in by keyboard.
void add_count_field(Bar& bar) {
    AppState& app = bar.app;
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    // Wide enough for the sample text in the current font plus padding, and never below 48 points,
    // so the field does not change width as the number changes.
    const float width = std::max(ImGui::CalcTextSize("× 50").x + 2.0f * pad.x, 48.0f);
    bar.row.place(ImVec2(width, ImGui::GetFrameHeight()));
    ImGui::SetNextItemWidth(width);
    std::uint32_t count = std::clamp<std::uint32_t>(app.add_count, 1, ADD_COUNT_MAX);
    // DragScalar reads value and limits through untyped pointers, so all three must be 32-bit
    // unsigned to match ImGuiDataType_U32. At a speed of 0.1, about 10 points of dragging change
    // the count by 1.
    const std::uint32_t low = 1, high = ADD_COUNT_MAX;
    ImGui::DragScalar("##add_count", ImGuiDataType_U32, &count, ADD_COUNT_SPEED, &low, &high, "× %u",
                      ImGuiSliderFlags_AlwaysClamp);
    app.add_count = std::clamp<std::uint32_t>(count, 1, ADD_COUNT_MAX);
    const char* hover = tr("Anzahl Elemente pro Klick auf „Hinzufügen“", "Number of elements per click on “Add”");
    attach_hover(hover);
    log_control("toolbar.add_count", "", hover, true);
}

void separator(Bar& bar) {
    // The helper books 4 + 1 + 4 points and draws the bar at its cursor.
    bar.row.place(ImVec2(9.0f, 22.0f));
    toolbar_separator();
}

void add_buttons(Bar& bar) {
    AppState& app = bar.app;
    // New elements need a selected one to start from, except in an empty document. With nodes
    // present and nothing selected, both buttons are disabled.
    const bool enabled = !app.selection.empty() || app.doc.nodes.empty();
    // The same-level button comes first, then the child button. A null label drops the button for
    // that kind, so a timeline shows just one.
    for (const bool child : {false, true}) {
        const char* label = add_button_label(app.doc.kind, child);
        if (!label) continue;
        const std::string hover = add_hover(label, child);
        if (bar_button(bar, child ? "toolbar.add_child" : "toolbar.add_same", child ? 0xE8DE : 0xE710, label, hover,
                       enabled)) {
            add_elements(app, child, app.add_count);
            focus_canvas(app.canvas_id);
        }
    }
}

// The sentence is in two translated halves because the German verb follows the list of formats
// while the English one leads it. The result is a temporary that lives until the bar_button call
// it is passed to has returned.
std::string export_hover() {
    std::string text = tr("Als PNG, JPG, SVG, PDF, ", "Export as PNG, JPG, SVG, PDF, ");
    text += format_label(Format::Drawio);
    text += tr(" … exportieren (Strg+E)", " … (Ctrl+E)");
    return text;
}

}  // namespace

// May return null, which means that the kind has no such button; callers must test for it before
// using the text.
const char* add_button_label(DiagramKind kind, bool child) {
    switch (kind) {
    case DiagramKind::Flow: return child ? tr("Abzweigung", "Branch") : tr("Nächster Schritt", "Next step");
    case DiagramKind::Timeline: return child ? nullptr : tr("Meilenstein", "Milestone");
    default: return child ? tr("Untergeordnet", "Child") : tr("Gleichrangig", "Same level");
    }
}

// The row fills from right to left, so the properties toggle, listed first, ends up outermost.
// Each Toggle holds a reference to the caller's flag, and a click writes straight into the
// settings.
void panel_toggles(bool& show_library, bool& show_props, float right, float top, float height) {
    ItemRow row(right, top, height, ImGui::GetStyle().ItemSpacing.x, true);
    struct Toggle {
        const char* name;
        char32_t glyph;
        const char* hover;
        bool& setting;
    };
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    for (const Toggle& t : {Toggle{"toolbar.toggle_props", 0xE90F,
                                   tr("Eigenschaften ein-/ausblenden", "Show/hide properties"), show_props},
                            Toggle{"toolbar.toggle_library", 0xE8F1, tr("Formen ein-/ausblenden", "Show/hide shapes"),
                                   show_library}}) {
        const ImVec2 glyph = icon_text_size(icon_text(t.glyph, "", TEXT_DARK));
        const ImVec2 size(glyph.x + 2.0f * pad.x, glyph.y + 2.0f * pad.y);
        row.place(size);
        // The glyph is drawn with the old state before the flip, so the new look shows in the next
        // frame. The log line below runs after the flip and already records the new state.
        if (glyph_toggle(t.name, t.glyph, t.setting, size).clicked) t.setting = !t.setting;
        attach_hover(t.hover);
        log_control(t.name, "", t.hover, true, t.setting);
    }
}

void toolbar(AppState& app, float row_right) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = row_right - start.x;
    // At least 30 points, the height of the button minimums. The toggles get the same height and
    // top, so both rows line up.
    const float height = std::max(standard_widget_height(), ROW_MIN_HEIGHT);
    Bar bar{app, ItemRow(start.x, start.y, height, ImGui::GetStyle().ItemSpacing.x, false),
            width >= TOOLBAR_LABEL_MIN_WIDTH};

    menu_button(bar);
    bar.row.space(MENU_BUTTON_SPACE);

    // Raises the primary button to the minimum size of the others. The finished desc serves for
    // the booked place, the drawing and the log alike.
    const ButtonDesc new_desc = [] {
        ButtonDesc d = primary_icon_button(0xE8A5, tr("Neu", "New"));
        d.min_size = BUTTON_MIN;
        return d;
    }();
    bar.row.place(button_extent(new_desc));
    const char* new_hover = tr("Neues Diagramm aus Vorlage (Strg+N)", "New diagram from template (Ctrl+N)");
    const bool new_clicked = add_button("toolbar.new", new_desc, true).clicked;
    attach_hover(new_hover);
    log_control("toolbar.new", new_desc.caption.label, new_hover, true);
    if (new_clicked) request_file_command(app, FileCommand{file_command::New{}});

    if (bar_button(bar, "toolbar.open", 0xE8E5, tr("Öffnen", "Open"),
                   tr("Diagramm oder Excel-Tabelle öffnen (Strg+O)", "Open diagram or Excel sheet (Ctrl+O)"), true))
        request_file_command(app, FileCommand{file_command::Open{}});
    if (bar_button(bar, "toolbar.save", 0xE74E, tr("Speichern", "Save"), tr("Speichern (Strg+S)", "Save (Ctrl+S)"),
                   !app.start_page))
        save(app);
    if (bar_button(bar, "toolbar.export", 0xEDE1, tr("Exportieren", "Export"), export_hover(),
                   !app.start_page && !app.doc.nodes.empty())) {
        finish_text_edit(app);
        app.export_dialog = false;
    }
    if (bar_button(bar, "toolbar.import", 0xE80A, tr("Excel-Import", "Excel import"),
                   tr("Zeitachse, Organigramm, Mindmap oder Ablauf aus Excel/CSV erstellen (Strg+I)",
                      "Create timeline, org chart, mind map or flow from Excel/CSV (Ctrl+I)"),
                   true))
        request_file_command(app, FileCommand{file_command::Import{}});

    // On the start page these controls are left out, not greyed, since they act on the diagram
    // that the page hides. Undo and redo are enabled by whether their own stack has entries; the
    // flag true means undo.
    if (!app.start_page) {
        separator(bar);
        if (bar_button(bar, "toolbar.undo", 0xE7A7, "", tr("Rückgängig (Strg+Z)", "Undo (Ctrl+Z)"), !app.undo.empty()))
            undo_redo(app, true);
        if (bar_button(bar, "toolbar.redo", 0xE7A6, "", tr("Wiederholen (Strg+Y)", "Redo (Ctrl+Y)"), !app.redo.empty()))
            undo_redo(app, false);
        separator(bar);
        add_buttons(bar);
        add_count_field(bar);
        separator(bar);
        if (bar_button(bar, "toolbar.arrange", 0xE8A9, tr("Anordnen", "Arrange"),
                       tr("Automatisch anordnen (Strg+L)", "Auto layout (Ctrl+L)"), true))
            auto_layout_now(app);
        panel_toggles(app.settings.show_library, app.settings.show_props, row_right, start.y, height);
    }
    bar.row.finish(start.x);
}

// Takes the right edge from the window's outer frame less the bar's margin, so what is already
// placed in the row has no effect on it.
void toolbar(AppState& app) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    toolbar(app, window->Pos.x + window->Size.x - TOP_BAR_MARGINS.right);
}

}  // namespace corv
