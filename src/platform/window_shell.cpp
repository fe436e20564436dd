/*
 * Opens the window, then repeats one cycle until it closes: sleep until a frame is due, pass the
 * collected input to the application and the toolkit, draw, and act on what the application asked
 * for. The GLFW callbacks draw nothing and do not call the toolkit; they queue raw events and tell
 * the frame schedule that something happened. Between queue and toolkit the application may remove
 * events, and some releases are held over to the following frame. Window system sizes and
 * positions are in pixels and are converted to points just before the toolkit's frame begins.
 */
#include "platform/window_shell.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <string>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <unordered_map>

#include "platform/env.h"
#include "platform/frame_schedule.h"
#include "platform/input_bridge.h"
#include "platform/offscreen_pictures_gl.h"
#include "platform/stale_wm_check.h"
#include "platform/key_layout.h"

namespace corv {

namespace {

// The clear colour of the window behind everything drawn.
constexpr float CLEAR_RGB = 8.0f / 255.0f;
constexpr float CLEAR_ALPHA = 180.0f / 255.0f;

// Uploads an image once and returns its texture, or nothing when the image is unusable. The size
// check matters because glTexImage2D gets a bare pointer and reads width * height * 4 bytes from
// it: a 2 by 3 image must hold exactly 24. The product is formed in size_t so that large
// dimensions do not overflow int.
std::optional<ImTextureID> load_texture(const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        return std::nullopt;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (texture == 0) return std::nullopt;
    glBindTexture(GL_TEXTURE_2D, texture);
    // OpenGL's default minifying filter expects mipmaps. Just level 0 is uploaded, so without this
    // line the texture would be incomplete and would not show its pixels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows follow each other without padding. An alignment of 8 left set elsewhere would make
    // OpenGL skip four bytes after each row of odd width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    // The texture's number travels inside the pointer-sized ImTextureID; gl_name turns it back.
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture));
}

// A key or mouse button is down in the toolkit's view.
bool input_held() {
    const ImGuiIO& io = ImGui::GetIO();
    return ImGui::IsAnyMouseDown() || std::any_of(std::begin(io.KeysDown), std::end(io.KeysDown), [](bool d) { return d; });
}

GLuint gl_name(ImTextureID id) { return static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(id)); }

// These functions work on the current OpenGL context, so they may be called only on the thread
// that owns it and while the window exists.
DynamicTextures dynamic_textures() {
    DynamicTextures t;
    t.create = [](int width, int height) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The null pointer reserves storage without filling it; the content is undefined until the
        // first update.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture));
    };
    t.update = [](ImTextureID id, int width, int height, const std::uint8_t* rgba) {
        glBindTexture(GL_TEXTURE_2D, gl_name(id));
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Specifies the whole image anew instead of writing into the old storage, so the size may
        // differ from the one given to create.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    };
    t.destroy = [](ImTextureID id) {
        const GLuint texture = gl_name(id);
        glDeleteTextures(1, &texture);
    };
    return t;
}

// With CORVANELLE_TRACE_STARTUP set, the shell reports its start-up steps on
// standard error (scripts/startup-time reads them); with
// CORVANELLE_TRACE_FRAMES, every presented frame (scripts/pan-fps).
class StartupTrace {
public:
    // The variables are read once, here. The times reported count from the construction of this
    // object, which is the first thing run does.
    StartupTrace()
        : on_(std::getenv("CORVANELLE_TRACE_STARTUP") != nullptr),
          frames_(std::getenv("CORVANELLE_TRACE_FRAMES") != nullptr) {}
    void frame() {
        if (frames_) write_line("frame presented");
    }
    void step(const char* what) {
        if (on_) write_line(what);
    }
    bool on() const { return on_; }

private:
    void write_line(const char* what) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
        const std::string line = "corvanelle: " + std::string(what) + " after " + std::to_string(ms.count()) + " ms\n";
        // The line goes out in a single unbuffered call, so a reader sees it at once. A failed
        // write is ignored on purpose: tracing must not disturb the program.
        [[maybe_unused]] const auto written = write(2, line.data(), line.size());
    }
    bool on_;
    bool frames_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

