/*
 * Lays out the bottom row from both ends. The right part goes first, running leftwards from the
 * right edge: zoom buttons, then the latest message. Its edge() then tells the left part, with
 * kind, counts and hint, where it has to stop. The zoom buttons change app.view directly, while
 * fitting is only requested through a flag. The start page drops the zoom buttons, kind and counts
 * and keeps the message and hint.
 */
#include "app/ui/panels/status_bar.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/ui/dialogs/new_diagram_window.h"
#include "app/ui/panels/control_log.h"
#include "app/ui/panels/panel_widgets.h"
#include "app/ui/regions.h"
#include "app/ui/ui_colors.h"
#include "app/ui/ui_style.h"
#include "model/ui_lang.h"

namespace corv {

namespace {

// A factor, not an amount: from 100 % one step in gives 120 % and the next 144 %. One step out
// undoes one step in, unless zoom_to had to clamp.
constexpr float ZOOM_STEP = 1.2f;
const ImVec2 ZOOM_BUTTON_MIN{26.0f, 22.0f};
const ImVec2 PERCENT_BUTTON_MIN{56.0f, 22.0f};
const ImVec2 FIT_BUTTON_MIN{0.0f, 22.0f};
// The zoom buttons are smaller than the other buttons: a thinner frame.
const ImVec2 SMALL_BUTTON_PADDING{4.0f, 2.0f};
constexpr float PERCENT_TEXT_SIZE = 12.5f;
constexpr float MESSAGE_TEXT_SIZE = 12.0f;
constexpr float KIND_TEXT_SIZE = 12.5f;

// A caption: an icon text, or plain text at PERCENT_TEXT_SIZE.
struct Caption {
    // When set, it wins: `text` is then neither measured, drawn nor logged.
    std::optional<IconText> icon;
    std::string text;
};

ImVec2 caption_extent(const Caption& c) {
    return c.icon ? icon_text_size(*c.icon) : text_extent(FontFamily::Proportional, PERCENT_TEXT_SIZE, c.text);
}

// Padding is added on both sides before the minimum applies. A percent text 30 wide needs 30 + 2 *
// 4 = 38 and gets 56, so the button keeps its width while the digits change; a text 60 wide gets
// 68.
ImVec2 small_button_extent(const Caption& c, ImVec2 min_size) {
    const ImVec2 extent = caption_extent(c);
    return ImVec2(std::max(extent.x + 2.0f * SMALL_BUTTON_PADDING.x, min_size.x),
                  std::max(extent.y + 2.0f * SMALL_BUTTON_PADDING.y, min_size.y));
}

// Hand-built from the toolkit's internals so that it can use the thinner padding. The order
// matters: the row places the cursor, the rectangle is read from it, and only then is the item
// registered.
bool small_button(ItemRow& row, const char* name, const Caption& caption, ImVec2 min_size, const char* hover) {
    const ImVec2 size = small_button_extent(caption, min_size);
    row.place(size);
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImGuiID id = window->GetID(name);
    const ImRect bb(window->DC.CursorPos, plus(window->DC.CursorPos, size));
    ImGui::ItemSize(size);
    bool clicked = false;
    // ItemAdd returns false for a clipped item. Its space stays booked and it is still logged, but
    // it is neither drawn nor clickable.
    if (ImGui::ItemAdd(bb, id)) {
        bool hovered = false, held = false;
        clicked = ImGui::ButtonBehavior(bb, id, &hovered, &held);
        // Dragging off the button while holding it gives the idle look again, matching the
        // toolkit's rule that a release outside is no click.
        const WidgetLook& look = held && hovered ? PRESSED_LOOK : hovered ? HOVERED_LOOK : IDLE_LOOK;
        ImDrawList* draw = ImGui::GetWindowDrawList();
        if (look.button_fill.a != 0) draw->AddRectFilled(bb.Min, bb.Max, im_color(look.button_fill), WIDGET_ROUNDING);
        if (look.border_width > 0.0f)
            draw->AddRect(plus(bb.Min, ImVec2(0.5f, 0.5f)), minus(bb.Max, ImVec2(0.5f, 0.5f)), im_color(look.border),
                          WIDGET_ROUNDING, 0, look.border_width);
        const ImVec2 extent = caption_extent(caption);
        const ImVec2 at(bb.Min.x + (size.x - extent.x) * 0.5f, bb.Min.y + (size.y - extent.y) * 0.5f);
        if (caption.icon) draw_icon_text(draw, at, *caption.icon);
        else draw_text(draw, FontFamily::Proportional, PERCENT_TEXT_SIZE, at, TEXT_DARK, caption.text);
    }
    attach_hover(hover);
    log_control(name, caption.icon ? caption.icon->label : caption.text, hover, true);
    return clicked;
}

// A single line of text, cut with an ellipsis when wider than `max_width`;
// placed by the row.
void truncated_label(ItemRow& row, const char* name, std::string_view text, float size, Rgba colour,
                     float max_width) {
    // Callers pass the remaining room unchecked, so it may be zero or negative. Nothing is placed
    // or logged then, and the row's edge stays where it was.
    if (max_width <= 0.0f) return;
    const ImVec2 full = text_extent(FontFamily::Proportional, size, text);
    const ImVec2 extent(std::min(full.x, max_width), full.y);
    const ImVec2 at = row.place(extent);
    // Books the space with the toolkit; the text itself goes straight into the draw list and would
    // not move the layout.
    ImGui::Dummy(extent);
    // RenderTextEllipsis uses the current font and text colour, so both are pushed around it. The
    // font must be the one `full` was measured with, as that size is handed over to save a second
    // measurement.
    push_ui_font(FontFamily::Proportional, size);
    ImGui::PushStyleColor(ImGuiCol_Text, im_color_vec(colour));
    const ImVec2 end(at.x + extent.x, at.y + extent.y);
    ImGui::RenderTextEllipsis(ImGui::GetWindowDrawList(), at, end, end.x, end.x, text.data(),
                              text.data() + text.size(), &full);
    ImGui::PopStyleColor();
    ImGui::PopFont();
    log_control(name, text, "", true);
}

void zoom_to(View& view, float zoom) { set_zoom(view, std::clamp(zoom, ZOOM_MIN, ZOOM_MAX)); }

// The row runs leftwards, so the calls are in reverse of what is seen: from left to right the bar
// shows fit, zoom out, percent, zoom in.
void zoom_controls(AppState& app, ItemRow& row) {
    View& view = app.view;
    row.set_spacing(2.0f);
    if (small_button(row, "status.zoom_in", Caption{icon_text(0xE8A3, "", TEXT_DARK), {}}, ZOOM_BUTTON_MIN,
                     tr("Vergrößern (Strg++)", "Zoom in (Ctrl++)")))
        zoom_to(view, view.zoom * ZOOM_STEP);
    if (small_button(row, "status.zoom_reset", Caption{std::nullopt, zoom_percent_text(view.zoom)},
                     PERCENT_BUTTON_MIN, tr("Originalgröße (Strg+1)", "Actual size (Ctrl+1)")))
        zoom_to(view, 1.0f);
    if (small_button(row, "status.zoom_out", Caption{icon_text(0xE71F, "", TEXT_DARK), {}}, ZOOM_BUTTON_MIN,
                     tr("Verkleinern (Strg+-)", "Zoom out (Ctrl+-)")))
        zoom_to(view, view.zoom / ZOOM_STEP);
    if (small_button(row, "status.fit", Caption{icon_text(0xE9A6, tr("Einpassen", "Fit"), TEXT_DARK), {}},
                     FIT_BUTTON_MIN, tr("Ganzes Diagramm zeigen (Strg+0)", "Show whole diagram (Ctrl+0)")))
        view.fit_request = true;
    // Restores the spacing of 6 that status_bar subtracts when it works out the room for the
    // message.
    row.set_spacing(6.0f);
    row.space(8.0f);
}

// The left part, from `left` to `right`.
void status_line(const AppState& app, float left, float right, float top, float height) {
    ItemRow row(left, top, height, 6.0f, false);
    if (app.start_page) {
        truncated_label(row, "status.hint", status_hint(app), MESSAGE_TEXT_SIZE, TEXT_MUTED, right - left);
        return;
    }
    const char* kind = kind_name(app.doc.kind);
    const ImVec2 kind_size = text_extent(FontFamily::Proportional, KIND_TEXT_SIZE, kind);
    // The kind takes its natural width if it fits, else what is left.
    truncated_label(row, "status.kind", kind, KIND_TEXT_SIZE, TEXT_DARK, std::min(kind_size.x, right - row.edge()));
    const std::string counts = count_text(app.doc.nodes.size(), app.doc.edges.size());
    // The 6 is the row's spacing ahead of the next item: with the edge at 100 and `right` at 400,
    // 294 remain. In a narrow window the later texts are cut first and vanish once no room is
    // left.
    truncated_label(row, "status.counts", counts, MESSAGE_TEXT_SIZE, TEXT_MUTED, right - row.edge() - 6.0f);
    row.space(10.0f);
    truncated_label(row, "status.hint", status_hint(app), MESSAGE_TEXT_SIZE, TEXT_MUTED, right - row.edge() - 6.0f);
}

}  // namespace

std::string zoom_percent_text(float zoom) {
    // lround has no usable result for NaN or infinity, so those show as "0 %". Rounding also
    // absorbs float error: 1.2f times 100 is slightly above 120 and gives 120.
    const long percent = std::isfinite(zoom) ? std::lround(static_cast<double>(zoom) * 100.0) : 0;
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, percent);
    std::string text(buf, ec == std::errc() ? end : buf);
    text += " %";
    return text;
}

