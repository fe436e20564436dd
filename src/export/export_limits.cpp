#include "export/export_limits.h"

#include "model/ui_lang.h"

namespace corv {

std::string drawing_too_large_text() {
    return tr("die Zeichnung ist zu groß für den Export", "the drawing is too large to export");
}

bool svg_numbers_finite(std::string_view svg) {
    // std::to_chars writes the values that are not finite as inf and nan;
    // no name the writer puts into a tag holds either.
    for (std::size_t at = svg.find('<'); at != std::string_view::npos; at = svg.find('<', at + 1)) {
        const std::string_view tag = svg.substr(at, svg.find('>', at) - at);
        if (tag.find("inf") != std::string_view::npos || tag.find("nan") != std::string_view::npos) return false;
    }
    return true;
}

Result<SvgImage> exportable_svg(const Doc& doc, std::optional<std::span<const Id>> selection, bool opaque,
                                float margin) {
    SvgImage svg = diagram_to_svg(doc, selection, opaque, margin);
    if (!svg_numbers_finite(svg.svg)) return Error{drawing_too_large_text()};
    return svg;
}

}  // namespace corv
