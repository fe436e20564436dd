// Text blocks that nothing later covers are drawn straight onto the surface
// after the renderer's part; the picture and the PDF's text must stay what
// the renderer alone made of them.
#include "export/direct_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "export/export_format.h"
#include "export/loose_texts.h"
#include "export/svg_render.h"
#include "export/svg_text_block.h"
#include "export/svg_units.h"
#include "export/svg_writer.h"
#include "export/xml_text.h"
#include "model/text_measure.h"
#include "tests/export/export_test_support.h"

namespace corv {
namespace {

using namespace export_test;
using ::testing::HasSubstr;

std::string text_unit(std::string_view text, float size = 13.0f, bool bold = false, bool start = false,
                      Rect box = {{10, 10}, {150, 74}}) {
    std::string out;
    write_svg_text(out, text, box, size, bold, Rgba{0x12, 0x34, 0x56, 255}, start, Vec2{0, 0});
    return out;
}

TEST(SvgTextBlock, TheWritersBlocksReadBack) {
    const std::optional<SvgTextBlock> b = read_svg_text_block(text_unit("a<b & \"c\" d>e\nsecond line", 13.0f, true, true));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->font_size, 13.0);
    EXPECT_TRUE(b->bold);
    EXPECT_FALSE(b->centred);
    EXPECT_EQ(b->r, 0x12);
    EXPECT_EQ(b->g, 0x34);
    EXPECT_EQ(b->b, 0x56);
    ASSERT_EQ(b->lines.size(), 2u);
    EXPECT_EQ(b->lines[0].text, "a<b & \"c\" d>e");
    EXPECT_EQ(b->lines[1].text, "second line");
    EXPECT_EQ(b->lines[0].x, 10.0);
    EXPECT_NEAR(b->lines[1].y - b->lines[0].y, LINE_HEIGHT_FACTOR * 13.0, 0.02);
    const std::optional<SvgTextBlock> centred = read_svg_text_block(text_unit("x"));
    ASSERT_TRUE(centred);
    EXPECT_TRUE(centred->centred);
    EXPECT_FALSE(centred->bold);
    EXPECT_EQ(centred->lines[0].x, 80.0);
}

TEST(SvgTextBlock, OtherTextIsNotRead) {
    const std::string good = text_unit("Hello");
    const auto changed = [&](std::string_view from, std::string_view to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    for (const std::string& s : {changed("Hello", "a&#65;b"), changed("Hello", "a&nbsp;"),
                                 changed("xml:space=\"preserve\">", "xml:space=\"preserve\" >"),
                                 changed("font-family=\"&quot;Segoe UI", "font-family=\"&quot;Other"),
                                 changed("</text>", ""), changed("fill=\"#123456\"", "fill=\"red\""),
                                 changed("Hello</tspan>", "He<tspan>llo</tspan></tspan>"),
                                 std::string("<text font-family=\"&quot;Segoe UI&quot;, &quot;Noto Sans&quot;, DejaVu Sans, sans-serif\" font-size=\"13.0\" font-weight=\"normal\" "
                                             "fill=\"#000000\" text-anchor=\"middle\" xml:space=\"preserve\"></text>\n")})
        EXPECT_FALSE(read_svg_text_block(s)) << s;
}

TEST(DirectText, GlyphsSitWhereTheMeasuringPutsThem) {
    const std::optional<SvgTextBlock> b = read_svg_text_block(text_unit("Wide Text"));
    ASSERT_TRUE(b);
    const std::optional<DirectText> t = lay_out_direct_text(*b);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->runs.size(), 1u);
    const GlyphRun& run = t->runs[0];
    EXPECT_EQ(run.utf8, "Wide Text");
    ASSERT_EQ(run.glyphs.size(), 9u);
    ASSERT_EQ(run.clusters.size(), 9u);
    // Centred on its anchor: the first glyph half the measured width left of it.
    const double width = text_width("Wide Text", 13.0f, false);
    EXPECT_NEAR(run.glyphs[0].x, b->lines[0].x - width / 2.0, 0.01);
    EXPECT_NEAR(run.glyphs[5].x - run.glyphs[0].x, text_width("Wide ", 13.0f, false), 0.01);
    EXPECT_EQ(run.glyphs[0].y, b->lines[0].y);
    // The outlines' reach holds the line.
    EXPECT_LE(t->box.x0, run.glyphs[0].x);
    EXPECT_GE(t->box.x1, run.glyphs[0].x + width);
    EXPECT_LT(t->box.y0, b->lines[0].y - 9.0);
    EXPECT_GT(t->box.y1, b->lines[0].y);
}

TEST(DirectText, TextThatNeedsShapingStaysWithTheRenderer) {
    // A combining accent, Arabic, a tab, a soft hyphen, a character no font has.
    for (const char* text : {"e\xCC\x81", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", "a\tb", "co\xC2\xADop", "\xF3\xA0\x80\x80"}) {
        const std::optional<SvgTextBlock> b = read_svg_text_block(text_unit(text));
        ASSERT_TRUE(b) << text;
        EXPECT_FALSE(lay_out_direct_text(*b)) << text;
    }
}

std::string rect_unit(double x, double y, double w, double h) {
    std::string s = "<rect x=\"";
    append_shortest(s, x);
    s += "\" y=\"";
    append_shortest(s, y);
    s += "\" width=\"";
    append_shortest(s, w);
    s += "\" height=\"";
    append_shortest(s, h);
    s += "\" fill=\"#ff0000\"/>\n";
    return s;
}

TEST(LooseTexts, OnlyTextsNothingLaterReachesAreTaken) {
    const std::string text = text_unit("Node text");  // centred in 10..150 x 10..74
    const UnitBox reach = lay_out_direct_text(*read_svg_text_block(text))->box;
    const std::string under = rect_unit(0, 0, 160, 84), far = rect_unit(400, 400, 50, 50),
                      over = rect_unit(70, 40, 5, 5), within_room = rect_unit(reach.x1 + 0.5, reach.y0, 5, 5),
                      beyond_room = rect_unit(reach.x1 + 2.5, reach.y0, 5, 5),
                      unknown = "<circle cx=\"500\" cy=\"500\" r=\"3\"/>\n",
                      filtered = "<path d=\"M300 300 L310 310 Z\" fill=\"#ffffff\" filter=\"url(#f)\"/>\n",
                      other_text = text_unit("Other", 13.0f, false, true, Rect{{60, 30}, {300, 60}});
    struct Case {
        const char* name;
        std::vector<std::string_view> units;
        std::vector<std::string_view> kept;  // in order
        std::size_t loose;
    } cases[] = {
        {"alone", {text}, {}, 1},
        {"on its node", {under, text}, {under}, 1},
        {"far from a later one", {under, text, far}, {under, far}, 1},
        {"covered by a later one", {under, text, over}, {under, text, over}, 0},
        {"beside a later one, within the room", {text, within_room}, {text, within_room}, 0},
        {"beside a later one, beyond the room", {text, beyond_room}, {beyond_room}, 1},
        {"before something of unknown reach", {text, unknown}, {text, unknown}, 0},
        {"after something of unknown reach", {unknown, text}, {unknown}, 1},
        {"before a filtered element far away", {text, filtered}, {text, filtered}, 0},
        {"under a later text, which is taken", {text, other_text}, {text}, 1},
    };
    for (const Case& c : cases) {
        const LooseTexts split = take_loose_texts(c.units, 1.0);
        EXPECT_EQ(split.texts.size(), c.loose) << c.name;
        EXPECT_EQ(split.units, c.kept) << c.name;
    }
}

// The same SVG with every text block in a form the reader does not take,
// so that the renderer draws them all, as exports did before.
std::string with_renderer_texts(std::string svg) {
    const std::string from = "xml:space=\"preserve\">", to = "xml:space=\"preserve\" >";
    for (std::size_t p = svg.find(from); p != std::string::npos; p = svg.find(from, p + to.size()))
        svg.replace(p, from.size(), to);
    return svg;
}

// Many texts, bold and regular, in several sizes and colours, some wrapped,
// some under later nodes, on labelled connectors.
Doc text_doc() {
    Doc d;
    d.kind = DiagramKind::Flow;
    const char* words[] = {"Quarterly report", "Review with the team, then approve", "Ärger über Öfen",
                           "Total: 1,234.50 € (net)", "x = y + 2", "WAVE Tokyo", "Ελληνικά και кириллица"};
    Id id = 1;
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 5; ++c) {
            const Id this_id = id++;
            Node n = node(this_id, (r + c) % 2 ? Shape::Rounded : Shape::Rect, c * 170.0f + (r % 2) * 40.0f,
                          r * 80.0f, 150.0f, 60.0f, words[(r * 5 + c) % 7]);
            n.style.font_size = 11.0f + float((r + c) % 4) * 2.5f;
            n.style.bold = (r + 2 * c) % 3 == 0;
            if (c % 2) n.style.text = parse_hex_color("#b03020");
            d.nodes.push_back(std::move(n));
        }
    }
    const Id nodes = id;
    for (Id a = 1; a + 5 < nodes; a += 2) d.edges.push_back(edge(id++, a, a + 5, a % 3 ? "yes" : "no way"));
    d.next_id = id;
    return d;
}