std::string count_text(std::size_t nodes, std::size_t edges) {
    return decimal_text(nodes) + ' ' + tr("Elemente", "elements") + " \u00B7 " + decimal_text(edges) + ' ' +
           tr("Verbindungen", "connections");
}

// The first match wins, so the order is a priority: while text is edited its keys are shown even
// if something is selected.
const char* status_hint(const AppState& app) {
    if (app.start_page)
        return tr("Vorlage wählen, Anzahl Elemente festlegen – fertig.",
                  "Choose a template, set the number of elements – done.");
    if (app.text_edit.running())
        return tr("Enter: fertig · Umschalt+Enter: neue Zeile · Tab: untergeordnetes Element · Esc: abbrechen",
                  "Enter: done · Shift+Enter: new line · Tab: child element · Esc: cancel");
    if (!app.selection.empty())
        return tr("Enter: gleichrangig · Tab: untergeordnet · Tippen: Text · Pfeiltasten: wechseln · "
                  "Umschalt+Pfeil: verschieben",
                  "Enter: same level · Tab: child · Type: text · Arrows: navigate · Shift+arrow: move");
    return tr("Doppelklick: neues Element · blaue Pfeile: verbundenes Element · Strg+Mausrad: Zoom · "
              "Leertaste+Ziehen: verschieben",
              "Double-click: new element · blue arrows: connected element · Ctrl+wheel: zoom · Space+drag: pan");
}

void status_bar(AppState& app, float row_right) {
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float height = standard_widget_height();
    ItemRow row(row_right, start.y, height, 6.0f, true);
    if (!app.start_page) zoom_controls(app, row);
    if (!app.status.empty()) {
        // Measured after the zoom buttons are placed, so the message gets only the space between
        // them and the bar's left end.
        const float room = row.edge() - start.x - 6.0f;
        truncated_label(row, "status.message", app.status, MESSAGE_TEXT_SIZE, TEXT_MUTED, room);
    }
    status_line(app, start.x, row.edge() - 6.0f, start.y, height);
    row.finish(start.x);
}

void status_bar(AppState& app) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    status_bar(app, window->Pos.x + window->Size.x - BOTTOM_BAR_MARGINS.right);
}

}  // namespace corv
