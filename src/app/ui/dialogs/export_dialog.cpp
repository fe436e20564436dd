/*
 * Draws the export window and carries out what was chosen in it. Each call of export_dialog_ui
 * takes the open request out of AppState, builds a state from the settings, document and
 * selection, and lets export_dialog_body draw the controls. The widgets only record choices and
 * flags in that state; copying and saving run after the whole body is drawn. The request is then
 * put back unless the window closed, so it is what keeps the window open from one call to the
 * next.
 */
#include "app/ui/dialogs/export_dialog.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "app/ui/ui_colors.h"
#include "app/ui/widgets.h"
#include "export/export_format.h"
#include "model/route_bounds.h"
#include "model/ui_lang.h"

namespace corv {

namespace {

constexpr char32_t COPY_GLYPH = 0xE8C8;
constexpr float FORMAT_BUTTON_W = 48.0f;
constexpr float BUTTON_H = 30.0f;
constexpr float SMALL_TEXT = 12.5f;
// A chosen format or scale shows in the primary colour.
constexpr Rgba SELECTED_FILL = PRIMARY;

// Reads the rectangle of the toolkit's last item, so it must come after the widget it describes
// and before another is added. With a null list it records nothing.
void note(ExportDialogItems* items, std::string name, std::string_view text) {
    if (items) items->push_back({std::move(name), std::string(text), ImGui::GetItemRectMin(), ImGui::GetItemRectMax()});
}

// Passing false leaves out key repeats, so a key held down counts once. A negative index is ruled
// out before IsKeyPressed sees it.
bool key_pressed(ImGuiKey key) {
    const int index = ImGui::GetKeyIndex(key);
    return index >= 0 && ImGui::IsKeyPressed(index, false);
}

// Works out a button's size before it is drawn, for the row wrapping and the right alignment. A
// caption 20 wide with padding 8 needs 36, so a minimum width of 48 wins; the height is also never
// below the frame height.
ImVec2 button_size(const ButtonDesc& desc) {
    const ImVec2 caption = icon_text_size(desc.caption);
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    return ImVec2(std::max(caption.x + 2.0f * pad.x, desc.min_size.x),
                  std::max({caption.y + 2.0f * pad.y, desc.min_size.y, ImGui::GetFrameHeight()}));
}

// A caption without a glyph: the label alone, centred.
IconText label_only(std::string_view label, Rgba colour) {
    // Code point 0 stands for no glyph here; clearing the glyph string leaves just the label to be
    // measured and drawn.
    IconText text = icon_text(0, label, colour);
    text.glyph.clear();
    return text;
}

Response selectable_button(const char* id, std::string_view label, bool selected, ImVec2 min_size) {
    ButtonDesc desc{label_only(label, selected ? WHITE : TEXT_DARK), std::nullopt, min_size};
    if (selected) desc.fill = SELECTED_FILL;
    return add_button(id, desc);
}

// Starts a new row when the next item of this width would pass the right edge.
void wrap_before(float width, bool first) {
    if (first) return;
    // The content region's maximum is relative to the window, while the cursor below is in screen
    // coordinates, so the window position is added.
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    ImGui::SameLine();
    // SameLine has already moved the cursor behind the previous item, spacing included. With the
    // cursor at 300, a width of 48 and the edge at 340, 348 passes the edge and NewLine undoes the
    // move.
    if (ImGui::GetCursorScreenPos().x + width > right && ImGui::GetCursorScreenPos().x > ImGui::GetWindowPos().x)
        ImGui::NewLine();
}

void format_buttons(Format& format, ExportDialogItems* items) {
    for (std::size_t i = 0; i < FORMAT_COUNT; ++i) {
        // Relies on the formats being numbered from 0 to FORMAT_COUNT - 1 without gaps.
        const Format f = static_cast<Format>(i);
        const std::string id = "format-" + std::string(format_extension(f));
        const ButtonDesc desc{label_only(format_label(f), TEXT_DARK), std::nullopt, ImVec2(FORMAT_BUTTON_W, BUTTON_H)};
        wrap_before(button_size(desc).x, i == 0);
        // All format buttons share the label "##format"; the pushed id is what tells them apart.
        ImGui::PushID(id.c_str());
        // The fill is chosen before the click is known, so a newly clicked format shows as
        // selected from the next frame on.
        if (selectable_button("##format", format_label(f), f == format, ImVec2(FORMAT_BUTTON_W, BUTTON_H)).clicked)
            format = f;
        note(items, "format:" + std::string(format_label(f)), format_label(f));
        ImGui::PopID();
    }
}

void scale_buttons(ExportDialogState& s) {
    for (int v = 1; v <= 4; ++v) {
        if (v > 1) ImGui::SameLine();
        std::string label = std::to_string(v) + "\xC3\x97";  // ×
        ImGui::PushID(v);
        // Exact comparison works because 1 to 4 are exact floats. A stored scale such as 1.5
        // highlights none of the buttons.
        if (selectable_button("##scale", label, s.scale == static_cast<float>(v), ImVec2(0.0f, BUTTON_H)).clicked)
            s.scale = static_cast<float>(v);
        note(s.items, "scale:" + std::to_string(v), label);
        ImGui::PopID();
    }
    // Computed after the buttons, so a click shows its new size in the same frame. The text is
    // empty when there are no bounds, and the label is then left out.
    const std::string size = export_size_text(s.doc, s.selection, s.selected_only, s.scale);
    if (!size.empty()) {
        ImGui::SameLine();
        // Centred on the buttons' row.
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (BUTTON_H - ImGui::GetTextLineHeight()) * 0.5f);
        add_label(StyledText{size, FontFamily::Proportional, SMALL_TEXT, TEXT_MUTED});
        note(s.items, "size", size);
    }
}

// Right to left: the first button stands at the right edge.
void button_row(ExportDialogState& s, bool is_topmost) {
    const bool raster = is_raster_format(s.format);
    const ImGuiStyle& style = ImGui::GetStyle();
    const char* save_label = tr("Speichern unter \xE2\x80\xA6", "Save as \xE2\x80\xA6");
    const char* cancel_label = tr("Abbrechen", "Cancel");
    const ButtonDesc copy{icon_text(COPY_GLYPH, tr("Kopieren", "Copy"), TEXT_DARK), std::nullopt, ImVec2(0, BUTTON_H)};
    const ButtonDesc cancel{label_only(cancel_label, TEXT_DARK), std::nullopt, ImVec2(0, BUTTON_H)};
    const ImVec2 pad = style.FramePadding;
    // Must agree with the width primary_button gives the button, or the row misses the right edge.
    // A label 60 wide with padding 8 gives 76, which is raised to 96.
    const float save_w = std::max(ImGui::CalcTextSize(save_label).x + 2.0f * pad.x, 96.0f);
    const float copy_w = raster ? button_size(copy).x : 0.0f;
    const float cancel_w = button_size(cancel).x;
    const float gap = style.ItemSpacing.x;
    // Two buttons need one gap, three need two. With save 96, cancel 80, copy 90 and gap 8 the
    // total is 282, or 184 without copy.
    const float total = save_w + cancel_w + (raster ? copy_w + gap : 0.0f) + gap;
    const float right = ImGui::GetWindowContentRegionMax().x;
    const float row_y = ImGui::GetCursorPosY();

    // The toolkit places items from the left, so the row starts its total width before the edge
    // and adds cancel, copy, then save. The max keeps a row that is too wide from starting left of
    // the current cursor.
    ImGui::SetCursorPos(ImVec2(std::max(ImGui::GetCursorPosX(), right - total), row_y));
    if (add_button("##cancel", cancel).clicked) s.close = true;
    note(s.items, "cancel", cancel_label);
    if (raster) {
        ImGui::SameLine();
        const Response r = add_button("##copy", copy);
        hover_text(r, tr("Als Bild in die Zwischenablage", "Copy as image to the clipboard"));
        if (r.clicked) s.copy_requested = true;
        note(s.items, "copy", copy.caption.label);
    }
    ImGui::SameLine();
    if (primary_button(save_label).clicked) s.save_requested = true;
    note(s.items, "save", save_label);

    // Only the topmost dialog reads the keys. If Enter and Escape arrive in the same frame both
    // flags are set, and the caller lets closing win over saving.
    if (is_topmost) {
        if (key_pressed(ImGuiKey_Enter) || key_pressed(ImGuiKey_KeyPadEnter)) s.save_requested = true;
        if (key_pressed(ImGuiKey_Escape)) s.close = true;
    }
}

}  // namespace