struct PixelDifference {
    double mean = 0.0;   // per channel, 0 to 255
    double ink = 0.0;    // darkness of ours against theirs, 1 when equal
};

PixelDifference compare(const RasterImage& a, const RasterImage& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    if (a.size_bytes() != b.size_bytes()) return {255.0, 0.0};
    const auto x = a.bytes(), y = b.bytes();
    double sum = 0.0, ink_a = 0.0, ink_b = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sum += std::abs(int(x[i]) - int(y[i]));
        // Darkness as it shows: alpha-weighted distance from white.
        if (i % 4 == 1) {
            ink_a += (255 - x[i]) * x[i + 2] / 255.0;
            ink_b += (255 - y[i]) * y[i + 2] / 255.0;
        }
    }
    return {sum / double(x.size()), ink_b > 0.0 ? ink_a / ink_b : 0.0};
}

// The outlines are the renderer's, filled at the same places but for the
// kerning, which the measuring does not apply: glyphs after a kerned pair
// sit up to a pixel from where the renderer put them.
TEST(DirectTextRaster, TextHeavyPictureMatchesTheRenderersOwn) {
    const Doc d = text_doc();
    for (bool transparent : {false, true}) {
        const SvgImage svg = diagram_to_svg(d, std::nullopt, !transparent, EXPORT_MARGIN);
        ASSERT_GT(take_loose_texts(split_svg_units(svg.svg)->units, 1.0).texts.size(), 30u);
        for (float scale : {1.0f, 1.37f, 2.0f}) {
            const Result<RasterImage> ours = render_svg_raster(svg.svg, scale, transparent, 5);
            const Result<RasterImage> theirs = render_svg_raster(with_renderer_texts(svg.svg), scale, transparent, 5);
            ASSERT_TRUE(ours.ok()) << ours.error();
            ASSERT_TRUE(theirs.ok()) << theirs.error();
            const PixelDifference diff = compare(*ours, *theirs);
            EXPECT_LT(diff.mean, 1.5) << "scale " << scale << " transparent " << transparent;
            EXPECT_NEAR(diff.ink, 1.0, 0.002) << "scale " << scale << " transparent " << transparent;
        }
    }
}

