/*
 * Selects nodes, changes them through the node editor and checks their fields together with the
 * number of undo steps. select_new() writes straight to the document and the selection, so it
 * records no step, and a frame must follow before the panel can be searched. Swatches carry no
 * text and are found by colour within the row between two captions. Where a test needs a value or
 * a selection that is awkward to reach by pointer, it calls set_selected_colour() or
 * set_selected_shape() directly.
 */
#include "app/ui/panels/node_editor.h"

#include <gtest/gtest.h>

#include "app/undo.h"
#include "model/colors.h"
#include "model/doc_ops.h"
#include "panel_harness.h"
#include "tests/app/app_test_support.h"
#include "tests/app/command_test_support.h"

namespace corv {
namespace {

using app_test::LangScope;
using command_test::node;

class NodeEditor : public panel_test::PanelHarness {
protected:
    // The id must belong to a node of the document, since the result of the lookup is dereferenced
    // unchecked.
    const Node& node_of(Id id) const { return *find_node(app.doc, id); }
    // Adds to the selection instead of replacing it, so calling it repeatedly selects several
    // nodes.
    Id select_new(float x, float y, float w, float h, Shape shape = Shape::Rect) {
        const Id id = node(app.doc, x, y, "n", shape, w, h);
        app.selection.push_back(id);
        return id;
    }
    // The first run of `colour` between the two captions.
    void click_colour_between(const char* caption, const char* next, Rgba colour) {
        // The same colour can appear in more than one row, as the mark for "none" does under Fill
        // and Line; the band between the captions picks the right one.
        const auto top = find_text(caption);
        const auto bottom = find_text(next);
        ASSERT_TRUE(top && bottom);
        const auto swatch = find_colour(colour, top->max.y, bottom->min.y);
        ASSERT_TRUE(swatch) << caption;
        click_at(swatch->centre());
    }
    // For controls without a text to search for: a point 30 to the right of the caption's left
    // edge and `dy` below its bottom. As min and max are equal, either can be clicked.
    std::optional<panel_test::Found> below(const char* caption, float dy) {
        const auto at = find_text(caption);
        if (!at) return std::nullopt;
        const ImVec2 p(at->min.x + 30.0f, at->max.y + dy);
        return panel_test::Found{p, p};
    }

