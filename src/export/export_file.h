#pragma once
// Writing the diagram to a file in one of the export formats. Files go
// through a temporary file and a rename: a failed export leaves an older
// file as it was, and success means every byte reached the file.

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "app/settings.h"
#include "export/raster_image.h"
#include "export/svg_render.h"
#include "model/result.h"
#include "model/types.h"

namespace corv {

// The file's bytes in `format`, without writing them.
Result<std::string> export_bytes(Format format, const Doc& doc, std::optional<std::span<const Id>> selection,
                                 const RasterOptions& options);

Result<void> export_to_file(const std::filesystem::path& path, Format format, const Doc& doc,
                            std::optional<std::span<const Id>> selection, const RasterOptions& options);

// An RGBA image in a raster format's encoding.
Result<std::string> encode_raster(const RasterImage& image, Format format);
Result<void> save_raster(const RasterImage& image, Format format, const std::filesystem::path& path);

}  // namespace corv
