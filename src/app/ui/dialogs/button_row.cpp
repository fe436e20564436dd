/*
 * Measures a row of buttons, moves the cursor so that the row ends at the right edge, and draws
 * them from the last to the first. The clicks are stored under the index each button was given.
 */
#include "app/ui/dialogs/button_row.h"

#include <imgui.h>

#include <algorithm>

#include "app/ui/ui_style.h"
#include "app/ui/widgets.h"

namespace corv {

namespace {

constexpr float PRIMARY_MIN_WIDTH = 96.0f;
constexpr float BUTTON_HEIGHT = 30.0f;

float width_of(const RowButton& b) {
    const float text = ImGui::CalcTextSize(b.label.c_str()).x + 2.0f * ImGui::GetStyle().FramePadding.x;
    return b.primary ? std::max(text, PRIMARY_MIN_WIDTH) : text;
}

}  // namespace

std::vector<bool> right_to_left_buttons(const std::vector<RowButton>& buttons) {
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    float total = 0.0f;
    for (const RowButton& b : buttons) total += width_of(b);
    // The empty case is kept apart because size() - 1 would wrap around.
    total += spacing * static_cast<float>(buttons.empty() ? 0 : buttons.size() - 1);
    const float right = ImGui::GetWindowContentRegionMax().x;
    // A row wider than the content starts at the current cursor and runs past the right edge.
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - total));

    std::vector<bool> clicked(buttons.size(), false);
    for (std::size_t n = buttons.size(); n-- > 0;) {
        const RowButton& b = buttons[n];
        if (b.primary) {
            clicked[n] = primary_button(b.label).clicked;
        } else {
            clicked[n] = ImGui::Button(b.label.c_str(), ImVec2(0.0f, std::max(BUTTON_HEIGHT, MIN_WIDGET_HEIGHT)));
        }
        if (n > 0) ImGui::SameLine();
    }
    return clicked;
}

}  // namespace corv
