/*
 * Fills the main menu popup and carries out the clicked command. An item is drawn and tested in
 * the same expression, so its action runs at once, and items further down already see the changed
 * state. File commands go out as requests through request_file_command, while others set flags in
 * AppState or call the helpers here. Items that need an open diagram sit in groups that are dimmed
 * on the start page.
 */
#include "app/ui/panels/main_menu.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "app/clipboard_commands.h"
#include "app/file_commands.h"
#include "app/text_edit_ops.h"
#include "app/ui/panels/control_log.h"
#include "app/ui/panels/menu_items.h"
#include "app/ui/panels/panel_widgets.h"
#include "app/ui/panels/recent_and_language_menus.h"
#include "import/table_import.h"
#include "model/ui_lang.h"
#include "model/utf8.h"
#include "platform/clipboard.h"

namespace corv {

namespace {

// Covers the Unicode White_Space characters, including the no-break space U+00A0 and the
// ideographic space U+3000. The zero-width space U+200B is not among them, so text containing it
// does not count as blank.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// A group of items in its own scope, dimmed and silent when not enabled.
template <class Body>
void group(const char* id, bool enabled, Body&& body) {
    // The body runs even when the group is disabled, which keeps the items visible but dimmed.
    // Each begin needs its matching end, in reverse order; a return inside a body leaves only the
    // lambda, so the ends are still reached.
    ImGui::PushID(id);
    ImGui::BeginDisabled(!enabled);
    body();
    ImGui::EndDisabled();
    ImGui::PopID();
}

}  // namespace

// Empty text is blank, as the loop never starts. A tab followed by a line break, as copied from
// empty cells, is blank too, while " a" is rejected at its second character. Progress depends on
// decode_utf8 giving a size of at least 1.
bool is_blank_text(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Char c = decode_utf8(text, pos);
        if (!is_white_space(c.value)) return false;
        pos += c.size;
    }
    return true;
}

// copy_selection takes the whole diagram when nothing is selected, so the selection is moved aside
// for the call and put back afterwards.
void copy_diagram_as_image(AppState& app) {
    std::vector<Id> kept = std::exchange(app.selection, {});
    copy_selection(app);
    app.selection = std::move(kept);
}

void import_table_from_clipboard(AppState& app) {
    std::optional<std::string> text = system_clipboard().read_text();
    // The order matters: is_blank_text may look at the text only once it is known to exist. Either
    // refusal returns before an import is started.
    if (!text || is_blank_text(*text)) {
        app.error = tr("In der Zwischenablage ist keine Tabelle. In Excel Zellen markieren und Strg+C drücken.",
                       "There is no table on the clipboard. Select cells in Excel and press Ctrl+C.");
        return;
    }
    start_table_import(app, ClipboardTable{std::move(*text)});
}

void menu_save_items(bool enabled, AppState& app) {
    group("save", enabled, [&] {
        if (menu_command("menu.save", 0xE74E, tr("Speichern   (Strg+S)", "Save   (Ctrl+S)"))) save(app);
        if (menu_command("menu.save_as", 0xE792,
                         tr("Speichern unter …   (Strg+Umschalt+S)", "Save as …   (Ctrl+Shift+S)")))
            save_as(app);
    });
}

void menu_export_items(bool enabled, AppState& app) {
    group("export", enabled, [&] {
        if (menu_command("menu.export", 0xEDE1, tr("Exportieren …   (Strg+E)", "Export …   (Ctrl+E)"))) {
            finish_text_edit(app);
            app.export_dialog = false;
        }
        if (menu_command("menu.copy_image", 0xE8C8, tr("Als Bild kopieren", "Copy as image")))
            copy_diagram_as_image(app);
    });
}

// The check boxes write directly into the caller's variables, which main_menu takes from the
// settings and not from the document, so no undo step is recorded.
void menu_grid_items(bool enabled, bool& grid, bool& snap) {
    group("grid", enabled, [&] {
        const char* grid_label = tr("Raster anzeigen", "Show grid");
        ImGui::Checkbox(grid_label, &grid);
        // Must directly follow its check box, because log_control takes the rectangle of the last
        // item. The state passed is the one after a click.
        log_control("menu.grid", grid_label, "", enabled, grid);
        const char* snap_label = tr("Am Raster einrasten (Alt: frei)", "Snap to grid (Alt: free)");
        ImGui::Checkbox(snap_label, &snap);
        log_control("menu.snap", snap_label, "", enabled, snap);
    });
}

void main_menu(AppState& app) {
    // The menu is never narrower than this; the window sizes to its content.
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // Moves the recorded content edge without drawing anything: with the cursor at x = 100 it
    // reaches at least 370, and an edge already further right is kept.
    window->DC.CursorMaxPos.x = std::max(window->DC.CursorMaxPos.x, window->DC.CursorPos.x + MAIN_MENU_MIN_WIDTH);

    if (menu_command("menu.new", 0xE8A5, tr("Neues Diagramm …   (Strg+N)", "New diagram …   (Ctrl+N)")))
        request_file_command(app, FileCommand{file_command::New{}});
    if (menu_command("menu.start_page", 0xE80F, tr("Startseite", "Start page"))) {
        // The running text edit is ended while the diagram is still showing, before the flag
        // switches to the start page.
        finish_text_edit(app);
        app.start_page = true;
    }
    if (menu_command("menu.open", 0xE8E5, tr("Öffnen …   (Strg+O)", "Open …   (Ctrl+O)")))
        request_file_command(app, FileCommand{file_command::Open{}});
    // With no recent files the test stops early and the submenu is not drawn at all. EndMenu
    // belongs inside the block, since it may be called only for a submenu that opened.
    if (!app.settings.recent.empty() && menu_submenu("menu.recent", 0xE838, tr("Zuletzt geöffnet", "Recent"))) {
        recent_menu(app);
        ImGui::EndMenu();
    }
    menu_save_items(!app.start_page, app);
    ImGui::Separator();

    if (menu_command("menu.import_file", 0xE80A,
                     tr("Aus Excel/CSV importieren …   (Strg+I)", "Import from Excel/CSV …   (Ctrl+I)")))
        request_file_command(app, FileCommand{file_command::Import{}});
    if (menu_command("menu.import_clipboard", 0xE77F,
                     tr("Tabelle aus Zwischenablage importieren", "Import table from clipboard")))
        import_table_from_clipboard(app);
    // An empty diagram can be saved but not exported or copied as an image, hence the extra test
    // for nodes.
    menu_export_items(!app.start_page && !app.doc.nodes.empty(), app);
    ImGui::Separator();

    menu_grid_items(!app.start_page, app.settings.grid, app.settings.snap);
    if (menu_submenu("menu.language", 0xF2B7, tr("Sprache", "Language"))) {
        language_menu(app);
        ImGui::EndMenu();
    }
    if (menu_command("menu.about", 0xE946, tr("Über Corvanelle", "About Corvanelle"))) app.about_open = true;
}

}  // namespace corv
