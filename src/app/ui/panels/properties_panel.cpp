#include "app/ui/panels/properties_panel.h"

#include "app/ui/panels/commit_panel_edit.h"
#include "app/ui/panels/connection_editor.h"
#include "app/ui/panels/diagram_settings.h"
#include "app/ui/panels/node_editor.h"
#include "app/ui/panels/panel_selection.h"

namespace corv {

void properties_panel(AppState& app) {
    end_drag_edit_when_released(app);
    // A selection that names nothing in the document shows nothing rather
    // than the settings of the diagram.
    if (app.selected_edge) {
        connection_editor(app, *app.selected_edge);
        return;
    }
    if (!app.selection.empty()) {
        if (const std::optional<std::size_t> first = first_selected_node(app.doc, app.selection))
            node_editor(app, *first);
        return;
    }
    diagram_settings(app);
}

}  // namespace corv
