#pragma once
// Copying a drawing to the clipboard as a picture for other programs.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/result.h"
#include "model/types.h"
#include "platform/clipboard.h"

namespace corv {

// The document, or only the listed elements and the connectors between
// them, as PNG bytes at `scale` with a margin of 12 units on white. The
// export's renderer provides it.
Result<std::vector<std::uint8_t>> render_clipboard_png(const Doc& doc, std::optional<std::span<const Id>> ids,
                                                       float scale);

// Renders as above and puts the picture on `clipboard`; the error text is the
// renderer's or the clipboard's own.
Result<void> copy_image_to_clipboard(SystemClipboard& clipboard, const Doc& doc,
                                     std::optional<std::span<const Id>> ids, float scale);

}  // namespace corv
