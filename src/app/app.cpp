#include "app/app.h"

#include "app/caret_blink.h"
#include "app/frame_logic.h"
#include "app/frame_ui.h"
#include "app/input_hook.h"
#include "app/ui/canvas/canvas_picture.h"
#include "app/ui/canvas/frame_text_input.h"
#include "app/ui/glyph_cache.h"
#include "app/ui/ui_fonts.h"
#include "platform/clipboard.h"

namespace corv {

App::~App() {
    diagram_glyphs().set_texture_hooks({});
    set_canvas_pictures({});
}

void App::input_hook(RawInput& input) {
    corv::input_hook(*state_, input);
    record_frame_text(input);
}

void App::frame_logic(FrameContext& frame) { corv::frame_logic(*state_, frame); }

void App::frame_ui(FrameContext& frame) {
    corv::frame_ui(*state_);
    request_caret_blink_frame(frame);
    // Glyphs the canvas rasterized this frame reach their textures before rendering.
    diagram_glyphs().upload();
    render_canvas_picture();
}

bool App::pump_events() {
    pump_system_clipboard();
    return false;
}

// Glyphs are baked at the frame's pixels per point; a new scale rebuilds them.
bool App::prepare_fonts(float pixels_per_point) {
    return refresh_ui_fonts(*ImGui::GetIO().Fonts, pixels_per_point);
}

}  // namespace corv
