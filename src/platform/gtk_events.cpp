#include "platform/gtk_events.h"

#include <poll.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace corv {

namespace {

struct Watch {
    std::mutex mutex;
    std::condition_variable pumped_cv;
    std::function<void()> wake;
    bool pumped = true;
    bool started = false;
};

// Never destroyed: the thread blocks in it until the process ends.
Watch& watch() {
    static Watch* w = new Watch;
    return *w;
}

// Waits for input, wakes the GUI thread, then waits for its pump before
// looking again, so unread input does not wake it over and over.
void watch_connection(int fd) {
    Watch& w = watch();
    for (;;) {
        {
            std::unique_lock lock(w.mutex);
            w.pumped_cv.wait(lock, [&] { return w.pumped; });
            w.pumped = false;
        }
        pollfd p{fd, POLLIN, 0};
        int r = 0;
        do {
            r = ::poll(&p, 1, -1);
        } while (r < 0 && errno == EINTR);
        if (r < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
        w.wake();
    }
}

int connection_fd() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return -1;
    return ConnectionNumber(gdk_x11_display_get_xdisplay(display));
}

}  // namespace

void wake_on_gtk_events(std::function<void()> wake) {
    const std::lock_guard lock(watch().mutex);
    watch().wake = std::move(wake);
}

void pump_gtk_events() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    Watch& w = watch();
    const std::lock_guard lock(w.mutex);
    if (!w.wake) return;
    if (!w.started) {
        const int fd = connection_fd();
        if (fd < 0) return;
        w.started = true;
        std::thread(watch_connection, fd).detach();
    }
    w.pumped = true;
    w.pumped_cv.notify_one();
}

}  // namespace corv
