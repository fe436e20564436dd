/*
 * Renders first and writes only on success, so a failed render leaves the clipboard as it was.
 */
#include "platform/clipboard_image.h"

#include <utility>

namespace corv {

Result<void> copy_image_to_clipboard(SystemClipboard& clipboard, const Doc& doc,
                                     std::optional<std::span<const Id>> ids, float scale) {
    Result<std::vector<std::uint8_t>> png = render_clipboard_png(doc, ids, scale);
    if (!png) return Error{png.error()};
    // The offer carries no text, only the picture.
    return clipboard.write(ClipboardOffer{std::nullopt, std::move(png).value()});
}

}  // namespace corv
