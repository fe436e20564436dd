/*
 * Hands tr a German and an English name for each listed kind and returns what it picks.
 */
#include "model/kind_names.h"

#include "model/ui_lang.h"

namespace corv {

const char* kind_display_name(DiagramKind kind) {
    switch (kind) {
        case DiagramKind::Free: return tr("Freies Diagramm", "Free diagram");
        case DiagramKind::Flow: return tr("Flussdiagramm", "Flowchart");
        case DiagramKind::Org: return tr("Organigramm", "Org chart");
        case DiagramKind::Timeline: return tr("Zeitachse", "Timeline");
        case DiagramKind::Mind: return tr("Mindmap", "Mind map");
        case DiagramKind::Block: return tr("Blockdiagramm", "Block diagram");
    }
    // The switch has no default, so a value outside the listed kinds ends here.
    return "";
}

}  // namespace corv
