#pragma once
// The application object the window shell drives once per frame.

#include <memory>

#include "app/app_state.h"
#include "platform/window_shell.h"

namespace corv {

class App final : public AppObject {
public:
    explicit App(std::unique_ptr<AppState> state) : state_(std::move(state)) {}
    // Frees the canvas glyph textures while the rendering context still exists.
    ~App() override;

    void input_hook(RawInput& input) override;
    void frame_logic(FrameContext& frame) override;
    void frame_ui(FrameContext& frame) override;
    bool prepare_fonts(float pixels_per_point) override;
    // Answers other programs' clipboard requests while no frame is drawn.
    bool pump_events() override;

    AppState& state() { return *state_; }

private:
    std::unique_ptr<AppState> state_;
};

}  // namespace corv