// Holds what has to survive from one frame to the next: the queued input, the held-back releases,
// the button states and the schedule. The window's user pointer leads back to this object, so it
// must stay at its address for as long as the window can deliver events.
class WindowShell {
public:
    std::optional<ShellFailure> run(const WindowOptions& options, const AppCreator& create);

private:
    static WindowShell& of(GLFWwindow* w) { return *static_cast<WindowShell*>(glfwGetWindowUserPointer(w)); }
    void take(RawEvent event) {
        schedule_.event();
        incoming_.events.push_back(std::move(event));
    }
    void install_callbacks();
    void forward_to_toolkit(std::vector<RawEvent>& events);  // the rest waits in held_back_
    void set_points_input(float ppp);
    // Sleeps until the schedule or the application wants a frame.
    void wait_for_frame(AppObject& app);

    GLFWwindow* window_ = nullptr;
    RawInput incoming_;                  // collected since the last frame
    std::vector<RawEvent> held_back_;    // releases that follow their press in the next frame
    // The buttons as the forwarded events left them; the backend would read
    // GLFW's state, which is already past the events still held back.
    bool mouse_down_[ImGuiMouseButton_COUNT] = {};
    std::unordered_map<int, int> key_of_scancode_;  // the layout key each held key was pressed as
    FrameSchedule schedule_;
};

void WindowShell::install_callbacks() {
    glfwSetWindowUserPointer(window_, this);
    // Repeats and releases are reported under the layout key found at the press. If a key goes
    // down as Y and the layout then changes so that it would be Z, its release still says Y, and
    // nobody is left with a Y that never comes up. A release without a recorded press keeps the
    // key of the current layout.
    glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int scancode, int action, int mods) {
        WindowShell& shell = of(w);
        shell.schedule_.event();
        int layout = layout_key(key, scancode);
        if (action == GLFW_PRESS) {
            shell.key_of_scancode_[scancode] = layout;
        } else if (auto it = shell.key_of_scancode_.find(scancode); it != shell.key_of_scancode_.end()) {
            // A key keeps the name it was pressed with, even when the layout changed meanwhile.
            layout = it->second;
            if (action == GLFW_RELEASE) shell.key_of_scancode_.erase(it);
        }
        shell.incoming_.events.push_back(raw::Key{layout, key, scancode, action, mods});
    });
    glfwSetCharCallback(window_, [](GLFWwindow* w, unsigned c) { of(w).take(raw::Text{c}); });
    glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int mods) {
        of(w).take(raw::MouseButton{button, action, mods});
    });
    glfwSetScrollCallback(window_, [](GLFWwindow* w, double dx, double dy) { of(w).take(raw::Scroll{dx, dy}); });
    glfwSetCursorEnterCallback(window_, [](GLFWwindow* w, int entered) { of(w).take(raw::CursorEnter{entered != 0}); });
    glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int focused) { of(w).take(raw::Focus{focused != 0}); });
    // GLFW's path strings are valid only during the callback, so they are copied into the queue.
    glfwSetDropCallback(window_, [](GLFWwindow* w, int count, const char** paths) {
        WindowShell& shell = of(w);
        shell.schedule_.event();
        for (int i = 0; i < count; ++i) {
            if (paths[i] && paths[i][0] != '\0') shell.incoming_.dropped_files.emplace_back(paths[i]);
        }
    });
    // The toolkit reads the pointer position itself when the frame begins.
    glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double, double) { of(w).schedule_.event(); });
    // Window events that change what is to be drawn, or ask for it again.
    glfwSetWindowRefreshCallback(window_, [](GLFWwindow* w) { of(w).schedule_.event(); });
    glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* w, int, int) { of(w).schedule_.event(); });
    glfwSetWindowContentScaleCallback(window_, [](GLFWwindow* w, float, float) { of(w).schedule_.event(); });
    glfwSetWindowIconifyCallback(window_, [](GLFWwindow* w, int) { of(w).schedule_.event(); });
    glfwSetWindowCloseCallback(window_, [](GLFWwindow* w) { of(w).schedule_.event(); });
}

