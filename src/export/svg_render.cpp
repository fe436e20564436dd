#include "export/svg_render.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "export/export_fonts.h"
#include "export/export_format.h"
#include "export/export_thread.h"
#include "export/svg_writer.h"

namespace corv {

namespace {

// Widest row of 4-byte pixels whose byte count stays below 2^31.
constexpr double MAX_ROW_PIXELS = 536870911.0;
// The image surface's own limit per side.
constexpr double MAX_SURFACE_SIDE = 32767.0;

// The renderer knows no feDropShadow and would leave every shadowed node
// out; the same shadow spelt in the primitives it knows stands in. The
// writer puts the filter block right after the root (and the background).
constexpr std::string_view SHADOW_FOR_RENDERER =
    "<defs><filter id=\"sh\" x=\"-20%\" y=\"-20%\" width=\"140%\" height=\"150%\">"
    "<feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"3\"/><feOffset dx=\"0\" dy=\"2\" result=\"o\"/>"
    "<feFlood flood-color=\"#000\" flood-opacity=\"0.22\"/><feComposite in2=\"o\" operator=\"in\"/>"
    "<feMerge><feMergeNode/><feMergeNode in=\"SourceGraphic\"/></feMerge></filter></defs>\n";

std::string_view for_renderer(std::string_view svg, std::string& rewritten) {
    const std::size_t head = std::min<std::size_t>(svg.size(), 512);
    const std::size_t at = svg.substr(0, head).find(SVG_SHADOW_FILTER.substr(0, 40));
    if (at == std::string_view::npos || svg.substr(at, SVG_SHADOW_FILTER.size()) != SVG_SHADOW_FILTER) return svg;
    rewritten.reserve(svg.size() + SHADOW_FOR_RENDERER.size());
    rewritten.append(svg.substr(0, at));
    rewritten.append(SHADOW_FOR_RENDERER);
    rewritten.append(svg.substr(at + SVG_SHADOW_FILTER.size()));
    return rewritten;
}

struct Handle {
    RsvgHandle* handle = nullptr;
    ~Handle() {
        if (handle) g_object_unref(handle);
    }
};

Result<void> parse(std::string_view original, Handle& out) {
    std::string rewritten;
    const std::string_view svg = for_renderer(original, rewritten);
    GError* error = nullptr;
    out.handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (!out.handle) {
        std::string text = error && error->message ? error->message : "SVG data parsing failed";
        if (error) g_error_free(error);
        return Error{std::move(text)};
    }
    return {};
}

Result<void> render(RsvgHandle* handle, cairo_t* cr, double w, double h) {
    const RsvgRectangle viewport{0.0, 0.0, w, h};
    GError* error = nullptr;
    if (!rsvg_handle_render_document(handle, cr, &viewport, &error)) {
        std::string text = error && error->message ? error->message : "SVG rendering failed";
        if (error) g_error_free(error);
        return Error{std::move(text)};
    }
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return Error{cairo_status_to_string(cairo_status(cr))};
    return {};
}

std::pair<double, double> svg_size(RsvgHandle* handle) {
    gdouble w = 0.0, h = 0.0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) return {0.0, 0.0};
    return {w, h};
}

}  // namespace

void straight_rgba_in_place(std::uint8_t* data, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i) {
        std::uint8_t* p = data + i * 4;
        std::uint32_t word;
        std::memcpy(&word, p, 4);
        const std::uint32_t a = word >> 24;
        std::uint32_t r = (word >> 16) & 255, g = (word >> 8) & 255, b = word & 255;
        if (a == 0) {
            r = g = b = 0;
        } else if (a != 255) {
            r = std::min<std::uint32_t>(255, (r * 510 + a) / (2 * a));
            g = std::min<std::uint32_t>(255, (g * 510 + a) / (2 * a));
            b = std::min<std::uint32_t>(255, (b * 510 + a) / (2 * a));
        }
        p[0] = static_cast<std::uint8_t>(r);
        p[1] = static_cast<std::uint8_t>(g);
        p[2] = static_cast<std::uint8_t>(b);
        p[3] = static_cast<std::uint8_t>(a);
    }
}

