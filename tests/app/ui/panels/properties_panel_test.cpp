/*
 * Checks which sections the properties panel draws for each kind of selection. A test fills
 * app.doc through the node and edge helpers, sets app.selection or app.selected_edge, runs a frame
 * and then searches the glyphs that frame drew. The search reads the last frame's draw data, so a
 * change to app only shows after another frame. It also matches inside longer texts, which is why
 * some tests count occurrences instead of asking whether a text is there.
 */
#include "app/ui/panels/properties_panel.h"

#include <gtest/gtest.h>

#include "app/frame_ui.h"
#include "model/shape_geometry.h"
#include "panel_harness.h"
#include "tests/app/app_test_support.h"
#include "tests/app/command_test_support.h"

namespace corv {
namespace {

using app_test::LangScope;
using command_test::edge;
using command_test::node;

class PropertiesPanel : public panel_test::PanelHarness {
protected:
    // Index 1 selects the English texts and 0 the German ones. As a member, the scope lasts for
    // the whole test.
    LangScope english{1};
};

TEST_F(PropertiesPanel, NothingSelectedShowsTheDiagramSettings) {
    node(app.doc, 0, 0);
    frame();
    EXPECT_TRUE(shows("Diagram"));
    EXPECT_TRUE(shows("Colour scheme"));
    EXPECT_TRUE(shows("Shortcuts"));
    EXPECT_FALSE(shows("Connection"));
}

TEST_F(PropertiesPanel, ASelectedConnectorShowsItsEditorEvenWithNodesSelected) {
    const Id a = node(app.doc, 0, 0), b = node(app.doc, 0, 100);
    app.selection = {a};
    // Node a stays selected on purpose: the connector takes precedence, so the node's Fill section
    // must be absent.
    app.selected_edge = edge(app.doc, a, b);
    frame();
    EXPECT_TRUE(shows("Connection"));
    EXPECT_TRUE(shows("Routing"));
    EXPECT_FALSE(shows("Fill"));
}

TEST_F(PropertiesPanel, IdsThatNameNothingLeaveThePanelEmpty) {
    const Id a = node(app.doc, 0, 0);
    struct Case {
        const char* name;
        std::vector<Id> selection;
        std::optional<Id> edge;
    };
    // Neither case falls back to something else: a missing connector does not bring up the
    // existing node a, and missing nodes do not bring up the diagram settings.
    for (const Case& c : {Case{"connector gone, node selected", {a}, Id{99}}, Case{"nodes gone", {98, 99}, {}}}) {
        SCOPED_TRACE(c.name);
        app.selection = c.selection;
        app.selected_edge = c.edge;
        frame();
        EXPECT_FALSE(shows("Diagram"));
        EXPECT_FALSE(shows("Connection"));
        EXPECT_FALSE(shows("Fill"));
        EXPECT_FALSE(shows("Several elements"));
    }
}

TEST_F(PropertiesPanel, OneNodeOfEachShapeShowsItsNameAndEveryNormalSection) {
    for (std::size_t i = 0; i < SHAPE_COUNT; ++i) {
        const Shape shape = static_cast<Shape>(i);
        SCOPED_TRACE(shape_display_name(shape));
        app.doc = Doc{};
        app.selection = {node(app.doc, 0, 0, "n", shape)};
        frame();
        EXPECT_TRUE(shows(shape_display_name(shape)));
        for (const char* section : {"Text", "Shape", "Fill", "Line", "Text colour", "Font and line", "Size"})
            EXPECT_TRUE(shows(section)) << section;
        EXPECT_FALSE(shows("Align"));
        EXPECT_TRUE(shows("Duplicate"));
    }
}

TEST_F(PropertiesPanel, TimelineRolesHideTextAndShapeAndAMilestoneAlsoTheSize) {
    struct Case {
        Role role;
        bool size;
    };
    for (const Case& c : {Case{Role::Axis, true}, Case{Role::Milestone, false}}) {
        SCOPED_TRACE(static_cast<int>(c.role));
        app.doc = Doc{};
        app.selection = {node(app.doc, 0, 0, "", Shape::Rect, 100, 50, c.role)};
        frame();
        EXPECT_TRUE(shows("Text colour"));
        // A separate Text heading would raise the count to 2; shows("Text") is true either way.
        EXPECT_EQ(count_text("Text"), 1);  // only as a part of "Text colour"
        EXPECT_FALSE(shows("Shape"));
        EXPECT_TRUE(shows("Fill"));
        EXPECT_TRUE(shows("Font and line"));
        EXPECT_EQ(shows("Size"), c.size);
        EXPECT_TRUE(shows("Delete"));
    }
}

TEST_F(PropertiesPanel, SeveralIdsShowTheFirstNamedNodeWithAlignButNoTextOrSize) {
    const Id b = node(app.doc, 0, 0, "second", Shape::Diamond);
    // Id 77 names no node, so the panel has to skip it and take its values from b. Two ids still
    // count as several, although only one of them exists.
    app.selection = {77, b};
    frame();
    EXPECT_TRUE(shows("Several elements"));
    EXPECT_EQ(count_text(shape_display_name(Shape::Diamond)), 1);  // in the shape box, not as the heading
    EXPECT_TRUE(shows("Shape"));
    EXPECT_FALSE(shows("Size"));
    EXPECT_TRUE(shows("Align"));
    EXPECT_TRUE(shows("\u21E4"));
    EXPECT_TRUE(shows("\u25A3"));
}

TEST_F(PropertiesPanel, TheRightRegionHoldsThePanel) {
    app.start_page = false;
    node(app.doc, 0, 0);
    // Draws the whole window instead of the harness's own column. With nothing selected, the
    // diagram settings mark the panel's presence.
    ui.frame([&] { frame_ui(app); });
    EXPECT_TRUE(shows("Colour scheme"));
    app.settings.show_props = false;
    ui.frame([&] { frame_ui(app); });
    EXPECT_FALSE(shows("Colour scheme"));
}

TEST_F(PropertiesPanel, GermanTexts) {
    // Nested in the fixture's English scope; the newer one decides the texts.
    LangScope german{0};
    frame();
    EXPECT_TRUE(shows("Diagramm"));
    EXPECT_TRUE(shows("Farbschema"));
    app.selection = {node(app.doc, 0, 0)};
    frame();
    EXPECT_TRUE(shows("Rechteck"));
    EXPECT_TRUE(shows("F\u00fcllung"));
    EXPECT_TRUE(shows("Duplizieren"));
}

}  // namespace
}  // namespace corv