const char* format_description(Format format) {
    switch (format) {
        case Format::Png:
            return tr("Bild mit scharfen Kanten, optional transparent \xE2\x80\x93 ideal f\xC3\xBCr Office und Web",
                      "Sharp image, optionally transparent \xE2\x80\x93 ideal for Office and web");
        case Format::Jpg:
            // The literal is split because a hex escape takes in all hex digits that follow, and
            // the "e" would become part of it.
            return tr("Kompaktes Bild mit wei\xC3\x9F" "em Hintergrund", "Compact image with white background");
        case Format::Webp: return tr("Modernes Webformat, verlustfrei", "Modern web format, lossless");
        case Format::Bmp: return tr("Unkomprimiertes Windows-Bitmap", "Uncompressed Windows bitmap");
        case Format::Tiff: return tr("F\xC3\xBCr Druck und Bildbearbeitung", "For print and image editing");
        case Format::Svg:
            return tr("Vektorgrafik \xE2\x80\x93 beliebig skalierbar, bearbeitbar in Illustrator, Inkscape, Office",
                      "Vector graphic \xE2\x80\x93 scales freely, editable in Illustrator, Inkscape, Office");
        case Format::Pdf:
            return tr("Vektor-PDF in Diagrammgr\xC3\xB6\xC3\x9F" "e mit eingebetteter Schrift",
                      "Vector PDF in diagram size with embedded font");
        case Format::Drawio:
            return tr("Zum Weiterbearbeiten in draw.io und anderen Editoren, die dieses XML lesen",
                      "For further editing in draw.io and other editors that read this XML");
    }
    // Reached only for a value outside the enumerators. With no default case, compilers can warn
    // when a new format lacks a description.
    return "";
}

