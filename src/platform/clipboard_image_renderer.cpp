#include "platform/clipboard_image.h"

#include "model/ui_lang.h"

namespace corv {

// Until the export's renderer exists, copying as an image says so.
Result<std::vector<std::uint8_t>> render_clipboard_png(const Doc&, std::optional<std::span<const Id>>, float) {
    return Error{tr("Das Kopieren als Bild ist noch nicht verfügbar.", "Copying as an image is not available yet.")};
}

}  // namespace corv
