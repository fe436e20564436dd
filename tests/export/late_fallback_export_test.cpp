// Characters only an installed font found by the font matcher holds (Thai
// from Noto Sans Thai, CJK where such a font is installed) are exported as
// they were measured and painted: real glyphs, centred in their node at every
// scale, and text in a PDF.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "export/direct_text.h"
#include "export/export_format.h"
#include "export/render_plan.h"
#include "export/svg_render.h"
#include "export/svg_text_block.h"
#include "export/svg_writer.h"
#include "model/fonts.h"
#include "model/text_measure.h"
#include "platform/font_lookup.h"
#include "tests/export/export_test_support.h"

namespace corv {
namespace {

using namespace export_test;
using ::testing::HasSubstr;

const char* const THAI = "\xE0\xB8\x81\xE0\xB8\x82\xE0\xB8\x84\xE0\xB8\x87";  // กขคง
const char* const CJK = "\xE4\xB8\xAD\xE6\x96\x87\xE6\xB5\x8B\xE8\xAF\x95";   // 中文测试

// Whether the font matcher offers a font for the character at all.
bool installed_font_covers(char32_t c) {
    const auto list = fallback_font_list("Noto Sans", FontWeight::Regular);
    return list->any_covers(c);
}

struct Sample {
    const char* name;
    const char* text;
    char32_t first;
};

const Sample SAMPLES[] = {{"Thai", THAI, U'\u0E01'}, {"CJK", CJK, U'\u4E2D'}};

// The horizontal centre of the dark pixels in rows y0..y1 (pixels).
double ink_centre(const RasterImage& image, std::uint32_t y0, std::uint32_t y1) {
    double sum = 0.0, weight = 0.0;
    const auto px = image.bytes();
    for (std::uint32_t y = y0; y < y1 && y < image.height; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) {
            const std::size_t i = (std::size_t{y} * image.width + x) * 4;
            const double dark = 255.0 - px[i + 1];
            if (dark < 40.0) continue;
            sum += dark * (x + 0.5);
            weight += dark;
        }
    }
    return weight > 0.0 ? sum / weight : -1.0;
}

// A 220-wide node without outline or fill, so only its text is dark.
Doc one_text_node(const char* text) {
    Doc d;
    d.nodes.push_back(node(1, Shape::Rect, 0, 0, 220, 60, text));
    d.nodes[0].style.stroke.a = 0;
    d.nodes[0].style.fill = parse_hex_color("#ffffff");
    d.next_id = 2;
    return d;
}

TEST(LateFallbackExport, BlockIsLaidOutWithTheBorrowedGlyphs) {
    for (const Sample& s : SAMPLES) {
        if (!installed_font_covers(s.first)) continue;
        std::string unit;
        write_svg_text(unit, s.text, {{0, 0}, {220, 60}}, 14.0f, false, Rgba{0, 0, 0, 255}, false, Vec2{0, 0});
        const std::optional<SvgTextBlock> block = read_svg_text_block(unit);
        ASSERT_TRUE(block) << unit;
        const std::optional<DirectText> laid = lay_out_direct_text(*block);
        ASSERT_TRUE(laid) << s.name;
        EXPECT_TRUE(laid->renderer_lacks_glyphs);
        ASSERT_EQ(laid->runs.size(), 1u) << s.name;
        const GlyphRun& run = laid->runs[0];
        EXPECT_GE(run.file, 1u);
        EXPECT_EQ(run.utf8, s.text);
        ASSERT_EQ(run.glyphs.size(), 4u);
        for (const cairo_glyph_t& g : run.glyphs) EXPECT_NE(g.index, 0u) << s.name;
        // Centred with the measured width.
        const double width = text_width(s.text, 14.0f, false);
        EXPECT_NEAR(run.glyphs[0].x, 110.0 - width / 2.0, 1e-3) << s.name;
    }
}

// A short run between two of the renderer's elements goes to the renderer,
// but not a text only drawn here has the glyphs for.
TEST(LateFallbackExport, TextTheRendererCannotDrawStaysOutOfItsSteps) {
    const auto rect = [](int x) {
        return "<rect x=\"" + std::to_string(x) + "\" y=\"0\" width=\"200\" height=\"40\" rx=\"4\" fill=\"#ffffff\"/>\n";
    };
    for (const bool late : {false, true}) {
        std::vector<std::string> owned{rect(0)};
        owned.emplace_back();
        write_svg_text(owned.back(), late ? THAI : "Plain", {{0, 0}, {200, 40}}, 12.0f, false, Rgba{0, 0, 0, 255}, false,
                       Vec2{0, 0});
        owned.push_back(rect(100));  // reaches the text: it is not drawn last
        const std::vector<std::string_view> units(owned.begin(), owned.end());
        const RenderPlan plan = plan_render(units, 1.0);
        std::size_t texts = 0;
        for (const RenderStep& step : plan.steps)
            for (const DirectItem* item : step.items) texts += std::holds_alternative<DirectText>(item->shape);
        EXPECT_EQ(texts, late ? 1u : 0u);
        EXPECT_EQ(plan.steps.size(), late ? 3u : 1u);
    }
}

// The scales 2 and 3 used to put such text off centre, up to the node's
// edge; so they did text with characters no font has (drawn as boxes).
TEST(LateFallbackExport, InkIsCentredInTheNodeAtEveryScale) {
    const Sample no_font{"no font", "\xCD\xB8\xCD\xB8\xCD\xB8\xCD\xB8", U'\u0378'};  // unassigned
    ASSERT_FALSE(installed_font_covers(no_font.first));
    for (const Sample& s : {SAMPLES[0], SAMPLES[1], no_font}) {
        if (s.first != no_font.first && !installed_font_covers(s.first)) {
            std::printf("no installed font covers the %s sample; skipped\n", s.name);
            continue;
        }
        const Doc d = one_text_node(s.text);
        double at_one = 0.0;
        for (float scale : {1.0f, 2.0f, 3.0f}) {
            const Result<RasterImage> image = render_raster(d, std::nullopt, RasterOptions{scale, EXPORT_MARGIN, false});
            ASSERT_TRUE(image.ok()) << image.error();
            const double centre = ink_centre(*image, 0, image->height) / image->scale - EXPORT_MARGIN;
            ASSERT_GT(centre, 0.0) << s.name << " " << scale;
            // Glyph shapes sit unevenly in their advances: near the node's
            // centre, and where it is at 1x to a fraction of a unit.
            EXPECT_NEAR(centre, 110.0, 2.0) << s.name << " scale " << scale;
            if (scale == 1.0f) at_one = centre;
            EXPECT_NEAR(centre, at_one, 0.4) << s.name << " scale " << scale;
        }
    }
}

TEST(LateFallbackExport, PdfKeepsTheCharactersAsText) {
    ASSERT_TRUE(have_tool("pdftotext"));
    ASSERT_TRUE(installed_font_covers(U'\u0E01'));  // Noto Sans Thai comes with the Noto core fonts
    const bool cjk = installed_font_covers(U'\u4E2D');
    Doc d = one_text_node(THAI);
    d.nodes.push_back(node(2, Shape::Rect, 0, 100, 220, 60, std::string("Mix ") + THAI + (cjk ? CJK : "") + " ok"));
    d.next_id = 3;
    const Result<std::string> pdf = render_svg_pdf(diagram_to_svg(d, std::nullopt, true, EXPORT_MARGIN).svg);
    ASSERT_TRUE(pdf.ok()) << pdf.error();
    TempFolder dir;
    write_all(dir / "t.pdf", *pdf);
    const std::string text = run_tool("pdftotext -raw '" + (dir / "t.pdf").string() + "' -").output;
    EXPECT_THAT(text, HasSubstr(THAI));
    EXPECT_THAT(text, HasSubstr(std::string("Mix ") + THAI + (cjk ? CJK : "") + " ok"));
    if (!cjk) GTEST_SKIP() << "no installed font covers CJK; only the Thai part was checked";
}

}  // namespace
}  // namespace corv
