#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

#include "app/ui/glyph_cache.h"
#include "app/ui/canvas/paint_primitives.h"
#include "headless_imgui.h"
#include "model/fonts.h"
#include "model/text_measure.h"

namespace corv {
namespace {

// Texture hooks that hand out fake ids and count the uploads.
struct FakeTextures {
    // The first texture handed out gets id 100, which the tests then look up by that number.
    std::intptr_t next = 100;
    std::map<std::intptr_t, int> updates;
    int destroyed = 0;
    GlyphTextureHooks hooks() {
        return {[this](int, int) { return reinterpret_cast<ImTextureID>(next++); },
                [this](ImTextureID id, int w, int h, const std::uint8_t* px) {
                    // An upload hands over a whole page, not just the part that changed.
                    EXPECT_EQ(w, 1024);
                    EXPECT_EQ(h, 1024);
                    EXPECT_NE(px, nullptr);
                    ++updates[reinterpret_cast<std::intptr_t>(id)];
                },
                [this](ImTextureID) { ++destroyed; }};
    }
};

class GlyphCacheTest : public testing::HeadlessFrame {
protected:
    void SetUp() override {
        HeadlessFrame::SetUp();
        // The base SetUp has to come first: TearDown also runs for a skipped test and needs the
        // open frame and its list.
        if (!REGULAR_FACE() || !REGULAR_FONT_BYTES()) GTEST_SKIP() << "no measuring font installed";
        cache.set_texture_hooks(textures.hooks());
    }
    // Declared before the cache and so destroyed after it, because the hooks capture a pointer to
    // this object.
    FakeTextures textures;
    GlyphCache cache;
};

TEST_F(GlyphCacheTest, PaintedWidthIsTheMeasuredWidthTimesTheZoom) {
    ASSERT_TRUE(cache.available(false));
    for (float zoom : {0.25f, 1.0f, 3.7f}) {
        const std::string line = "Wavy AVATAR text, Tj";
        const LineMetrics m = cache.measure(line, 14.0f * zoom, false);
        // Widths must scale linearly: at zoom 0.25 the line is measured at size 3.5 and has to be
        // a quarter of its width at 14. Rounding each advance to whole pixels would break this.
        // The tolerance is relative, so it grows with the zoom.
        EXPECT_NEAR(m.width, text_width(line, 14.0f, false) * zoom, 1e-4f * m.width) << zoom;
        EXPECT_GT(m.height, m.ascent);
    }
}

TEST_F(GlyphCacheTest, GlyphsAreTexturedQuadsOnWholePixels) {
    const float ppp = 2.0f;
    // At two pixels per point x = 10.3 falls on pixel 20.6, so the corners can only pass the
    // checks below if the cache snaps them.
    cache.draw(*list, "Hello", 14.3f, false, {10.3f, 20.1f}, IM_COL32(0, 0, 0, 255), ppp);
    ASSERT_EQ(vertices(), 5 * 4);  // five glyphs, four corners each
    for (const ImDrawVert& v : list->VtxBuffer) {
        EXPECT_FLOAT_EQ(v.pos.x * ppp, std::round(v.pos.x * ppp));
        EXPECT_FLOAT_EQ(v.pos.y * ppp, std::round(v.pos.y * ppp));
    }
    bool textured = false;
    // One command with elements on texture 100 is enough, since the list may also hold commands
    // with the toolkit's own texture.
    for (const ImDrawCmd& c : list->CmdBuffer) textured |= c.ElemCount > 0 && c.TextureId == reinterpret_cast<ImTextureID>(100);
    EXPECT_TRUE(textured);
    // The pixels reach the texture once, until new glyphs arrive.
    cache.upload();
    cache.upload();
    EXPECT_EQ(textures.updates[100], 1);
    // A space has no quad.
    list->VtxBuffer.clear();
    // Three characters but two quads, so 8 vertices. Only the vertex buffer was emptied; the old
    // indices stay, which does not matter for counting because TearDown ends the frame without
    // rendering it.
    cache.draw(*list, "H H", 14.3f, false, {0, 0}, IM_COL32(0, 0, 0, 255), ppp);
    EXPECT_EQ(vertices(), 2 * 4);
}

TEST_F(GlyphCacheTest, AtlasStartsAfreshWhenItOutgrowsItsBudget) {
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    cache.begin_frame(1);
    // 62 characters at three large sizes, all within frame 1, spread the glyphs over many pages.
    for (float size : {300.0f, 380.0f, 460.0f}) cache.draw(*list, alphabet, size, false, {0, 0}, IM_COL32_WHITE, 1.0f);
    const std::size_t pages = cache.page_count();
    ASSERT_GT(pages, 6u);
    cache.begin_frame(1);  // glyphs drawn in this frame stay valid until it is rendered
    EXPECT_EQ(cache.page_count(), pages);
    // A new frame number lets the cache drop every page at once, and the destroy hook has to run
    // once for each.
    cache.begin_frame(2);
    EXPECT_EQ(cache.page_count(), 0u);
    EXPECT_EQ(textures.destroyed, static_cast<int>(pages));
}

// Sizes and positions a document may hold draw nothing or finite quads,
// never an integer made from a float that does not fit one.
TEST_F(GlyphCacheTest, SizesBeyondReasonDrawNothingOrFiniteQuads) {
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float INF = std::numeric_limits<float>::infinity();
    constexpr float MAX = std::numeric_limits<float>::max();
    struct Case {
        float size;
        Vec2 pos;
        float ppp;
        bool draws;
    };
    // Rows with a ratio of 2 overflow in the product: MAX * 2 is infinite although both factors
    // are finite. The last three rows are extreme but must still draw, such as a position of 3e38,
    // just under the float limit of about 3.4e38.
    const Case cases[] = {
        {NaN, {0, 0}, 1.0f, false},       {INF, {0, 0}, 1.0f, false},    {-INF, {0, 0}, 1.0f, false},
        {-14.0f, {0, 0}, 1.0f, false},    {0.0f, {0, 0}, 1.0f, false},   {MAX, {0, 0}, 2.0f, false},
        {14.0f, {NaN, 0}, 1.0f, false},   {14.0f, {0, INF}, 1.0f, false}, {14.0f, {0, 0}, NaN, false},
        {14.0f, {MAX, 0}, 2.0f, false},   {MAX, {0, 0}, 1.0f, false},    {1e30f, {0, 0}, 1.0f, true},
        {1e-30f, {0, 0}, 1.0f, true},     {14.0f, {-3e38f, 3e38f}, 1.0f, true},
    };
    for (const Case& c : cases) {
        list->VtxBuffer.clear();
        cache.draw(*list, "Hello world", c.size, false, c.pos, IM_COL32_WHITE, c.ppp);
        EXPECT_EQ(vertices() > 0, c.draws) << c.size << " at " << c.pos.x << ", " << c.pos.y << " ppp " << c.ppp;
        for (const ImDrawVert& v : list->VtxBuffer) {
            ASSERT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y)) << c.size;
        }
        const LineMetrics m = cache.measure("Hello world", c.size, false);
        // NaN fails both comparisons, so it is left out here along with negative, infinite and
        // huge sizes. The ratio plays no part in measuring, so the row with a NaN ratio is still
        // checked.
        if (c.size >= 0.0f && c.size < 1e30f) {
            EXPECT_TRUE(std::isfinite(m.width));
        }
    }
}

