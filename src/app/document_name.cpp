#include "app/document_name.h"

#include "model/ui_lang.h"
#include "model/utf8.h"

namespace corv {

std::string document_name(const AppState& app) {
    // A demo sample has a display name but no path to save to.
    const std::optional<std::filesystem::path>& named = app.path ? app.path : app.display_name;
    if (named && named->has_filename()) {
        // std::filesystem's stem rule: ".corv" stays whole, "Q1.report.corv" gives "Q1.report".
        return lossy_utf8(named->stem().native());
    }
    return tr("Unbenannt", "Untitled");
}

}  // namespace corv
