/*
 * Builds the default samples into a local list first and moves it into AppState only when it is
 * complete, so an exception while building one leaves the previews already there untouched.
 */
#include "templates/template_gallery.h"

#include <array>

#include "app/app_state.h"
#include "templates/template.h"

namespace corv {

namespace {

constexpr std::array<DiagramKind, 5> GALLERY_KINDS = {DiagramKind::Flow, DiagramKind::Org, DiagramKind::Timeline,
                                                      DiagramKind::Mind, DiagramKind::Block};

}  // namespace

void build_template_gallery(AppState& app) {
    std::vector<TemplateEntry> entries;
    entries.reserve(GALLERY_KINDS.size());
    for (const DiagramKind kind : GALLERY_KINDS) {
        entries.push_back(TemplateEntry{kind, build_template(template_defaults(kind))});
    }
    app.template_previews = std::move(entries);
}

}  // namespace corv
