/*
 * Starts from the toolkit's light colours, then overwrites the sizes, roundings and colours that
 * the program wants different. Button and header fills for hover and press come from the same look
 * constants that the self-drawn widgets use, so both kinds react alike. The row height is worked
 * out from the frame padding set here, so the style has to be applied first.
 */
#include "app/ui/ui_style.h"

#include <algorithm>

#include "app/ui/ui_colors.h"

namespace corv {

void apply_ui_style(ImGuiStyle& style) {
    // The light theme always, whatever the desktop's preference.
    ImGui::StyleColorsLight(&style);
    style.ItemSpacing = ImVec2(6.0f, 4.0f);
    style.FramePadding = ImVec2(8.0f, 5.0f);
    style.WindowPadding = ImVec2(6.0f, 6.0f);  // also the inner margin of menus and popups
    style.WindowBorderSize = 1.0f;
    style.WindowRounding = 10.0f;
    style.PopupRounding = 8.0f;
    style.PopupBorderSize = 1.0f;
    style.ChildRounding = 0.0f;
    style.FrameRounding = WIDGET_ROUNDING;
    style.GrabRounding = WIDGET_ROUNDING;
    style.FrameBorderSize = 0.0f;

    ImVec4* c = style.Colors;
    c[ImGuiCol_Text] = im_color_vec(TEXT_DARK);
    c[ImGuiCol_TextDisabled] = im_color_vec(TEXT_MUTED);
    c[ImGuiCol_WindowBg] = im_color_vec(WHITE);
    c[ImGuiCol_PopupBg] = im_color_vec(WHITE);
    // Fully transparent, so a child area shows the window behind it.
    c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
    c[ImGuiCol_Border] = im_color_vec(BORDER);
    c[ImGuiCol_Separator] = im_color_vec(BORDER);
    // Check boxes, sliders and drag values; the toolkit draws text fields
    // with the same fill.
    c[ImGuiCol_FrameBg] = im_color_vec(parse_hex_color("#e8eaee"));
    // Same as the idle fill: these controls change only when pressed.
    c[ImGuiCol_FrameBgHovered] = im_color_vec(parse_hex_color("#e8eaee"));
    c[ImGuiCol_FrameBgActive] = im_color_vec(parse_hex_color("#dee0e5"));
    // Buttons are flat until the pointer is over them.
    c[ImGuiCol_Button] = im_color_vec(IDLE_LOOK.button_fill);
    c[ImGuiCol_ButtonHovered] = im_color_vec(HOVERED_LOOK.button_fill);
    c[ImGuiCol_ButtonActive] = im_color_vec(PRESSED_LOOK.button_fill);
    c[ImGuiCol_Header] = im_color_vec(parse_hex_color("#e8eaee"));
    c[ImGuiCol_HeaderHovered] = im_color_vec(HOVERED_LOOK.button_fill);
    c[ImGuiCol_HeaderActive] = im_color_vec(PRESSED_LOOK.button_fill);
    c[ImGuiCol_CheckMark] = im_color_vec(TEXT_DARK);
    c[ImGuiCol_SliderGrab] = im_color_vec(PRIMARY);
    c[ImGuiCol_SliderGrabActive] = im_color_vec(PRIMARY);
    c[ImGuiCol_TextSelectedBg] = im_color_vec(parse_hex_color("#e6ecef"));
    c[ImGuiCol_TableRowBgAlt] = im_color_vec(START_PAGE_BG);
    c[ImGuiCol_MenuBarBg] = im_color_vec(PANEL_BG);
    c[ImGuiCol_ModalWindowDimBg] = ImVec4(0.0f, 0.0f, 0.0f, 100.0f / 255.0f);
}

// The toolkit's frame height is the font size plus twice the vertical frame padding. With the
// padding of 5, a 14-point font gives 24 and is raised to 28, while a 20-point font gives 30 and
// is kept.
float standard_widget_height() { return std::max(MIN_WIDGET_HEIGHT, ImGui::GetFrameHeight()); }

}  // namespace corv
