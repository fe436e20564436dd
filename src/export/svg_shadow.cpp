/*
 * Draws the drop shadow of one SVG element on its own small cairo surface and returns it as an
 * image element with the PNG inlined as base64. shadow_image_unit finds the device pixels the
 * filter can touch, has librsvg render a document of just that area, and keeps the alpha channel.
 * The element passed in must still carry its filter reference, which is what makes the renderer
 * produce the shadow; without_shadow_reference gives the form to paint on top.
 */
#include "export/svg_shadow.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "export/image_encoders.h"
#include "export/svg_units.h"
#include "export/svg_writer.h"
#include "export/xml_text.h"

namespace corv {

namespace {

// Three bytes form one 24-bit number, cut into four 6-bit digits. Bytes are read as unsigned,
// since a negative char would set the high bits and index outside the table.
void append_base64(std::string& out, std::string_view bytes) {
    static constexpr char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t i = 0;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        out += DIGITS[v >> 18];
        out += DIGITS[(v >> 12) & 63];
        out += DIGITS[(v >> 6) & 63];
        out += DIGITS[v & 63];
    }
    // One byte left gives two digits and two padding signs, two bytes give three digits and one:
    // the single byte 0xFF becomes /w==.
    if (i + 1 == bytes.size()) {
        const unsigned v = byte(i) << 16;
        out += DIGITS[v >> 18];
        out += DIGITS[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (byte(i) << 16) | (byte(i + 1) << 8);
        out += DIGITS[v >> 18];
        out += DIGITS[(v >> 12) & 63];
        out += DIGITS[(v >> 6) & 63];
        out += '=';
    }
}

}  // namespace

std::string_view shadow_only_filter() {
    // Built on the first call and kept for the life of the program, so the returned view stays
    // valid. With the merge cut out, the composite is the last primitive and so becomes the
    // filter's result.
    static const std::string filter = [] {
        std::string f(SVG_SHADOW_FILTER);
        const std::size_t merge = f.find("<feMerge>");
        const std::size_t end = f.find("</feMerge>");
        if (merge != std::string::npos && end != std::string::npos)
            f.erase(merge, end + std::string_view("</feMerge>").size() - merge);
        return f;
    }();
    return filter;
}

std::string without_shadow_reference(std::string_view element) {
    std::string out(element);
    const std::size_t at = out.find(SVG_SHADOW_REFERENCE);
    if (at != std::string::npos) out.erase(at, SVG_SHADOW_REFERENCE.size());
    return out;
}

std::string shadow_image_unit(std::string_view element, double scale, double width,
                              double height) {
    const std::optional<UnitBox> box = path_points_box(element);
    // Written as negated comparisons so that a NaN fails them too.
    if (!box || !(scale > 0.0)) return {};
    const double bw = box->x1 - box->x0, bh = box->y1 - box->y0;
    if (!(bw > 0.0) || !(bh > 0.0)) return {};
    // The filter's region, widened by the stroke: whether the renderer's box
    // holds the stroke or not, nothing it keeps falls outside.
    const double pad = unit_number_attribute(element, "stroke-width").value_or(0.0);
    // These factors repeat the region in SVG_SHADOW_FILTER (-20%, 140%, 150%) and must change with
    // it. An outline 100 wide from x 10 with stroke 2 gives x0 = 10 - 2 - 20.8 = -12.8 and x1 =
    // -12.8 + 145.6 = 132.8.
    const double x0 = box->x0 - pad - 0.2 * (bw + 2 * pad), y0 = box->y0 - pad - 0.2 * (bh + 2 * pad);
    const double x1 = x0 + 1.4 * (bw + 2 * pad), y1 = y0 + 1.5 * (bh + 2 * pad);
    // Rounded outwards with one spare pixel, then cut to the target; a shadow wholly outside
    // collapses to an empty range and is dropped below.
    const double px0 = std::clamp(std::floor(x0 * scale) - 1.0, 0.0, width);
    const double py0 = std::clamp(std::floor(y0 * scale) - 1.0, 0.0, height);
    const double px1 = std::clamp(std::ceil(x1 * scale) + 1.0, 0.0, width);
    const double py1 = std::clamp(std::ceil(y1 * scale) + 1.0, 0.0, height);
    // 32767 is the largest side a cairo image surface can have.
    if (!(px1 > px0) || !(py1 > py0) || px1 - px0 > 32767.0 || py1 - py0 > 32767.0) return {};
    const int pw = static_cast<int>(px1 - px0), ph = static_cast<int>(py1 - py0);

    // A document of the shadow's area alone: the renderer's filters take
    // surfaces the size of the document's viewport.
    const double ux = px0 / scale, uy = py0 / scale, uw = pw / scale, uh = ph / scale;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    append_shortest(svg, uw);
    svg += "\" height=\"";
    append_shortest(svg, uh);
    svg += "\" viewBox=\"";
    append_shortest(svg, ux);
    svg += ' ';
    append_shortest(svg, uy);
    svg += ' ';
    append_shortest(svg, uw);
    svg += ' ';
    append_shortest(svg, uh);
    svg += "\">\n";
    svg += shadow_only_filter();
    svg += element;
    svg += "</svg>\n";
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), nullptr);
    if (!handle) return {};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    bool drawn = false;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_t* cr = cairo_create(surface);
        // The same device grid as the whole picture, moved by whole pixels.
        cairo_scale(cr, scale, scale);
        // The viewport is in user units, as the context is already scaled: uw x scale is pw, so
        // the document fills the surface exactly.
        const RsvgRectangle viewport{0.0, 0.0, uw, uh};
        drawn = rsvg_handle_render_document(handle, cr, &viewport, nullptr) && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
    }
    g_object_unref(handle);
    if (!drawn) {
        cairo_surface_destroy(surface);
        return {};
    }
    // Cairo may hold back drawing until a flush, so this must come before the pixels are read.
    cairo_surface_flush(surface);
    // Black under alpha: premultiplied and straight are the same but for the layout.
    RasterImage image;
    image.width = static_cast<std::uint32_t>(pw);
    image.height = static_cast<std::uint32_t>(ph);
    image.channels = 4;
    image.pixels = allocate_pixels(image.size_bytes(), 0);
    bool any = false;
    if (image.pixels) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // Rows in the surface can be longer than pw x 4 bytes, while the rows of the image are
        // packed.
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < ph; ++y) {
            const unsigned char* row = data + static_cast<std::size_t>(y) * stride;
            std::uint8_t* out = image.pixels.get() + static_cast<std::size_t>(y) * pw * 4;
            for (int x = 0; x < pw; ++x) {
                std::uint32_t word;
                // The word is in native byte order, so alpha is its top eight bits on any machine.
                std::memcpy(&word, row + x * 4, 4);
                out[x * 4 + 3] = static_cast<std::uint8_t>(word >> 24);
                any = any || (word >> 24) != 0;
            }
        }
    }
    cairo_surface_destroy(surface);
    // Also taken when the pixels could not be allocated, as nothing has then set the flag.
    if (!any) return {};
    const Result<std::string> png = encode_png(image);
    if (!png) return {};

    // Position and size are whole pixels divided by the scale, so the target's scale takes them
    // back to whole pixels: px0 = 27 at scale 2 is written as 13.5 and lands on 27 again.
    std::string out = "<image x=\"";
    append_shortest(out, px0 / scale);
    out += "\" y=\"";
    append_shortest(out, py0 / scale);
    out += "\" width=\"";
    append_shortest(out, pw / scale);
    out += "\" height=\"";
    append_shortest(out, ph / scale);
    out += "\" preserveAspectRatio=\"none\" href=\"data:image/png;base64,";
    append_base64(out, *png);
    out += "\"/>\n";
    return out;
}

}  // namespace corv
