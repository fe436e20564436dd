#pragma once
// The picture a copy puts on the clipboard: the document, or only the given
// nodes and the connectors between them, on white with a 12-unit margin.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/result.h"
#include "model/types.h"

namespace corv {

// PNG bytes, encoded once, for the clipboard to offer as image/png; the error
// is the renderer's or the encoder's text.
Result<std::vector<std::uint8_t>> export_clipboard_png(const Doc& doc, std::optional<std::span<const Id>> ids,
                                                       float scale);

}  // namespace corv
