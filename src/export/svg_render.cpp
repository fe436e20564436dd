#include "export/svg_render.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <tuple>
#include <vector>

#include "export/export_format.h"
#include "export/export_limits.h"
#include "export/export_thread.h"
#include "export/render_plan.h"
#include "export/svg_shadow.h"
#include "export/svg_units.h"
#include "export/svg_writer.h"

namespace corv {

namespace {

// Widest row of 4-byte pixels whose byte count stays below 2^31.
constexpr double MAX_ROW_PIXELS = 536870911.0;
// The image surface's own limit per side.
constexpr double MAX_SURFACE_SIDE = 32767.0;
// Rows below which a band is not worth its own parse.
constexpr std::uint32_t MIN_BAND_ROWS = 128;
// Bands per thread: bands differ in how much they hold, so more bands than
// threads keep every thread busy.
constexpr std::size_t BANDS_PER_THREAD = 4;
// Pixels per unit of the shadow pictures in a PDF.
constexpr double PDF_SHADOW_SCALE = 1.5;

struct Handle {
    RsvgHandle* handle = nullptr;
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (handle) g_object_unref(handle);
    }
};

Result<void> parse(std::string_view svg, Handle& out) {
    GError* error = nullptr;
    out.handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (!out.handle) {
        std::string text = error && error->message ? error->message : "SVG data parsing failed";
        if (error) g_error_free(error);
        return Error{std::move(text)};
    }
    return {};
}

Error cairo_error(cairo_t* cr) {
    const cairo_status_t status = cairo_status(cr);
    return Error{status == CAIRO_STATUS_SUCCESS ? "text drawing failed" : cairo_status_to_string(status)};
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

// What the renderer draws: the writer's elements in order, each shadow a
// picture under its element instead of the filter. Units refer into the
// original text or into `owned`.
struct RenderCopy {
    std::string_view root;
    std::string defs;
    std::vector<std::string_view> units;
    std::deque<std::string> owned;

    std::string document(const std::vector<std::string_view>& picked) const {
        std::size_t size = root.size() + defs.size() + 8;
        for (std::string_view u : picked) size += u.size();
        std::string out;
        out.reserve(size);
        out += root;
        out += defs;
        for (std::string_view u : picked) out += u;
        out += "</svg>\n";
        return out;
    }
};

// The size the root gives, parsed as the renderer reads it.
Result<std::pair<double, double>> copy_size(const RenderCopy& copy) {
    Handle h;
    if (Result<void> r = parse(copy.document({}), h); !r) return Error{r.error()};
    return svg_size(h.handle);
}

// Units of `split` with their shadows drawn for a target of `scale` pixels
// per unit and width x height pixels; the pictures are made on all threads.
RenderCopy render_copy(const SvgUnits& split, double scale, double width, double height) {
    RenderCopy copy;
    copy.root = split.root;
    bool shadow_filter = false;
    for (std::string_view d : split.defs) {
        if (d == SVG_SHADOW_FILTER) shadow_filter = true;
        else copy.defs += d;
    }
    std::vector<std::size_t> shadowed;
    if (shadow_filter) {
        for (std::size_t i = 0; i < split.units.size(); ++i)
            if (split.units[i].find(SVG_SHADOW_REFERENCE) != std::string_view::npos) shadowed.push_back(i);
    }
    std::vector<std::string> pictures(shadowed.size());
    run_render_parts(shadowed.size(), [&](std::size_t k) {
        try {
            pictures[k] = shadow_image_unit(split.units[shadowed[k]], scale, width, height);
        } catch (...) {
            // Without memory for the picture the element goes without its shadow.
        }
    });
    copy.units.reserve(split.units.size() + shadowed.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < split.units.size(); ++i) {
        if (next < shadowed.size() && shadowed[next] == i) {
            if (!pictures[next].empty()) copy.units.push_back(copy.owned.emplace_back(std::move(pictures[next])));
            copy.units.push_back(copy.owned.emplace_back(without_shadow_reference(split.units[i])));
            ++next;
        } else {
            copy.units.push_back(split.units[i]);
        }
    }
    return copy;
}

// A failed part reports what the whole document's parse says, or its own
// error when the whole parses.
Error part_error(std::string_view original, const std::string& own) {
    Handle h;
    if (Result<void> r = parse(original, h); !r) return Error{r.error()};
    return Error{own};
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

struct Target {
    std::uint32_t width = 0, height = 0;
    double scale = 1.0;
};

Result<Target> target_size(double w, double h, float scale) {
    if (!std::isfinite(w) || !std::isfinite(h)) return Error{drawing_too_large_text()};
    const double asked = usable_export_scale(scale);
    const PixelSize size = raster_size(w, h, asked);
    // Scaled down to fit, the drawing would be thinner than a pixel: the
    // image would show nothing of it.
    if (size.scale < asked && ((w > 0.0 && w * size.scale < 1.0) || (h > 0.0 && h * size.scale < 1.0)))
        return Error{drawing_too_large_text()};
    if (!(size.width <= MAX_ROW_PIXELS)) return Error{IMAGE_TOO_LARGE};
    const double pw = std::max(1.0, size.width), ph = std::max(1.0, size.height);
    if (pw > MAX_SURFACE_SIDE || ph > MAX_SURFACE_SIDE) return Error{IMAGE_TOO_LARGE};
    return Target{static_cast<std::uint32_t>(pw), static_cast<std::uint32_t>(ph), size.scale};
}

// Runs `draw` on rows [row0, row1) of the image, which start white
// (opaque) or clear, in the picture's user space, and leaves them as
// straight RGBA.
template <class Draw>
Result<void> draw_rows(RasterImage& image, std::uint32_t row0, std::uint32_t row1, bool transparent, double scale,
                       Draw&& draw) {
    const std::size_t stride = std::size_t{image.width} * 4;
    std::uint8_t* rows = image.pixels.get() + stride * row0;
    // White first: the SVG's background rectangle ends at the SVG's edge, and
    // the pixels beyond it at a fractional scale would stay partly clear.
    if (!transparent) std::memset(rows, 255, stride * (row1 - row0));
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        rows, CAIRO_FORMAT_ARGB32, static_cast<int>(image.width), static_cast<int>(row1 - row0),
        static_cast<int>(stride));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        const cairo_status_t status = cairo_surface_status(surface);
        cairo_surface_destroy(surface);
        return Error{status == CAIRO_STATUS_NO_MEMORY ? IMAGE_TOO_LARGE : cairo_status_to_string(status)};
    }
    cairo_t* cr = cairo_create(surface);
    // Whole rows up: every band sees the picture's own pixel grid.
    cairo_translate(cr, 0.0, -static_cast<double>(row0));
    cairo_scale(cr, scale, scale);
    Result<void> drawn = draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (!drawn) return drawn;
    straight_rgba_in_place(rows, std::size_t{image.width} * (row1 - row0));
    return {};
}

Result<void> parse_and_render(std::string_view svg, cairo_t* cr, double w, double h) {
    Handle handle;
    if (Result<void> r = parse(svg, handle); !r) return r;
    return render(handle.handle, cr, w, h);
}

// A plan's steps cut down to what reaches one band, or drawn whole.
struct StepPart {
    std::vector<std::string_view> units;
    std::vector<const DirectItem*> items;
};

Result<void> draw_steps(cairo_t* cr, const RenderCopy& copy, const RenderPlan& plan, const std::vector<StepPart>& parts,
                        double w, double h, DrawTarget target) {
    for (std::size_t s = 0; s < plan.steps.size(); ++s) {
        const StepPart& part = parts[s];
        if (!part.units.empty()) {
            if (Result<void> r = parse_and_render(copy.document(part.units), cr, w, h); !r) return r;
        }
        if (!part.items.empty() && !draw_items(cr, part.items, target)) return cairo_error(cr);
    }
    return {};
}

Result<RasterImage> allocate_image(const Target& t, bool transparent) {
    RasterImage image;
    image.width = t.width;
    image.height = t.height;
    image.channels = 4;
    image.scale = static_cast<float>(t.scale);
    // Clear pages come zeroed from the system; white ones are filled per band.
    image.pixels = transparent ? allocate_pixels(image.size_bytes(), 0) : allocate_pixels_uninitialised(image.size_bytes());
    if (!image.pixels) return Error{IMAGE_TOO_LARGE};
    return image;
}

// A text the splitter does not take apart: drawn as it is, in one piece.
Result<RasterImage> raster_whole(std::string_view svg, float scale, bool transparent) {
    Handle h;
    if (Result<void> r = parse(svg, h); !r) return Error{r.error()};
    // Plain copies: clang 14 cannot capture structured bindings.
    const std::pair<double, double> size = svg_size(h.handle);
    const double w = size.first, hgt = size.second;
    Result<Target> t = target_size(w, hgt, scale);
    if (!t) return Error{t.error()};
    Result<RasterImage> image = allocate_image(*t, transparent);
    if (!image) return image;
    const Result<void> r = draw_rows(*image, 0, image->height, transparent, t->scale,
                                     [&](cairo_t* cr) { return render(h.handle, cr, w, hgt); });
    if (!r) return Error{r.error()};
    return image;
}

std::size_t band_count(std::uint32_t height, std::size_t asked) {
    if (asked > 0) return std::clamp<std::size_t>(asked, 1, height);
    if (render_thread_count() <= 1) return 1;
    return std::clamp<std::size_t>(height / MIN_BAND_ROWS, 1, render_thread_count() * BANDS_PER_THREAD);
}

Result<RasterImage> raster_on_this_thread(std::string_view svg, float scale, bool transparent, std::size_t parts) {
    const std::optional<SvgUnits> split = split_svg_units(svg);
    if (!split) return raster_whole(svg, scale, transparent);
    RenderCopy header;
    header.root = split->root;
    Result<std::pair<double, double>> size = copy_size(header);
    if (!size) return part_error(svg, size.error());
    // Plain copies: a lambda below uses them, and clang 14 cannot capture
    // structured bindings.
    const double w = size->first, hgt = size->second;
    Result<Target> t = target_size(w, hgt, scale);
    if (!t) return Error{t.error()};
    Result<RasterImage> image = allocate_image(*t, transparent);
    if (!image) return image;
    const RenderCopy copy = render_copy(*split, t->scale, t->width, t->height);
    // A glyph lands on whole pixels, up to half a pixel off, and its
    // anti-aliasing reaches one pixel further.
    const double room = 1.0 + 2.0 / t->scale;
    const RenderPlan plan = plan_render(copy.units, room);

    const std::size_t bands = band_count(image->height, parts);
    std::vector<std::uint32_t> edges(bands + 1);
    for (std::size_t b = 0; b <= bands; ++b)
        edges[b] = static_cast<std::uint32_t>(std::uint64_t{image->height} * b / bands);
    // Each unit and item goes to the bands its rows reach; a unit of unknown
    // reach to all.
    std::vector<std::vector<StepPart>> work(bands, std::vector<StepPart>(plan.steps.size()));
    const auto bands_of = [&](double top_units, double bottom_units) -> std::optional<std::pair<std::size_t, std::size_t>> {
        if (bands == 1) return std::pair<std::size_t, std::size_t>{0, 0};
        const double top = top_units * t->scale, bottom = bottom_units * t->scale;
        if (!(bottom >= 0.0) || !(top < image->height)) return std::nullopt;
        const auto band_of = [&](double y) {
            const auto it = std::upper_bound(edges.begin(), edges.end(), std::clamp(y, 0.0, double(image->height - 1)));
            return static_cast<std::size_t>(it - edges.begin()) - 1;
        };
        return std::pair{band_of(top), band_of(bottom)};
    };
    for (std::size_t s = 0; s < plan.steps.size(); ++s) {
        for (std::string_view unit : plan.steps[s].units) {
            std::pair<std::size_t, std::size_t> reach{0, bands - 1};
            if (const std::optional<UnitRows> rows = unit_rows(unit)) {
                const auto r = bands_of(rows->top, rows->bottom);
                if (!r) continue;
                reach = *r;
            }
            for (std::size_t b = reach.first; b <= reach.second; ++b) work[b][s].units.push_back(unit);
        }
        for (const DirectItem* item : plan.steps[s].items) {
            const auto r = bands_of(item->box.y0 - room, item->box.y1 + room);
            if (!r) continue;
            for (std::size_t b = r->first; b <= r->second; ++b) work[b][s].items.push_back(item);
        }
    }
    std::vector<std::optional<std::string>> errors(bands);
    run_render_parts(bands, [&](std::size_t b) {
        try {
            const Result<void> r = draw_rows(*image, edges[b], edges[b + 1], transparent, t->scale, [&](cairo_t* cr) {
                return draw_steps(cr, copy, plan, work[b], w, hgt, DrawTarget::Pixels);
            });
            if (!r) errors[b] = r.error();
        } catch (const std::bad_alloc&) {
            errors[b] = IMAGE_TOO_LARGE;
        }
    });
    for (const std::optional<std::string>& e : errors)
        if (e) return *e == IMAGE_TOO_LARGE ? Error{*e} : part_error(svg, *e);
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

bool fits_pdf_page(double w, double h) { return w <= MAX_PDF_SIDE && h <= MAX_PDF_SIDE; }

// The text must reach the page as text, which the renderer does only when
// it draws onto the page itself: the PDF is drawn in one piece, on this
// thread; only the shadow pictures are made on all threads.
Result<std::string> pdf_on_this_thread(std::string_view svg) {
    const std::optional<SvgUnits> split = split_svg_units(svg);
    double w = 0.0, h = 0.0;
    std::optional<RenderCopy> copy;
    std::optional<RenderPlan> plan;
    Handle whole;
    if (split) {
        RenderCopy header;
        header.root = split->root;
        Result<std::pair<double, double>> size = copy_size(header);
        if (!size) return part_error(svg, size.error());
        w = size->first;
        h = size->second;
        if (!fits_pdf_page(w, h)) return Error{drawing_too_large_text()};
        copy.emplace(render_copy(*split, PDF_SHADOW_SCALE, w * PDF_SHADOW_SCALE, h * PDF_SHADOW_SCALE));
        // Nothing on a page is rounded to pixels: the room is for safety only.
        plan.emplace(plan_render(copy->units, 1.0));
    } else {
        if (Result<void> r = parse(svg, whole); !r) return Error{r.error()};
        std::tie(w, h) = svg_size(whole.handle);
        if (!fits_pdf_page(w, h)) return Error{drawing_too_large_text()};
    }
    std::string pdf;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append_to_string, &pdf, w, h);
    // Anything the page cannot hold as vectors gets 1.5 times its resolution.
    cairo_surface_set_fallback_resolution(surface, 108.0, 108.0);
    cairo_t* cr = cairo_create(surface);
    Result<void> drawn;
    if (plan) {
        std::vector<StepPart> parts(plan->steps.size());
        for (std::size_t s = 0; s < plan->steps.size(); ++s) {
            parts[s].units = plan->steps[s].units;
            parts[s].items = plan->steps[s].items;
        }
        drawn = draw_steps(cr, *copy, *plan, parts, w, h, DrawTarget::Page);
    } else {
        drawn = render(whole.handle, cr, w, h);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (!drawn) return split ? part_error(svg, drawn.error()) : Error{drawn.error()};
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

Result<RasterImage> render_svg_raster(std::string_view svg, float scale, bool transparent, std::size_t parts) {
    return on_export_thread_result<RasterImage>(
        [&] { return raster_on_this_thread(svg, scale, transparent, parts); });
}

Result<std::string> render_svg_pdf(std::string_view svg) {
    return on_export_thread_result<std::string>([&] { return pdf_on_this_thread(svg); });
}

Result<RasterImage> render_raster(const Doc& doc, std::optional<std::span<const Id>> selection,
                                  const RasterOptions& options) {
    const Result<SvgImage> svg = exportable_svg(doc, selection, !options.transparent, options.margin);
    if (!svg) return Error{svg.error()};
    return render_svg_raster(svg->svg, options.scale, options.transparent);
}

}  // namespace corv
