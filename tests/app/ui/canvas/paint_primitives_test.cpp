/*
 * Paints into a headless ImGui draw list and inspects the vertices, indices and commands that come
 * out. Cases count vertices, compare positions with the toolkit's own output, or paint once
 * without a limiting clip and once with it. Many of them empty only the vertex buffer between
 * steps, which is enough for counts and positions but leaves earlier indices behind, so the cases
 * that read indices do not clear. The text cases at the end add a glyph cache with stand-alone
 * texture hooks and read its glyphs back as quads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/ui/glyph_cache.h"
#include "app/ui/canvas/paint_primitives.h"
#include "tests/app/ui/headless_imgui.h"
#include "model/fonts.h"
#include "model/triangulate.h"

namespace corv {
namespace {

// Gives each test an open frame, whose draw list and buffer counts come from the base class. The
// Painter made here has no glyph cache, so text goes through the toolkit's font.
class PaintPrimitives : public testing::HeadlessFrame {
protected:
    Painter painter() { return Painter{list, nullptr, 1.0f}; }
    std::vector<ImVec2> positions() const {
        std::vector<ImVec2> out;
        for (const ImDrawVert& v : list->VtxBuffer) out.push_back(v.pos);
        return out;
    }
};

// The smallest rectangle around the points. It starts inside out, so the first point sets all four
// sides; with no points it stays inside out.
Rect extent(const std::vector<ImVec2>& pts) {
    Rect r{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (ImVec2 p : pts) {
        r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y)};
        r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y)};
    }
    return r;
}

const PaintColor RED = premultiply({255, 0, 0, 255});

// The final argument of paint_path asks for dashes. A width of zero or less, a transparent colour,
// and a path with no length each have to stop before the first vertex, whether solid or dashed.
TEST_F(PaintPrimitives, PathsThatDrawNothing) {
    Painter p = painter();
    const std::vector<Vec2> line = {{10, 10}, {100, 10}};
    paint_path(p, line, false, {0.0f, RED}, false);
    paint_path(p, line, false, {-1.0f, RED}, true);
    paint_path(p, line, false, {2.0f, PaintColor{}}, false);
    paint_path(p, std::vector<Vec2>{{10, 10}}, false, {2.0f, RED}, false);
    paint_path(p, std::vector<Vec2>{{10, 10}, {10, 10}}, false, {2.0f, RED}, false);
    EXPECT_EQ(vertices(), 0);
}

TEST_F(PaintPrimitives, DashesAreSeparateLinesInsideTheClip) {
    Painter p = painter();
    list->AddLine({0, 0}, {4, 0}, IM_COL32(255, 0, 0, 255), 1.0f);
    // The toolkit's own vertex count for one line serves as the unit, so the checks below do not
    // depend on how it builds its anti-aliased edges.
    const int per_line = vertices();
    list->VtxBuffer.clear();
    // 20 points long: three dashes; then a stretch far outside adds none.
    paint_path(p, std::vector<Vec2>{{10, 10}, {30, 10}}, false, {1.0f, RED}, true);
    EXPECT_EQ(vertices(), 3 * per_line);
    list->VtxBuffer.clear();
    // The first side is 20 long and ends inside a gap, so the next dash starts at 21, or y = 9,
    // and the one after at 28, or y = 2. The following one, from y = -5, lies outside: 3 + 2 = 5.
    paint_path(p, std::vector<Vec2>{{10, 10}, {30, 10}, {30, -5000}, {5000, -5000}}, false, {1.0f, RED}, true);
    // Down the second side only the dashes 9..5 and 2..-2 reach into the clip.
    EXPECT_EQ(vertices(), 5 * per_line);
}

// The toolkit's polyline strokes exactly through its points; its line and
// rectangle outlines sit half a point off.
TEST_F(PaintPrimitives, LinesAndOutlinesLieOnTheirPoints) {
    const ImU32 col = IM_COL32(255, 0, 0, 255);
    for (const float width : {1.0f, 1.5f, 2.0f}) {
        // Positions are read from the start of the buffer, so what the previous width left must go
        // first.
        list->VtxBuffer.clear();
        const ImVec2 line[] = {{10, 20}, {50, 35}};
        list->AddPolyline(line, 2, col, ImDrawFlags_None, width);
        // Taken before stroke_line runs, since both write to the same list. The comparison is
        // exact, which holds only if the same points reach the same toolkit routine.
        const std::vector<ImVec2> want_line = positions();
        list->VtxBuffer.clear();
        stroke_line(*list, {10, 20}, {50, 35}, col, width);
        const std::vector<ImVec2> got_line = positions();
        ASSERT_EQ(got_line.size(), want_line.size()) << width;
        for (std::size_t i = 0; i < got_line.size(); ++i) {
            EXPECT_EQ(got_line[i].x, want_line[i].x) << width << " " << i;
            EXPECT_EQ(got_line[i].y, want_line[i].y) << width << " " << i;
        }

        list->VtxBuffer.clear();
        const ImVec2 corners[] = {{10, 20}, {50, 20}, {50, 60}, {10, 60}};
        list->AddPolyline(corners, 4, col, ImDrawFlags_Closed, width);
        const std::vector<ImVec2> want_rect = positions();
        list->VtxBuffer.clear();
        stroke_rect(*list, {{10, 20}, {50, 60}}, col, 0.0f, width);
        const std::vector<ImVec2> got_rect = positions();
        ASSERT_EQ(got_rect.size(), want_rect.size()) << width;
        for (std::size_t i = 0; i < got_rect.size(); ++i) {
            EXPECT_EQ(got_rect[i].x, want_rect[i].x) << width << " " << i;
            EXPECT_EQ(got_rect[i].y, want_rect[i].y) << width << " " << i;
        }
        // Rounded corners keep the straight sides where they are.
        list->VtxBuffer.clear();
        // Rounding adds vertices, so single positions no longer pair up and only the outer extent
        // is compared.
        stroke_rect(*list, {{10, 20}, {50, 60}}, col, 3.0f, width);
        const Rect rounded = extent(positions()), square = extent(want_rect);
        EXPECT_NEAR(rounded.min.x, square.min.x, 1e-3f) << width;
        EXPECT_NEAR(rounded.min.y, square.min.y, 1e-3f) << width;
        EXPECT_NEAR(rounded.max.x, square.max.x, 1e-3f) << width;
        EXPECT_NEAR(rounded.max.y, square.max.y, 1e-3f) << width;
    }
    // A dashed stroke sits where its solid counterpart does.
    Painter p = painter();
    list->VtxBuffer.clear();
    // The path is level, so its vertical extent shows the stroke's thickness and placement. The
    // left ends can be compared as well, because a dash begins at the very start of the path.
    paint_path(p, std::vector<Vec2>{{10, 20}, {60, 20}}, false, {2.0f, RED}, true);
    const Rect dashes = extent(positions());
    list->VtxBuffer.clear();
    paint_path(p, std::vector<Vec2>{{10, 20}, {60, 20}}, false, {2.0f, RED}, false);
    const Rect solid = extent(positions());
    // (The toolkit normalises with an approximate square root.)
    EXPECT_NEAR(dashes.min.y, solid.min.y, 1e-3f);
    EXPECT_NEAR(dashes.max.y, solid.max.y, 1e-3f);
    EXPECT_NEAR(dashes.min.x, solid.min.x, 1e-3f);
}

// A single bad coordinate must suppress the whole call, since a vertex that is not finite would
// spoil the triangles it belongs to. The calls share one list and one check, so a failure does not
// say which of them drew.
TEST_F(PaintPrimitives, NothingWithCoordinatesThatAreNotFinite) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    Painter p = painter();
    const ImU32 col = IM_COL32(255, 0, 0, 255);
    stroke_line(*list, {0, 0}, {inf, 0}, col, 1.0f);
    stroke_rect(*list, {{0, 0}, {nan, 10}}, col, 3.0f, 1.5f);
    fill_rect(*list, {{nan, nan}, {nan, nan}}, col, 4.0f);
    paint_path(p, std::vector<Vec2>{{0, 0}, {inf, 5}, {10, 10}}, false, {1.0f, RED}, false);
    fill_polygon(p, std::vector<Vec2>{{0, 0}, {nan, 5}, {10, 10}}, RED, true);
    fill_polygon(p, std::vector<Vec2>{{0, 0}, {nan, 5}, {10, 10}, {3, 5}}, RED, false);
    paint_text(p, {{0, 0}, 1.0f}, "Hello", {{-inf, 0}, {inf, 10}}, 14.0f, false, RED, false);
    // At zoom 0.1 the text is tiny and would be painted as a bar, so this covers that branch as
    // well as the glyphs.
    paint_text(p, {{0, 0}, 0.1f}, "Hello", {{nan, 0}, {10, 10}}, 14.0f, false, RED, false);
    // 3e38 is itself finite, but a float ends near 3.4e38, so a line height of 1.3 times that
    // overflows to infinity.
    paint_text(p, {{0, 0}, 1.0f}, "Hello", {{0, 0}, {10, 10}}, 3e38f, false, RED, false);
    EXPECT_EQ(vertices(), 0);
}

// The toolkit takes colours with straight alpha, so the premultiplied ones are converted only
// here: 64 × 255 / 128 = 127.5 becomes 128.
TEST_F(PaintPrimitives, StraightAlphaAtTheDrawCall) {
    EXPECT_EQ(to_draw_color(PaintColor{128, 64, 0, 128}), IM_COL32(255, 128, 0, 128));
    EXPECT_EQ(to_draw_color(PaintColor{235, 235, 235, 235}), IM_COL32(255, 255, 255, 235));
}

TEST_F(PaintPrimitives, ConcaveFillIsTheEarClippedMesh) {
    Painter p = painter();
    // The last point, (3, 5), is the inward corner. A fan from point 0 would cover area outside
    // the dart, so the mesh has to split along the line between points 1 and 3.
    const std::vector<Vec2> dart = {{0, 0}, {10, 5}, {0, 10}, {3, 5}};
    list->AddLine({0, 0}, {1, 1}, IM_COL32_WHITE);  // something before, so indices are offset
    const int v0 = vertices(), i0 = indices();
    fill_polygon(p, dart, PaintColor{50, 0, 0, 100}, false);
    // One vertex for each outline point and two triangles: this fill adds no extra ring of
    // vertices for soft edges.
    ASSERT_EQ(vertices() - v0, 4);
    ASSERT_EQ(indices() - i0, 6);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(list->VtxBuffer[v0 + k].pos.x, dart[k].x);
        EXPECT_EQ(list->VtxBuffer[v0 + k].pos.y, dart[k].y);
        EXPECT_EQ(list->VtxBuffer[v0 + k].col, IM_COL32(128, 0, 0, 100));
    }
    const std::vector<int> want = {3, 0, 1, 1, 2, 3};
    // Indices count from the start of the vertex buffer, so each has to carry the four or more
    // vertices already there. Adding v0 is right because nothing was cleared in this test.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(list->IdxBuffer[i0 + k], v0 + want[k]);
}

TEST_F(PaintPrimitives, FillsThatDrawNothing) {
    Painter p = painter();
    fill_polygon(p, std::vector<Vec2>{{0, 0}, {10, 0}}, RED, true);
    fill_polygon(p, std::vector<Vec2>{{0, 0}, {10, 0}, {0, 10}}, PaintColor{}, false);
    fill_polygon(p, std::vector<Vec2>{{0, 0}, {10, 0}, {0, 10}}, PaintColor{}, true);
    EXPECT_EQ(vertices(), 0);
    // The same triangle in an opaque colour does draw, which shows that the transparent colour
    // alone held back the earlier ones.
    fill_polygon(p, std::vector<Vec2>{{0, 0}, {10, 0}, {0, 10}}, RED, true);
    EXPECT_GT(vertices(), 0);
}

TEST_F(PaintPrimitives, LargeMeshesSplitTheirDrawCommands) {
    // 16-bit indices: the draw list starts a new command with a vertex offset.
    Painter p = painter();
    std::vector<Vec2> star;
    for (int k = 0; k < 100; ++k) star.push_back({float(k % 2 ? 5 : 50), float(k)});
    // 800 fills of 100 points make 80,000 vertices, past the 65,536 that a 16-bit index can reach.
    for (int round = 0; round < 800; ++round) fill_polygon(p, star, RED, false);
    EXPECT_GT(vertices(), 65536);
    EXPECT_GT(list->CmdBuffer.Size, 1);
    // At most 98 triangles a fill gives 235,200 indices in total, well under 2^20. An unsigned
    // count that slipped below zero would land far above it.
    for (const ImDrawCmd& cmd : list->CmdBuffer) EXPECT_LT(cmd.ElemCount, 1u << 20);
}

TEST_F(PaintPrimitives, TextBlankTinyAndNoView) {
    Painter p = painter();
    const Rect box{{0, 0}, {100, 40}};
    // Blank text gives up before any glyph is looked up; a zoom of zero or less leaves no size to
    // draw at.
    paint_text(p, {{0, 0}, 1.0f}, " \n\t ", box, 14.0f, false, RED, false);
    paint_text(p, {{0, 0}, 0.0f}, "Hello", box, 14.0f, false, RED, false);
    paint_text(p, {{0, 0}, -2.0f}, "Hello", box, 14.0f, false, RED, false);
    EXPECT_EQ(vertices(), 0);

    // 14 × 0.1 = 1.4 points: a bar 0.6 × the box wide in the colour at 35 %.
    paint_text(p, {{100, 200}, 0.1f}, "Hello", box, 14.0f, false, premultiply({200, 100, 0, 255}), false);
    ASSERT_EQ(vertices(), 4);
    // The rectangle comes from the function tested on its own in the geometry tests, here 102 to
    // 108 by 201.58 to 202.42. Vertices 0 and 2 of a filled rectangle are its opposite corners, so
    // two of them pin it down.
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

// Canvas text through a glyph cache with textures that keep nothing.
class PaintText : public PaintPrimitives {
protected:
    // The hooks go in before the cache is first asked for anything. The creation hook returns a
    // fixed id that is not null, and the other two do nothing, so glyphs are placed without a GPU.
    // Where no font is installed, the skip ends the set-up and the test body does not run.
    void SetUp() override {
        PaintPrimitives::SetUp();
        if (!REGULAR_FACE() || !REGULAR_FONT_BYTES()) GTEST_SKIP() << "no measuring font installed";
        cache.set_texture_hooks({[](int, int) { return reinterpret_cast<ImTextureID>(std::intptr_t{7}); },
                                 [](ImTextureID, int, int, const std::uint8_t*) {}, [](ImTextureID) {}});
        ASSERT_TRUE(cache.available(false));
    }
    Painter cached() { return Painter{list, &cache, 1.0f}; }
    // The glyph quads (four corners each) of the draw list.
    std::vector<Rect> quads() const {
        std::vector<Rect> out;
        // Vertices 0 and 2 of each group of four are taken as opposite corners. This holds only
        // while the list contains nothing but glyph quads, so a test must not draw lines or other
        // shapes before calling it.
        for (int i = 0; i + 3 < list->VtxBuffer.Size; i += 4)
            out.push_back({{list->VtxBuffer[i].pos.x, list->VtxBuffer[i].pos.y},
                           {list->VtxBuffer[i + 2].pos.x, list->VtxBuffer[i + 2].pos.y}});
        return out;
    }
    GlyphCache cache;
};

TEST_F(PaintText, OnlyLinesInViewAreDrawn) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "Zeile " + std::to_string(i) + "\n";
    // Lines are 14 × 1.3 = 18.2 points high, so the block is some 54,600 tall and centred near y =
    // 130. About 33 of its lines fit in the 600 points of the display.
    const Rect box{{0, 0}, {140, 60}};
    const ViewTransform view{{300, 100}, 1.0f};
    Painter p = cached();
    // Passing false replaces the display's clip instead of intersecting with it, so the first pass
    // yields every glyph. It must be popped before the second pass, which relies on the normal
    // clip.
    list->PushClipRect({-1e6f, -1e6f}, {1e6f, 1e6f}, false);
    paint_text(p, view, text, box, 14.0f, false, RED, false);
    list->PopClipRect();
    const std::vector<Rect> all = quads();
    list->VtxBuffer.clear();
    paint_text(p, view, text, box, 14.0f, false, RED, false);
    const std::vector<Rect> seen = quads();
    // Exactly the glyphs of the whole block that show, and a few next to them.
    std::vector<Rect> showing;
    for (const Rect& q : all)
        if (q.max.y >= 0 && q.min.y <= 600 && q.max.x >= 0 && q.min.x <= 800) showing.push_back(q);
    ASSERT_GT(showing.size(), 200u);
    // The upper bounds leave room for some glyphs just outside, while the search below demands
    // that none in view is missing. That search compares exactly, so skipping lines must not shift
    // the ones that remain.
    EXPECT_LT(seen.size(), showing.size() * 3 / 2);
    EXPECT_LT(seen.size() * 50, all.size());
    for (const Rect& q : showing) EXPECT_NE(std::find(seen.begin(), seen.end(), q), seen.end());
}

TEST_F(PaintText, ALongLineIsDrawnOnlyWhereItShows) {
    const std::string line(200000, 'x');
    // One line about 1.4 million points long, left aligned far to the left.
    const Rect box{{-600000, 0}, {1e8f, 60}};
    Painter p = cached();
    paint_text(p, {{0, 0}, 1.0f}, line, box, 14.0f, false, RED, true);
    const std::vector<Rect> seen = quads();
    ASSERT_GT(seen.size(), 50u);
    EXPECT_LT(seen.size(), 1000u);
    float lo = 1e30f, hi = -1e30f;
    for (const Rect& q : seen) {
        lo = std::min(lo, q.min.x);
        hi = std::max(hi, q.max.x);
    }
    // The glyphs have to reach both edges of the display, so an estimate of the visible range that
    // starts late or stops early fails here.
    EXPECT_LE(lo, 0.0f);
    EXPECT_GE(hi, 800.0f);
}

TEST_F(PaintText, OneTextDrawsABoundedAmount) {
    // Marks without advance all pile up in view.
    std::string marks;
    // Each mark takes two bytes, so the text is twice the limit. As the marks do not move the pen,
    // skipping what is out of view removes none of them and only the byte limit can stop the
    // drawing.
    for (std::size_t i = 0; i < MAX_TEXT_BYTES_DRAWN; ++i) marks += "\xcc\x81";
    Painter p = cached();
    paint_text(p, {{0, 0}, 1.0f}, "a" + marks, {{0, 0}, {1e9f, 60}}, 14.0f, false, RED, true);
    // The limit allows half as many two-byte marks as bytes, at four vertices each; 1024 glyphs
    // are granted on top.
    EXPECT_LE(static_cast<std::size_t>(vertices()), 4 * (MAX_TEXT_BYTES_DRAWN / 2 + 1024));
}

}  // namespace
}  // namespace corv