// Each wake leads back to the top of the loop, so the application's own event sources are served
// before the decision to draw or to sleep again.
void WindowShell::wait_for_frame(AppObject& app) {
    for (;;) {
        glfwPollEvents();
        if (app.pump_events()) schedule_.event();
        // A held-back release needs a frame of its own; otherwise it would wait for some unrelated
        // event, and the button or key would seem stuck.
        if (!held_back_.empty()) schedule_.event();
        // A minimised window has nothing to draw on; its input waits.
        if (glfwGetWindowAttrib(window_, GLFW_ICONIFIED) && !glfwWindowShouldClose(window_)) {
            // Sleeps without a timeout, so a requested repaint does not wake a minimised window. A
            // close request gets past this branch, because the application has to answer it in a
            // frame.
            glfwWaitEvents();
            continue;
        }
        const double now = glfwGetTime();
        const FrameWait wait = schedule_.next(now);
        if (wait.draw_now) return;
        if (wait.wake_at) {
            // GLFW rejects a negative timeout. With a wake time of 10.00 and a clock at 10.02 the
            // difference is -0.02, which becomes 0: the events are polled and the loop goes round
            // again.
            glfwWaitEventsTimeout(std::max(*wait.wake_at - now, 0.0));
        } else {
            // No deadline is set: an event ends this sleep, and so does the empty one that
            // CreationContext::wake posts.
            glfwWaitEvents();
        }
    }
}

// Replays the queued events through the backend's own callbacks, in the order bridge_events
// returns them. It overwrites held_back_ at the end, so the caller must have put the earlier
// content into `events` first.
void WindowShell::forward_to_toolkit(std::vector<RawEvent>& events) {
    BridgedEvents bridged = bridge_events(events);
    for (const RawEvent& event : bridged.now) {
        if (const auto* k = std::get_if<raw::Key>(&event)) {
            ImGui_ImplGlfw_KeyCallback(window_, k->key, k->scancode, k->action, k->mods);
        } else if (const auto* t = std::get_if<raw::Text>(&event)) {
            ImGui_ImplGlfw_CharCallback(window_, t->codepoint);
        } else if (const auto* b = std::get_if<raw::MouseButton>(&event)) {
            ImGui_ImplGlfw_MouseButtonCallback(window_, b->button, b->action, b->mods);
            // GLFW knows more buttons than the toolkit has places for; the range check keeps the
            // extra ones out of the array.
            if (b->button >= 0 && b->button < ImGuiMouseButton_COUNT) mouse_down_[b->button] = b->action == GLFW_PRESS;
        } else if (const auto* s = std::get_if<raw::Scroll>(&event)) {
            ImGui_ImplGlfw_ScrollCallback(window_, s->dx, s->dy);
        } else if (const auto* c = std::get_if<raw::CursorEnter>(&event)) {
            ImGui_ImplGlfw_CursorEnterCallback(window_, c->entered ? 1 : 0);
        } else if (const auto* f = std::get_if<raw::Focus>(&event)) {
            ImGui_ImplGlfw_WindowFocusCallback(window_, f->focused ? 1 : 0);
        }
    }
    held_back_ = std::move(bridged.next_frame);
}

// The GLFW backend reports pixels; the application works in points.
void WindowShell::set_points_input(float ppp) {
    ImGuiIO& io = ImGui::GetIO();
    int fb_w = 0, fb_h = 0;
    glfwGetFramebufferSize(window_, &fb_w, &fb_h);
    io.DisplaySize = ImVec2(static_cast<float>(fb_w) / ppp, static_cast<float>(fb_h) / ppp);
    io.DisplayFramebufferScale = ImVec2(ppp, ppp);
    // The toolkit marks an absent pointer with -FLT_MAX; that marker is not a position and stays
    // unscaled.
    if (io.MousePos.x != -FLT_MAX && io.MousePos.y != -FLT_MAX) {
        // The cursor position comes in window coordinates, which are pixels on X11.
        int win_w = 0, win_h = 0;
        glfwGetWindowSize(window_, &win_w, &win_h);
        // Where window and framebuffer sizes agree the factor is 1, and a cursor at 300 with 2
        // pixels per point lands at 150. With a window 800 wide and a framebuffer 1600 wide it is
        // 2, and a cursor at 100 stays at 100. A window of width 0 gives no ratio, hence the 1.
        const float to_px = win_w > 0 ? static_cast<float>(fb_w) / static_cast<float>(win_w) : 1.0f;
        io.MousePos = ImVec2(io.MousePos.x * to_px / ppp, io.MousePos.y * to_px / ppp);
    }
}

