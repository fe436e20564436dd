/*
 * Bakes one process-wide font atlas, normally on a worker thread, which finishing joins before
 * handing the atlas out.
 */
#include "app/ui/ui_font_prebuild.h"

#include <thread>

#include "app/ui/ui_fonts.h"

namespace corv {

namespace {

struct Prebuild {
    ImFontAtlas atlas;
    // Must be joined before exit: destroying a joinable std::thread terminates the program.
    std::thread thread;
    bool started = false;
};

Prebuild& prebuild() {
    static Prebuild p;
    return p;
}

}  // namespace

void start_ui_font_prebuild(float pixels_per_point) {
    Prebuild& p = prebuild();
    if (p.started) return;
    p.started = true;
    try {
        p.thread = std::thread([&p, pixels_per_point] { build_ui_font_atlas(p.atlas, pixels_per_point); });
    } catch (const std::system_error&) {
        // No thread: the build runs here instead.
        build_ui_font_atlas(p.atlas, pixels_per_point);
    }
}

ImFontAtlas* finish_ui_font_prebuild() {
    Prebuild& p = prebuild();
    if (!p.started) return nullptr;
    // Not joinable after the fallback build or an earlier call, where join would throw.
    if (p.thread.joinable()) p.thread.join();
    return &p.atlas;
}

}  // namespace corv
