// Paints a document decoded from the bytes in headless canvas frames: the
// fitted view, then fixed zooms far beyond what the wheel allows, with the
// first node and connector selected and the pointer over the first node.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include <imgui.h>

#include "app/app_state.h"
#include "app/ui/canvas/canvas.h"
#include "app/ui/glyph_cache.h"
#include "fuzz/decode_input.h"
#include "model/ui_lang.h"
#include "tests/app/headless_ui.h"

namespace {

using namespace corv;

constexpr Rect CANVAS{{0, 0}, {800, 600}};

void frame(AppState& app, ImVec2 mouse) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = mouse;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(800, 600));
    ImGui::Begin("##central", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoScrollWithMouse);
    canvas_ui(app, CANVAS);
    ImGui::End();
    ImGui::Render();
    diagram_glyphs().upload();
}

// The pan that shows document point `p` at the canvas centre; the origin
// when that is not a float.
Vec2 pan_centring(Vec2 p, float zoom) {
    const double x = 400.0 - static_cast<double>(p.x) * zoom;
    const double y = 300.0 - static_cast<double>(p.y) * zoom;
    if (!(std::fabs(x) < 1e38 && std::fabs(y) < 1e38)) return {};
    return {static_cast<float>(x), static_cast<float>(y)};
}

}  // namespace

// Builds the fonts before the first input, so that their one-time
// allocations are not taken for leaks of an input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static corv::testing::HeadlessUi ui{ImVec2(800, 600)};
    ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    // Fake textures, so that text goes through the glyph cache as in the program.
    diagram_glyphs().set_texture_hooks(
        {[next = std::intptr_t{1}](int, int) mutable { return reinterpret_cast<ImTextureID>(next++); },
         [](ImTextureID, int, int, const std::uint8_t*) {}, [](ImTextureID) {}});
    UI_LANG.store(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AppState app;
    app.start_page = false;
    app.doc = fuzz::decode_doc(data, size, true);
    const ImVec2 nowhere(-FLT_MAX, -FLT_MAX);
    frame(app, nowhere);  // fits the view

    Vec2 focus{};
    if (!app.doc.nodes.empty()) {
        const Node& first = app.doc.nodes.front();
        focus = {first.x + first.w / 2, first.y + first.h / 2};
        app.selection = {first.id};
    }
    if (!app.doc.edges.empty()) app.selected_edge = app.doc.edges.front().id;
    frame(app, ImVec2(400, 300));
    for (const float zoom : {1.0f, 0.01f, 100.0f}) {
        app.view.zoom = zoom;
        app.view.pan = pan_centring(focus, zoom);
        app.view.fit_request = false;
        app.view.keep_fitted = false;
        frame(app, ImVec2(400, 300));
    }
    return 0;
}
