/*
 * Fills the library panel from top to bottom: captioned grids of shape tiles, then the template
 * buttons and the spreadsheet button. shape_library fits the tile count to the panel width, and
 * shape_tile lays out a grid whose tiles handle their own input. A click on a tile inserts the
 * shape at once, while a drag only stores it in app.library_drag for other code to drop. The
 * buttons below do no work themselves and pass a file command to request_file_command. Everything
 * is redrawn and hit-tested on each call, so the AppState carries what has to last between frames.
 */
#include "app/ui/panels/shape_library.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/connect_elements.h"
#include "app/file_commands.h"
#include "app/ui/canvas/paint_doc.h"
#include "app/ui/panels/control_log.h"
#include "app/ui/panels/panel_widgets.h"
#include "app/ui/ui_colors.h"
#include "model/shape_geometry.h"
#include "model/ui_lang.h"

namespace corv {

namespace {

constexpr float TILE_ROUNDING = 6.0f;
// Taken off both sides of a tile, so the 56 by 46 tile leaves 38 by 26 points for the shape
// preview.
constexpr float PREVIEW_INSET_X = 9.0f;
constexpr float PREVIEW_INSET_Y = 10.0f;
constexpr Rgba PREVIEW_FILL = parse_hex_color("#e6ecef");
constexpr float LIBRARY_BUTTON_HEIGHT = 26.0f;

// Both languages are stored side by side and tr picks one at draw time. label_en is also the last
// part of the control's name, so a new English label renames the control in the log too.
struct TemplateButton {
    DiagramKind kind;
    const char* label_de;
    const char* label_en;
    const char* hover_de;
    const char* hover_en;
};
constexpr std::array<TemplateButton, 5> TEMPLATE_BUTTONS = {{
    {DiagramKind::Flow, "Flussdiagramm", "Flowchart", "Abläufe mit Start, Schritten, Entscheidungen und Ende",
     "Processes with start, steps, decisions and end"},
    {DiagramKind::Org, "Organigramm", "Org chart", "Hierarchien, Teams und Zuständigkeiten",
     "Hierarchies, teams and responsibilities"},
    {DiagramKind::Timeline, "Zeitachse", "Timeline", "Projektpläne, Meilensteine und Geschichte",
     "Project plans, milestones and history"},
    {DiagramKind::Mind, "Mindmap", "Mind map", "Ideen sammeln und ordnen – vom Zentrum nach außen",
     "Collect and structure ideas from the centre outwards"},
    {DiagramKind::Block, "Blockdiagramm", "Block diagram", "Systeme, Architekturen und Schichten",
     "Systems, architectures and layers"},
}};

// One tile at the cursor; `name` is unique in the panel.
void tile(std::size_t index, std::string_view log_prefix, Shape shape, AppState& app) {
    // The id comes from the index under the caller's id stack, so two grids need different pushed
    // ids or their first tiles would share one. ItemSize runs before the clipping test, so a tile
    // scrolled out of view still takes its space and then returns without painting or input.
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    ImGui::PushID(static_cast<int>(index));
    const ImGuiID id = window->GetID("tile");
    ImGui::PopID();
    const ImVec2 size(TILE_WIDTH, TILE_HEIGHT);
    const ImRect bb(window->DC.CursorPos, plus(window->DC.CursorPos, size));
    ImGui::ItemSize(size);
    if (!ImGui::ItemAdd(bb, id)) return;
    bool hovered = false, held = false;
    const bool released = ImGui::ButtonBehavior(bb, id, &hovered, &held);

    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(bb.Min, bb.Max, im_color(hovered ? WHITE : PANEL_BG), TILE_ROUNDING);
    // The half-point inset puts the 1-point outline wholly inside the tile.
    if (hovered)
        draw->AddRect(plus(bb.Min, ImVec2(0.5f, 0.5f)), minus(bb.Max, ImVec2(0.5f, 0.5f)), im_color(BORDER), TILE_ROUNDING, 0,
                      1.0f);
    Painter painter = make_painter(draw);
    paint_shape_icon(painter, shape,
                     Rect{{bb.Min.x + PREVIEW_INSET_X, bb.Min.y + PREVIEW_INSET_Y},
                          {bb.Max.x - PREVIEW_INSET_X, bb.Max.y - PREVIEW_INSET_Y}},
                     premultiply(PREVIEW_FILL));

    // The text is built only for a hovered tile or an active control log, which spares the string
    // work for the rest. While the button is held the hover text stays away, so it does not cover
    // a drag.
    if (hovered || control_log_active()) {
        std::string hover = shape_display_name(shape);
        hover += '\n';
        hover += tr("Klicken: einfügen (verbunden mit dem gewählten Element) · Ziehen: an Stelle ablegen",
                    "Click: insert (connected to the selected element) · Drag: drop at position");
        if (!held) attach_hover(hover);
        if (control_log_active())
            log_control(std::string(log_prefix) + '.' + decimal_text(index), shape_display_name(shape), hover, true);
    }

    // A press that travelled beyond the drag threshold is a drag, not a click.
    const float threshold = ImGui::GetIO().MouseDragThreshold;
    // ImGui keeps the largest squared distance since the press, hence the squared threshold. With
    // a threshold of 6, moving 7 points out and back gives 49 >= 36 and still counts as a drag.
    const bool travelled = ImGui::GetIO().MouseDragMaxDistanceSqr[ImGuiMouseButton_Left] >= threshold * threshold;
    // Set once per drag, while the button is still down. Nothing here clears it, so the code that
    // takes the drop must do so before another drag can start.
    if (held && travelled && !app.library_drag) app.library_drag = shape;
    // ButtonBehavior reports the release over the tile. Without the travel test, a short drag that
    // ends on its own tile would also insert a node.
    if (released && !travelled) {
        app.start_page = false;
        add_shape_node(app, shape, std::nullopt);
    }
}

bool library_button(const char* name, char32_t glyph, const char* label, std::string_view hover) {
    const float width = ImGui::GetContentRegionAvail().x;
    const ButtonDesc desc{icon_text(glyph, label, TEXT_DARK), std::nullopt, ImVec2(width, LIBRARY_BUTTON_HEIGHT)};
    const bool clicked = add_button(name, desc).clicked;
    attach_hover(hover);
    log_control(name, label, hover, true);
    return clicked;
}

}  // namespace

// The last tile needs no gap after it, so one spacing is added to the width before dividing by 60.
// A width of 240 gives 244 / 60, so 4 tiles; 175 gives 179 / 60, so 2. The negated comparison also
// sends NaN to the result 1, which keeps shape_tile's divisor above zero.
int tiles_per_row(float available_width) {
    if (!(available_width > 0.0f)) return 1;
    return std::max(1, static_cast<int>(std::floor((available_width + TILE_SPACING) / (TILE_WIDTH + TILE_SPACING))));
}

void shape_tile(std::span<const Shape> shapes, AppState& app, int per_row, std::string_view log_prefix) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // Rounds up, so a partly filled last row counts: 10 shapes at 4 per row give 13 / 4 = 3 rows,
    // and a height of 3 * 46 + 2 * 4 = 146.
    const int rows = (static_cast<int>(shapes.size()) + per_row - 1) / per_row;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const int col = static_cast<int>(i) % per_row;
        const int line = static_cast<int>(i) / per_row;
        ImGui::SetCursorScreenPos(ImVec2(origin.x + static_cast<float>(col) * (TILE_WIDTH + TILE_SPACING),
                                         origin.y + static_cast<float>(line) * (TILE_HEIGHT + TILE_SPACING)));
        tile(i, log_prefix, shapes[i], app);
    }
    // The cursor goes under the grid, as after one item of the grid's size.
    const float height = static_cast<float>(rows) * TILE_HEIGHT + static_cast<float>(std::max(rows - 1, 0)) * TILE_SPACING;
    ImGui::SetCursorScreenPos(origin);
    // The width covers the fullest row without a trailing gap: 4 columns give 4 * 60 - 4 = 236.
    ImGui::Dummy(ImVec2(static_cast<float>(std::min<int>(per_row, static_cast<int>(shapes.size()))) *
                            (TILE_WIDTH + TILE_SPACING) - TILE_SPACING,
                        height));
}

void shape_library(AppState& app) {
    const int per_row = tiles_per_row(ImGui::GetContentRegionAvail().x);
    for (std::size_t s = 0; s < LIBRARY_SECTIONS.size(); ++s) {
        const LibrarySection& section = LIBRARY_SECTIONS[s];
        const char* caption = tr(section.caption_de, section.caption_en);
        section_caption(caption);
        // Each grid has its own id, from its caption.
        ImGui::PushID(caption);
        shape_tile(section.shapes, app, per_row, "library." + decimal_text(s));
        ImGui::PopID();
    }
    section_caption(tr("Vorlagen", "Templates"));
    for (const TemplateButton& t : TEMPLATE_BUTTONS) {
        // Built from the English label in either language, so the button's id and log name survive
        // a language switch.
        const std::string name = std::string("library.template.") + t.label_en;
        if (library_button(name.c_str(), 0xE8A5, tr(t.label_de, t.label_en), tr(t.hover_de, t.hover_en)))
            request_file_command(app, FileCommand{file_command::New{t.kind}});
    }
    if (library_button("library.import", 0xE80A, tr("Aus Excel …", "From Excel …"), ""))
        request_file_command(app, FileCommand{file_command::Import{}});
}

}  // namespace corv
