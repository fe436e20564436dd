/*
 * Builds each modal dialog from two ordinary toolkit windows, a full-size backdrop and a centred
 * window above it, and keeps their stacking right. begin() draws the backdrop completely and
 * leaves the dialog window open for the caller's contents until end(). Both windows are noted in
 * windows_ in drawing order, and keep_order() compares that list with the toolkit's own display
 * order at the end of the frame. Calls to begin() and end() must pair up before keep_order() runs.
 */
#include "app/ui/dialogs/modal_layer.h"

#include <imgui_internal.h>

#include <algorithm>
#include <string>

namespace corv {

namespace {

// NoBringToFrontOnFocus keeps a click on the backdrop from raising it over its own dialog.
// NoInputs is absent because the backdrop has to catch those clicks.
constexpr ImGuiWindowFlags BACKDROP_FLAGS = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                            ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav |
                                            ImGuiWindowFlags_NoBringToFrontOnFocus |
                                            ImGuiWindowFlags_NoFocusOnAppearing;
constexpr ImGuiWindowFlags DIALOG_FLAGS = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                          ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                          ImGuiWindowFlags_NoNav;

// Windows drawn with their parent, or above everything by nature.
bool rides_along(const ImGuiWindow* w) {
    return (w->Flags & (ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_Popup | ImGuiWindowFlags_Tooltip)) != 0;
}

// The toolkit's window list runs from back to front, so a larger index lies further on top.
int display_index(const ImGuiWindow* w) {
    const ImVector<ImGuiWindow*>& all = GImGui->Windows;
    for (int i = 0; i < all.Size; ++i) {
        if (all[i] == w) return i;
    }
    return -1;
}

}  // namespace

void ModalLayer::begin(const char* id, ContentWidth width) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const std::string backdrop = std::string(id) + "##backdrop";
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::ColorConvertU32ToFloat4(BACKDROP_COLOUR));
    ImGui::Begin(backdrop.c_str(), nullptr, BACKDROP_FLAGS);
    windows_.push_back(ImGui::GetCurrentWindow());
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);

    // The toolkit's popup frame around the dialog. The width is set only now:
    // set before the backdrop, the backdrop would take it.
    const ImGuiStyle& style = ImGui::GetStyle();
    // The constraints apply to the whole window, so the padding of both sides is added to the
    // content width: 380 with a padding of 8 gives 396.
    const float pad = 2.0f * style.WindowPadding.x;
    ImGui::SetNextWindowSizeConstraints(ImVec2(width.min + pad, 0.0f),
                                        ImVec2(width.max > 0.0f ? width.max + pad : FLT_MAX, FLT_MAX));
    ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + viewport->Size.y * 0.5f),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, style.PopupRounding);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, style.PopupBorderSize);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, style.Colors[ImGuiCol_PopupBg]);
    ImGui::Begin(id, nullptr, DIALOG_FLAGS);
    // Begin has read the frame style by now; popping here keeps it from windows opened inside the
    // dialog.
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
    windows_.push_back(ImGui::GetCurrentWindow());
}

void ModalLayer::end() { ImGui::End(); }

void ModalLayer::keep_order() {
    if (windows_.empty()) return;
    bool in_order = true;
    int previous = display_index(windows_.front());
    // The indices must rise strictly: 5, 6, 9, 8 fails at the last step and leads to the
    // reordering below.
    for (std::size_t i = 1; i < windows_.size() && in_order; ++i) {
        const int at = display_index(windows_[i]);
        in_order = at > previous;
        previous = at;
    }
    if (in_order) {
        // Nothing of this frame but what rides along may lie above the lowest backdrop.
        const ImVector<ImGuiWindow*>& all = GImGui->Windows;
        for (int i = display_index(windows_.front()) + 1; i < all.Size && in_order; ++i) {
            const ImGuiWindow* w = all[i];
            // The list also holds windows not drawn in this frame; they cannot cover anything and
            // are skipped.
            if (!w->Active || rides_along(w)) continue;
            in_order = std::find(windows_.begin(), windows_.end(), w) != windows_.end();
        }
    }
    if (!in_order) {
        // Each call moves one window to the very front, so going through the list in drawing order
        // leaves the last dialog on top.
        for (ImGuiWindow* w : windows_) ImGui::BringWindowToDisplayFront(w);
    }
    windows_.clear();
}

}  // namespace corv