std::string export_size_text(const Doc& doc, std::span<const Id> selection, bool selected_only, float scale) {
    const std::optional<Rect> b = selected_only ? diagram_bounds(doc, selection) : diagram_bounds(doc);
    if (!b) return {};
    const double s = usable_export_scale(scale);
    const auto whole = [&](double side) {
        // The margin is added on both sides before scaling: a side of 200 at scale 2 gives 400
        // plus four margins, rounded to whole pixels.
        const double v = std::round((side + 2.0 * EXPORT_MARGIN) * s);
        char buf[64];
        // to_chars ignores the locale, so no digit grouping appears, and it writes no terminator;
        // r.ptr marks the end.
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 0);
        return std::string(buf, r.ptr);
    };
    return whole(b->width()) + " \xC3\x97 " + whole(b->height()) + " px";
}

void export_dialog_body(ExportDialogState& s, bool is_topmost) {
    // An item without height that holds the window's content at the minimum width.
    ImGui::Dummy(ImVec2(EXPORT_DIALOG_MIN_WIDTH, 0.0f));
    add_label(heading_label(tr("Exportieren", "Export")));
    note(s.items, "heading", tr("Exportieren", "Export"));
    ImGui::Dummy(ImVec2(0.0f, 8.0f));
    section_caption("Format");
    format_buttons(s.format, s.items);
    add_label(StyledText{format_description(s.format), FontFamily::Proportional, SMALL_TEXT, TEXT_MUTED});
    note(s.items, "description", format_description(s.format));
    if (is_raster_format(s.format)) {
        section_caption(tr("Aufl\xC3\xB6sung", "Resolution"));
        scale_buttons(s);
    }
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    if (supports_transparency(s.format))
    {
        ImGui::Checkbox(tr("Transparenter Hintergrund", "Transparent background"), &s.transparent);
        note(s.items, "transparent", tr("Transparenter Hintergrund", "Transparent background"));
    }
    // Without a selection the checkbox is hidden, but selected_only keeps the value it came with.
    if (!s.selection.empty())
    {
        ImGui::Checkbox(tr("Nur ausgew\xC3\xA4hlte Elemente", "Selected elements only"), &s.selected_only);
        note(s.items, "selected_only", tr("Nur ausgew\xC3\xA4hlte Elemente", "Selected elements only"));
    }
    ImGui::Dummy(ImVec2(0.0f, 12.0f));
    button_row(s, is_topmost);
}

void export_dialog_ui(AppState& app, bool is_topmost, ExportServices& services, ExportDialogItems* items) {
    // The optional says whether the window is open, and its bool carries the selected_only choice
    // between calls.
    const std::optional<bool> request = std::exchange(app.export_dialog, std::nullopt);
    if (!request) return;
    ExportDialogState s{app.settings.export_format, app.settings.export_scale, app.settings.export_transparent,
                        app.doc, app.selection, *request};
    s.items = items;
    export_dialog_body(s, is_topmost);
    // Taken after the body, so a checkbox changed in this frame already counts.
    const std::optional<std::span<const Id>> scope = export_scope(app, s.selected_only);
    if (s.copy_requested) {
        const Result<void> copied = services.copy_image
                                        ? services.copy_image(app.doc, scope, app.settings.export_scale)
                                        : Result<void>(Error{tr("Die Zwischenablage ist nicht verf\xC3\xBCgbar.",
                                                                "The clipboard is not available.")});
        if (copied) app.status = tr("Als Bild in die Zwischenablage kopiert.", "Copied to the clipboard as image.");
        else app.error = copied.error();
        // A copy attempt closes the window whether it succeeded or failed, and so also keeps the
        // save below from running in the same call.
        s.close = true;
    }
    // When run_export_save returns false the window stays open, with the request restored below.
    if (s.save_requested && !s.close && run_export_save(app, s.selected_only, services)) s.close = true;
    if (!s.close) app.export_dialog = s.selected_only;
}

void export_dialog_ui(AppState& app, bool is_topmost) { export_dialog_ui(app, is_topmost, default_export_services()); }

}  // namespace corv
