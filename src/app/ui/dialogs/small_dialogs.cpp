/*
 * Draws the unsaved-changes prompt, the error box and the about box, one frame per call. An answer
 * goes into the caller's variable only when a button or key gives one; otherwise the variable
 * keeps its value, so the caller must start it empty or false. The first two dialogs lay out their
 * buttons with the shared right-to-left row, while the about box centres each item in a column of
 * fixed width.
 */
#include "app/ui/dialogs/small_dialogs.h"

#include <imgui.h>

#include <algorithm>

#include "app/document_name.h"
#include "app/ui/dialogs/button_row.h"
#include "app/ui/ui_colors.h"
#include "app/ui/ui_style.h"
#include "app/ui/widgets.h"
#include "model/ui_lang.h"
#include "platform/web_address.h"

namespace corv {

namespace {

constexpr float LOGO_SIZE = 84.0f;

void space(float points) { ImGui::Dummy(ImVec2(0.0f, points)); }

// Places the next item of `width` in the middle of a column `column` wide.
void centre_next(float column, float width) {
    // Counts from the current cursor, which must stand at the column's left edge. The 84-point
    // logo in a column of 380 moves right by 148; an item wider than the column stays at the edge.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (column - width) * 0.5f));
}

void centred_label(float column, const StyledText& text) {
    // CalcTextSize measures in the current font, so the label's own font has to be active here or
    // the centring would use a wrong width.
    push_ui_font(text.family, text.size);
    const float width = ImGui::CalcTextSize(text.text.c_str()).x;
    ImGui::PopFont();
    const float x = ImGui::GetCursorPosX();
    if (width > column) {
        // Too wide for one line: wrapped within the column.
        ImGui::PushTextWrapPos(x + column);
        add_label(text);
        ImGui::PopTextWrapPos();
        return;
    }
    centre_next(column, width);
    add_label(text);
    // The next centring starts from the cursor, so it goes back to the column's left edge.
    ImGui::SetCursorPosX(x);
}

bool hyperlink(std::string_view text) {
    // A string_view need not end in a zero, so both ends are passed here and to the text call
    // below.
    const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
    // Taken before the text is drawn, because the text moves the cursor and the underline needs
    // the old position.
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    ImGui::PushStyleColor(ImGuiCol_Text, im_color_vec(HYPERLINK));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    ImGui::GetWindowDrawList()->AddLine(ImVec2(pos.x, pos.y + size.y), ImVec2(pos.x + size.x, pos.y + size.y),
                                        im_color(HYPERLINK), 1.0f);
    // Refers to the last item, which is still the text: the underline goes to the draw list and
    // adds no item. It reports the press of the button, not its release.
    return ImGui::IsItemClicked(ImGuiMouseButton_Left);
}

}  // namespace

std::string unsaved_changes_line(const AppState& app) {
    return std::string(tr("Ungespeicherte Änderungen in", "Unsaved changes in")) + " \u201e" + document_name(app) +
           "\u201c";
}

void unsaved_changes_window(const AppState& app, const DialogKeys& keys, std::optional<UnsavedChoice>& answer) {
    add_label(heading_label(tr("Änderungen speichern?", "Save changes?")));
    space(6.0f);
    const std::string line = unsaved_changes_line(app);
    // Drawn unformatted so that a percent sign in the document's name appears as it is.
    ImGui::TextUnformatted(line.c_str());
    space(12.0f);
    const std::vector<bool> clicked = right_to_left_buttons({
        {tr("Speichern", "Save"), true},
        {tr("Nicht speichern", "Don't save"), false},
        {tr("Abbrechen", "Cancel"), false},
    });
    // Later checks win: Enter and Escape together cancel.
    if (clicked[0] || keys.enter) answer = UnsavedChoice::Save;
    // Neither Enter nor Escape leads here; giving up the changes takes this button.
    if (clicked[1]) answer = UnsavedChoice::DontSave;
    if (clicked[2] || keys.escape) answer = UnsavedChoice::Cancel;
}

void error_window(const std::string& message, const DialogKeys& keys, bool& close) {
    add_label(heading_label(tr("Das hat nicht geklappt", "That didn't work")));
    space(6.0f);
    // A long message grows downwards within 440 points instead of widening the window.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + ERROR_MIN_WIDTH);
    ImGui::TextUnformatted(message.c_str());
    ImGui::PopTextWrapPos();
    space(12.0f);
    const std::vector<bool> clicked = right_to_left_buttons({{"OK", true}});
    if (clicked[0] || keys.enter || keys.escape) close = true;
}

void about_window(const std::optional<UiTexture>& logo, const DialogKeys& keys, bool& close) {
    const float column = ABOUT_WIDTH;
    const float left = ImGui::GetCursorPosX();
    if (logo) {
        centre_next(column, LOGO_SIZE);
        ImGui::Image(logo->id, ImVec2(LOGO_SIZE, LOGO_SIZE));
        ImGui::SetCursorPosX(left);
    }
    centred_label(column, StyledText{"Corvanelle", FontFamily::Strong, 22.0f, TEXT_DARK});
    centred_label(column, StyledText{"Version 1.0.2", FontFamily::Proportional, BODY_TEXT_SIZE, TEXT_MUTED});
    space(6.0f);
    centred_label(column, StyledText{tr("Flussdiagramme, Organigramme, Zeitachsen, Mindmaps und Blockdiagramme",
                                        "Flowcharts, org charts, timelines, mind maps and block diagrams"),
                                     FontFamily::Proportional, BODY_TEXT_SIZE, TEXT_DARK});
    space(4.0f);
    // Measured in the font that is current here, the same one hyperlink draws with.
    centre_next(column, ImGui::CalcTextSize(MAKER_SITE_HOST.data(), MAKER_SITE_HOST.data() + MAKER_SITE_HOST.size()).x);
    // A browser that does not start is no failure of the program's.
    if (hyperlink(MAKER_SITE_HOST)) [[maybe_unused]] const Result<void> opened = open_web_address(std::string(MAKER_SITE_ADDRESS));
    ImGui::SetCursorPosX(left);
    space(10.0f);
    // primary_button is given no width, so this figure has to agree with the one it chooses
    // itself, or OK sits off centre.
    const float ok_width = std::max(96.0f, ImGui::CalcTextSize("OK").x + 2.0f * ImGui::GetStyle().FramePadding.x);
    centre_next(column, ok_width);
    if (primary_button("OK").clicked || keys.escape) close = true;
}

}  // namespace corv