// The local guards undo the set-up in reverse order on each way out. Returns nothing after a
// normal close and the reason when no window came up.
std::optional<ShellFailure> WindowShell::run(const WindowOptions& options, const AppCreator& create) {
    StartupTrace trace;
    // Has to come before glfwInit, which is where GLFW looks at the window manager's property.
    clear_stale_wm_check();
    if (!glfwInit()) {
        // On X11 the one thing that stops it is a display that cannot be reached.
        const std::string display = env_var("DISPLAY").value_or("");
        return ShellFailure{display.empty() ? ShellFailure::Reason::NoDisplayNamed
                                            : ShellFailure::Reason::DisplayNotOpened,
                            display};
    }
    trace.step("window system ready");
    struct GlfwTerminate {
        ~GlfwTerminate() { glfwTerminate(); }
    } terminate_glfw;

    // No window exists yet, so the primary monitor's scale stands in for the window's; the loop
    // reads the window's own before each frame. Zero or a non-finite scale is refused because
    // sizes are divided by it later.
    float native_ppp = 1.0f;
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
        float sx = 1.0f, sy = 1.0f;
        glfwGetMonitorContentScale(monitor, &sx, &sy);
        if (std::isfinite(sx) && sx > 0.0f) native_ppp = sx;
    }

    if (options.before_window) options.before_window(native_ppp);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, options.app_id.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.app_name.c_str());
    // The version matches the "#version 330 core" shaders requested from the renderer below; the
    // two must change together.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    // Options are in points, GLFW takes pixels here: 800 points at a scale of 1.25 ask for 1000.
    const int width = static_cast<int>(std::lround(options.inner_width * native_ppp));
    const int height = static_cast<int>(std::lround(options.inner_height * native_ppp));
    window_ = glfwCreateWindow(width, height, options.title.c_str(), nullptr, nullptr);
    if (!window_) return ShellFailure{ShellFailure::Reason::NoWindow, env_var("DISPLAY").value_or("")};
    if (options.min_width > 0.0f || options.min_height > 0.0f) {
        glfwSetWindowSizeLimits(window_, static_cast<int>(std::lround(options.min_width * native_ppp)),
                                static_cast<int>(std::lround(options.min_height * native_ppp)), GLFW_DONT_CARE,
                                GLFW_DONT_CARE);
    }
    if (options.icon) {
        // GLFWimage wants a mutable pointer, but GLFW just copies the pixels before the call
        // returns.
        GLFWimage icon{options.icon->width, options.icon->height,
                       const_cast<unsigned char*>(options.icon->pixels.data())};
        glfwSetWindowIcon(window_, 1, &icon);
    }
    trace.step("window created");
    glfwMakeContextCurrent(window_);
    glfwSwapInterval(1);
    install_callbacks();
    // install_callbacks has set a drop handler unconditionally, so this has to follow it.
    if (!options.drag_and_drop) glfwSetDropCallback(window_, nullptr);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext(options.shared_font_atlas ? options.shared_font_atlas() : nullptr);
    struct ContextDestroy {
        ~ContextDestroy() { ImGui::DestroyContext(); }
    } destroy_context;
    ImGui::GetIO().IniFilename = nullptr;  // the program keeps nothing in the toolkit's storage
    // With true, the backend would receive events directly, before input_hook could remove them,
    // and a second time from forward_to_toolkit.
    ImGui_ImplGlfw_InitForOpenGL(window_, /*install_callbacks=*/false);
    ImGui_ImplOpenGL3_Init("#version 330 core");

    float zoom_factor = 1.0f;
    // The wake function only ends the sleep. Whether a frame follows is up to pump_events and the
    // schedule.
    CreationContext creation{native_ppp, load_texture, dynamic_textures(), [] { glfwPostEmptyEvent(); },
                             gl_offscreen_pictures()};
    trace.step("toolkit ready");
    std::unique_ptr<AppObject> app = create(creation);
    trace.step("application ready");

    bool first_frame = true;
    schedule_.event();  // the first frames
    for (;;) {
        wait_for_frame(*app);
        // Taken before the frame's work, so a repaint delay counts from the start of the frame:
        // one begun at 5.00 that asks for 0.5 seconds means 5.50, however long drawing took.
        const double frame_time = glfwGetTime();
        RawInput input = std::move(incoming_);
        incoming_ = {};

        {
            float sx = 1.0f, sy = 1.0f;
            glfwGetWindowContentScale(window_, &sx, &sy);
            if (std::isfinite(sx) && sx > 0.0f) native_ppp = sx;
        }
        // Sees just the newly collected input. Held-back events went through the hook in the frame
        // they arrived in and are not shown again.
        app->input_hook(input);
        FrameContext frame(FrameInput{glfwWindowShouldClose(window_) != 0, std::move(input.dropped_files),
                                      native_ppp, zoom_factor});
        // Held-back events go first because they are older; a new press must not overtake the
        // release before it.
        std::vector<RawEvent> events = std::move(held_back_);
        events.insert(events.end(), input.events.begin(), input.events.end());
        forward_to_toolkit(events);

        const float ppp = native_ppp * zoom_factor;
        // The atlas must be rebuilt before the toolkit's frame begins, and its texture replaced
        // with it, or glyphs would be drawn from outdated positions.
        if (app->prepare_fonts(ppp)) {
            ImGui_ImplOpenGL3_DestroyFontsTexture();
            ImGui_ImplOpenGL3_CreateFontsTexture();
        }
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        // The backend's new-frame call has just written its own view of the buttons; this replaces
        // it before ImGui::NewFrame reads it.
        std::copy(std::begin(mouse_down_), std::end(mouse_down_), ImGui::GetIO().MouseDown);
        set_points_input(ppp);
        ImGui::NewFrame();
        app->frame_logic(frame);
        app->frame_ui(frame);
        ImGui::Render();

        int fb_w = 0, fb_h = 0;
        glfwGetFramebufferSize(window_, &fb_w, &fb_h);
        glViewport(0, 0, fb_w, fb_h);
        glClearColor(CLEAR_RGB, CLEAR_RGB, CLEAR_RGB, CLEAR_ALPHA);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glfwSwapBuffers(window_);
        trace.frame();
        if (first_frame && trace.on()) {
            // Waits until the graphics card is done, so that the reported time covers the drawing
            // itself. It would slow normal running, so it is limited to the traced first frame.
            glFinish();
            trace.step("first frame presented");
        }
        first_frame = false;

        // The calls further down that ask for another frame come after this one, as they concern
        // the frame that follows.
        schedule_.drawn(input_held());
        const FrameRequests& asked = frame.requests();
        if (asked.title) glfwSetWindowTitle(window_, asked.title->c_str());
        // A scale that is not a positive number would leave no usable window.
        if (asked.zoom_factor && *asked.zoom_factor != zoom_factor && std::isfinite(*asked.zoom_factor) &&
            *asked.zoom_factor > 0.0f) {
            // Takes effect in the next frame, which the event call brings about. Asking again for
            // the current factor changes nothing, so an application may repeat it each frame
            // without causing endless redraws.
            zoom_factor = *asked.zoom_factor;
            schedule_.event();
        }
        if (asked.repaint_after) schedule_.request(frame_time, *asked.repaint_after);
        // Checked first, so close_window wins even when the same frame also calls cancel_close.
        if (asked.close_window) break;
        if (frame.close_requested()) {
            if (!asked.cancel_close) break;
            // GLFW keeps the flag set until told otherwise; left alone, the next frame would
            // report the same request again.
            glfwSetWindowShouldClose(window_, GLFW_FALSE);
        }
    }

    // The application goes first, while the OpenGL context and toolkit it may still use exist. The
    // backends follow, then the window; the guards destroy the toolkit context and end GLFW on
    // return.
    app.reset();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    glfwDestroyWindow(window_);
    window_ = nullptr;
    return std::nullopt;
}

std::optional<ShellFailure> run_window_shell(const WindowOptions& options, const AppCreator& create) {
    WindowShell shell;
    return shell.run(options, create);
}

}  // namespace corv
