// Large images are drawn in bands of rows on several threads, and shadows
// as pictures made on their own: the pieces must put together what one
// piece, and the filter, draw.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "export/export_format.h"
#include "export/image_encoders.h"
#include "export/svg_render.h"
#include "export/svg_shadow.h"
#include "export/svg_writer.h"
#include "tests/export/export_test_support.h"

namespace corv {
namespace {

using namespace export_test;

// Rows of shapes, texts and labelled connectors, some dashed, some with
// shadows and see-through fills, so that many elements cross band edges.
Doc busy_doc(int rows, int cols) {
    Doc d;
    d.kind = DiagramKind::Flow;
    const Shape shapes[] = {Shape::Rounded, Shape::Diamond, Shape::Ellipse, Shape::Person, Shape::Document,
                            Shape::Cylinder};
    Id id = 1;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const Id this_id = id++;
            Node n = node(this_id, shapes[(r + c) % 6], c * 170.0f, r * 95.0f + (c % 3) * 7.3f, 130.0f, 60.0f,
                          "Node " + std::to_string(this_id) + (c % 2 ? " with a text that wraps" : ""));
            n.style.shadow = (r + c) % 3 == 0;
            n.style.dashed = (r + 2 * c) % 5 == 0;
            if ((r + c) % 4 == 1) n.style.fill.a = 128;
            if ((r + c) % 7 == 2) n.style.fill.a = 0;
            d.nodes.push_back(std::move(n));
        }
    }
    const Id nodes = id;
    for (Id a = 1; a + 1 < nodes; ++a) {
        Edge e = edge(id++, a, a + cols < nodes ? a + cols : a + 1, a % 3 == 0 ? "yes" : "");
        e.style.dashed = a % 4 == 0;
        d.edges.push_back(std::move(e));
    }
    d.next_id = id;
    return d;
}

struct Difference {
    int largest = 0;
    std::size_t pixels = 0;  // differing at all
};

// Colour is compared as it shows: weighted by its alpha.
Difference compare(const RasterImage& a, const RasterImage& b) {
    Difference d;
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    if (a.size_bytes() != b.size_bytes()) return {255, 0};
    const auto x = a.bytes(), y = b.bytes();
    for (std::size_t i = 0; i < x.size(); i += 4) {
        int worst = 0;
        const auto shown = [](const std::uint8_t* p, int c) { return c == 3 ? int(p[3]) : (p[c] * p[3] + 127) / 255; };
        for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(shown(&x[i], c) - shown(&y[i], c)));
        d.largest = std::max(d.largest, worst);
        d.pixels += worst != 0;
    }
    return d;
}

TEST(RenderSplit, BandsDrawExactlyWhatOnePieceDraws) {
    const Doc d = busy_doc(8, 5);
    for (bool transparent : {false, true}) {
        const SvgImage svg = diagram_to_svg(d, std::nullopt, !transparent, EXPORT_MARGIN);
        for (float scale : {1.0f, 1.37f, 2.0f}) {
            const Result<RasterImage> one = render_svg_raster(svg.svg, scale, transparent, 1);
            const Result<RasterImage> bands = render_svg_raster(svg.svg, scale, transparent, 13);
            ASSERT_TRUE(one.ok()) << one.error();
            ASSERT_TRUE(bands.ok()) << bands.error();
            const Difference diff = compare(*one, *bands);
            EXPECT_EQ(diff.largest, 0) << "scale " << scale << " transparent " << transparent << ", "
                                        << diff.pixels << " pixels differ";
        }
    }
}

// The reference: the file's own shadow filter, under another name, which
// the renderer then draws as a filter over the whole picture, as other
// programs draw the file.
std::string with_filter_shadow(std::string svg) {
    std::string filter(SVG_SHADOW_FILTER);
    filter.replace(filter.find("id=\"sh\""), 7, "id=\"ref\"");
    const std::size_t at = svg.find(SVG_SHADOW_FILTER);
    EXPECT_NE(at, std::string::npos);
    svg.replace(at, SVG_SHADOW_FILTER.size(), filter);
    for (std::size_t p = svg.find("url(#sh)"); p != std::string::npos; p = svg.find("url(#sh)", p))
        svg.replace(p, 8, "url(#ref)");
    return svg;
}

// Every text block in a form that only the renderer draws, as it did before
// texts went straight onto the surface: texts next to a shadow picture stay
// with the renderer, those next to a filter are drawn straight, and the two
// place glyphs slightly differently (kerning), which is not what this compares.
std::string with_renderer_texts(std::string svg) {
    const std::string from = "xml:space=\"preserve\">", to = "xml:space=\"preserve\" >";
    for (std::size_t p = svg.find(from); p != std::string::npos; p = svg.find(from, p + to.size()))
        svg.replace(p, from.size(), to);
    return svg;
}

