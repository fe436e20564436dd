// The export renders with its own font configuration on its own thread; the
// rest of the process keeps the system's fonts. The configuration is built
// once per process, hence this own program.
#include <gtest/gtest.h>
#include <librsvg/rsvg.h>

#include <cairo.h>

#include "export/export_fonts.h"
#include "export/svg_render.h"
#include "model/fonts.h"
#include "tests/export/test_font.h"

namespace corv {
namespace {

using namespace export_test;

const bool prepared = [] {
    add_export_font_for_testing(square_font());
    return true;
}();

// A 60-unit glyph of the square character, black on white, at (20, 80).
std::string square_svg() {
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 100\">"
                       "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>"
                       "<text font-family=\"Segoe UI\" font-size=\"60.0\" fill=\"#000000\" x=\"20\" y=\"80\">") +
           SQUARE_CHAR_UTF8 + "</text></svg>";
}

// Dark pixels in the square's box (x 20 to 80, y 32 to 92): the glyph fills it.
// Green is the second byte both in RGBA bytes and in the renderer's BGRA words.
int dark_pixels_in_square(const std::uint8_t* rgba, int stride_pixels) {
    int dark = 0;
    for (int y = 34; y < 90; ++y) {
        for (int x = 22; x < 78; ++x) {
            const std::uint8_t* p = rgba + (y * stride_pixels + x) * 4;
            dark += p[1] < 64;
        }
    }
    return dark;
}

TEST(ExportFonts, ConfigurationHoldsTheMeasuringFilesAndTheExtraOne) {
    ASSERT_TRUE(prepared);
    const ExportFontSummary s = export_font_summary();
    EXPECT_FALSE(s.system_fonts);
    std::size_t files = REGULAR_FACE_FILES().size() + BOLD_FACE_FILES().size() + 1;
    EXPECT_GE(s.files, 3);
    EXPECT_LE(static_cast<std::size_t>(s.files), files);
}

TEST(ExportFonts, AGlyphOnlyTheExportFontsHaveIsDrawnOnlyByTheExport) {
    ASSERT_TRUE(prepared);
    const Result<RasterImage> img = render_svg_raster(square_svg(), 1.0f, false);
    ASSERT_TRUE(img.ok()) << img.error();
    const int inside = dark_pixels_in_square(img->pixels.get(), 100);
    EXPECT_GT(inside, 56 * 56 * 9 / 10);

    // The same SVG on this thread uses the system's fonts, which lack the
    // character: at most a box with its code in small digits.
    const std::string svg = square_svg();
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    ASSERT_NE(handle, nullptr);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, 100, 100};
    ASSERT_TRUE(rsvg_handle_render_document(handle, cr, &viewport, nullptr));
    cairo_surface_flush(surface);
    const int outside = dark_pixels_in_square(cairo_image_surface_get_data(surface),
                                              cairo_image_surface_get_stride(surface) / 4);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    EXPECT_LT(outside, inside / 2) << inside << " " << outside;
}

}  // namespace
}  // namespace corv
