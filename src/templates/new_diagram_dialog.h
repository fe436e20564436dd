#pragma once
// The open new-diagram dialog and the start page's sample entries.

#include "model/types.h"
#include "templates/template_request.h"

namespace corv {

struct NewDiagramDialog {
    Doc preview;  // built from `request` as it stood at the start of the frame
    TemplateRequest request;
};

// One start-page sample.
struct TemplateEntry {
    DiagramKind kind = DiagramKind::Free;
    Doc doc;
};

}  // namespace corv