namespace {

Result<RasterImage> raster_on_this_thread(std::string_view svg, float scale, bool transparent) {
    Handle h;
    if (Result<void> r = parse(svg, h); !r) return Error{r.error()};
    const auto [w, hgt] = svg_size(h.handle);
    const PixelSize size = raster_size(w, hgt, usable_export_scale(scale));
    if (!(size.width <= MAX_ROW_PIXELS)) return Error{IMAGE_TOO_LARGE};
    const double pw = std::max(1.0, size.width), ph = std::max(1.0, size.height);
    if (pw > MAX_SURFACE_SIDE || ph > MAX_SURFACE_SIDE) return Error{IMAGE_TOO_LARGE};

    RasterImage image;
    image.width = static_cast<std::uint32_t>(pw);
    image.height = static_cast<std::uint32_t>(ph);
    image.channels = 4;
    image.scale = static_cast<float>(size.scale);
    // White first: the SVG's background rectangle ends at the SVG's edge, and
    // the pixels beyond it at a fractional scale would stay partly clear.
    image.pixels = allocate_pixels(image.size_bytes(), transparent ? 0 : 255);
    if (!image.pixels) return Error{IMAGE_TOO_LARGE};

    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        image.pixels.get(), CAIRO_FORMAT_ARGB32, static_cast<int>(image.width), static_cast<int>(image.height),
        static_cast<int>(image.width) * 4);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        const cairo_status_t status = cairo_surface_status(surface);
        cairo_surface_destroy(surface);
        return Error{status == CAIRO_STATUS_NO_MEMORY ? IMAGE_TOO_LARGE : cairo_status_to_string(status)};
    }
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, size.scale, size.scale);
    Result<void> drawn = render(h.handle, cr, w, hgt);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (!drawn) return Error{drawn.error()};
    straight_rgba_in_place(image.pixels.get(), std::size_t{image.width} * image.height);
    return image;
}

cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
    try {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    } catch (...) {
        return CAIRO_STATUS_NO_MEMORY;
    }
    return CAIRO_STATUS_SUCCESS;
}

Result<std::string> pdf_on_this_thread(std::string_view svg) {
    Handle h;
    if (Result<void> r = parse(svg, h); !r) return Error{r.error()};
    const auto [w, hgt] = svg_size(h.handle);
    std::string pdf;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append_to_string, &pdf, w, hgt);
    // Effects drawn as images (the drop shadow) get 1.5 times the page resolution.
    cairo_surface_set_fallback_resolution(surface, 108.0, 108.0);
    cairo_t* cr = cairo_create(surface);
    Result<void> drawn = render(h.handle, cr, w, hgt);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (!drawn) return Error{drawn.error()};
    if (status != CAIRO_STATUS_SUCCESS) return Error{cairo_status_to_string(status)};
    return pdf;
}

template <class T, class F>
Result<T> on_export_thread_result(F&& work) {
    std::optional<Result<T>> result;
    run_on_export_thread([&] {
        try {
            result.emplace(work());
        } catch (const std::bad_alloc&) {
            result.emplace(Error{IMAGE_TOO_LARGE});
        }
    });
    if (!result) return Error{IMAGE_TOO_LARGE};
    return std::move(*result);
}

}  // namespace

PixelSize raster_size(double svg_width, double svg_height, double scale) {
    const double longest = std::max(svg_width, svg_height);
    double s = scale;
    if (longest > 0.0) s = std::min(scale, static_cast<double>(MAX_IMAGE_SIDE) / longest);
    const bool capped = s < scale;
    const auto side = [&](double v) {
        // The capped side is the cap itself, whatever the division left over.
        if (capped && v == longest) return static_cast<double>(MAX_IMAGE_SIDE);
        const double px = std::ceil(v * s);
        if (!(px > 0.0)) return 0.0;
        return std::min(px, capped ? static_cast<double>(MAX_IMAGE_SIDE) : 4294967295.0);
    };
    return {s, side(svg_width), side(svg_height)};
}

Result<RasterImage> render_svg_raster(std::string_view svg, float scale, bool transparent) {
    return on_export_thread_result<RasterImage>([&] { return raster_on_this_thread(svg, scale, transparent); });
}

Result<std::string> render_svg_pdf(std::string_view svg) {
    return on_export_thread_result<std::string>([&] { return pdf_on_this_thread(svg); });
}

Result<RasterImage> render_raster(const Doc& doc, std::optional<std::span<const Id>> selection,
                                  const RasterOptions& options) {
    const SvgImage svg = diagram_to_svg(doc, selection, !options.transparent, options.margin);
    return render_svg_raster(svg.svg, options.scale, options.transparent);
}

}  // namespace corv