// Text without kerned pairs lands exactly where the renderer puts it; what
// differs is the renderer's rounding of advances to its own units.
TEST(DirectTextRaster, UnkernedTextMatchesTheRendererToTheRounding) {
    Doc d;
    d.nodes.push_back(node(1, Shape::Rect, 0, 0, 300, 60, "nnnn 1111 mmmm iiii"));
    const SvgImage svg = diagram_to_svg(d, std::nullopt, true, EXPORT_MARGIN);
    for (float scale : {1.0f, 3.0f}) {
        const Result<RasterImage> ours = render_svg_raster(svg.svg, scale, false, 1);
        const Result<RasterImage> theirs = render_svg_raster(with_renderer_texts(svg.svg), scale, false, 1);
        ASSERT_TRUE(ours.ok() && theirs.ok());
        int largest = 0;
        for (std::size_t i = 0; i < ours->size_bytes(); ++i)
            largest = std::max(largest, std::abs(int(ours->bytes()[i]) - int(theirs->bytes()[i])));
        EXPECT_LE(largest, 16) << scale;
    }
}

// A node laid over another one's text hides it, as it did when the renderer
// drew every text in its place; the text on top shows.
TEST(DirectTextRaster, ALaterElementStillCoversEarlierText) {
    Doc covered;
    covered.nodes.push_back(node(1, Shape::Rect, 0, 0, 200, 60, "Hidden below"));
    covered.nodes.push_back(node(2, Shape::Rect, 40, 10, 120, 40, "On top"));
    covered.nodes.push_back(node(3, Shape::Rect, 0, 100, 200, 60, "Beside"));
    Doc without = covered;
    without.nodes[0].text.clear();
    for (float scale : {1.0f, 2.0f}) {
        const Result<RasterImage> a = render_raster(covered, std::nullopt, RasterOptions{scale, EXPORT_MARGIN, false});
        const Result<RasterImage> b = render_raster(without, std::nullopt, RasterOptions{scale, EXPORT_MARGIN, false});
        ASSERT_TRUE(a.ok() && b.ok());
        // Node 1's text lay wholly under node 2.
        EXPECT_EQ(a->size_bytes(), b->size_bytes());
        EXPECT_TRUE(std::equal(a->bytes().begin(), a->bytes().end(), b->bytes().begin())) << scale;
    }
    const SvgImage svg = diagram_to_svg(covered, std::nullopt, true, EXPORT_MARGIN);
    const LooseTexts split = take_loose_texts(split_svg_units(svg.svg)->units, 1.0);
    ASSERT_EQ(split.texts.size(), 2u);
}

