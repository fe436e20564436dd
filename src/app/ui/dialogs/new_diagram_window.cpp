/*
 * Lays out the new-diagram dialog as three columns, kind list, options and preview, over a row of
 * buttons. The controls write straight into the caller's TemplateRequest, while the preview is
 * read only and still belongs to the request as it was before this frame. The caller compares the
 * request afterwards and rebuilds the preview, so the drawing and the element count follow an edit
 * one frame later. Create and Cancel are only reported through the two flags.
 */
#include "app/ui/dialogs/new_diagram_window.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "app/ui/canvas/paint_doc.h"
#include "app/ui/panels/control_log.h"
#include "app/ui/ui_colors.h"
#include "app/ui/widgets.h"
#include "model/themes.h"
#include "model/ui_lang.h"

namespace corv {

namespace {

// The order of the rows on screen, independent of the enum's values. A kind left out here cannot
// be picked in the list.
constexpr std::array<DiagramKind, 6> KIND_ORDER = {DiagramKind::Flow,     DiagramKind::Org,   DiagramKind::Timeline,
                                                   DiagramKind::Mind,     DiagramKind::Block, DiagramKind::Free};
// An index into THEMES, like TemplateRequest::theme, so it has to follow when that table is
// reordered.
constexpr std::uint64_t MIND_THEME = 6;
constexpr float KIND_LIST_WIDTH = 190.0f;
const ImVec2 KIND_ROW_SIZE{186.0f, 32.0f};
constexpr float OPTIONS_WIDTH = 250.0f;
const ImVec2 PREVIEW_SIZE{460.0f, 400.0f};
constexpr float PREVIEW_ROUNDING = 10.0f;
constexpr float PREVIEW_INSET = 14.0f;
constexpr float SLIDER_WIDTH = 150.0f;
constexpr float DRAG_WIDTH = 56.0f;
constexpr float COLUMN_GAP = 8.0f;
const ImVec2 SWATCH_SIZE{52.0f, 22.0f};
constexpr float BUTTON_HEIGHT = 30.0f;
constexpr float HINT_SIZE = 12.0f;

void space(float points) { ImGui::Dummy(ImVec2(0.0f, points)); }

// Reserves the column's width so the group is exactly that wide at least.
void column_width(float width) { ImGui::Dummy(ImVec2(width, 0.0f)); }

// A click replaces the request at once, so template_options, drawn later in the same frame,
// already shows the options of the new kind.
void kind_list(TemplateRequest& request) {
    ImGui::BeginGroup();
    column_width(KIND_LIST_WIDTH);
    for (const DiagramKind kind : KIND_ORDER) {
        ImGui::PushID(static_cast<int>(kind));
        if (ImGui::Selectable(kind_name(kind), request.kind == kind, 0, KIND_ROW_SIZE))
            request = request_for_kind(request, kind);
        ImGui::PopID();
    }
    ImGui::EndGroup();
}

// Slider and drag field edit the same number. The clamp comes first and writes back even without
// any input, so a count outside the range changes the request and makes the host rebuild the
// preview. Requires min <= max.
void count_slider(const char* id, std::uint32_t& count, std::uint32_t min, std::uint32_t max) {
    count = std::clamp(count, min, max);
    // Scopes the fixed names of the two widgets; without it the sliders of different rows would
    // share one ID.
    ImGui::PushID(id);
    ImGui::SetNextItemWidth(SLIDER_WIDTH);
    ImGui::SliderScalar("##slider", ImGuiDataType_U32, &count, &min, &max, "%u", ImGuiSliderFlags_AlwaysClamp);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(DRAG_WIDTH);
    ImGui::DragScalar("##drag", ImGuiDataType_U32, &count, 0.1f, &min, &max, "%u", ImGuiSliderFlags_AlwaysClamp);
    ImGui::PopID();
}

// A Selectable of width 0 would stretch over the rest of the row and leave no room for the next
// choice. The width is therefore the text plus padding on both sides: 80 with a padding of 4 gives
// 88.
bool side_by_side_choice(const char* label, bool selected) {
    const ImVec2 size(ImGui::CalcTextSize(label).x + 2.0f * ImGui::GetStyle().FramePadding.x, 0.0f);
    return ImGui::Selectable(label, selected, 0, size);
}

void direction_combo(Dir& dir) {
    if (side_by_side_choice(tr("\u2193 Nach unten", "\u2193 Downwards"), dir == Dir::Down)) dir = Dir::Down;
    ImGui::SameLine();
    if (side_by_side_choice(tr("\u2192 Nach rechts", "\u2192 Rightwards"), dir == Dir::Right)) dir = Dir::Right;
}

// Tracks the right edge of the current line in x, since the toolkit does not wrap items by itself.
// With 52 wide swatches, a spacing of 8 and a row of 250, the edges are 52, 112, 172 and 232; a
// fifth swatch would end at 292, so it starts the next line.
void theme_combo(std::uint64_t& theme, float row_width) {
    const float start = ImGui::GetCursorPosX();
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    float x = start;
    for (std::size_t i = 0; i < THEMES.size(); ++i) {
        // A row that wraps: a swatch that would cross the column's edge starts the next line.
        if (i > 0) {
            if (x + spacing + SWATCH_SIZE.x <= start + row_width) {
                ImGui::SameLine();
                x += spacing;
            } else {
                x = start;
            }
        }
        const std::string id = "##theme" + std::to_string(i);
        const Response r = palette_swatch(id.c_str(), THEMES[i], theme == i);
        hover_text(r, ui_english() ? THEMES[i].name_en : THEMES[i].name_de);
        if (r.clicked) theme = i;
        x += SWATCH_SIZE.x;
    }
}

std::string count_text(std::size_t n) {
    // A 64-bit number has at most 20 digits, so the conversion always fits.
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
    return std::string(digits.data(), end) + " " + tr("Elemente", "elements");
}

// Shows just the options that apply to the kind. A hidden option keeps its value in the request.
void template_options(TemplateRequest& request, const Doc& preview) {
    ImGui::BeginGroup();
    column_width(OPTIONS_WIDTH);
    const float left = ImGui::GetCursorPosX();
    // The wrap position counts from the window's left edge, not from the column, hence the added
    // left.
    ImGui::PushTextWrapPos(left + OPTIONS_WIDTH);
    ImGui::PushStyleColor(ImGuiCol_Text, im_color_vec(TEXT_MUTED));
    ImGui::TextUnformatted(kind_description(request.kind));
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();

    // Indexed by the enum's value, so the table needs one entry per DiagramKind in the enum's
    // order. request.counts must hold at least as many entries as the kind has parameters.
    const std::span<const TemplateParam> params = TEMPLATE_PARAMS[static_cast<std::size_t>(request.kind)];
    for (std::size_t row = 0; row < params.size(); ++row) {
        const TemplateParam& p = params[row];
        section_caption(ui_english() ? p.label_en : p.label_de);
        const std::string id = "count" + std::to_string(row);
        count_slider(id.c_str(), request.counts[row], p.min, p.max);
    }
    if (request.kind == DiagramKind::Org) {
        space(4.0f);
        ImGui::Checkbox(tr("Personenkarten mit Symbol", "Person cards with icon"), &request.person_cards);
    }
    if (request.kind == DiagramKind::Flow || request.kind == DiagramKind::Org || request.kind == DiagramKind::Block) {
        section_caption(tr("Richtung", "Direction"));
        direction_combo(request.dir);
    }
    if (request.kind != DiagramKind::Free) {
        section_caption(tr("Farbschema", "Colour scheme"));
        theme_combo(request.theme, OPTIONS_WIDTH);
    }
    space(8.0f);
    add_label(StyledText{count_text(element_count(preview)), FontFamily::Proportional, 12.5f, TEXT_MUTED});
    ImGui::EndGroup();
}

// Reserves the area with a dummy item first, so the layout knows its size, and then paints over it
// through the draw list in screen coordinates. A preview without nodes gets a centred caption
// instead.
void preview_frame(const Doc& preview) {
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max(min.x + PREVIEW_SIZE.x, min.y + PREVIEW_SIZE.y);
    ImGui::Dummy(PREVIEW_SIZE);
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(min, max, im_color(CANVAS_BG), PREVIEW_ROUNDING);
    list->AddRect(min, max, im_color(BORDER), PREVIEW_ROUNDING, 0, 1.0f);
    if (!preview.nodes.empty()) {
        Painter painter = make_painter(list);
        // The inset on both sides leaves 432 by 372 of the 460 by 400 frame for the drawing.
        const Rect inner{{min.x + PREVIEW_INSET, min.y + PREVIEW_INSET}, {max.x - PREVIEW_INSET, max.y - PREVIEW_INSET}};
        paint_doc_fitted(painter, preview, inner, 1.0f);
        return;
    }
    const char* blank = tr("Leere Zeichenfläche", "Blank canvas");
    ImFont* font = ui_font(FontFamily::Proportional, 15.0f);
    if (!font) return;
    // Text drawn through the draw list takes an explicit size, so the global font scale is applied
    // by hand. Measuring and drawing use the same px, otherwise the caption would sit off centre.
    const float px = font->FontSize * ImGui::GetIO().FontGlobalScale;
    const ImVec2 size = font->CalcTextSizeA(px, FLT_MAX, 0.0f, blank);
    list->AddText(font, px, ImVec2(min.x + (PREVIEW_SIZE.x - size.x) * 0.5f, min.y + (PREVIEW_SIZE.y - size.y) * 0.5f),
                  im_color(TEXT_MUTED), blank);
}

void new_diagram_dialog_buttons(const DialogKeys& keys, bool& create, bool& cancel) {
    // A plain row from the left: Create, Cancel, then the hint, centred on the buttons.
    const float row_top = ImGui::GetCursorPosY();
    const Response create_button = primary_button(tr("Erstellen", "Create"));
    log_control("new_diagram.create", tr("Erstellen", "Create"), "", true);
    ImGui::SameLine();
    const char* cancel_label = tr("Abbrechen", "Cancel");
    const bool cancel_clicked = ImGui::Button(cancel_label, ImVec2(0.0f, BUTTON_HEIGHT));
    log_control("new_diagram.cancel", cancel_label, "", true);
    ImGui::SameLine();
    const StyledText hint{tr("Später erweitern: Element wählen, Enter = gleichrangig, Tab = untergeordnet.",
                             "Extend later: select an element, Enter = same level, Tab = child."),
                          FontFamily::Proportional, HINT_SIZE, TEXT_MUTED};
    // Pushed only to measure the hint's line height.
    push_ui_font(hint.family, hint.size);
    const float hint_height = ImGui::GetTextLineHeight();
    ImGui::PopFont();
    // A label in a row of buttons already sits lower by the row's text offset.
    const float text_offset = ImGui::GetCurrentWindow()->DC.CurrLineTextBaseOffset;
    // With a button 30 high and a hint line of 12, the hint starts 9 below the row's top, less the
    // offset that the row adds again.
    ImGui::SetCursorPosY(row_top + (create_button.max.y - create_button.min.y - hint_height) * 0.5f - text_offset);
    add_label(hint);
    log_control("new_diagram.hint", hint.text, "", true);
    // The flags are only ever set here, so the caller must pass them in as false. Enter and Escape
    // in one frame set both, and the choice between them is left to the caller.
    if (create_button.clicked || keys.enter) create = true;
    if (cancel_clicked || keys.escape) cancel = true;
}

}  // namespace

const char* kind_name(DiagramKind kind) {
    // Free leaves the switch and shares the final return with any value outside the enum. Having
    // no default label lets the compiler warn about a kind that is added but not handled.
    switch (kind) {
    case DiagramKind::Flow: return tr("Flussdiagramm", "Flowchart");
    case DiagramKind::Org: return tr("Organigramm", "Org chart");
    case DiagramKind::Timeline: return tr("Zeitachse", "Timeline");
    case DiagramKind::Mind: return tr("Mindmap", "Mind map");
    case DiagramKind::Block: return tr("Blockdiagramm", "Block diagram");
    case DiagramKind::Free: break;
    }
    return tr("Freies Diagramm", "Free diagram");
}

const char* kind_description(DiagramKind kind) {
    switch (kind) {
    case DiagramKind::Flow:
        return tr("Abläufe mit Start, Schritten, Entscheidungen und Ende",
                  "Processes with start, steps, decisions and end");
    case DiagramKind::Org: return tr("Hierarchien, Teams und Zuständigkeiten", "Hierarchies, teams and responsibilities");
    case DiagramKind::Timeline:
        return tr("Projektpläne, Meilensteine und Geschichte", "Project plans, milestones and history");
    case DiagramKind::Mind:
        return tr("Ideen sammeln und ordnen – vom Zentrum nach außen",
                  "Collect and structure ideas from the centre outwards");
    case DiagramKind::Block: return tr("Systeme, Architekturen und Schichten", "Systems, architectures and layers");
    case DiagramKind::Free: break;
    }
    return tr("Leere Fläche mit allen Formen", "Blank canvas with all shapes");
}

TemplateRequest request_for_kind(const TemplateRequest& current, DiagramKind kind) {
    if (kind == current.kind) return current;
    TemplateRequest next = template_defaults(kind);
    // For a kind with a third parameter, count_slider raises this 0 to at least the row's minimum
    // as soon as the options are drawn.
    next.counts[2] = 0;
    next.dir = Dir::Down;
    next.person_cards = false;
    // The theme's value alone decides, not the kind it was chosen in. Going from Flow with theme 3
    // to Free and on to Org keeps 3, even though Free shows no swatches; theme 6 gives way to the
    // new kind's default.
    if (kind != DiagramKind::Mind && current.theme != MIND_THEME) next.theme = current.theme;
    return next;
}

// Nodes of any other role are left out: seven nodes, two of them not Normal, count as five.
std::size_t element_count(const Doc& preview) {
    std::size_t n = 0;
    for (const Node& node : preview.nodes) n += node.role == Role::Normal ? 1 : 0;
    return n;
}

void new_diagram_window(TemplateRequest& request, const Doc& preview, const DialogKeys& keys, bool& create,
                        bool& cancel) {
    add_label(heading_label(tr("Neues Diagramm", "New diagram")));
    space(8.0f);
    kind_list(request);
    // Each column is a single item to the toolkit, a group or a dummy, so SameLine puts the next
    // one beside the whole column and not beside its last line.
    ImGui::SameLine(0.0f, COLUMN_GAP);
    template_options(request, preview);
    ImGui::SameLine(0.0f, COLUMN_GAP);
    preview_frame(preview);
    space(12.0f);
    new_diagram_dialog_buttons(keys, create, cancel);
}

}  // namespace corv