// An arrow Noto Sans lacks is drawn from the fallback that measured it: a
// wide, flat glyph rather than the tall missing-glyph box, on the measured
// advance.
TEST_F(GlyphCacheTest, CharactersTheMeasuringFontLacksAreDrawnFromTheFallback) {
    const std::string arrow = "\xE2\x86\x92";
    cache.draw(*list, arrow, 40.0f, false, {0, 0}, IM_COL32_WHITE, 1.0f);
    // Three UTF-8 bytes form one character, hence a single quad.
    ASSERT_EQ(vertices(), 4);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const ImDrawVert& v : list->VtxBuffer) {
        x0 = std::min(x0, v.pos.x);
        x1 = std::max(x1, v.pos.x);
        y0 = std::min(y0, v.pos.y);
        y1 = std::max(y1, v.pos.y);
    }
    EXPECT_GT(x1 - x0, 1.5f * (y1 - y0));
    // The quad covers the ink and not the side bearings, so it only has to come within 8 of the
    // advance.
    EXPECT_NEAR(x1 - x0, text_width(arrow, 40.0f, false), 8.0f);
    const std::string label = "A " + arrow + " B";
    EXPECT_NEAR(cache.measure(label, 14.0f, false).width, text_width(label, 14.0f, false), 1e-4f);
}

// Thai, which no measuring face or fallback holds, is drawn from the
// installed font the measuring borrowed it from (Noto Sans Thai): not the
// missing-glyph box that a character no font has gets.
TEST_F(GlyphCacheTest, CharactersFromInstalledFontsAreDrawnFromThem) {
    const auto quad_size = [&](const std::string& text) {
        const int before = vertices();
        cache.draw(*list, text, 40.0f, false, {0, 0}, IM_COL32_WHITE, 1.0f);
        EXPECT_EQ(vertices() - before, 4) << text;
        if (vertices() - before != 4) return ImVec2(0, 0);
        const ImVec2 a = list->VtxBuffer[before].pos, c = list->VtxBuffer[before + 2].pos;
        return ImVec2(c.x - a.x, c.y - a.y);
    };
    const std::string thai = "\xE0\xB8\x81";        // ก
    const std::string no_font = "\xCD\xB8";          // unassigned
    const ImVec2 ko = quad_size(thai), box = quad_size(no_font);
    // ก stands on the baseline, about as high as an x; the box reaches the cap height.
    EXPECT_LT(ko.y, 0.85f * box.y);
    EXPECT_GT(ko.y, 10.0f);
    const std::string label = "A " + thai + " B";
    EXPECT_NEAR(cache.measure(label, 14.0f, false).width, text_width(label, 14.0f, false), 1e-4f);
    EXPECT_GT(text_width(thai, 14.0f, false), 0.0f);
}

TEST_F(GlyphCacheTest, PaintTextCentresLinesWithTheCache) {
    Painter p{list, &cache, 1.0f};
    const Rect box{{0, 0}, {200, 40}};
    paint_text(p, {{0, 0}, 1.0f}, "Ab", box, 20.0f, false, PaintColor{0, 0, 0, 255}, false);
    // Stops before the loop, as an empty list would leave lo and hi at their starting values.
    ASSERT_GT(vertices(), 0);
    float lo = 1e9f, hi = -1e9f;
    for (const ImDrawVert& v : list->VtxBuffer) {
        lo = std::min(lo, v.pos.x);
        hi = std::max(hi, v.pos.x);
    }
    const float w = text_width("Ab", 20.0f, false);
    // The box is 200 wide, so the line is centred on x = 100 with half its width on either side.
    // The slack of 2 covers side bearings and snapping to pixels.
    EXPECT_NEAR(lo, 100 - w / 2, 2.0f);
    EXPECT_NEAR(hi, 100 + w / 2, 2.0f);
}

}  // namespace
}  // namespace corv