// The blur itself is the filter's; what differs is rounding.
TEST(RenderSplit, ShadowPicturesMatchTheFilter) {
    const Doc d = busy_doc(3, 4);
    for (bool transparent : {false, true}) {
        SvgImage svg = diagram_to_svg(d, std::nullopt, !transparent, EXPORT_MARGIN);
        svg.svg = with_renderer_texts(std::move(svg.svg));
        const std::string reference = with_filter_shadow(svg.svg);
        for (float scale : {1.0f, 1.37f, 2.0f}) {
            const Result<RasterImage> ours = render_svg_raster(svg.svg, scale, transparent, 1);
            const Result<RasterImage> filter = render_svg_raster(reference, scale, transparent, 1);
            ASSERT_TRUE(ours.ok()) << ours.error();
            ASSERT_TRUE(filter.ok()) << filter.error();
            const Difference diff = compare(*ours, *filter);
            EXPECT_LE(diff.largest, 3) << "scale " << scale << " transparent " << transparent;
        }
    }
}

TEST(RenderSplit, ShadowShowsBelowItsNode) {
    Doc d;
    d.nodes.push_back(node(1, Shape::Rect, 0, 0, 100, 50));
    d.nodes[0].style.shadow = true;
    const Result<RasterImage> image = render_raster(d, std::nullopt, RasterOptions{1.0f, EXPORT_MARGIN, false});
    ASSERT_TRUE(image.ok()) << image.error();
    // Three units below the bottom edge, in the middle: grey, not white.
    const std::size_t x = 24 + 50, y = 24 + 50 + 3;
    const std::uint8_t* p = image->pixels.get() + (y * image->width + x) * 4;
    EXPECT_LT(p[0], 235);
    EXPECT_GT(p[0], 180);
    EXPECT_EQ(p[0], p[2]);
}

// The file's IDAT chunks joined are one zlib stream whose checksum zlib
// verifies; libpng reads the same pixels back.
TEST(RenderSplit, PngWrittenInBandsReadsBackExactly) {
    for (int channels : {3, 4}) {
        RasterImage image;
        image.width = 613;
        image.height = 1900;
        image.channels = channels;
        image.pixels = allocate_pixels(image.size_bytes(), 0);
        auto bytes = image.bytes();
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>((i / 7919) % 3 == 0 ? (i * 2654435761u) >> 24 : (i / 4096) & 255);
        const Result<std::string> png = encode_png(image);
        ASSERT_TRUE(png.ok()) << png.error();

        std::string stream;
        for (std::size_t at = 8; at + 12 <= png->size();) {
            const auto* p = reinterpret_cast<const unsigned char*>(png->data() + at);
            const std::size_t length = (std::size_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
            if (png->compare(at + 4, 4, "IDAT") == 0) stream.append(*png, at + 8, length);
            at += 12 + length;
        }
        std::string raw(image.height * (image.width * channels + 1), '\0');
        uLongf raw_size = raw.size();
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &raw_size,
                             reinterpret_cast<const Bytef*>(stream.data()), stream.size()),
                  Z_OK);
        EXPECT_EQ(raw_size, raw.size());

        png_image read{};
        read.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&read, png->data(), png->size()));
        read.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
        std::string pixels(PNG_IMAGE_SIZE(read), '\0');
        ASSERT_TRUE(png_image_finish_read(&read, nullptr, pixels.data(), 0, nullptr));
        ASSERT_EQ(pixels.size(), bytes.size());
        EXPECT_EQ(std::memcmp(pixels.data(), bytes.data(), bytes.size()), 0) << channels;
    }
}

// In the PDF the shadow is a picture of 1.5 pixels per unit, the text stays text.
TEST(RenderSplit, PdfShadowIsAPictureAndTextStaysText) {
    ASSERT_TRUE(have_tool("pdfimages") && have_tool("pdffonts"));
    const Result<std::string> pdf = render_svg_pdf(diagram_to_svg(sample_doc(), std::nullopt, true, EXPORT_MARGIN).svg);
    ASSERT_TRUE(pdf.ok()) << pdf.error();
    TempFolder dir;
    write_all(dir / "a.pdf", *pdf);
    const std::string images = run_tool("pdfimages -list '" + (dir / "a.pdf").string() + "'").output;
    EXPECT_NE(images.find("smask"), std::string::npos) << images;
    EXPECT_NE(images.find(" 108   108 "), std::string::npos) << images;
    const std::string fonts = run_tool("pdffonts '" + (dir / "a.pdf").string() + "'").output;
    EXPECT_NE(fonts.find(" yes yes "), std::string::npos) << fonts;
}

}  // namespace
}  // namespace corv
