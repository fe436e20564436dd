// Every format written to a file and read back by an outside program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "export/export_file.h"
#include "export/export_format.h"
#include "export/svg_render.h"
#include "export/svg_writer.h"
#include "tests/export/export_test_support.h"

namespace corv {
namespace {

using namespace export_test;
using ::testing::HasSubstr;

// Exports one small diagram to disk in raster, vector and exchange formats and has command-line
// tools judge the files. Each test gets a fresh fixture with its own document, temporary folder
// and in-memory SVG; that SVG supplies the sizes which the raster, screenshot and PDF checks
// expect. Tests call write to export at scale 2, then read the path back through identify or
// run_tool. A failed export is recorded without stopping the test, so tool failures may follow it.
// Later steps reuse earlier files by name, so they depend on the order within a test.
class ExportFormats : public ::testing::Test {
protected:
    std::filesystem::path write(Format f, bool transparent, const std::string& name) {
        const std::filesystem::path p = dir / name;
        const Result<void> r = export_to_file(p, f, doc, std::nullopt, RasterOptions{2.0f, EXPORT_MARGIN, transparent});
        EXPECT_TRUE(r.ok()) << r.error();
        return p;
    }
    // The answer is compared as a whole string, and run_tool mixes in standard error, so even a
    // warning from the tool makes a comparison fail.
    std::string identify(const std::filesystem::path& p, const char* format = "%m %w %h %A %[opaque]") {
        return run_tool("identify -format '" + std::string(format) + "' '" + p.string() + "'").output;
    }
    Doc doc = sample_doc();
    TempFolder dir;
    // Built from doc, so it must stay declared after it. The margin matches the one write passes;
    // otherwise the expected sizes would not fit the files.
    SvgImage svg = diagram_to_svg(doc, std::nullopt, true, EXPORT_MARGIN);
};

TEST_F(ExportFormats, RasterFilesOpenWithTheirSizeAndAlpha) {
    ASSERT_TRUE(have_tool("identify"));
    const std::string w = std::to_string(int(svg.width * 2)), h = std::to_string(int(svg.height * 2));
    struct Case {
        Format format;
        bool transparent;
        const char* name;
        std::string expected;
    } cases[] = {
        {Format::Png, true, "clear.png", "PNG " + w + " " + h + " True false"},
        {Format::Png, false, "white.png", "PNG " + w + " " + h + " True true"},
        {Format::Jpg, false, "a.jpg", "JPEG " + w + " " + h + " False true"},
        {Format::Webp, true, "a.webp", "WEBP " + w + " " + h + " True false"},
        {Format::Bmp, false, "a.bmp", "BMP3 " + w + " " + h + " False true"},
        {Format::Tiff, true, "a.tiff", "TIFF " + w + " " + h + " True false"},
    };
    for (const Case& c : cases) {
        const std::filesystem::path p = write(c.format, c.transparent, c.name);
        EXPECT_EQ(identify(p), c.expected) << c.name;
    }
    // Lossless WebP gives back the PNG's pixels exactly.
    EXPECT_EQ(run_tool("compare -metric AE '" + (dir / "clear.png").string() + "' '" + (dir / "a.webp").string() +
                       "' null: 2>&1").output,
              "0");
}

// The dots per inch in a WebP file's EXIF chunk (a little-endian TIFF
// directory), or 0 without one. ImageMagick 6 does not read it.
double webp_exif_dpi(const std::string& file) {
    const auto u16 = [&](std::size_t at) {
        return at + 2 <= file.size() ? unsigned(std::uint8_t(file[at])) | unsigned(std::uint8_t(file[at + 1])) << 8 : 0u;
    };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    for (std::size_t at = 12; at + 8 <= file.size(); at += 8 + ((u32(at + 4) + 1) & ~1u)) {
        if (file.compare(at, 4, "EXIF") != 0) continue;
        const std::size_t tiff = at + 8;
        if (file.compare(tiff, 4, std::string("II*\0", 4)) != 0) return 0.0;
        const std::size_t dir = tiff + u32(tiff + 4);
        double x = 0.0, y = 0.0;
        unsigned unit = 0;
        for (unsigned i = 0; i < u16(dir); ++i) {
            const std::size_t e = dir + 2 + 12 * i;
            const std::size_t value = tiff + u32(e + 8);
            const double rational = u32(value + 4) ? double(u32(value)) / u32(value + 4) : 0.0;
            if (u16(e) == 0x011A) x = rational;
            if (u16(e) == 0x011B) y = rational;
            if (u16(e) == 0x0128) unit = u16(e + 8);
        }
        return unit == 2 && x == y ? x : 0.0;
    }
    return 0.0;
}

// Office programs size an image by its resolution: every format says the same.
TEST_F(ExportFormats, EveryRasterFormatSaysTheSameResolution) {
    ASSERT_TRUE(have_tool("identify"));
    for (float scale : {1.0f, 2.0f, 3.0f}) {
        const double dpi = 96.0 * scale;
        for (Format f : {Format::Png, Format::Jpg, Format::Webp, Format::Bmp, Format::Tiff}) {
            const std::filesystem::path p = dir / ("r." + std::string(format_extension(f)));
            ASSERT_TRUE(export_to_file(p, f, doc, std::nullopt, RasterOptions{scale, EXPORT_MARGIN, false}).ok());
            if (f == Format::Webp) {
                EXPECT_EQ(webp_exif_dpi(read_all(p)), dpi) << scale;
                EXPECT_EQ(identify(p, "%m %w"), "WEBP " + std::to_string(int(svg.width * scale)));
                continue;
            }
            double x = 0.0, y = 0.0;
            char unit[32] = {};
            const std::string read = identify(p, "%x %y %U");
            ASSERT_EQ(std::sscanf(read.c_str(), "%lf %lf %31s", &x, &y, unit), 3) << read;
            const double per_inch = std::string(unit) == "PixelsPerCentimeter" ? 2.54 : 1.0;
            EXPECT_TRUE(std::string(unit) == "PixelsPerCentimeter" || std::string(unit) == "PixelsPerInch") << read;
            // Per centimetre the file holds whole dots per metre: 3780 for 96.012 dpi.
            EXPECT_NEAR(x * per_inch, dpi, 0.05) << format_label(f) << " " << read;
            EXPECT_NEAR(y * per_inch, dpi, 0.05) << format_label(f) << " " << read;
        }
    }
}

TEST_F(ExportFormats, SvgIsWellFormedAndChromiumDrawsItLikeOurPng) {
    const std::filesystem::path svg_path = write(Format::Svg, false, "a.svg");
    EXPECT_EQ(read_all(svg_path), svg.svg);
    const ToolRun lint = run_tool("xmllint --noout '" + svg_path.string() + "'");
    EXPECT_EQ(lint.status, 0) << lint.output;
    // Texts name the measuring faces of systems without Segoe UI, read as an XML reader reads them.
    EXPECT_EQ(run_tool("xmllint --xpath 'string((//*[local-name()=\"text\"])[1]/@font-family)' '" + svg_path.string() +
                       "'")
                  .output,
              "\"Segoe UI\", \"Noto Sans\", DejaVu Sans, sans-serif\n");

    ASSERT_TRUE(have_tool("chromium"));
    // Our own PNG at scale 1, and Chromium's screenshot of the SVG at the same size.
    const std::filesystem::path ours = dir / "ours.png";
    ASSERT_TRUE(export_to_file(ours, Format::Png, doc, std::nullopt, RasterOptions{1.0f, EXPORT_MARGIN, false}).ok());
    const std::filesystem::path theirs = dir / "chromium.png";
    const std::string html = (dir / "page.html").string();
    write_all(html, "<html><body style=\"margin:0\"><img src=\"a.svg\"></body></html>");
    const std::string sandbox = ::geteuid() == 0 ? " --no-sandbox" : "";
    const ToolRun shot = run_tool("timeout 60 chromium --headless --disable-gpu" + sandbox +
                              " --hide-scrollbars --force-device-scale-factor=1 --user-data-dir='" +
                              (dir / "profile").string() + "' --window-size=" + std::to_string(int(svg.width)) + "," +
                              std::to_string(int(svg.height)) + " --screenshot='" + theirs.string() + "' 'file://" +
                              html + "'");
    ASSERT_TRUE(std::filesystem::exists(theirs)) << shot.output;
    EXPECT_EQ(identify(theirs, "%w %h"), std::to_string(int(svg.width)) + " " + std::to_string(int(svg.height)));
    // Mean difference per channel, 0 to 1: anti-aliasing and the text rasteriser
    // differ, shapes and texts must sit in the same places. Texts in Chromium's
    // serif face, which it took while the files named only Segoe UI, gave 0.005.
    const ToolRun diff = run_tool("compare -metric MAE '" + ours.string() + "' '" + theirs.string() + "' null: 2>&1");
    const std::size_t open = diff.output.find('(');
    ASSERT_NE(open, std::string::npos) << diff.output;
    const double mae = std::strtod(diff.output.c_str() + open + 1, nullptr);
    EXPECT_LT(mae, 0.004) << diff.output;
}

// librsvg 2.54, the desktop's SVG library (image viewers, thumbnails,
// rsvg-convert), leaves out a whole element whose filter it cannot draw.
TEST_F(ExportFormats, ShadowedNodeDrawsInLibrsvgAsInOurPng) {
    ASSERT_TRUE(have_tool("rsvg-convert"));
    Doc d;
    d.nodes.push_back(node(1, Shape::Rect, 0, 0, 100, 50));
    d.nodes[0].style.shadow = true;
    const std::filesystem::path file = dir / "shadow.svg", theirs = dir / "rsvg.png", ours = dir / "ours.png";
    const RasterOptions options{1.0f, EXPORT_MARGIN, false};
    ASSERT_TRUE(export_to_file(file, Format::Svg, d, std::nullopt, options).ok());
    ASSERT_TRUE(export_to_file(ours, Format::Png, d, std::nullopt, options).ok());
    const ToolRun drawn = run_tool("rsvg-convert -o '" + theirs.string() + "' '" + file.string() + "'");
    ASSERT_EQ(drawn.status, 0) << drawn.output;
    // Red channels: the node's middle, the shadow 3 units below its bottom edge
    // (offset down, so nothing as dark above the top edge), and white beyond it.
    const std::string samples = "%[fx:int(255*p{74,49}.r+0.5)] %[fx:int(255*p{74,77}.r+0.5)] "
                                "%[fx:int(255*p{74,21}.r+0.5)] %[fx:int(255*p{74,90}.r+0.5)]";
    int middle = 0, below = 0, above = 0, beyond = 0;
    const std::string read = identify(theirs, samples.c_str());
    ASSERT_EQ(std::sscanf(read.c_str(), "%d %d %d %d", &middle, &below, &above, &beyond), 4) << read;
    EXPECT_EQ(middle, d.nodes[0].style.fill.r);
    EXPECT_GT(below, 180);
    EXPECT_LT(below, 235);
    EXPECT_GT(above, below + 5);
    EXPECT_EQ(beyond, 255);
    // The same picture as the program's own PNG, but for rounding.
    const std::string files = "'" + ours.string() + "' '" + theirs.string() + "'";
    EXPECT_EQ(run_tool("compare -metric AE -fuzz 1% " + files + " null: 2>&1").output, "0");
}

TEST_F(ExportFormats, PdfHasEmbeddedFontsAndItsTexts) {
    const std::filesystem::path p = write(Format::Pdf, false, "a.pdf");
    const ToolRun check = run_tool("qpdf --check '" + p.string() + "'");
    EXPECT_EQ(check.status, 0) << check.output;
    const ToolRun fonts = run_tool("pdffonts '" + p.string() + "'");
    EXPECT_EQ(fonts.status, 0);
    // Header, rule, and one line per font, each embedded and a subset.
    int font_lines = 0;
    std::size_t pos = 0;
    // Splits the output by lines. Without a final newline nl is npos, substr clamps the huge
    // length to the rest, and pos moves to the end so the loop stops.
    for (int line = 0; pos < fonts.output.size(); ++line) {
        const std::size_t nl = fonts.output.find('\n', pos);
        const std::string text = fonts.output.substr(pos, nl - pos);
        pos = nl == std::string::npos ? fonts.output.size() : nl + 1;
        if (line < 2 || text.empty()) continue;
        ++font_lines;
        // A subset font's name carries a tag and a plus sign, as in "ABCDEF+Sans". The two "yes"
        // columns are embedded and subset; the pattern has to match the whole line.
        EXPECT_THAT(text, ::testing::MatchesRegex(".*\\+.* yes yes .*")) << text;
    }
    EXPECT_GE(font_lines, 2) << fonts.output;  // regular and bold
    const ToolRun text = run_tool("pdftotext '" + p.string() + "' -");
    for (const char* t : {"Start here", "Decide", "Anna Berg", "Lead", "yes", "later"})
        EXPECT_THAT(text.output, HasSubstr(t));
    // One page of the SVG's size in points.
    const ToolRun info = run_tool("pdfinfo '" + p.string() + "'");
    // One SVG unit becomes one point. The number must be followed directly by " x ", so a
    // fractional width such as 458.5 would not match 458.
    EXPECT_THAT(info.output, ::testing::ContainsRegex("Page size: +" + std::to_string(int(svg.width)) + " x " +
                                                      std::to_string(int(svg.height)) + " pts"));
    EXPECT_THAT(info.output, ::testing::ContainsRegex("Pages: +1\n"));
}

TEST_F(ExportFormats, ExchangeXmlIsWellFormed) {
    const std::filesystem::path p = write(Format::Drawio, false, "a.drawio");
    // Checks syntax only: the parser prints nothing but errors, and no element of the drawing is
    // compared.
    const ToolRun lint = run_tool("xmllint --noout '" + p.string() + "'");
    EXPECT_EQ(lint.status, 0) << lint.output;
}

}  // namespace
}  // namespace corv
