/*
 * Builds the context menu as a list of commands, draws it into a popup the caller has already
 * opened, and runs the command of the row clicked. The list is derived afresh from the current
 * selection at every draw, so its rows follow what is selected: a connector, one element, several,
 * or nothing. Commands go through one switch that hands over to the editing operations; reversing
 * a connector is done here, as a swap recorded against a copy of the document.
 */
#include "app/ui/canvas/canvas_context_menu.h"

#include <imgui.h>

#include <string>
#include <utility>

#include "app/add_elements.h"
#include "app/clipboard_commands.h"
#include "app/delete_elements.h"
#include "app/property_change.h"
#include "app/selection_ops.h"
#include "app/text_edit_ops.h"
#include "app/ui/ui_colors.h"
#include "app/ui/widgets.h"
#include "model/doc_ops.h"
#include "model/ui_lang.h"

namespace corv {

namespace {

MenuItem item(MenuCommand c, char32_t icon, const char* de, const char* en) { return {c, icon, tr(de, en)}; }

// A default MenuItem carries the Separator command, so an empty one is a separator.
MenuItem separator() { return {}; }

}  // namespace

std::vector<MenuItem> context_menu_items(const AppState& app) {
    using C = MenuCommand;
    // A selected connector takes precedence: its items are returned even if elements are selected
    // too.
    if (app.selected_edge) {
        return {item(C::EditLabel, 0xE70F, "Beschriftung bearbeiten", "Edit label"),
                item(C::ReverseEdge, 0xE8AB, "Richtung umkehren", "Reverse direction"), separator(),
                item(C::Delete, 0xE74D, "Löschen   (Entf)", "Delete   (Del)")};
    }
    if (!app.selection.empty()) {
        std::vector<MenuItem> items;
        // Editing text and adding a sibling or child start from one element; with two or more
        // selected the list begins at Copy.
        if (app.selection.size() == 1) {
            items = {item(C::EditText, 0xE70F, "Text bearbeiten   (F2)", "Edit text   (F2)"),
                     item(C::AddSibling, 0xE710, "Gleichrangiges Element   (Enter)", "Same-level element   (Enter)"),
                     item(C::AddChild, 0xE8DE, "Untergeordnetes Element   (Tab)", "Child element   (Tab)"),
                     separator()};
        }
        // The entries of a braced list are const, so the loop takes a copy, which can then be
        // moved into the vector.
        for (MenuItem m : {item(C::Copy, 0xE8C8, "Kopieren   (Strg+C)", "Copy   (Ctrl+C)"),
                           item(C::Duplicate, 0xF413, "Duplizieren   (Strg+D)", "Duplicate   (Ctrl+D)"),
                           item(C::BringToFront, 0xE746, "Nach vorne", "Bring to front"),
                           item(C::SendToBack, 0xE747, "Nach hinten", "Send to back"), separator(),
                           item(C::Delete, 0xE74D, "Löschen   (Entf)", "Delete   (Del)")})
            items.push_back(std::move(m));
        return items;
    }
    return {item(C::Paste, 0xE77F, "Einfügen   (Strg+V)", "Paste   (Ctrl+V)"),
            item(C::SelectAll, 0xE8B3, "Alles auswählen   (Strg+A)", "Select all   (Ctrl+A)"),
            item(C::AutoLayout, 0xE8A9, "Automatisch anordnen   (Strg+L)", "Auto layout   (Ctrl+L)"),
            item(C::CopyImage, 0xE8C8, "Diagramm als Bild kopieren", "Copy diagram as image")};
}

void reverse_selected_edge(AppState& app, bool button_held) {
    if (!app.selected_edge) return;
    Doc before = app.doc;
    // Written after the copy: the copy keeps the connector as it was.
    Edge* e = find_edge(app.doc, *app.selected_edge);
    // A selected id that the document does not hold ends here, with nothing recorded.
    if (!e) return;
    std::swap(e->from, e->to);
    record_change(app, std::move(before), button_held);
}

void run_menu_command(AppState& app, MenuCommand command) {
    // The id to edit when exactly one element is selected; with none or several, EditText does
    // nothing.
    const auto only = [&]() -> std::optional<Id> {
        if (app.selection.size() != 1) return std::nullopt;
        return app.selection.front();
    };
    switch (command) {
        case MenuCommand::EditLabel:
            if (app.selected_edge) start_text_edit(app, EditTarget::Edge, *app.selected_edge, std::nullopt);
            break;
        case MenuCommand::ReverseEdge: reverse_selected_edge(app, pointer_button_held()); break;
        case MenuCommand::EditText:
            if (const auto id = only()) start_text_edit(app, EditTarget::Node, *id, std::nullopt);
            break;
        case MenuCommand::AddSibling: add_elements(app, false, 1); break;
        case MenuCommand::AddChild: add_elements(app, true, 1); break;
        case MenuCommand::Copy:
        case MenuCommand::CopyImage: copy_selection(app); break;
        case MenuCommand::Duplicate: duplicate_selection(app); break;
        case MenuCommand::BringToFront: restack_selection(app, true); break;
        case MenuCommand::SendToBack: restack_selection(app, false); break;
        case MenuCommand::Delete: delete_selection(app); break;
        case MenuCommand::Paste: paste_internal(app); break;
        case MenuCommand::SelectAll: select_all(app); break;
        case MenuCommand::AutoLayout: auto_layout_now(app); break;
        case MenuCommand::Separator: break;
    }
}

bool canvas_context_menu(AppState& app) {
    // The popup's minimum width includes its padding, so the buttons get what is left: with a
    // padding of 8 on each side, 230 - 16 = 214.
    const float width = CONTEXT_MENU_MIN_WIDTH - 2.0f * ImGui::GetStyle().WindowPadding.x;
    int index = 0;
    for (const MenuItem& m : context_menu_items(app)) {
        ++index;
        if (m.command == MenuCommand::Separator) {
            ImGui::Separator();
            continue;
        }
        const ButtonDesc desc{icon_text(m.icon, m.label, TEXT_DARK), std::nullopt, ImVec2(width, 0.0f)};
        // Every button here has the label "##item"; the row number pushed first keeps their
        // toolkit ids apart.
        ImGui::PushID(index);
        const bool clicked = add_button("##item", desc).clicked;
        ImGui::PopID();
        if (clicked) {
            ImGui::CloseCurrentPopup();
            run_menu_command(app, m.command);
            // True means a command was run, not that the document changed: Copy reports it too.
            return true;
        }
    }
    return false;
}

}  // namespace corv
