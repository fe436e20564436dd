#include "app/ui/panels/menu_items.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "app/ui/panels/control_log.h"
#include "app/ui/panels/panel_widgets.h"
#include "app/ui/ui_colors.h"
#include "model/utf8.h"

namespace corv {

namespace {

// The room the toolkit's submenu arrow takes at the right end of its row, in em.
constexpr float SUBMENU_ARROW_EM = 2.0f;

// The caption, faded like the scope it is drawn in.
void draw_caption(ImDrawList* draw, ImVec2 min, float height, IconText caption) {
    caption.colour.a = static_cast<std::uint8_t>(255.0f * ImGui::GetStyle().Alpha + 0.5f);
    const ImVec2 extent = icon_text_size(caption);
    draw_icon_text(draw, ImVec2(min.x, min.y + (height - extent.y) * 0.5f), caption);
}

IconText caption_of(char32_t glyph, std::string_view label) {
    return glyph ? icon_text(glyph, label, TEXT_DARK) : IconText{"", std::string(label), TEXT_DARK};
}

float row_height(const IconText& caption) { return std::max(icon_text_size(caption).y, ImGui::GetTextLineHeight()); }

// Reads the flags of the surrounding scope from ImGui's internals, so call it inside the scope in
// question.
bool scope_enabled() { return (GImGui->CurrentItemFlags & ImGuiItemFlags_Disabled) == 0; }

}  // namespace

bool menu_command(const char* name, char32_t glyph, std::string_view label, std::string_view hover) {
    const IconText caption = caption_of(glyph, label);
    const ImVec2 extent = icon_text_size(caption);
    const float height = row_height(caption);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::PushID(name);
    // The caption is drawn by hand: the row books its width, so that the
    // menu, which sizes to its content, is wide enough for it.
    const bool clicked = ImGui::Selectable("##item", false, ImGuiSelectableFlags_SpanAvailWidth,
                                           ImVec2(std::max(extent.x, 1.0f), height));
    ImGui::PopID();
    draw_caption(ImGui::GetWindowDrawList(), min, height, caption);
    attach_hover(hover);
    log_control(name, label, hover, scope_enabled());
    return clicked;
}

bool menu_submenu(const char* name, char32_t glyph, std::string_view label) {
    const IconText caption = caption_of(glyph, label);
    const float height = row_height(caption);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    // An open submenu makes its own window the current one: the caption goes
    // on the menu's list, over the row's highlight.
    ImGuiWindow* menu = ImGui::GetCurrentWindow();
    ImDrawList* menu_list = menu->DrawList;
    const float width = ImGui::GetContentRegionAvail().x;
    const bool enabled = scope_enabled();
    const float alpha = ImGui::GetStyle().Alpha;
    const std::string id = std::string("##") + name;
    const bool open = ImGui::BeginMenu(id.c_str());
    const float inner_alpha = ImGui::GetStyle().Alpha;
    ImGui::GetStyle().Alpha = alpha;
    draw_caption(menu_list, min, height, caption);
    ImGui::GetStyle().Alpha = inner_alpha;
    // The toolkit's row knows only its arrow: book the caption before it.
    const float arrow = ImGui::GetFontSize() * SUBMENU_ARROW_EM;
    menu->DC.CursorMaxPos.x = std::max(menu->DC.CursorMaxPos.x, min.x + icon_text_size(caption).x + arrow);
    log_control_at(name, label, "", enabled, open, min, ImVec2(min.x + width, min.y + height));
    return open;
}

// A path ending in a separator, such as /a/, has no file name and gives "".
std::string file_name_text(const std::filesystem::path& path) {
    return lossy_utf8(path.filename().native());
}

}  // namespace corv

namespace corv {

std::string path_text(const std::filesystem::path& path) { return lossy_utf8(path.native()); }

}  // namespace corv
