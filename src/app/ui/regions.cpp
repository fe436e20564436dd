#include "app/ui/regions.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "app/ui/region_bodies.h"
#include "app/ui/ui_colors.h"
#include "app/ui/ui_style.h"

namespace corv {

namespace {

constexpr ImGuiWindowFlags REGION_FLAGS = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                                          ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNavFocus |
                                          ImGuiWindowFlags_NoScrollWithMouse;
// Half the width of the strip along a side panel's inner edge that drags it.
constexpr float SPLITTER_GRAB = 3.0f;

// The toolkit keeps what lasts between frames (a panel's width, a bar's
// content height) in the region window's own storage.
float remembered(const char* window_id, const char* key, float initial) {
    ImGuiWindow* window = ImGui::FindWindowByName(window_id);
    return window ? window->StateStorage.GetFloat(ImHashStr(key), initial) : initial;
}
// Inside the region's window.
void remember(const char* key, float value) { ImGui::GetStateStorage()->SetFloat(ImHashStr(key), value); }

constexpr const char* CONTENT_HEIGHT = "content_height";
constexpr const char* WIDTH = "width";

// Opens a region window over `rect` with its margins and fill; the caller
// draws the body and calls ImGui::End.
void begin_region(const char* id, const Rect& rect, const Margins& m, Rgba fill) {
    ImGui::SetNextWindowPos(ImVec2(rect.min.x, rect.min.y));
    ImGui::SetNextWindowSize(ImVec2(rect.width(), rect.height()));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, im_color_vec(fill));
    ImGui::Begin(id, nullptr, REGION_FLAGS);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
    // The margins as the cursor's start and the content's clip rectangle.
    ImGui::SetCursorScreenPos(ImVec2(rect.min.x + m.left, rect.min.y + m.top));
    ImGui::PushClipRect(ImVec2(rect.min.x + m.left, rect.min.y + m.top),
                        ImVec2(rect.max.x - m.right, rect.max.y - m.bottom), true);
}

void end_region() {
    ImGui::PopClipRect();
    ImGui::End();
}

void edge_line(ImVec2 a, ImVec2 b) {
    ImGui::GetWindowDrawList()->AddLine(a, b, im_color(BORDER), 1.0f);
}

// A bar across the window: its height follows the height its body used in
// the last frame, at least one standard row. Whole points, because the
// toolkit floors window sizes and a fractional bar leaves a seam of clear colour.
float bar_height(const char* id, const Margins& m) {
    const float content = std::max(remembered(id, CONTENT_HEIGHT, 0.0f), standard_widget_height());
    return std::ceil(std::max(BAR_MIN_HEIGHT, content + m.top + m.bottom));
}

void draw_bar(const char* id, const Rect& rect, const Margins& m,
              void (*body)(AppState&), AppState& app, bool line_at_bottom) {
    begin_region(id, rect, m, PANEL_BG);
    const float top = ImGui::GetCursorScreenPos().y;
    body(app);
    const float used = ImGui::GetCursorScreenPos().y - ImGui::GetStyle().ItemSpacing.y - top;
    remember(CONTENT_HEIGHT, std::max(used, 0.0f));
    ImGui::PopClipRect();
    if (line_at_bottom) {
        edge_line(ImVec2(rect.min.x, rect.max.y - 0.5f), ImVec2(rect.max.x, rect.max.y - 0.5f));
    } else {
        edge_line(ImVec2(rect.min.x, rect.min.y + 0.5f), ImVec2(rect.max.x, rect.min.y + 0.5f));
    }
    ImGui::End();
}

// A vertical scroll area over the region's content box.
void scroll_area(const char* id, const Rect& rect, const Margins& m, AppState& app, void (*body)(AppState&)) {
    const ImVec2 size(std::max(0.0f, rect.width() - m.left - m.right), std::max(0.0f, rect.height() - m.top - m.bottom));
    ImGui::BeginChild(id, size, false, ImGuiWindowFlags_NoBackground);
    body(app);
    ImGui::EndChild();
}

// Draws a side panel with its splitter; returns its rectangle.
Rect side_panel(AppState& app, const char* id, const PanelWidth& limits, const Margins& m,
                Rgba fill, bool on_left, float left, float right, float top, float bottom,
                void (*body)(AppState&)) {
    const float width = side_panel_width(remembered(id, WIDTH, limits.initial), limits, right - left);
    const Rect rect = on_left ? Rect{{left, top}, {left + width, bottom}} : Rect{{right - width, top}, {right, bottom}};
    begin_region(id, rect, m, fill);
    scroll_area("body", rect, m, app, body);
    ImGui::PopClipRect();

    // The splitter on the inner edge; the toolkit remembers the dragged width.
    const float edge = on_left ? rect.max.x : rect.min.x;
    const ImVec2 grab_min(on_left ? edge - 2.0f * SPLITTER_GRAB : edge, rect.min.y);
    const ImVec2 grab_max(on_left ? edge : edge + 2.0f * SPLITTER_GRAB, rect.max.y);
    ImGui::PushClipRect(ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y), false);
    ImGui::SetCursorScreenPos(grab_min);
    ImGui::InvisibleButton("splitter", ImVec2(grab_max.x - grab_min.x, grab_max.y - grab_min.y));
    const bool hot = ImGui::IsItemHovered() || ImGui::IsItemActive();
    if (ImGui::IsItemActive()) {
        const float pointer = ImGui::GetIO().MousePos.x;
        const float wanted = on_left ? pointer - rect.min.x : rect.max.x - pointer;
        remember(WIDTH, std::clamp(wanted, limits.min, limits.max));
    }
    if (hot) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    const float x = on_left ? edge - 0.5f : edge + 0.5f;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(x, rect.min.y), ImVec2(x, rect.max.y),
                                        im_color(hot ? TEXT_DARK : BORDER), hot ? 1.5f : 1.0f);
    ImGui::PopClipRect();
    ImGui::End();
    return rect;
}

}  // namespace

