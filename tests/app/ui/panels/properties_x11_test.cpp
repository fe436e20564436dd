// The properties panel of the real program: a fill swatch clicked for the
// selected node repaints it on the canvas, lands in the saved file, and is
// one undo step.

#include <gtest/gtest.h>

#include <string>

#include "app/ui/panels/swatch_rows.h"
#include "model/colors.h"
#include "model/doc_ops.h"
#include "tests/app/x11_session.h"

namespace corv {
namespace {

using namespace x11;

constexpr Rgba PLUM = parse_hex_color("#7b2d8e");
constexpr Rgba RED = parse_hex_color("#e53935");

class PropertiesWindowTest : public Session {};

TEST_F(PropertiesWindowTest, AFillSwatchRecoloursTheSelectedNodeInTheSavedFile) {
    static_assert(SWATCH_COLOURS[7] == RED);
    Doc doc;
    Style style = default_style();
    style.fill = PLUM;
    add_node(doc, Shape::Rect, 0.0f, 0.0f, "Paint me", style);
    add_node(doc, Shape::Rect, 400.0f, 200.0f, "Stay", default_style());
    const fs::path file = write_doc(doc);
    start({file.string()});
    ASSERT_FALSE(HasFatalFailure());
    const Box plum = find_on_canvas(shot("before"), PLUM);
    ASSERT_GT(plum.count, 100);

    xdo(click(plum.cx(), plum.cy()));
    // The node editor's rows: fill first, then line and text colour; the
    // fill row's red swatch is the topmost red in the panel.
    const Screenshot panel = shot("selected");
    const int panel_x0 = panel.width() - CANVAS_RIGHT_MARGIN + 5;
    const Box all_red = find_colour(panel, RED, panel_x0, 0, panel.width(), panel.height(), 0);
    ASSERT_GT(all_red.count, 20) << "no swatches in the panel";
    const Box fill_red = find_colour(panel, RED, panel_x0, all_red.y0, panel.width(), all_red.y0 + 12, 0);
    EXPECT_EQ(find_on_canvas(panel, RED).count, 0);
    xdo(click(fill_red.cx(), (fill_red.y0 + fill_red.y1) / 2));

    const Screenshot recoloured = shot("recoloured");
    const Box red_node = find_on_canvas(recoloured, RED);
    EXPECT_GT(red_node.count, plum.count / 2) << "the node is not painted red";
    EXPECT_NEAR(red_node.cx(), plum.cx(), 3);
    EXPECT_LT(find_on_canvas(recoloured, PLUM).count, 10);

    keys("ctrl+s");
    std::optional<Doc> saved = saved_doc(file, [](const Doc& d) { return d.nodes[0].style.fill == RED; });
    ASSERT_TRUE(saved) << "the saved file has not the new fill";
    EXPECT_EQ(saved->nodes[1].style, doc.nodes[1].style);
    EXPECT_EQ(program_->title(), "plan \u2013 Corvanelle");

    // One undo step brings the old fill back.
    keys("ctrl+z ctrl+s");
    saved = saved_doc(file, [](const Doc& d) { return d.nodes[0].style.fill == PLUM; });
    ASSERT_TRUE(saved) << "Ctrl+Z did not restore the fill";
    EXPECT_EQ(saved->nodes[0].style, doc.nodes[0].style);
}

}  // namespace
}  // namespace corv
