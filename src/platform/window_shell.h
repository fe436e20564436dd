#pragma once
// The window shell: one GLFW window with an OpenGL 3 context and Dear ImGui,
// driving an application object once per frame. Everything the application
// sees is in points; the shell turns pixels into points with the window's
// pixels per point (content scale times the application's zoom factor).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "platform/offscreen_pictures.h"
#include "platform/raw_input.h"
#include "platform/rgba_image.h"

namespace corv {

struct WindowOptions {
    std::string app_name;  // also the X11 class and instance name
    std::string title;
    std::string app_id;
    float inner_width = 800.0f;  // points
    float inner_height = 600.0f;
    float min_width = 0.0f;
    float min_height = 0.0f;
    bool drag_and_drop = false;
    std::optional<RgbaImage> icon;
    // Called with the pixels per point the window will have, before the
    // window is created: work that needs no window can start then.
    std::function<void(float)> before_window;
    // The font atlas the toolkit is to share, asked for right before the
    // toolkit context is created; none: the context makes its own.
    std::function<ImFontAtlas*()> shared_font_atlas;
};

// What the shell tells the application about a frame.
struct FrameInput {
    bool close_requested = false;  // the user asked to close the window
    std::vector<std::filesystem::path> dropped_files;
    float native_pixels_per_point = 1.0f;  // what the window system gives the monitor
    float zoom_factor = 1.0f;              // the application's own scale on top
};

// What the application asks of the shell in a frame.
struct FrameRequests {
    bool cancel_close = false;
    bool close_window = false;  // after this frame
    std::optional<std::string> title;
    std::optional<float> zoom_factor;
    // The next frame, this many seconds after this one (0: without waiting).
    std::optional<double> repaint_after;
};

class FrameContext {
public:
    explicit FrameContext(FrameInput input) : input_(std::move(input)) {}

    bool close_requested() const { return input_.close_requested; }
    const std::vector<std::filesystem::path>& dropped_files() const { return input_.dropped_files; }
    float native_pixels_per_point() const { return input_.native_pixels_per_point; }
    float zoom_factor() const { return input_.zoom_factor; }

    void cancel_close() { requests_.cancel_close = true; }
    void close_window() { requests_.close_window = true; }
    void set_title(const std::string& title) { requests_.title = title; }
    void set_zoom_factor(float zoom) { requests_.zoom_factor = zoom; }
    // Frames follow input and window events; a change or an animation that
    // needs a frame of its own asks here. A request holds for the next frame
    // only: a frame that still needs a later one asks again.
    void request_repaint() { request_repaint_after(0.0); }
    void request_repaint_after(double seconds) {
        if (!requests_.repaint_after || seconds < *requests_.repaint_after) requests_.repaint_after = seconds;
    }

    const FrameRequests& requests() const { return requests_; }

private:
    FrameInput input_;
    FrameRequests requests_;
};

// The application object; the shell calls, per frame: input_hook,
// frame_logic, frame_ui.
class AppObject {
public:
    virtual ~AppObject() = default;
    // The frame's raw input before the toolkit gets it; may remove events.
    virtual void input_hook(RawInput&) {}
    virtual void frame_logic(FrameContext&) {}
    virtual void frame_ui(FrameContext&) = 0;
    // Called before each frame with the frame's pixels per point; true when
    // the font atlas was rebuilt and its texture must be uploaded again.
    virtual bool prepare_fonts(float /*pixels_per_point*/) { return false; }
    // Event sources of the application's own (the toolkit behind dialogs and
    // the clipboard) do their pending work here: before every frame and after
    // every wake of the shell. True when that work needs a frame. A source
    // whose events arrive while the shell sleeps wakes it with
    // CreationContext::wake.
    virtual bool pump_events() { return false; }
};

using TextureLoader = std::function<std::optional<ImTextureID>(const RgbaImage&)>;

// Textures whose pixels change while the program runs (the canvas glyphs).
struct DynamicTextures {
    std::function<ImTextureID(int width, int height)> create;
    // Replaces the pixels: width × height × 4 bytes of RGBA, rows top down.
    std::function<void(ImTextureID, int width, int height, const std::uint8_t* rgba)> update;
    std::function<void(ImTextureID)> destroy;
};

// Handed to the creator once the window, the context and the toolkit exist.
// The functions are empty without a rendering context.
struct CreationContext {
    float pixels_per_point = 1.0f;
    TextureLoader load_texture;
    DynamicTextures textures;
    // Ends the shell's sleep from any thread while the window is open; the
    // shell then calls pump_events.
    std::function<void()> wake;
    OffscreenPictures pictures;
};

using AppCreator = std::function<std::unique_ptr<AppObject>(CreationContext&)>;

// Why the window could not be opened.
struct ShellFailure {
    enum class Reason : std::uint8_t {
        NoDisplayNamed,    // DISPLAY is unset or empty
        DisplayNotOpened,  // DISPLAY names a display that cannot be opened
        NoWindow,          // the window or its OpenGL 3.3 context cannot be created
    };
    Reason reason = Reason::NoWindow;
    std::string display;  // what DISPLAY names
    bool operator==(const ShellFailure&) const = default;
};

// Opens the window, runs the frames until it closes, and returns; why not
// when the window cannot be opened.
std::optional<ShellFailure> run_window_shell(const WindowOptions& options, const AppCreator& create);

}  // namespace corv