float side_panel_width(float remembered_width, const PanelWidth& limits, float available) {
    const float kept = std::clamp(remembered_width, limits.min, limits.max);
    return std::max(0.0f, std::min(kept, available));
}

RegionLayout window_regions(AppState& app) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    RegionLayout layout;

    // 1. The top bar spans the whole width.
    const float top_h = bar_height("##top_bar", TOP_BAR_MARGINS);
    layout.top_bar = Rect{{0.0f, 0.0f}, {display.x, top_h}};
    draw_bar("##top_bar", layout.top_bar, TOP_BAR_MARGINS, top_bar, app, true);

    // 2. The bottom bar spans the whole width too.
    const float bottom_h = bar_height("##bottom_bar", BOTTOM_BAR_MARGINS);
    layout.bottom_bar = Rect{{0.0f, std::max(top_h, display.y - bottom_h)}, {display.x, display.y}};
    draw_bar("##bottom_bar", layout.bottom_bar, BOTTOM_BAR_MARGINS, bottom_bar, app, false);

    // 3. The side panels, each taking its space from what is left.
    const float top = layout.top_bar.max.y;
    const float bottom = layout.bottom_bar.min.y;
    float left = 0.0f;
    float right = display.x;
    if (!app.start_page && app.settings.show_library) {
        layout.left_panel = side_panel(app, "##left_panel", LEFT_PANEL_WIDTH,
                                       LEFT_PANEL_MARGINS, START_PAGE_BG, true, left, right, top, bottom, left_panel);
        left = layout.left_panel->max.x;
    }
    if (!app.start_page && app.settings.show_props) {
        layout.right_panel = side_panel(app, "##right_panel", RIGHT_PANEL_WIDTH,
                                        RIGHT_PANEL_MARGINS, PANEL_BG, false, left, right, top, bottom, right_panel);
        right = layout.right_panel->min.x;
    }

    // 4. The central area: the rest. Its fill follows the start page of this frame.
    layout.central = Rect{{left, top}, {right, bottom}};
    layout.central_fill = app.start_page ? START_PAGE_BG : CANVAS_BG;
    begin_region("##central", layout.central, Margins{0, 0, 0, 0}, layout.central_fill);
    if (app.start_page) {
        scroll_area("start_page", layout.central, Margins{0, 0, 0, 0}, app, start_page_column);
    } else {
        canvas_area(app);
    }
    end_region();
    return layout;
}

}  // namespace corv
