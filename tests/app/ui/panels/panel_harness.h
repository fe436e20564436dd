#pragma once
// Runs the properties panel in headless frames and works it like a user:
// finds a text or a colour where the last frame drew it, moves the pointer
// there, clicks, drags and types.

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "app/ui/panels/properties_panel.h"
#include "app/ui/ui_colors.h"
#include "tests/app/headless_ui.h"
#include "tests/app/ui/panels/headless_pointer.h"
#include "tests/app/ui/panels/text_fit.h"

namespace corv::panel_test {

// The panel's column: as wide as the right region's content, tall enough
// that nothing is clipped.
inline constexpr float PANEL_LEFT = 12.0f;
inline constexpr float PANEL_WIDTH = 266.0f;
inline constexpr float PANEL_HEIGHT = 2400.0f;

struct Found {
    ImVec2 min, max;
    ImVec2 centre() const { return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
};

class PanelHarness : public ::testing::Test {
protected:
    // One frame of the panel in its column.
    void frame() {
        ui.frame([&] {
            ImGui::SetNextWindowPos(ImVec2(PANEL_LEFT, 0.0f));
            ImGui::SetNextWindowSize(ImVec2(PANEL_WIDTH, PANEL_HEIGHT));
            ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
            ImGui::Begin("##panel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
            ImGui::PopStyleVar();
            properties_panel(app);
            ImGui::End();
        });
        // Typed characters are read by one frame only.
        ImGui::GetIO().InputQueueCharacters.resize(0);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // Where the last frame drew `text`: its `nth` occurrence from the top
    // (then from the left), in any window.
    static std::optional<Found> find_text(std::string_view text, int nth = 0) {
        ImDrawData* data = ImGui::GetDrawData();
        if (!data) return std::nullopt;
        std::vector<Found> all;
        // From the first glyph's top-left corner to the last one's bottom-right.
        for (const text_fit::Run& run : text_fit::runs_of(data, text))
            all.push_back(Found{run.list->VtxBuffer[run.first].pos, run.list->VtxBuffer[run.last - 1].pos});
        std::sort(all.begin(), all.end(), [](const Found& a, const Found& b) {
            return a.min.y != b.min.y ? a.min.y < b.min.y : a.min.x < b.min.x;
        });
        if (nth < 0 || nth >= static_cast<int>(all.size())) return std::nullopt;
        return all[static_cast<std::size_t>(nth)];
    }
    static bool shows(std::string_view text) { return find_text(text).has_value(); }
    // How often the last frame drew `text`, also as a part of a longer text.
    static int count_text(std::string_view text) {
        int n = 0;
        while (find_text(text, n)) ++n;
        return n;
    }

    // The first filled run of `colour` (at least 4 x 4) in the panel that starts below `below_y`.
    static std::optional<Found> find_colour(Rgba colour, float below_y = -1e9f, float above_y = 1e9f) {
        const ImU32 col = im_color(colour);
        ImDrawData* data = ImGui::GetDrawData();
        for (int l = 0; data && l < data->CmdListsCount; ++l) {
            const ImDrawList* list = data->CmdLists[l];
            const ImDrawVert* v = list->VtxBuffer.Data;
            for (int i = 0; i < list->VtxBuffer.Size; ++i) {
                if (v[i].col != col || v[i].pos.y < below_y || v[i].pos.y > above_y) continue;
                Found f{v[i].pos, v[i].pos};
                // Anti-aliased fills interleave their vertices with transparent ones.
                const ImU32 fringe = col & ~IM_COL32_A_MASK;
                for (; i < list->VtxBuffer.Size && (v[i].col == col || v[i].col == fringe); ++i) {
                    if (v[i].col != col) continue;
                    f.min = ImMin(f.min, v[i].pos);
                    f.max = ImMax(f.max, v[i].pos);
                }
                if (f.max.x - f.min.x >= 4.0f && f.max.y - f.min.y >= 4.0f) return f;
            }
        }
        return std::nullopt;
    }

    void move_to(ImVec2 p) { pointer.move_to(p); }
    void click_at(ImVec2 p) { pointer.click_at(p); }
    void click(std::string_view text, int nth = 0) {
        const std::optional<Found> f = find_text(text, nth);
        ASSERT_TRUE(f) << "no \"" << text << "\" on the panel";
        click_at(f->centre());
    }
    void drag(ImVec2 from, ImVec2 to, int steps = 4) { pointer.drag(from, to, steps); }
    // One character per frame, as keys arrive.
    void type(std::string_view text) {
        for (char c : text) {
            ImGui::GetIO().AddInputCharacter(static_cast<unsigned char>(c));
            frame();
        }
    }
    void set_shift(bool down) {
        ImGui::GetIO().KeyShift = down;
    }

    testing::HeadlessUi ui{ImVec2(800.0f, PANEL_HEIGHT)};
    AppState app;
    testing::HeadlessPointer pointer{[this] { frame(); }};
};

}  // namespace corv::panel_test
