#include "platform/gtk_init.h"

#include <gtk/gtk.h>

#include "platform/session_bus.h"

namespace corv {

bool ensure_gtk() {
    static const bool ready = [] {
        // Without a session bus the file chooser's settings cannot be stored,
        // and every attempt prints a warning on the terminal: keep them in
        // memory instead (a backend the user chose stays).
        if (!session_bus_reachable(session_bus_places())) g_setenv("GSETTINGS_BACKEND", "memory", FALSE);
        gdk_set_allowed_backends("x11");
        gtk_disable_setlocale();
        return gtk_init_check(nullptr, nullptr) != FALSE;
    }();
    return ready;
}

}  // namespace corv
