#pragma once
// The contents of the new-diagram dialog: the kind list, the options of the
// kind, the live preview and the buttons. The host rebuilds the preview and
// carries out Create and Cancel.

#include "app/ui/dialogs/dialog_keys.h"
#include "model/types.h"
#include "templates/template_request.h"

namespace corv {

inline constexpr float NEW_DIAGRAM_WIDTH = 940.0f;

// The kind's name and description in the interface language.
const char* kind_name(DiagramKind kind);
const char* kind_description(DiagramKind kind);

// The request after a click on the kind row `kind`: the kind's defaults with
// the theme chosen before, except that a mind map takes its own theme and a
// mind map's theme is not carried over. The current kind changes nothing.
TemplateRequest request_for_kind(const TemplateRequest& current, DiagramKind kind);

// The Normal nodes of the preview: the element count the dialog shows.
std::size_t element_count(const Doc& preview);

void new_diagram_window(TemplateRequest& request, const Doc& preview, const DialogKeys& keys, bool& create,
                        bool& cancel);

}  // namespace corv
