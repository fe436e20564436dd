// The main menu and its submenus: items per state, dimmed groups, what a
// click runs, the clipboard import's refusal, copying the whole diagram,
// the recent files and the language switch.

#include "app/ui/panels/main_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/text_edit_ops.h"
#include "app/ui/panels/recent_and_language_menus.h"
#include "controls_harness.h"
#include "model/ui_lang.h"
#include "app/ui/panels/panel_widgets.h"
#include "text_fit.h"

namespace corv {
namespace {

using controls_test::ControlsTest;
using Names = std::vector<std::string>;

// Opens submenus and supplies recent files for the menu tests. The fixture it builds on logs
// controls by name in each frame and clears that log when the next one starts, so a test runs a
// frame before open_menu, which has to find the toolbar button in the log.
class MainMenu : public ControlsTest {
protected:
    // Hovering runs two frames with the pointer on the entry, and a third draws the submenu's own
    // items into the log, where the next click looks for them. No button is pressed.
    void open_submenu(const char* name) {
        hover(name);
        frame();
    }
    // The number in each file name equals its position in the list, so the entry menu.recent.3
    // must stand for "plan 3.corv". The files are not created.
    std::vector<std::filesystem::path> ten_paths() const {
        std::vector<std::filesystem::path> paths;
        for (int i = 0; i < 10; ++i) paths.push_back("/data/plans/plan " + std::to_string(i) + ".corv");
        return paths;
    }
};

TEST_F(MainMenu, ItemsInOrderWithAndWithoutRecentFiles) {
    give_document();
    frame();
    open_menu();
    const Names without{"menu.new",   "menu.start_page", "menu.open", "menu.save", "menu.save_as",
                        "menu.import_file", "menu.import_clipboard", "menu.export", "menu.copy_image",
                        "menu.grid", "menu.snap", "menu.language", "menu.about"};
    EXPECT_EQ(log.names("menu."), without);
    // The menu stays open here; the next frame alone has to bring in the new entry.
    app.settings.recent = {"/data/a.corv"};
    frame();
    Names with = without;
    // Position 3 is right after new, start page and open, so the recent files come directly before
    // save.
    with.insert(with.begin() + 3, "menu.recent");
    EXPECT_EQ(log.names("menu."), with);
    for (const auto& [name, text] : std::vector<std::pair<const char*, const char*>>{
             {"menu.new", "New diagram …   (Ctrl+N)"}, {"menu.start_page", "Start page"},
             {"menu.open", "Open …   (Ctrl+O)"}, {"menu.recent", "Recent"}, {"menu.save", "Save   (Ctrl+S)"},
             {"menu.save_as", "Save as …   (Ctrl+Shift+S)"}, {"menu.import_file", "Import from Excel/CSV …   (Ctrl+I)"},
             {"menu.import_clipboard", "Import table from clipboard"}, {"menu.export", "Export …   (Ctrl+E)"},
             {"menu.copy_image", "Copy as image"}, {"menu.grid", "Show grid"},
             {"menu.snap", "Snap to grid (Alt: free)"}, {"menu.language", "Language"},
             {"menu.about", "About Corvanelle"}}) {
        EXPECT_EQ(control(name).caption, text);
    }
    // The menu is at least 270 points wide.
    EXPECT_GE(control("menu.about").max.x - control("menu.about").min.x, MAIN_MENU_MIN_WIDTH);
}

TEST_F(MainMenu, GermanTexts) {
    // Takes over from the fixture's English before the first frame, so the toolbar and the menu
    // are both drawn in German.
    app_test::LangScope german{0};
    app.settings.recent = {"/data/a.corv"};
    give_document();
    frame();
    open_menu();
    for (const auto& [name, text] : std::vector<std::pair<const char*, const char*>>{
             {"menu.new", "Neues Diagramm …   (Strg+N)"}, {"menu.start_page", "Startseite"},
             {"menu.open", "Öffnen …   (Strg+O)"}, {"menu.recent", "Zuletzt geöffnet"},
             {"menu.save", "Speichern   (Strg+S)"}, {"menu.save_as", "Speichern unter …   (Strg+Umschalt+S)"},
             {"menu.import_file", "Aus Excel/CSV importieren …   (Strg+I)"},
             {"menu.import_clipboard", "Tabelle aus Zwischenablage importieren"},
             {"menu.export", "Exportieren …   (Strg+E)"}, {"menu.copy_image", "Als Bild kopieren"},
             {"menu.grid", "Raster anzeigen"}, {"menu.snap", "Am Raster einrasten (Alt: frei)"},
             {"menu.language", "Sprache"}, {"menu.about", "Über Corvanelle"}}) {
        EXPECT_EQ(control(name).caption, text);
    }
}

TEST_F(MainMenu, DimmedGroupsByPage) {
    // The first two fields set up the page; the other three say whether save, export and copy, and
    // grid and snap are enabled.
    struct Case {
        bool start_page;
        bool nodes;
        bool save, exporting, grid;
    };
    // The first case keeps a document with three nodes behind the start page, and still all three
    // groups are dimmed. The second, an empty document, can be saved and take a grid but has
    // nothing to export.
    for (const Case& c : {Case{true, true, false, false, false}, Case{false, false, true, false, true},
                          Case{false, true, true, true, true}}) {
        SCOPED_TRACE(::testing::Message() << "start page " << c.start_page << " nodes " << c.nodes);
        give_document();
        if (!c.nodes) app.doc = Doc{};
        // Comes after give_document, which always leaves the start page.
        app.start_page = c.start_page;
        // The menu of the previous round is still open; open_menu clicks the toolbar button and
        // needs to start from a closed menu.
        ImGui::ClosePopupsExceptModals();
        frame();
        open_menu();
        EXPECT_EQ(control("menu.save").enabled, c.save);
        EXPECT_EQ(control("menu.save_as").enabled, c.save);
        EXPECT_EQ(control("menu.export").enabled, c.exporting);
        EXPECT_EQ(control("menu.copy_image").enabled, c.exporting);
        EXPECT_EQ(control("menu.grid").enabled, c.grid);
        EXPECT_EQ(control("menu.snap").enabled, c.grid);
        for (const char* always : {"menu.new", "menu.start_page", "menu.open", "menu.language", "menu.about"})
            EXPECT_TRUE(control(always).enabled) << always;
        EXPECT_TRUE(control("menu.import_file").enabled);
        EXPECT_TRUE(control("menu.import_clipboard").enabled);
    }
}

TEST_F(MainMenu, DimmedItemsDoNothing) {
    app.start_page = true;
    frame();
    open_menu();
    click("menu.save");
    EXPECT_TRUE(dialogs.script().save_requests().empty());
    frame();
    const bool grid = app.settings.grid;
    // This click first requires the item to be drawn, so it also shows that the click on the
    // dimmed save entry left the menu open.
    click("menu.grid");
    EXPECT_EQ(app.settings.grid, grid);
}

TEST_F(MainMenu, CommandsCloseTheMenuAndRun) {
    give_document();
    frame();
    open_menu();
    click("menu.about");
    EXPECT_TRUE(app.about_open);
    frame();
    EXPECT_FALSE(drawn("menu.new")) << "closed";
    app.about_open = false;
    frame();
    open_menu();
    click("menu.new");
    ASSERT_TRUE(app.new_dialog);
    app.new_dialog.reset();
    frame();
    open_menu();
    // With unsaved changes the open command is parked in app.pending, and no file dialog may be
    // asked for yet.
    app.modified = true;
    click("menu.open");
    // The command carries no path, unlike one from the recent files, which names its file.
    EXPECT_EQ(app.pending, FileCommand{file_command::Open{}});
    EXPECT_TRUE(dialogs.script().open_requests().empty());
    app.pending.reset();
    frame();
    open_menu();
    click("menu.save_as");
    EXPECT_EQ(dialogs.script().save_requests().size(), 1u);
    frame();
    open_menu();
    click("menu.export");
    EXPECT_EQ(app.export_dialog, std::optional<bool>(false)) << "open, the whole diagram";
    app.export_dialog.reset();
    // Cleared so that the import is not held back by unsaved changes.
    app.modified = false;
    frame();
    open_menu();
    click("menu.import_file");
    // The list of open requests was still empty after menu.open, so the single request counted
    // here belongs to the import.
    EXPECT_EQ(dialogs.script().open_requests().size(), 1u) << "the table-file dialog";
}

TEST_F(MainMenu, StartPageEndsTheEditKeepingItsText) {
    give_document();
    frame();
    open_menu();
    // The edit begins once the menu is open, so the only click between its start and the checks is
    // the one on the start page entry.
    start_text_edit(app, EditTarget::Node, app.doc.nodes[0].id, std::nullopt);
    set_element_text(app, EditTarget::Node, app.doc.nodes[0].id, "typed");
    click("menu.start_page");
    EXPECT_TRUE(app.start_page);
    EXPECT_FALSE(app.text_edit.running());
    EXPECT_EQ(app.doc.nodes[0].text, "typed");
    // On the start page it stays there.
    frame();
    // A second choice of the entry must not act as a toggle and lead back to the document.
    open_menu();
    click("menu.start_page");
    EXPECT_TRUE(app.start_page);
}

TEST_F(MainMenu, CheckBoxesWriteTheSettingsAndKeepTheMenuOpen) {
    give_document();
    frame();
    open_menu();
    click("menu.grid");
    EXPECT_FALSE(app.settings.grid);
    EXPECT_TRUE(drawn("menu.about")) << "still open";
    // Clicked without reopening the menu, which works only because the first check box left it
    // open.
    click("menu.snap");
    EXPECT_FALSE(app.settings.snap);
    // The clicks change app.settings alone; the saved copy keeps the old values, and the
    // difference marks what is still to be written.
    EXPECT_NE(app.settings, app.saved_settings);
}

TEST(ClipboardImport, BlankOrMissingTextIsRefused) {
    app_test::LangScope english{1};
    command_test::ClipboardScope clipboard;
    // The last text has no ASCII character at all, so a test for plain spaces, tabs and line ends
    // would not recognise it as blank.
    for (const char* text : {"", "   \t\r\n ", "\xC2\xA0\xE3\x80\x80\xE2\x80\xA8"}) {
        SCOPED_TRACE(text);
        // A fresh state for each text, so that an error left by one cannot satisfy the check for
        // the next.
        AppState app;
        clipboard.fake().copy_from_other_program(text);
        import_table_from_clipboard(app);
        EXPECT_EQ(app.error, "There is no table on the clipboard. Select cells in Excel and press Ctrl+C.");
        EXPECT_FALSE(app.import_dialog);
    }
    // A single word goes on to the table import, which answers for itself.
    AppState app;
    clipboard.fake().copy_from_other_program("word");
    import_table_from_clipboard(app);
    // This also passes when there is no error at all, so the next check demands that either an
    // error or the import dialog came of it.
    EXPECT_NE(app.error, "There is no table on the clipboard. Select cells in Excel and press Ctrl+C.");
    EXPECT_TRUE(app.error || app.import_dialog);
}

TEST(BlankText, UnicodeWhiteSpace) {
    EXPECT_TRUE(is_blank_text(""));
    EXPECT_TRUE(is_blank_text(" \t\n\v\f\r\xC2\x85\xE2\x80\x83"));
    // One visible character is enough to make a text not blank, whatever spaces surround it.
    EXPECT_FALSE(is_blank_text(" a "));
    EXPECT_FALSE(is_blank_text("\xE2\x80\x8B")) << "a zero-width space is not white space";
}

TEST_F(MainMenu, CopyAsImageCopiesTheWholeDiagramAndKeepsTheSelection) {
    give_document();
    // The first and third of three nodes: clearing the selection, or widening it to the whole
    // diagram and leaving it so, would both fail the comparison.
    const std::vector<Id> two = {app.doc.nodes[0].id, app.doc.nodes[2].id};
    app.selection = two;
    frame();
    open_menu();
    click("menu.copy_image");
    EXPECT_EQ(app.selection, two);
    EXPECT_FALSE(app.clipboard) << "the private copy of elements is not touched";
}

TEST_F(MainMenu, RecentSubmenuListsEveryFileWithItsPath) {
    give_document();
    app.settings.recent = ten_paths();
    // A path that ends in a separator has an empty file name, which gives an eleventh entry with
    // no caption but a full path on hover.
    app.settings.recent.push_back("/data/folder/");
    frame();
    open_menu();
    open_submenu("menu.recent");
    // The dot at the end of the prefix keeps the menu.recent entry itself out of the count.
    EXPECT_EQ(log.names("menu.recent.").size(), 11u);
    EXPECT_EQ(control("menu.recent.0").caption, "plan 0.corv");
    EXPECT_EQ(control("menu.recent.9").hover, "/data/plans/plan 9.corv");
    EXPECT_EQ(control("menu.recent.10").caption, "") << "a path without a file name";
    EXPECT_EQ(control("menu.recent.10").hover, "/data/folder/");
}

TEST_F(MainMenu, RecentEntriesShowTheirFileNamesWhole) {
    give_document();
    app.settings.recent = {"/data/plans/Projektplan Quartal 3 mit Meilensteinen.corv", "/data/a.corv"};
    frame();
    open_menu();
    open_submenu("menu.recent");
    // A toolkit popup takes its size from the contents measured in an earlier frame, so one more
    // frame lets the submenu reach its final width.
    frame();
    const ImDrawData* data = ImGui::GetDrawData();
    for (const char* name : {"menu.recent.0", "menu.recent.1"}) {
        SCOPED_TRACE(name);
        // Refers into the log of the last frame, as data does to its draw lists; running a frame
        // inside this loop would pull both away.
        const LoggedControl& entry = control(name);
        const float text_width = text_extent(FontFamily::Proportional, ICON_LABEL_SIZE, entry.caption).x;
        EXPECT_GE(entry.max.x - entry.min.x, text_width) << "the entry is as wide as its name";
        // An empty string means that the check found nothing to report.
        EXPECT_EQ(text_fit::check_text_shown(data, entry.caption), "");
        const std::vector<text_fit::Run> runs = text_fit::runs_of(data, entry.caption);
        ASSERT_FALSE(runs.empty());
        const ImDrawVert* v = runs[0].list->VtxBuffer.Data;
        EXPECT_GE(v[runs[0].first].pos.x, entry.min.x - 0.5f);
        EXPECT_LE(v[runs[0].last].pos.x, entry.max.x + 0.5f) << "drawn inside the entry";
    }
    // The long name sets the width of the whole submenu.
    EXPECT_NEAR(control("menu.recent.1").max.x, control("menu.recent.0").max.x, 0.5f);
}

TEST_F(MainMenu, RecentFileOpensUnderTheUnsavedChangesRule) {
    give_document();
    app.settings.recent = ten_paths();
    app.modified = true;
    frame();
    open_menu();
    open_submenu("menu.recent");
    click("menu.recent.3");
    ASSERT_TRUE(app.pending);
    // Entry 3 leads to "plan 3.corv": the command is held back with its path, so it is known later
    // which file was asked for.
    EXPECT_EQ(*app.pending, FileCommand{file_command::Open{std::filesystem::path("/data/plans/plan 3.corv")}});
    frame();
    EXPECT_FALSE(drawn("menu.new")) << "the entry closed the menu";
    // Unmodified: opened at once; a missing file is reported.
    app.pending.reset();
    app.modified = false;
    frame();
    open_menu();
    open_submenu("menu.recent");
    // Nothing is unsaved now, so the click goes straight to opening. The file does not exist, and
    // the error is the visible proof that the attempt was made.
    click("menu.recent.5");
    EXPECT_FALSE(app.pending);
    ASSERT_TRUE(app.error);
    EXPECT_NE(app.error->find("could not be opened"), std::string::npos);
}

TEST_F(MainMenu, LanguageSwitchActsInTheSameFrame) {
    app_test::LangScope german{0};
    give_document();
    frame();
    open_menu();
    open_submenu("menu.language");
    EXPECT_EQ(log.names("menu.language."),
              (Names{"menu.language.system", "menu.language.de", "menu.language.en"}));
    // The settings name no language at this point, so the system entry is the selected one even
    // though German texts are in force.
    EXPECT_TRUE(control("menu.language.system").selected);
    EXPECT_FALSE(control("menu.language.en").selected);
    EXPECT_EQ(control("menu.language.system").caption, "Wie Windows");
    // The gallery may not have been built yet; an empty string then stands in, and any text in the
    // rebuilt preview differs from it.
    const std::string flow_before = app.template_previews.empty() ? "" : app.template_previews[0].doc.nodes[1].text;
    // The checks up to the next frame call look at the frame in which the button was released, so
    // everything drawn after the menu must already use the new language.
    click("menu.language.en");
    EXPECT_EQ(UI_LANG.load(), 1);
    EXPECT_EQ(app.settings.lang, Lang::En);
    EXPECT_NE(app.settings, app.saved_settings) << "written by the next settings check";
    // The status bar comes after the menu in the frame: English already.
    EXPECT_EQ(control("status.kind").caption, "Flowchart");
    ASSERT_EQ(app.template_previews.size(), 5u) << "the gallery was rebuilt";
    EXPECT_NE(app.template_previews[0].doc.nodes[1].text, flow_before);
    frame();
    EXPECT_FALSE(drawn("menu.language.en")) << "the menu closed";

    frame();
    open_menu();
    open_submenu("menu.language");
    EXPECT_TRUE(control("menu.language.en").selected);
    EXPECT_EQ(control("menu.language.system").caption, "Same as Windows");
    click("menu.language.system");
    // Choosing the system entry empties the setting instead of storing the language found, so the
    // choice remains "follow the system".
    EXPECT_FALSE(app.settings.lang);
    EXPECT_EQ(UI_LANG.load(), system_ui_lang());
    // Choosing the language in use still rebuilds and closes.
    frame();
    open_menu();
    open_submenu("menu.language");
    // Emptied by hand, so the five previews counted after the click must have been built during
    // it.
    app.template_previews.clear();
    click("menu.language.de");
    EXPECT_EQ(UI_LANG.load(), 0);
    EXPECT_EQ(app.template_previews.size(), 5u);
}

}  // namespace
}  // namespace corv
