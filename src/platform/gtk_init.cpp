/*
 * Starts GTK in a static initializer, so even a failure is remembered and not retried.
 */
#include "platform/gtk_init.h"

#include <gtk/gtk.h>

namespace corv {

bool ensure_gtk() {
    static const bool ready = [] {
        // Both settings must precede gtk_init_check to take effect.
        gdk_set_allowed_backends("x11");
        gtk_disable_setlocale();
        return gtk_init_check(nullptr, nullptr) != FALSE;
    }();
    return ready;
}

}  // namespace corv
