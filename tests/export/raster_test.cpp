/*
 * Checks the way from SVG text to pixels: the size calculation, rendering, conversion to straight
 * RGBA, and the clipboard PNG built from a selection. Size tests use empty SVGs so that only the
 * arithmetic matters, while pixel tests render the sample document and inspect its bytes. Renders
 * share one export thread, which the thread test exercises from several callers at once. The last
 * test runs in a child process, because it lowers that process's memory limit for good.
 */
#include "export/svg_render.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>

#include "export/clipboard_png.h"
#include "export/export_format.h"
#include "export/export_thread.h"
#include "export/svg_writer.h"
#include "tests/export/export_test_support.h"

namespace corv {
namespace {

using export_test::sample_doc;

// The viewBox equals the size, so one unit is one pixel at scale 1, and there is nothing to draw.
std::string svg_of_size(int w, int h) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\">\n</svg>\n";
}

TEST(RasterSize, ScaleIsCappedAndSidesRoundUp) {
    struct Case {
        double w, h, scale;
        double expect_scale, expect_w, expect_h;
    } cases[] = {
        {148, 148, 2, 2, 296, 296},
        {20000, 500, 4, 0.8, 16000, 400},
        {148, 100, 239.2 / 148, 239.2 / 148, 240, 162},
        {0, 0, 2, 2, 0, 0},
    };
    for (const Case& c : cases) {
        const PixelSize s = raster_size(c.w, c.h, c.scale);
        EXPECT_DOUBLE_EQ(s.scale, c.expect_scale);
        EXPECT_EQ(s.width, c.expect_w);
        EXPECT_EQ(s.height, c.expect_h);
    }
}

TEST(Raster, SizesOfRenderedImages) {
    const Result<RasterImage> plain = render_svg_raster(svg_of_size(148, 148), 2.0f, false);
    ASSERT_TRUE(plain.ok()) << plain.error();
    EXPECT_EQ(plain->width, 296u);
    EXPECT_EQ(plain->height, 296u);
    const Result<RasterImage> capped = render_svg_raster(svg_of_size(20000, 500), 4.0f, true);
    ASSERT_TRUE(capped.ok()) << capped.error();
    EXPECT_EQ(capped->width, 16000u);
    EXPECT_EQ(capped->height, 400u);
    EXPECT_FLOAT_EQ(capped->scale, 0.8f);
}

// A stored scale of 0, below 0 or not a number used to give a 1 x 1 image.
TEST(Raster, UnusableScalesFallBackToTwo) {
    // Not-a-number compares false with everything, so a test for "zero or less" alone would let it
    // through. The empty document measures 148 units a side, hence 296 at the fallback scale of 2.
    for (float scale : {0.0f, -1.0f, std::nanf("")}) {
        const Result<RasterImage> r = render_raster(Doc{}, std::nullopt, RasterOptions{scale, EXPORT_MARGIN, false});
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(r->width, 296u) << scale;
        EXPECT_EQ(r->height, 296u) << scale;
    }
}

// At 239.2 pixels the last column and row were only partly covered by the
// SVG's white rectangle, leaving them partly transparent.
TEST(Raster, OpaqueImagesAreOpaqueAtFractionalScalesAndClearOnesClearOutsideShapes) {
    const Doc d = sample_doc();
    const SvgImage svg = diagram_to_svg(d, std::nullopt, true, EXPORT_MARGIN);
    // Makes the pixel width 1.3 times the SVG's plus 0.2, so it normally ends in a fraction: a
    // width of 100 gives 130.2, thus 131 columns with the last one covered by only a fifth.
    const float scale = (svg.width * 1.3f + 0.2f) / svg.width;
    const Result<RasterImage> opaque = render_raster(d, std::nullopt, RasterOptions{scale, EXPORT_MARGIN, false});
    ASSERT_TRUE(opaque.ok());
    EXPECT_EQ(opaque->width, static_cast<std::uint32_t>(std::ceil(svg.width * scale)));
    const auto bytes = opaque->bytes();
    std::size_t not_opaque = 0;
    // Alpha is the fourth byte of each RGBA pixel.
    for (std::size_t i = 3; i < bytes.size(); i += 4) not_opaque += bytes[i] != 255;
    EXPECT_EQ(not_opaque, 0u);

    const Result<RasterImage> clear = render_raster(d, std::nullopt, RasterOptions{scale, EXPORT_MARGIN, true});
    ASSERT_TRUE(clear.ok());
    const auto c = clear->bytes();
    std::size_t clear_pixels = 0, bad = 0;
    for (std::size_t i = 0; i < c.size(); i += 4) {
        if (c[i + 3] != 0) continue;
        ++clear_pixels;
        // A fully clear pixel must not carry leftover colour.
        bad += c[i] != 0 || c[i + 1] != 0 || c[i + 2] != 0;
    }
    // There are size / 4 pixels, so size / 8 asks for more than half of them to be clear.
    EXPECT_GT(clear_pixels, c.size() / 8);
    EXPECT_EQ(bad, 0u);
    // The top-left corner lies in the margin.
    EXPECT_EQ(c[3], 0);
}

TEST(Raster, PremultipliedPixelsBecomeStraight) {
    const auto word = [](std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
        return (a << 24) | (r << 16) | (g << 8) | b;
    };
    // Each colour is divided by its alpha: 64 * 255 / 128 = 127.5 becomes 128, and 1 at alpha 1
    // becomes 255. Opaque pixels keep their values, and alpha 0 must give zeros without a
    // division. The words hold blue in their lowest byte, so the conversion also reorders the
    // channels.
    const std::uint32_t in[4] = {word(128, 64, 0, 0), word(255, 10, 20, 30), word(0, 0, 0, 0), word(1, 1, 1, 1)};
    std::uint8_t px[16];
    std::memcpy(px, in, sizeof px);
    straight_rgba_in_place(px, 4);
    const std::uint8_t expected[16] = {128, 0, 0, 128, 10, 20, 30, 255, 0, 0, 0, 0, 255, 255, 255, 1};
    EXPECT_EQ(std::memcmp(px, expected, 16), 0);
}

TEST(Raster, ParserErrorsComeBackAsText) {
    const Result<RasterImage> r = render_svg_raster("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\"", 1, false);
    ASSERT_FALSE(r.ok());
    EXPECT_FALSE(r.error().empty());
}

TEST(Raster, RendersRunOnTheExportThreadOneAfterAnother) {
    EXPECT_FALSE(on_export_thread());
    bool inside = false;
    // The flag is captured by reference and read on the next line, so the call has to wait until
    // the function has run.
    run_on_export_thread([&] { inside = on_export_thread(); });
    EXPECT_TRUE(inside);
    const Doc d = sample_doc();
    std::vector<std::thread> threads;
    // Integers rather than bool: a vector of bool packs its elements into shared words, and
    // threads writing neighbouring ones would race.
    std::vector<int> ok(4, 0);
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] { ok[i] = render_raster(d, std::nullopt, RasterOptions{1.0f, 24.0f, i % 2 == 0}).ok(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(ok, std::vector<int>(4, 1));
}

TEST(ClipboardImage, PngOnWhiteWithTheSmallMargin) {
    const Doc d = sample_doc();
    const std::vector<Id> ids = {3};
    const Result<std::vector<std::uint8_t>> png = export_clipboard_png(d, ids, 2.0f);
    ASSERT_TRUE(png.ok()) << png.error();
    ASSERT_GT(png->size(), 8u);
    EXPECT_EQ(std::memcmp(png->data(), "\x89PNG\r\n\x1a\n", 8), 0);
    // The node is 200 x 64: with 12 units around it at scale 2, 448 x 176.
    const std::uint8_t* ihdr = png->data() + 16;
    // Width and height stand at byte 16, after the 8-byte signature and the 4-byte length and
    // 4-byte type of the first chunk, highest byte first: 0, 0, 1, 192 is 448.
    const auto be32 = [](const std::uint8_t* p) { return (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; };
    EXPECT_EQ(be32(ihdr), 448);
    EXPECT_EQ(be32(ihdr + 4), 176);
    export_test::TempFolder dir;
    export_test::write_all(dir / "c.png", std::string(png->begin(), png->end()));
    EXPECT_EQ(export_test::run_tool("identify -format '%[opaque]' '" + (dir / "c.png").string() + "'").output, "true");
}

// Renders a 16000 x 16000 image with too little address space for its
// buffer; exits 0 when that was reported as too large.
[[noreturn]] void render_without_room() {
    // Build fonts and thread first, then cap the address space.
    if (!render_raster(sample_doc(), std::nullopt, RasterOptions{1.0f, 24.0f, false}).ok()) std::_Exit(3);
    std::ifstream status("/proc/self/status");
    std::string line;
    long vm_kb = 0;
    // Seven characters skip the label; stol ignores the blanks before the number and stops at the
    // unit.
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) vm_kb = std::stol(line.substr(7));
    // Leaves 300 MiB above present use, while the image needs 16000 * 16000 * 4 bytes, about 977
    // MiB. The limit is in bytes, the reading in kilobytes.
    const rlim_t limit = static_cast<rlim_t>(vm_kb + 300 * 1024) * 1024;
    const rlimit rl{limit, limit};
    setrlimit(RLIMIT_AS, &rl);
    const Result<RasterImage> r = render_svg_raster(svg_of_size(16000, 16000), 1.0f, false);
    // Ends at once, without running static destructors. Code 3 means the warm-up render failed, 4
    // that the big one succeeded or gave another error.
    std::_Exit(!r.ok() && r.error() == IMAGE_TOO_LARGE ? 0 : 4);
}

// When the pixel buffer cannot be had, the export says the image is too
// large instead of failing some other way.
TEST(RasterDeathTest, BufferThatCannotBeAllocatedIsTooLarge) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's shadow memory needs more address space than any cap this test can set";
#endif
    // This style starts the test program anew for the child. A plain fork would copy only the
    // calling thread, leaving out an export thread started by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(render_without_room(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace corv
