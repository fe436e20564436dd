/*
 * Produces a file's bytes in memory first and hands them to write_file_atomic only when that
 * succeeded, so a failed render or encoding never touches the target path. SVG, PDF and draw.io
 * each have their own route in export_bytes; the remaining formats are rendered to pixels and pass
 * through encode_raster, which save_raster also uses for a ready image.
 */
#include "export/export_file.h"

#include "export/exchange_xml.h"
#include "export/export_format.h"
#include "export/export_limits.h"
#include "export/image_encoders.h"
#include "export/svg_writer.h"
#include "platform/atomic_file.h"

namespace corv {

Result<std::string> encode_raster(const RasterImage& image, Format format) {
    switch (format) {
        case Format::Png: return encode_png(image);
        case Format::Webp: return encode_webp(image);
        case Format::Tiff: return encode_tiff(image);
        // BMP and JPEG get the image flattened on white first; the three formats above receive it
        // with its alpha.
        case Format::Bmp: return encode_bmp(flatten_on_white(image));
        case Format::Jpg: return encode_jpeg(flatten_on_white(image), JPEG_QUALITY);
        default: return Error{"not a raster format"};
    }
}

Result<void> save_raster(const RasterImage& image, Format format, const std::filesystem::path& path) {
    Result<std::string> bytes = encode_raster(image, format);
    if (!bytes) return Error{bytes.error()};
    return write_file_atomic(path, *bytes);
}

Result<std::string> export_bytes(Format format, const Doc& doc, std::optional<std::span<const Id>> selection,
                                 const RasterOptions& options) {
    switch (format) {
        case Format::Svg: {
            Result<SvgImage> svg = exportable_svg(doc, selection, !options.transparent, options.margin);
            if (!svg) return Error{svg.error()};
            return std::move(svg->svg);
        }
        case Format::Pdf: {
            // The third argument is fixed at true here, so a PDF ignores options.transparent,
            // which the SVG case honours.
            Result<SvgImage> svg = exportable_svg(doc, selection, true, options.margin);
            if (!svg) return Error{svg.error()};
            return render_svg_pdf(svg->svg);
        }
        case Format::Drawio: {
            // None of the raster options, margin and scale included, affect this format. A number
            // that is not finite ends the export with an error.
            std::optional<std::string> xml = write_finite_exchange_xml(doc, selection);
            if (!xml) return Error{drawing_too_large_text()};
            return std::move(*xml);
        }
        // Leads on to the raster path. A new format that is not raster needs its own case above,
        // or it would be rendered in full and then refused by encode_raster.
        default: break;
    }
    Result<RasterImage> image = render_raster(doc, selection, options);
    if (!image) return Error{image.error()};
    return encode_raster(*image, format);
}

Result<void> export_to_file(const std::filesystem::path& path, Format format, const Doc& doc,
                            std::optional<std::span<const Id>> selection, const RasterOptions& options) {
    Result<std::string> bytes = export_bytes(format, doc, selection, options);
    if (!bytes) return Error{bytes.error()};
    return write_file_atomic(path, *bytes);
}

}  // namespace corv
