/*
 * Renders the document or the chosen nodes to a raster image and encodes that as PNG, stopping at
 * the first step that fails and handing on its error. The second function forwards to the first,
 * so both give the same picture.
 */
#include "export/clipboard_png.h"
#include "platform/clipboard_image.h"

#include "export/export_format.h"
#include "export/image_encoders.h"
#include "export/svg_render.h"

namespace corv {

Result<std::vector<std::uint8_t>> export_clipboard_png(const Doc& doc, std::optional<std::span<const Id>> ids,
                                                       float scale) {
    Result<RasterImage> image = render_raster(doc, ids, RasterOptions{scale, COPY_MARGIN, false});
    if (!image) return Error{image.error()};
    Result<std::string> png = encode_png(*image);
    if (!png) return Error{png.error()};
    // The encoder delivers binary data in a string; copying by range keeps zero bytes.
    return std::vector<std::uint8_t>(png->begin(), png->end());
}

}  // namespace corv

namespace corv {

// The clipboard's picture comes from the export's renderer.
Result<std::vector<std::uint8_t>> render_clipboard_png(const Doc& doc, std::optional<std::span<const Id>> ids,
                                                       float scale) {
    return export_clipboard_png(doc, ids, scale);
}

}  // namespace corv
