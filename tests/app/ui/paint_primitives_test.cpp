/*
 * Paints paths, polygons and text into a headless draw list and checks the exact vertices, indices
 * and colours that come out. Each test builds a Painter on the fixture's list, calls one primitive
 * and compares buffer sizes, often relative to a count taken just before. Colours go in
 * premultiplied and reach the list with straight alpha. The painter has no glyph cache, so text
 * here goes through the toolkit font or becomes a plain bar when tiny.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/ui/paint_primitives.h"
#include "headless_imgui.h"
#include "model/triangulate.h"

namespace corv {
namespace {

class PaintPrimitives : public testing::HeadlessFrame {
protected:
    // A method rather than a member, because list is null until SetUp has opened the window.
    Painter painter() { return Painter{list, nullptr, 1.0f}; }
};

const PaintColor RED = premultiply({255, 0, 0, 255});

TEST_F(PaintPrimitives, PathsThatDrawNothing) {
    Painter p = painter();
    const std::vector<Vec2> line = {{10, 10}, {100, 10}};
    paint_path(p, line, false, {0.0f, RED}, false);
    paint_path(p, line, false, {-1.0f, RED}, true);
    paint_path(p, line, false, {2.0f, PaintColor{}}, false);
    paint_path(p, std::vector<Vec2>{{10, 10}}, false, {2.0f, RED}, false);
    // Two equal points give a path without length, which draws nothing, just like a single point.
    paint_path(p, std::vector<Vec2>{{10, 10}, {10, 10}}, false, {2.0f, RED}, false);
    EXPECT_EQ(vertices(), 0);
}

TEST_F(PaintPrimitives, DashesAreSeparateLinesInsideTheClip) {
    Painter p = painter();
    list->AddLine({0, 0}, {4, 0}, IM_COL32(255, 0, 0, 255), 1.0f);
    // How many vertices a line takes depends on the toolkit's anti-aliasing, so it is measured
    // here instead of written down.
    const int per_line = vertices();
    list->VtxBuffer.clear();
    // 20 points long: three dashes; then a stretch far outside adds none.
    paint_path(p, std::vector<Vec2>{{10, 10}, {30, 10}}, false, {1.0f, RED}, true);
    EXPECT_EQ(vertices(), 3 * per_line);
    list->VtxBuffer.clear();
    // Dashes are 4 long with gaps of 3, and the pattern carries on round corners. The first side
    // has 0..4, 7..11 and 14..18; the next dash, 21..25, starts 1 past the corner at length 20, so
    // at y = 9. The one after it crosses the clip edge at y = 0 and still counts.
    paint_path(p, std::vector<Vec2>{{10, 10}, {30, 10}, {30, -5000}, {5000, -5000}}, false, {1.0f, RED}, true);
    // Down the second side only the dashes 9..5 and 2..-2 reach into the clip.
    EXPECT_EQ(vertices(), 5 * per_line);
}

TEST_F(PaintPrimitives, StraightAlphaAtTheDrawCall) {
    // Each channel is divided by alpha: 128 * 255 / 128 = 255 and 64 * 255 / 128 = 127.5, rounded
    // to 128.
    EXPECT_EQ(to_draw_color(PaintColor{128, 64, 0, 128}), IM_COL32(255, 128, 0, 128));
    EXPECT_EQ(to_draw_color(PaintColor{235, 235, 235, 235}), IM_COL32(255, 255, 255, 235));
}

TEST_F(PaintPrimitives, ConcaveFillIsTheEarClippedMesh) {
    Painter p = painter();
    const std::vector<Vec2> dart = {{0, 0}, {10, 5}, {0, 10}, {3, 5}};
    list->AddLine({0, 0}, {1, 1}, IM_COL32_WHITE);  // something before, so indices are offset
    const int v0 = vertices(), i0 = indices();
    fill_polygon(p, dart, PaintColor{50, 0, 0, 100}, false);
    ASSERT_EQ(vertices() - v0, 4);
    ASSERT_EQ(indices() - i0, 6);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(list->VtxBuffer[v0 + k].pos.x, dart[k].x);
        EXPECT_EQ(list->VtxBuffer[v0 + k].pos.y, dart[k].y);
        EXPECT_EQ(list->VtxBuffer[v0 + k].col, IM_COL32(128, 0, 0, 100));
    }
    // Both triangles share the diagonal from the inward corner 3 to corner 1. A plain fan from
    // corner 0 would contain triangle 0, 1, 2 and so fill the notch. Indices count from the start
    // of the list, hence the added v0.
    const std::vector<int> want = {3, 0, 1, 1, 2, 3};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(list->IdxBuffer[i0 + k], v0 + want[k]);
}

TEST_F(PaintPrimitives, FillsThatDrawNothing) {
    Painter p = painter();
    fill_polygon(p, std::vector<Vec2>{{0, 0}, {10, 0}}, RED, true);
    fill_polygon(p, std::vector<Vec2>{{0, 0}, {10, 0}, {0, 10}}, PaintColor{}, false);
    fill_polygon(p, std::vector<Vec2>{{0, 0}, {10, 0}, {0, 10}}, PaintColor{}, true);
    EXPECT_EQ(vertices(), 0);
    // The same triangle with a visible colour does draw, so the call before it was empty because
    // of its colour.
    fill_polygon(p, std::vector<Vec2>{{0, 0}, {10, 0}, {0, 10}}, RED, true);
    EXPECT_GT(vertices(), 0);
}

TEST_F(PaintPrimitives, LargeMeshesSplitTheirDrawCommands) {
    // 16-bit indices: the draw list starts a new command with a vertex offset.
    Painter p = painter();
    std::vector<Vec2> star;
    for (int k = 0; k < 100; ++k) star.push_back({float(k % 2 ? 5 : 50), float(k)});
    // With one vertex for each corner this makes 800 * 100 = 80,000, more than the 65,536 a 16-bit
    // index can reach.
    for (int round = 0; round < 800; ++round) fill_polygon(p, star, RED, false);
    EXPECT_GT(vertices(), 65536);
    // Splitting relies on the RendererHasVtxOffset flag, which create_headless_context sets before
    // the frame begins.
    EXPECT_GT(list->CmdBuffer.Size, 1);
    for (const ImDrawCmd& cmd : list->CmdBuffer) EXPECT_LT(cmd.ElemCount, 1u << 20);
}

TEST_F(PaintPrimitives, TextBlankTinyAndNoView) {
    Painter p = painter();
    const Rect box{{0, 0}, {100, 40}};
    paint_text(p, {{0, 0}, 1.0f}, " \n\t ", box, 14.0f, false, RED, false);
    paint_text(p, {{0, 0}, 0.0f}, "Hello", box, 14.0f, false, RED, false);
    paint_text(p, {{0, 0}, -2.0f}, "Hello", box, 14.0f, false, RED, false);
    EXPECT_EQ(vertices(), 0);

    // 14 × 0.1 = 1.4 points: a bar 0.6 × the box wide in the colour at 35 %.
    paint_text(p, {{100, 200}, 0.1f}, "Hello", box, 14.0f, false, premultiply({200, 100, 0, 255}), false);
    ASSERT_EQ(vertices(), 4);
    // The view shrinks the box from 100 to 10 points wide, so the bar is 6 wide. The toolkit
    // writes rectangle corners in turn, which puts the minimum at vertex 0 and the maximum at
    // vertex 2.
    const Rect bar = text_bar_rect({{100, 200}, 0.1f}, box, 14.0f);
    EXPECT_EQ(list->VtxBuffer[0].pos.x, bar.min.x);
    EXPECT_EQ(list->VtxBuffer[0].pos.y, bar.min.y);
    EXPECT_EQ(list->VtxBuffer[2].pos.x, bar.max.x);
    EXPECT_EQ(list->VtxBuffer[2].pos.y, bar.max.y);
    EXPECT_EQ(list->VtxBuffer[0].col, to_draw_color(fade(premultiply({200, 100, 0, 255}), 0.35f)));
}

TEST_F(PaintPrimitives, TextThroughTheToolkitFontWithoutACache) {
    Painter p = painter();
    paint_text(p, {{0, 0}, 1.0f}, "Hi", {{0, 0}, {100, 40}}, 14.0f, false, RED, false);
    EXPECT_GT(vertices(), 0);
}

}  // namespace
}  // namespace corv