TEST(DirectTextPdf, TextsComeBackAsTextInEmbeddedSubsets) {
    ASSERT_TRUE(have_tool("pdftotext") && have_tool("pdffonts"));
    const Doc d = text_doc();
    const std::string svg = diagram_to_svg(d, std::nullopt, true, EXPORT_MARGIN).svg;
    ASSERT_GT(take_loose_texts(split_svg_units(svg)->units, 1.0).texts.size(), 30u);
    const Result<std::string> pdf = render_svg_pdf(svg);
    ASSERT_TRUE(pdf.ok()) << pdf.error();
    TempFolder dir;
    write_all(dir / "t.pdf", *pdf);
    const std::string text = run_tool("pdftotext -raw '" + (dir / "t.pdf").string() + "' -").output;
    for (const char* t : {"Quarterly report", "Ärger über Öfen", "Total: 1,234.50 € (net)", "x = y + 2",
                          "Ελληνικά", "кириллица", "WAVE Tokyo", "no way", "yes"})
        EXPECT_THAT(text, HasSubstr(t));
    const std::string fonts = run_tool("pdffonts '" + (dir / "t.pdf").string() + "'").output;
    std::size_t lines = 0;
    for (std::size_t at = fonts.find('\n', fonts.find("---")); at != std::string::npos && at + 1 < fonts.size();
         at = fonts.find('\n', at + 1)) {
        const std::string line = fonts.substr(at + 1, fonts.find('\n', at + 1) - at - 1);
        if (line.empty()) continue;
        ++lines;
        EXPECT_THAT(line, ::testing::MatchesRegex("[A-Z]{6}\\+.* yes yes .*")) << line;
    }
    EXPECT_GE(lines, 2u) << fonts;
}

// In the PDF too, the later node hides the earlier text: drawn as pixels,
// the page shows node 2's fill where node 1's text would be.
TEST(DirectTextPdf, ALaterElementStillCoversEarlierText) {
    ASSERT_TRUE(have_tool("pdftotext") && have_tool("pdftoppm"));
    Doc d;
    d.nodes.push_back(node(1, Shape::Rect, 0, 0, 200, 60, "Hidden below"));
    d.nodes.push_back(node(2, Shape::Rect, 40, 10, 120, 40));
    d.nodes[1].style.fill = parse_hex_color("#ffffff");
    const Result<std::string> pdf = render_svg_pdf(diagram_to_svg(d, std::nullopt, true, EXPORT_MARGIN).svg);
    ASSERT_TRUE(pdf.ok()) << pdf.error();
    TempFolder dir;
    write_all(dir / "c.pdf", *pdf);
    // The text is still in the file, under the node.
    EXPECT_THAT(run_tool("pdftotext '" + (dir / "c.pdf").string() + "' -").output, HasSubstr("Hidden below"));
    ASSERT_EQ(run_tool("pdftoppm -r 72 -gray -singlefile '" + (dir / "c.pdf").string() + "' '" + (dir / "c").string() + "'").status, 0);
    const std::string pgm = read_all(dir / "c.pgm");
    // P5, width 248, height 108, 255, then the rows: inside node 2 (user
    // units 24 + 40 .. 24 + 160, 24 + 10 .. 24 + 50) all is white.
    const std::size_t header = pgm.find("255\n") + 4;
    ASSERT_GT(pgm.size(), header + 248 * 108 - 1);
    int dark = 0;
    for (int y = 24 + 13; y < 24 + 47; ++y)
        for (int x = 24 + 43; x < 24 + 157; ++x) dark += static_cast<unsigned char>(pgm[header + y * 248 + x]) < 200;
    EXPECT_EQ(dark, 0);
}

}  // namespace
}  // namespace corv
