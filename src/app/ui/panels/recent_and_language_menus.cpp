/*
 * Draws the recent-files and language submenus and carries out a language choice. Both menus work
 * from copies taken before drawing, because a click can change the settings they list. A choice
 * updates the active language, then the stored setting, then the template gallery.
 */
#include "app/ui/panels/recent_and_language_menus.h"

#include <imgui.h>

#include <string>
#include <vector>

#include "app/file_commands.h"
#include "app/ui/panels/control_log.h"
#include "app/ui/panels/menu_items.h"
#include "app/ui/panels/panel_widgets.h"
#include "model/ui_lang.h"
#include "platform/ui_language.h"
#include "templates/template_gallery.h"

namespace corv {

void recent_menu(AppState& app) {
    // A copy: opening a file reorders the list while the rest is still drawn.
    const std::vector<std::filesystem::path> recent = app.settings.recent;
    for (std::size_t i = 0; i < recent.size(); ++i) {
        // Numbered by position, since files in different folders can share a name: the first entry
        // is menu.recent.0.
        const std::string name = "menu.recent." + decimal_text(i);
        const std::string hover = path_text(recent[i]);
        if (menu_command(name.c_str(), 0, file_name_text(recent[i]), hover))
            request_file_command(app, FileCommand{file_command::Open{recent[i]}});
    }
}

std::uint8_t system_ui_lang() { return system_language_is_german() ? 0 : 1; }

void choose_language(AppState& app, std::optional<Lang> lang) {
    // The active language is a concrete byte, while the setting keeps the empty optional for the
    // system choice. The gallery comes last so that it is built with the new language in place.
    UI_LANG.store(lang ? (*lang == Lang::En ? 1 : 0) : system_ui_lang());
    app.settings.lang = lang;
    build_template_gallery(app);
}

void language_menu(AppState& app) {
    const std::optional<Lang> current = app.settings.lang;
    struct Entry {
        const char* name;
        const char* text;
        std::optional<Lang> lang;
    };
    for (const Entry& e : {Entry{"menu.language.system", tr("Wie Windows", "Same as Windows"), std::nullopt},
                           Entry{"menu.language.de", "Deutsch", Lang::De},
                           Entry{"menu.language.en", "English", Lang::En}}) {
        // Two empty optionals compare equal, so the system entry is marked when no language is
        // stored.
        const bool selected = current == e.lang;
        // The text is copied: a click switches the language the pointers name.
        const std::string text = e.text;
        const bool clicked = ImGui::Selectable(text.c_str(), selected);
        log_control(e.name, text, "", true, selected);
        if (clicked) choose_language(app, e.lang);
    }
}

}  // namespace corv
