#include "app/document_name.h"

#include "model/ui_lang.h"
#include "model/utf8.h"

namespace corv {

namespace {

// Invalid UTF-8 sequences become U+FFFD.
std::string lossy_text(std::string_view bytes) {
    std::string out;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const Utf8Char c = decode_utf8(bytes, pos);
        if (c.value == REPLACEMENT_CHARACTER) {
            out += "\xEF\xBF\xBD";
        } else {
            out.append(bytes.substr(pos, c.size));
        }
        pos += c.size;
    }
    return out;
}

}  // namespace

std::string document_name(const AppState& app) {
    if (app.path && app.path->has_filename()) {
        // std::filesystem's stem rule: ".corv" stays whole, "Q1.report.corv" gives "Q1.report".
        return lossy_text(app.path->stem().native());
    }
    return tr("Unbenannt", "Untitled");
}

}  // namespace corv
