#include "platform/stale_wm_check.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>

namespace corv {

namespace {

// Asking about a window that no longer exists is an X error; it only means
// "stale" here, so it must not end the program.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// The window the property on `window` names, if it holds exactly one.
std::optional<Window> supporting_window(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data);
    std::optional<Window> named;
    if (status == Success && type == XA_WINDOW && format == 32 && count == 1 && data)
        named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return named;
}

}  // namespace

bool clear_stale_wm_check(const std::string& display_name) {
    Display* display = XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str());
    if (!display) return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    bool cleared = false;
    if (check != None) {
        const Window root = DefaultRootWindow(display);
        if (const std::optional<Window> wm = supporting_window(display, root, check)) {
            XErrorHandler previous = XSetErrorHandler(ignore_x_error);
            const std::optional<Window> itself = supporting_window(display, *wm, check);
            XSync(display, False);  // the error of a vanished window arrives before the handler goes back
            XSetErrorHandler(previous);
            if (itself != wm) {
                XDeleteProperty(display, root, check);
                XSync(display, False);
                cleared = true;
            }
        }
    }
    XCloseDisplay(display);
    return cleared;
}

}  // namespace corv
