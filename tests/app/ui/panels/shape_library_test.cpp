// The shape library: tiles per row for the panel's width, no tile clipped,
// click versus drag, hover texts, the template and spreadsheet buttons.

#include "app/ui/panels/shape_library.h"

#include <gtest/gtest.h>

#include <string>

#include "controls_harness.h"

namespace corv {
namespace {

using controls_test::ControlsTest;

// Pins the exact width at which one more tile fits. The cases agree with a 56-point tile and a
// 4-point gap: three tiles need 3*56 + 2*4 = 176, so 175.9 still gives two, and four need 4*56 +
// 3*4 = 236. Widths too small for one tile, zero and negative ones included, must still give 1, or
// a caller would be left with rows of no tiles.
TEST(TilesPerRow, AsManyAsFitAtLeastOne) {
    struct Case {
        float width;
        int tiles;
    };
    // 130: the narrowest panel; 172: the default panel with its scroll bar.
    for (const Case& c : {Case{130, 2}, Case{172, 2}, Case{175.9f, 2}, Case{176, 3}, Case{186, 3}, Case{236, 4},
                          Case{56, 1}, Case{20, 1}, Case{0, 1}, Case{-5, 1}}) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(tiles_per_row(c.width), c.tiles);
    }
}

// Every test draws a frame before it reads the control log, since names, captions and rectangles
// come from drawn controls. The document starts with three nodes and no connection, which is what
// the counts in the tests below build on.
class Library : public ControlsTest {
protected:
    void SetUp() override {
        give_document(DiagramKind::Free);
        // Tall enough that the whole library shows without scrolling.
        ImGui::GetIO().DisplaySize = ImVec2(1360.0f, 1400.0f);
    }
    // The content's right edge in the left panel: tiles must end before it.
    float content_right() const { return layout.left_panel->max.x - LEFT_PANEL_MARGINS.right; }
    // Whether the library's scroll area shows its scroll bar.
    static bool library_scrolls() {
        // A child window's name starts with its parent's name and a slash, so the prefix picks the
        // first active child of the left panel. The toolkit keeps windows that are no longer drawn
        // in this list, hence the check of Active.
        for (ImGuiWindow* w : GImGui->Windows) {
            if (w->Active && std::string_view(w->Name).starts_with("##left_panel/")) return w->ScrollbarY;
        }
        return false;
    }
    // The dot after the section number belongs to the prefix: without it, section 1 would also
    // count the tiles of a section 10.
    std::size_t tiles_in(int section) const {
        return log.names("library." + std::to_string(section) + ".").size();
    }
};

TEST_F(Library, EveryTileIsWholeAtTheDefaultAndTheNarrowestWidth) {
    frame();
    ASSERT_TRUE(layout.left_panel);
    EXPECT_EQ(tiles_in(0), 10u);
    EXPECT_EQ(tiles_in(1), 9u);
    EXPECT_EQ(tiles_in(2), 3u);
    EXPECT_EQ(tiles_in(3), 3u);
    // The widths build on each other: each drag starts at the edge the previous round left behind,
    // so the edge is read anew in every round.
    for (const float width : {LEFT_PANEL_WIDTH.initial, LEFT_PANEL_WIDTH.min, LEFT_PANEL_WIDTH.max}) {
        SCOPED_TRACE(width);
        // Drag the splitter to the width.
        const float edge = layout.left_panel->max.x - 1.0f;
        const float y = (layout.left_panel->min.y + layout.left_panel->max.y) * 0.5f;
        // The splitter is grabbed one point inside the edge and released one point short of the
        // target. The two offsets cancel out, and the edge itself ends at width.
        drag(ImVec2(edge, y), ImVec2(width - 1.0f, y));
        frames(2);
        // Everything below is calculated from the requested width, so a drag that missed it has to
        // end the test here.
        ASSERT_NEAR(layout.left_panel->width(), width, 1.5f);
        // A visible scroll bar takes its width away from the tiles. The same value goes into the
        // expected tiles per row and into the right limit, so both follow the state the panel is
        // really in.
        const float scroll_bar = library_scrolls() ? ImGui::GetStyle().ScrollbarSize : 0.0f;
        const int per_row =
            tiles_per_row(width - LEFT_PANEL_MARGINS.left - LEFT_PANEL_MARGINS.right - scroll_bar);
        for (const LoggedControl& c : log.controls()) {
            // The template and import buttons share the prefix but are not tiles, so the fixed
            // tile size does not apply to them.
            if (!c.name.starts_with("library.") || c.name.starts_with("library.template") || c.name == "library.import")
                continue;
            EXPECT_LE(c.max.x, content_right() - scroll_bar + 0.01f) << c.name;
            EXPECT_NEAR(c.max.x - c.min.x, TILE_WIDTH, 0.01f);
            EXPECT_NEAR(c.max.y - c.min.y, TILE_HEIGHT, 0.01f);
        }
        // Rows of per_row tiles, 4 points apart.
        const LoggedControl& first = control("library.0.0");
        // Indexes start at 0, so tile number per_row is the first of the second row: with three a
        // row, library.0.3 must sit below library.0.0. This needs a first section with more than
        // per_row tiles; it has ten.
        const LoggedControl& next_row = control("library.0." + std::to_string(per_row));
        EXPECT_NEAR(next_row.min.y - first.min.y, TILE_HEIGHT + TILE_SPACING, 0.01f);
        EXPECT_NEAR(next_row.min.x, first.min.x, 0.01f);
        // With a single tile per row, library.0.1 lies below the first tile and there is no
        // horizontal gap to measure.
        if (per_row > 1) {
            EXPECT_NEAR(control("library.0.1").min.x - first.max.x, TILE_SPACING, 0.01f);
        }
    }
}

TEST_F(Library, CaptionsAndHoverTexts) {
    frame();
    EXPECT_EQ(control("library.0.0").caption, "Rectangle");
    EXPECT_EQ(control("library.0.0").hover,
              "Rectangle\nClick: insert (connected to the selected element) · Drag: drop at position");
    EXPECT_EQ(control("library.template.Flowchart").hover, "Processes with start, steps, decisions and end");
    EXPECT_EQ(control("library.template.Block diagram").caption, "Block diagram");
    {
        // 0 selects German. Captions and hover texts are logged while drawing, so the log has the
        // German ones only after another frame.
        app_test::LangScope german{0};
        frame();
        EXPECT_EQ(control("library.1.2").hover,
                  "Entscheidung\nKlicken: einfügen (verbunden mit dem gewählten Element) · Ziehen: an Stelle ablegen");
        EXPECT_EQ(control("library.template.Mind map").caption, "Mindmap");
        EXPECT_EQ(control("library.import").caption, "Aus Excel …");
    }
    hover("library.0.0");
    // Only that a tooltip appears is checked here; its wording was compared through the log above.
    EXPECT_TRUE(tooltip_shown());
}

TEST_F(Library, ClickInsertsConnectedToTheOneSelectedNode) {
    // The new node gets index 3 after the three given ones, and the connection must run from the
    // selected node to it, not the other way round.
    app.selection = {app.doc.nodes[0].id};
    frame();
    click("library.0.0");
    ASSERT_EQ(app.doc.nodes.size(), 4u);
    EXPECT_EQ(app.doc.nodes[3].shape, Shape::Rect);
    ASSERT_EQ(app.doc.edges.size(), 1u);
    EXPECT_EQ(app.doc.edges[0].from, app.doc.nodes[0].id);
    EXPECT_EQ(app.doc.edges[0].to, app.doc.nodes[3].id);
    // A press and release on the spot must not leave a drag behind.
    EXPECT_FALSE(app.library_drag);
    // Two selected: unconnected.
    app.selection = {app.doc.nodes[0].id, app.doc.nodes[1].id};
    frame();
    click("library.0.7");
    EXPECT_EQ(app.doc.nodes.size(), 5u);
    EXPECT_EQ(app.doc.nodes[4].shape, Shape::Cloud);
    // Still the one connection of the first click: with two nodes selected there is no single
    // source to connect from.
    EXPECT_EQ(app.doc.edges.size(), 1u);
}

TEST_F(Library, DragStartsALibraryDragAndInsertsNothingOnTheTile) {
    frames(2);
    const ImVec2 at = control("library.1.2").centre();
    // The pointer rests on the tile before the button goes down, so the press belongs to this
    // tile.
    move_to(at);
    testing::HeadlessUi::set_mouse(at, true);
    frame();
    // A move of about 30 points with the button held, well beyond the toolkit's default drag
    // threshold of 6.
    testing::HeadlessUi::set_mouse(ImVec2(at.x + 4.0f, at.y + 30.0f), true);
    frame();
    ASSERT_TRUE(app.library_drag);
    EXPECT_EQ(*app.library_drag, Shape::Diamond);
    // Back over the tile and released there: still no click.
    testing::HeadlessUi::set_mouse(at, true);
    frame();
    testing::HeadlessUi::set_mouse(at, false);
    frame();
    // The press began and ended on the same tile, which a plain button takes for a click. The drag
    // in between must rule that out, so the three nodes stay three.
    EXPECT_EQ(app.doc.nodes.size(), 3u);
}

TEST_F(Library, TemplateButtonsGoThroughTheUnsavedChangesRule) {
    frame();
    click("library.template.Timeline");
    ASSERT_TRUE(app.new_dialog);
    EXPECT_EQ(app.new_dialog->request.kind, DiagramKind::Timeline);
    // Cleared by hand, so that the last check of this test cannot see the dialog of the first
    // click.
    app.new_dialog.reset();
    app.modified = true;
    frame();
    click("library.template.Mind map");
    ASSERT_TRUE(app.pending);
    // The waiting command keeps the kind of the button that was clicked, so it can be carried out
    // after the answer.
    EXPECT_EQ(*app.pending, FileCommand{file_command::New{DiagramKind::Mind}});
    EXPECT_FALSE(app.new_dialog);
}

TEST_F(Library, SpreadsheetButtonAsksForATableFile) {
    frame();
    EXPECT_TRUE(control("library.import").enabled);
    click("library.import");
    // The scripted dialogs record each request to open a file; exactly one must have arrived.
    EXPECT_EQ(dialogs.script().open_requests().size(), 1u);
}

}  // namespace
}  // namespace corv
