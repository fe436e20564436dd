// The toolbar: which controls each page and kind shows, their captions,
// hover texts and dimmed states, what a click runs, the label collapse on
// narrow rows, and the panel switches.

#include "app/ui/panels/toolbar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/canvas/canvas_widget.h"
#include "export/export_format.h"
#include "controls_harness.h"

namespace corv {
namespace {

using controls_test::ControlsTest;
using Names = std::vector<std::string>;

// Drives the toolbar through the shared fixture and reads back the log of what was drawn: each
// control's name, caption, hover text, enabled and selected state and rectangle. Tests put `app`
// into a state, draw it, then look controls up by name or act on them and check `app`, the
// scripted file dialogs or the layout. The log describes frames already drawn, so a change to
// `app`, the language or the selection has to come before the frame whose controls are read. The
// class adds nothing to its base and only gives the tests their suite name.
class Toolbar : public ControlsTest {};

// No document is given, so this is the state the fixture starts in. Comparing the whole name list
// also catches an additional control, such as undo or the add buttons, and a changed order.
TEST_F(Toolbar, StartPageShowsSixControlsWithSaveAndExportDimmed) {
    frame();
    EXPECT_EQ(log.names("toolbar."), (Names{"toolbar.menu", "toolbar.new", "toolbar.open", "toolbar.save",
                                            "toolbar.export", "toolbar.import"}));
    EXPECT_FALSE(control("toolbar.save").enabled);
    EXPECT_FALSE(control("toolbar.export").enabled);
    EXPECT_TRUE(control("toolbar.open").enabled);
    EXPECT_EQ(control("toolbar.new").caption, "New");
    EXPECT_EQ(control("toolbar.new").hover, "New diagram from template (Ctrl+N)");
    EXPECT_EQ(control("toolbar.open").hover, "Open diagram or Excel sheet (Ctrl+O)");
    EXPECT_EQ(control("toolbar.save").hover, "Save (Ctrl+S)");
    EXPECT_TRUE(control("toolbar.menu").hover.empty());
}

TEST_F(Toolbar, CanvasPageControlsInOrderWithTheirTexts) {
    give_document(DiagramKind::Org);
    // One selected node gives the add buttons their anchor; without it they would be drawn dimmed.
    app.selection = {app.doc.nodes[0].id};
    frame();
    // The names come in drawing order, which is not the order on screen at the right end:
    // toggle_props is logged before toggle_library but lies to the right of it.
    EXPECT_EQ(log.names("toolbar."),
              (Names{"toolbar.menu", "toolbar.new", "toolbar.open", "toolbar.save", "toolbar.export", "toolbar.import",
                     "toolbar.undo", "toolbar.redo", "toolbar.add_same", "toolbar.add_child", "toolbar.add_count",
                     "toolbar.arrange", "toolbar.toggle_props", "toolbar.toggle_library"}));
    // An empty caption stands for a control that shows no label even at full width; its hover text
    // is then the only wording checked.
    struct Case {
        const char* name;
        const char* caption;
        const char* hover;
    };
    for (const Case& c : {Case{"toolbar.open", "Open", "Open diagram or Excel sheet (Ctrl+O)"},
                          Case{"toolbar.save", "Save", "Save (Ctrl+S)"},
                          Case{"toolbar.undo", "", "Undo (Ctrl+Z)"},
                          Case{"toolbar.redo", "", "Redo (Ctrl+Y)"},
                          Case{"toolbar.add_same", "Same level", "Add element: Same level (Enter)"},
                          Case{"toolbar.add_child", "Child", "Add element: Child (Tab)"},
                          Case{"toolbar.add_count", "", "Number of elements per click on “Add”"},
                          Case{"toolbar.arrange", "Arrange", "Auto layout (Ctrl+L)"},
                          Case{"toolbar.toggle_props", "", "Show/hide properties"},
                          Case{"toolbar.toggle_library", "", "Show/hide shapes"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(control(c.name).caption, c.caption);
        EXPECT_EQ(control(c.name).hover, c.hover);
    }
    // The switches sit at the right end of the row, the properties one rightmost.
    EXPECT_NEAR(control("toolbar.toggle_props").max.x, 1360.0f - TOP_BAR_MARGINS.right, 0.5f);
    EXPECT_LT(control("toolbar.toggle_library").max.x, control("toolbar.toggle_props").min.x);
}

TEST_F(Toolbar, GermanTexts) {
    // Language 0 is German. The scope has to be open before the frame, because the texts are fixed
    // when the controls are drawn.
    app_test::LangScope german{0};
    give_document(DiagramKind::Flow);
    frame();
    EXPECT_EQ(control("toolbar.new").hover, "Neues Diagramm aus Vorlage (Strg+N)");
    EXPECT_EQ(control("toolbar.open").caption, "Öffnen");
    EXPECT_EQ(control("toolbar.import").caption, "Excel-Import");
    EXPECT_EQ(control("toolbar.add_same").hover, "Element hinzufügen: Nächster Schritt (Enter)");
    EXPECT_EQ(control("toolbar.add_child").hover, "Element hinzufügen: Abzweigung (Tab)");
    EXPECT_EQ(control("toolbar.add_count").hover, "Anzahl Elemente pro Klick auf „Hinzufügen“");
    EXPECT_EQ(control("toolbar.toggle_library").hover, "Formen ein-/ausblenden");
    EXPECT_EQ(control("toolbar.undo").hover, "Rückgängig (Strg+Z)");
}

TEST_F(Toolbar, AddButtonsFollowTheKind) {
    struct Case {
        DiagramKind kind;
        const char* same;
        const char* child;  // null: not drawn
    };
    for (const Case& c : {Case{DiagramKind::Flow, "Next step", "Branch"}, Case{DiagramKind::Timeline, "Milestone", nullptr},
                          Case{DiagramKind::Free, "Same level", "Child"}, Case{DiagramKind::Org, "Same level", "Child"},
                          Case{DiagramKind::Mind, "Same level", "Child"}, Case{DiagramKind::Block, "Same level", "Child"}}) {
        // Printed as its number, so a failure tells which kind of the loop it belongs to.
        SCOPED_TRACE(static_cast<int>(c.kind));
        give_document(c.kind);
        frame();
        EXPECT_EQ(control("toolbar.add_same").caption, c.same);
        // The std::string has to come first: two plain character pointers cannot be joined with +.
        EXPECT_EQ(control("toolbar.add_same").hover, std::string("Add element: ") + c.same + " (Enter)");
        // For Timeline the child button must be missing from the log altogether; a dimmed one
        // would fail too.
        if (c.child) EXPECT_EQ(control("toolbar.add_child").caption, c.child);
        else EXPECT_FALSE(drawn("toolbar.add_child"));
    }
}

TEST_F(Toolbar, EnabledStatesFollowTheDocument) {
    // An empty document: both add buttons work with nothing selected; nothing to export.
    app.start_page = false;
    frame();
    EXPECT_TRUE(control("toolbar.add_same").enabled);
    EXPECT_TRUE(control("toolbar.add_child").enabled);
    EXPECT_FALSE(control("toolbar.export").enabled);
    EXPECT_FALSE(control("toolbar.undo").enabled) << "nothing to undo after start-up";
    EXPECT_FALSE(control("toolbar.redo").enabled);
    // Nodes but no selection: no anchor for the add buttons.
    give_document();
    frame();
    EXPECT_FALSE(control("toolbar.add_same").enabled);
    EXPECT_FALSE(control("toolbar.add_child").enabled);
    EXPECT_TRUE(control("toolbar.save").enabled);
    EXPECT_TRUE(control("toolbar.export").enabled);
}

TEST_F(Toolbar, ExportAndImportOpenTheirDialogs) {
    give_document();
    frame();
    // The draw.io name is taken from format_label, so this text follows the label the export code
    // uses.
    EXPECT_EQ(control("toolbar.export").hover,
              std::string("Export as PNG, JPG, SVG, PDF, ") + std::string(format_label(Format::Drawio)) + " … (Ctrl+E)");
    EXPECT_EQ(control("toolbar.import").hover, "Create timeline, org chart, mind map or flow from Excel/CSV (Ctrl+I)");
    click("toolbar.export");
    // Compared with a filled optional, an empty one fails as well, so this checks both that the
    // dialog is open and that its value is false.
    EXPECT_EQ(app.export_dialog, std::optional<bool>(false)) << "open, the whole diagram";
    app.export_dialog.reset();
    frame();
    click("toolbar.import");
    EXPECT_EQ(dialogs.script().open_requests().size(), 1u) << "the table-file dialog";
    {
        // The block ends the German scope before the tooltip check below. Only the two ends of the
        // text are searched for, since the format label stands between them.
        app_test::LangScope german{0};
        frame();
        EXPECT_NE(control("toolbar.export").hover.find("Als PNG, JPG, SVG, PDF, "), std::string::npos);
        EXPECT_NE(control("toolbar.export").hover.find(" … exportieren (Strg+E)"), std::string::npos);
    }
    // The hover text shows on the dimmed button of the start page too.
    app.start_page = true;
    frame();
    // By default the toolkit does not count a disabled item as hovered, so a tooltip on a dimmed
    // button has to be allowed explicitly.
    hover("toolbar.export");
    EXPECT_TRUE(tooltip_shown());
}

TEST_F(Toolbar, LabelsCollapseBelowTheRowWidth) {
    give_document();
    // Two widths one point apart, meant to lie on either side of the limit. If
    // TOOLBAR_LABEL_MIN_WIDTH moves out of that gap, both passes expect the same result and the
    // switch is no longer exercised, so move these along with it.
    for (const float width : {1179.0f, 1180.0f}) {
        SCOPED_TRACE(width);
        // Drops the controls of the previous width, so that the lookups below can only find this
        // pass.
        log.clear();
        ControlLogScope scope(log);
        ui.frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(1360, 60));
            ImGui::Begin("##row", nullptr, ImGuiWindowFlags_NoDecoration);
            // The second argument is the right edge in screen coordinates, not a width. Adding the
            // cursor position keeps the window's padding from shortening the row, which matters
            // when one point decides.
            toolbar(app, ImGui::GetCursorScreenPos().x + width);
            ImGui::End();
        });
        const bool labelled = width >= TOOLBAR_LABEL_MIN_WIDTH;
        EXPECT_EQ(control("toolbar.new").caption, "New") << "New always shows its label";
        for (const char* name : {"toolbar.open", "toolbar.save", "toolbar.export", "toolbar.import",
                                 "toolbar.add_same", "toolbar.add_child", "toolbar.arrange"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(control(name).caption.empty(), !labelled);
            EXPECT_FALSE(control(name).hover.empty()) << "the hover text stays complete";
        }
        EXPECT_EQ(control("toolbar.add_same").hover, "Add element: Next step (Enter)");
    }
}

TEST_F(Toolbar, NarrowWindowShowsGlyphsOnly) {
    give_document();
    // Draws at the new size itself, which is why no frame() follows.
    resize(860.0f, 520.0f);
    EXPECT_EQ(control("toolbar.open").caption, "");
    EXPECT_EQ(control("toolbar.new").caption, "New");
    EXPECT_LE(control("toolbar.toggle_props").max.x, 860.0f - TOP_BAR_MARGINS.right + 0.5f);
    // Nothing overlaps: each control starts after the one before.
    const std::vector<std::string> names = log.names("toolbar.");
    // The last two names, the panel switches, are left out because they are logged in the reverse
    // of their screen order. With 14 names, i runs from 1 to 11, ending with arrange against
    // add_count.
    for (std::size_t i = 1; i + 2 < names.size(); ++i)
        EXPECT_GE(control(names[i]).min.x, control(names[i - 1]).max.x) << names[i];
}

TEST_F(Toolbar, FileButtonsGoThroughTheUnsavedChangesRule) {
    // Unmodified: at once.
    give_document();
    frame();
    click("toolbar.new");
    ASSERT_TRUE(app.new_dialog);
    // The request starts with Org although the open document is a Flow one, so the kind is not
    // taken from the document.
    EXPECT_EQ(app.new_dialog->request.kind, DiagramKind::Org);
    app.new_dialog.reset();
    frame();
    click("toolbar.open");
    EXPECT_EQ(dialogs.script().open_requests().size(), 1u);
    // Modified with nodes: waits for the prompt, replacing a command parked before.
    app.modified = true;
    click("toolbar.open");
    ASSERT_TRUE(app.pending);
    EXPECT_EQ(*app.pending, FileCommand{file_command::Open{}});
    // Still the one request from the unmodified case: the second click opened no file dialog.
    EXPECT_EQ(dialogs.script().open_requests().size(), 1u);
    app.pending = FileCommand{file_command::Quit{}};
    frame();
    // Emptied before the click, so the command found afterwards can only come from the New button.
    app.pending.reset();
    frame();
    click("toolbar.new");
    ASSERT_TRUE(app.pending);
    EXPECT_EQ(*app.pending, FileCommand{file_command::New{}});
    EXPECT_FALSE(app.new_dialog);
}

TEST_F(Toolbar, SaveAsksForAFileWithoutAPath) {
    give_document();
    frame();
    click("toolbar.save");
    EXPECT_EQ(dialogs.script().save_requests().size(), 1u);
}

TEST_F(Toolbar, AddButtonsAddAndGiveTheCanvasTheKeyboard) {
    give_document(DiagramKind::Flow);
    app.selection = {app.doc.nodes[2].id};
    app.add_count = 3;
    frame();
    click("toolbar.add_same");
    // Three nodes from the fixture plus add_count 3 make 6. All three additions form one undo
    // step, which is why a single undo below returns to 3.
    EXPECT_EQ(app.doc.nodes.size(), 6u);
    EXPECT_EQ(app.undo.size(), 1u);
    EXPECT_TRUE(canvas_has_focus(app.canvas_id));
    // Undo is enabled now; after an undo, Redo is.
    frame();
    EXPECT_TRUE(control("toolbar.undo").enabled);
    click("toolbar.undo");
    EXPECT_EQ(app.doc.nodes.size(), 3u);
    frame();
    EXPECT_TRUE(control("toolbar.redo").enabled);
    click("toolbar.redo");
    EXPECT_EQ(app.doc.nodes.size(), 6u);
}

TEST_F(Toolbar, ArrangeLaysOutAsOneStep) {
    give_document(DiagramKind::Flow);
    // Written directly, without recording an undo step, so the one step counted below comes from
    // the click alone.
    app.doc.nodes[1].x = 5000.0f;
    frame();
    click("toolbar.arrange");
    EXPECT_EQ(app.undo.size(), 1u);
    EXPECT_LT(app.doc.nodes[1].x, 5000.0f) << "laid out";
}

TEST_F(Toolbar, AddCountStaysWithinItsRangeAndDragsByATenthPerPoint) {
    give_document();
    // Drawing alone corrects the value, with no click: 0 rises to 1, 80 drops to 50, and 7 is
    // inside the range and stays.
    for (const auto& [given, kept] : {std::pair{0u, 1u}, std::pair{80u, 50u}, std::pair{7u, 7u}}) {
        app.add_count = given;
        frame();
        EXPECT_EQ(app.add_count, kept);
    }
    // The loop leaves 7 behind; the drag result below counts from 1.
    app.add_count = 1;
    frame();
    const ImVec2 at = control("toolbar.add_count").centre();
    drag(at, ImVec2(at.x + 100.0f, at.y), 10);
    // 100 points at a tenth each add 10 to the starting 1. The tolerance of 1 allows for ten
    // points of travel that do not count.
    EXPECT_NEAR(static_cast<double>(app.add_count), 11.0, 1.0);
}

TEST_F(Toolbar, PanelSwitchesFlipTheirSettingsInTheSameFrame) {
    give_document();
    frame();
    EXPECT_TRUE(control("toolbar.toggle_library").selected);
    click("toolbar.toggle_library");
    EXPECT_FALSE(app.settings.show_library);
    EXPECT_FALSE(layout.left_panel) << "hidden in the frame of the click";
    EXPECT_FALSE(control("toolbar.toggle_library").selected);
    click("toolbar.toggle_props");
    EXPECT_FALSE(app.settings.show_props);
    EXPECT_FALSE(layout.right_panel);
    // With both panels hidden the central area spans the full 1360 points of the window.
    EXPECT_EQ(layout.central.min.x, 0.0f);
    EXPECT_EQ(layout.central.max.x, 1360.0f);
    EXPECT_NE(app.settings, app.saved_settings) << "the frame logic writes the change";
}

TEST_F(Toolbar, MenuButtonOpensAndClosesTheMenu) {
    give_document();
    frame();
    click("toolbar.menu");
    frame();
    EXPECT_TRUE(drawn("menu.about"));
    // Fails if the press closes the menu and the same click then opens it again.
    click("toolbar.menu");
    frame();
    EXPECT_FALSE(drawn("menu.about")) << "a second click closes it";
}

}  // namespace
}  // namespace corv