    LangScope english{1};
};

TEST_F(NodeEditor, AFillSetsTheTextColourByItsBrightness) {
    struct Case {
        const char* fill;
        Rgba text;
    };
    // The channels cannot count equally: orange #fb8c00 averages (251+140+0)/3 = 130 and blue
    // #1e88e5 (30+136+229)/3 = 132, yet the orange takes dark text and the blue white.
    for (const Case& c : {Case{"#263238", WHITE}, Case{"#ffcc80", TEXT_DARK}, Case{"#90a4ae", TEXT_DARK},
                          Case{"#fb8c00", TEXT_DARK}, Case{"#1e88e5", WHITE}}) {
        SCOPED_TRACE(c.fill);
        // Empties document, selection and undo stack, so the single step expected below is this
        // case's own.
        app = AppState{};
        const Id a = select_new(0, 0, 140, 64), b = select_new(300, 0, 140, 64);
        // A fill no swatch has, so no swatch is outlined in the accent colour.
        app.doc.nodes[0].style.fill = parse_hex_color("#123456");
        frame();
        click_colour_between("Fill", "Line", parse_hex_color(c.fill));
        for (Id id : {a, b}) {
            EXPECT_EQ(node_of(id).style.fill, parse_hex_color(c.fill));
            EXPECT_EQ(node_of(id).style.text, c.text);
        }
        EXPECT_EQ(app.undo.size(), 1u);
    }
}

TEST_F(NodeEditor, NoFillKeepsTheTextColourAndNoLineRemovesTheOutline) {
    const Id a = select_new(0, 0, 140, 64);
    // Neither of the two colours a fill would choose, so a text colour set anew would show.
    app.doc.nodes[0].style.text = parse_hex_color("#8e24aa");
    frame();
    // "None" is stored as alpha 0, and without a visible fill the text colour has nothing to
    // follow.
    click_colour_between("Fill", "Line", MISSING_COLOUR_MARK);
    EXPECT_EQ(node_of(a).style.fill.a, 0);
    EXPECT_EQ(node_of(a).style.text, parse_hex_color("#8e24aa"));
    click_colour_between("Line", "Text colour", MISSING_COLOUR_MARK);
    EXPECT_EQ(node_of(a).style.stroke.a, 0);
    // The text colour row has no "none".
    EXPECT_FALSE(find_colour(MISSING_COLOUR_MARK, find_text("Text colour")->max.y));
    EXPECT_EQ(app.undo.size(), 2u);
}

TEST_F(NodeEditor, ATranslucentFillSetsTheTextColourByItsColourAlone) {
    const Id a = select_new(0, 0, 140, 64);
    // The blue #1e88e5 at half opacity. Blended over white it would be about (142, 195, 242),
    // brighter than #90a4ae, which takes dark text; white shows that alpha is left out.
    set_selected_colour(app, NodeColour::Fill, Rgba{30, 136, 229, 128});
    EXPECT_EQ(node_of(a).style.text, WHITE);
    // The colour the node has already records nothing.
    set_selected_colour(app, NodeColour::Fill, Rgba{30, 136, 229, 128});
    EXPECT_EQ(app.undo.size(), 1u);
}

TEST_F(NodeEditor, CircleSquaresEachNodeAroundItsCentre) {
    const Id a = select_new(0, 0, 140, 64);
    frame();
    click("Rectangle", 1);  // the shape box below the heading
    frame();                // the list appears a frame after it opened
    click("Circle");
    EXPECT_EQ(node_of(a).shape, Shape::Circle);
    EXPECT_EQ(node_of(a).x, 0.0f);
    // The longer side, 140, becomes both sides. The height grows by 140 - 64 = 76, half of it
    // upwards, so y goes from 0 to -38.
    EXPECT_EQ(node_of(a).y, -38.0f);
    EXPECT_EQ(node_of(a).w, 140.0f);
    EXPECT_EQ(node_of(a).h, 140.0f);
    EXPECT_EQ(app.undo.size(), 1u);

    const Id tall = select_new(500, 0, 64, 140);
    const Id axis = node(app.doc, 0, 300, "", Shape::Rect, 300, 10, Role::Axis);
    // Assigned, not appended, which leaves the first circle out. For the tall node the width grows
    // by 76, so x moves left by 38.
    app.selection = {tall, axis};
    set_selected_shape(app, Shape::Circle);
    EXPECT_EQ(node_of(tall).x, 500.0f - 38.0f);
    EXPECT_EQ(node_of(tall).y, 0.0f);
    EXPECT_EQ(node_of(axis).shape, Shape::Circle);  // a second node of another role takes it too
    EXPECT_EQ(node_of(axis).h, 300.0f);
    // Other shapes keep every size.
    set_selected_shape(app, Shape::Hexagon);
    EXPECT_EQ(node_of(tall).w, 140.0f);
    EXPECT_EQ(node_of(tall).h, 140.0f);
}

TEST_F(NodeEditor, TypingTextIsOneStepPerCharacterAndGrowsTheNode) {
    const Id a = select_new(0, 0, 140, 10);
    app.doc.nodes[0].text.clear();
    frame();
    // The text box is empty and has nothing to search for, so it is clicked at a distance below
    // its caption.
    const auto box = below("Text", 15.0f);
    ASSERT_TRUE(box);
    click_at(box->min);
    type("Yes");
    EXPECT_EQ(node_of(a).text, "Yes");
    // 14 * 1.3 = 18.2, well above the height of 10 the node started with.
    EXPECT_GT(node_of(a).h, 14.0f * 1.3f);
    EXPECT_EQ(app.undo.size(), 3u);
}

TEST_F(NodeEditor, FontAndLineChangeOnlyTheFieldsThatChanged) {
    std::vector<Id> ids;
    for (float size : {12.0f, 14.0f, 16.0f}) {
        ids.push_back(select_new(ids.size() * 200.0f, 0, 140, 64));
        app.doc.nodes.back().style.font_size = size;
    }
    frame();
    click("Bold");
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_TRUE(node_of(ids[i]).style.bold);
        // The sizes 12, 14 and 16 survive: setting bold must not copy the rest of the first node's
        // style to the others.
        EXPECT_EQ(node_of(ids[i]).style.font_size, 12.0f + 2.0f * static_cast<float>(i));
    }
    // For differing sizes the panel shows that of the first selected node.
    const auto size_value = find_text("12.0 pt");
    ASSERT_TRUE(size_value);
    drag(size_value->centre(), ImVec2(size_value->centre().x + 20.0f, size_value->centre().y));
    const float dragged = node_of(ids[0]).style.font_size;
    EXPECT_GT(dragged, 12.0f);
    // A dragged size is given to the whole selection as one value; the differences between the
    // nodes are not kept.
    for (Id id : ids) EXPECT_EQ(node_of(id).style.font_size, dragged);
    click("Shadow");
    for (Id id : ids) EXPECT_TRUE(node_of(id).style.shadow);
    EXPECT_EQ(app.undo.size(), 3u);
}

TEST_F(NodeEditor, ASizeChangeKeepsTheCentre) {
    const Id a = select_new(0, 0, 140, 64);
    frame();
    const auto width = find_text("B 140");
    ASSERT_TRUE(width);
    drag(width->centre(), ImVec2(width->centre().x - 40.0f, width->centre().y), 8);
    const Node& n = node_of(a);
    EXPECT_LT(n.w, 140.0f);
    // The centre stays at 70: a width of 100, for example, gives x = 20. Rounding over the eight
    // moves may add up, hence the comparison with tolerance.
    EXPECT_FLOAT_EQ(n.x, (140.0f - n.w) / 2.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.h, 64.0f);
    EXPECT_EQ(app.undo.size(), 1u);
}

// Fault: showing a size below the drag values' minimum raised it and
// recorded a step without any input.
TEST_F(NodeEditor, ShowingValuesOutsideTheRangesChangesNothing) {
    const Id a = select_new(0, 0, 5, 2);
    app.doc.nodes[0].style.font_size = 100.0f;
    app.doc.nodes[0].style.stroke_width = 12.0f;
    frames(3);
    EXPECT_TRUE(app.undo.empty());
    EXPECT_FALSE(app.modified);
    EXPECT_EQ(node_of(a).w, 5.0f);
    // Changing the width leaves the height that was not touched.
    const auto width = find_text("B 10");
    ASSERT_TRUE(width);
    drag(width->centre(), ImVec2(width->centre().x + 30.0f, width->centre().y), 6);
    EXPECT_GT(node_of(a).w, 10.0f);
    // The height control shows a raised value as well, so writing back both sizes on a width
    // change would spoil the stored 2.
    EXPECT_EQ(node_of(a).h, 2.0f);
    EXPECT_EQ(node_of(a).style.font_size, 100.0f);
    EXPECT_EQ(node_of(a).style.stroke_width, 12.0f);
}

TEST_F(NodeEditor, DuplicateAndDeleteActOnTheSelection) {
    select_new(0, 0, 140, 64);
    frame();
    click("Duplicate");
    ASSERT_EQ(app.doc.nodes.size(), 2u);
    // The copy replaces the original in the selection, so the delete below removes the copy.
    EXPECT_EQ(app.selection, std::vector<Id>{app.doc.nodes[1].id});
    EXPECT_EQ(app.doc.nodes[1].x, 30.0f);
    click("Delete");
    EXPECT_EQ(app.doc.nodes.size(), 1u);
    EXPECT_EQ(app.undo.size(), 2u);
}

}  // namespace
}  // namespace corv
