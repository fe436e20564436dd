/*
 * Draws the start page and turns its clicks into file commands or a fresh document.
 * start_page_body measures the width once, start_column derives the whole geometry from it, and
 * start_page_row shifts the cursor to the centred column before start_page draws heading, card
 * rows, recent files and the way back. The card list is rebuilt on each call from
 * app.template_previews, and template_card_row paints each row and handles its clicks. The page
 * holds no state of its own: app.start_page, app.doc and app.settings.recent decide what appears.
 */
#include "app/ui/panels/start_page.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/file_commands.h"
#include "app/ui/dialogs/new_diagram_window.h"
#include "app/ui/canvas/paint_doc.h"
#include "app/ui/panels/control_log.h"
#include "app/ui/panels/menu_items.h"
#include "app/ui/panels/panel_widgets.h"
#include "app/ui/ui_colors.h"
#include "app/ui/ui_fonts.h"
#include "app/undo.h"
#include "model/ui_lang.h"

namespace corv {

namespace {

constexpr float TOP_SPACE = 26.0f;
// Taken off both sides in start_column and added once to the left in start_page_row. The two uses
// must agree, or the content is no longer centred in the column.
constexpr float EDGE = 10.0f;
constexpr float LOGO_SIZE = 56.0f;
constexpr float CARD_ROUNDING = 12.0f;
constexpr float PREVIEW_INSET = 14.0f;
constexpr float PREVIEW_BOTTOM = 176.0f;
constexpr float PREVIEW_ROUNDING = 8.0f;
// The middle of the preview area, measured from the card's top: (14 + 176) / 2 = 95. It has to
// move along with PREVIEW_INSET and PREVIEW_BOTTOM.
constexpr float PREVIEW_CENTRE_Y = 95.0f;
constexpr float PREVIEW_DOC_INSET = 8.0f;
constexpr float PREVIEW_MAX_ZOOM = 0.8f;
constexpr float CARD_TEXT_LEFT = 16.0f;
constexpr float TITLE_CENTRE_Y = 196.0f;
constexpr float DESCRIPTION_CENTRE_Y = 222.0f;

struct CardText {
    const char* title;
    const char* description;
};

CardText card_text(const StartCard& card) {
    if (card.type == StartCard::Type::Import)
        return {tr("Aus Excel importieren", "Import from Excel"),
                tr("Zeitachse, Organigramm, Mindmap aus Tabellen", "Timelines, org charts, mind maps from tables")};
    return {kind_name(card.kind), kind_description(card.kind)};
}

// The result is the card's ImGui id as well as its log name, so it must be unique on the page.
// That allows one sample per kind and no sample of kind Free, because the free card already takes
// that name. The names do not depend on the language.
const char* card_name(const StartCard& card) {
    if (card.type == StartCard::Type::Import) return "start.card.import";
    switch (card.kind) {
    case DiagramKind::Free: return "start.card.free";
    case DiagramKind::Flow: return "start.card.flow";
    case DiagramKind::Org: return "start.card.org";
    case DiagramKind::Timeline: return "start.card.timeline";
    case DiagramKind::Mind: return "start.card.mind";
    case DiagramKind::Block: return "start.card.block";
    }
    // Reached only by a value outside the listed kinds. With no default case, a compiler that
    // checks switches can point out a kind added later.
    return "start.card";
}

void draw_centred(ImDrawList* draw, FontFamily family, float size, ImVec2 centre, Rgba colour, std::string_view text) {
    const ImVec2 extent = text_extent(family, size, text);
    draw_text(draw, family, size, ImVec2(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f), colour, text);
}

void paint_card(ImDrawList* draw, const StartCard& card, const ImRect& bb, bool hovered) {
    draw->AddRectFilled(bb.Min, bb.Max, styled_colour(WHITE), CARD_ROUNDING);
    const float border = hovered ? 2.0f : 1.0f;
    // AddRect centres its line on the rectangle's edge, so half the thickness is taken off. The
    // 1-point and the 2-point hover border then both end at the card's edge and the card does not
    // seem to grow.
    const float inset = border * 0.5f;
    draw->AddRect(plus(bb.Min, ImVec2(inset, inset)), minus(bb.Max, ImVec2(inset, inset)), styled_colour(hovered ? PRIMARY : BORDER),
                  CARD_ROUNDING, 0, border);

    const ImVec2 preview_min(bb.Min.x + PREVIEW_INSET, bb.Min.y + PREVIEW_INSET);
    const ImVec2 preview_max(bb.Max.x - PREVIEW_INSET, bb.Min.y + PREVIEW_BOTTOM);
    draw->AddRectFilled(preview_min, preview_max, styled_colour(CANVAS_BG), PREVIEW_ROUNDING);
    const ImVec2 centre((bb.Min.x + bb.Max.x) * 0.5f, bb.Min.y + PREVIEW_CENTRE_Y);
    if (card.type == StartCard::Type::Import) {
        draw_centred(draw, FontFamily::Icons, 40.0f, ImVec2(centre.x, centre.y - 12.0f), PRIMARY, utf8_of(0xE80A));
        // The icon sits 12 points above the centre and the file endings 28 below it, so that the
        // two do not overlap.
        draw_centred(draw, FontFamily::Proportional, 13.0f, ImVec2(centre.x, centre.y + 28.0f), TEXT_MUTED,
                     ".xlsx  .xls  .ods  .csv");
    } else if (card.preview && !card.preview->nodes.empty()) {
        Painter painter = make_painter(draw);
        // The document gets the preview area less 8 points on each side. In a card 350 wide that
        // is 350 - 28 - 16 = 306 by 162 - 16 = 146 points.
        paint_doc_fitted(painter, *card.preview,
                         Rect{{preview_min.x + PREVIEW_DOC_INSET, preview_min.y + PREVIEW_DOC_INSET},
                              {preview_max.x - PREVIEW_DOC_INSET, preview_max.y - PREVIEW_DOC_INSET}},
                         PREVIEW_MAX_ZOOM);
    } else {
        draw_centred(draw, FontFamily::Icons, 40.0f,
                     ImVec2(centre.x, (preview_min.y + preview_max.y) * 0.5f), PRIMARY, utf8_of(0xE710));
    }

    const CardText text = card_text(card);
    const ImVec2 title = text_extent(FontFamily::Strong, 16.0f, text.title);
    // Title and description are centred vertically on fixed heights in the card, so a font with
    // another line height does not shift them against the preview.
    draw_text(draw, FontFamily::Strong, 16.0f,
              ImVec2(bb.Min.x + CARD_TEXT_LEFT, bb.Min.y + TITLE_CENTRE_Y - title.y * 0.5f), TEXT_DARK, text.title);
    const ImVec2 description = text_extent(FontFamily::Proportional, 12.5f, text.description);
    draw_text(draw, FontFamily::Proportional, 12.5f,
              ImVec2(bb.Min.x + CARD_TEXT_LEFT, bb.Min.y + DESCRIPTION_CENTRE_Y - description.y * 0.5f), TEXT_MUTED,
              text.description);
}

// Import and Sample become file commands. Free takes its own path, because request_free_diagram
// may replace the document without a command.
void click_card(AppState& app, const StartCard& card) {
    switch (card.type) {
    case StartCard::Type::Import: run_file_command(app, FileCommand{file_command::Import{}}); break;
    case StartCard::Type::Sample: request_file_command(app, FileCommand{file_command::New{card.kind}}); break;
    case StartCard::Type::Free: request_free_diagram(app); break;
    }
}

// A text-only button: the caption, the pointing hand while hovered.
bool frameless_button(const char* name, const IconText& caption, std::string_view hover) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImGuiID id = window->GetID(name);
    const ImVec2 extent = icon_text_size(caption);
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    const ImVec2 size(extent.x + 2.0f * pad.x, extent.y + 2.0f * pad.y);
    const ImRect bb(window->DC.CursorPos, plus(window->DC.CursorPos, size));
    ImGui::ItemSize(size);
    bool clicked = false;
    // A clipped button takes up its space but is neither drawn nor clickable, so clicked stays
    // false. It is still logged below.
    if (ImGui::ItemAdd(bb, id)) {
        bool hovered = false, held = false;
        clicked = ImGui::ButtonBehavior(bb, id, &hovered, &held);
        draw_icon_text(ImGui::GetWindowDrawList(), plus(bb.Min, pad), caption);
        if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    attach_hover(hover);
    log_control(name, caption.label, hover, true);
    return clicked;
}

// Shows at most START_PAGE_RECENT_COUNT entries from the front of the list: 9 stored files give 6
// buttons, 2 give 2. With an empty list the heading is left out as well.
void recent_files(AppState& app) {
    const std::vector<std::filesystem::path>& recent = app.settings.recent;
    if (recent.empty()) return;
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    add_label(heading_label(tr("Zuletzt geöffnet", "Recent")));
    // A copy: a click may reorder the list while the rest is still drawn.
    const std::size_t count = std::min(recent.size(), START_PAGE_RECENT_COUNT);
    const std::vector<std::filesystem::path> shown(recent.begin(), recent.begin() + static_cast<std::ptrdiff_t>(count));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        const std::string name = "start.recent." + decimal_text(i);
        if (frameless_button(name.c_str(), icon_text(0xE8E5, file_name_text(shown[i]), TEXT_DARK), path_text(shown[i])))
            request_file_command(app, FileCommand{file_command::Open{shown[i]}});
        ImGui::PopID();
    }
}

// Offered only if the open document has nodes. The click just clears the start page flag, so the
// document and its undo history are left as they are.
void way_back(AppState& app) {
    if (app.doc.nodes.empty()) return;
    ImGui::Dummy(ImVec2(0.0f, 10.0f));
    const char* label = tr("Zurück zum aktuellen Diagramm", "Back to the current diagram");
    const bool clicked = add_button("start.back", primary_icon_button(0xE70F, label), true).clicked;
    log_control("start.back", label, "", true);
    if (clicked) app.start_page = false;
}

}  // namespace

// Works on plain numbers, without ImGui. A width of 1400 gives a column of 1100, a margin of 150
// and a content of 1080; 1080 / 330 makes 3 cards, each (1080 - 2 * 14) / 3 = 350.67 wide. A zero
// or negative width gives zero sizes and one card per row.
StartColumn start_column(float available_width) {
    StartColumn c{};
    const float a = std::max(available_width, 0.0f);
    c.width = std::min(a, START_COLUMN_MAX_WIDTH);
    c.margin = std::max((a - c.width) * 0.5f, 0.0f);
    c.content = std::max(c.width - 2.0f * EDGE, 0.0f);
    // At least 1, because the count is a divisor two lines on and the step of the row loop in
    // start_page, which would never end with 0.
    c.cards_per_row = std::max(static_cast<int>(std::floor(c.content / CARD_MIN_WIDTH)), 1);
    const float n = static_cast<float>(c.cards_per_row);
    c.card_width = (c.content - (n - 1.0f) * CARD_SPACING) / n;
    return c;
}

// Samples come first in the order of the previews, then the import card and the free card. Each
// sample points into app.template_previews, so the list may be used only while that container
// keeps its elements in place.
std::vector<StartCard> start_cards(const AppState& app) {
    std::vector<StartCard> cards;
    cards.reserve(app.template_previews.size() + 2);
    for (const TemplateEntry& entry : app.template_previews)
        cards.push_back(StartCard{StartCard::Type::Sample, entry.kind, &entry.doc});
    cards.push_back(StartCard{StartCard::Type::Import, DiagramKind::Free, nullptr});
    cards.push_back(StartCard{StartCard::Type::Free, DiagramKind::Free, nullptr});
    return cards;
}

void request_free_diagram(AppState& app) {
    // Both conditions are needed for the detour through the prompt. A modified document whose
    // nodes are all gone counts as nothing to lose and is replaced at once.
    if (app.modified && !app.doc.nodes.empty()) {
        // Parked for the prompt; afterwards the new-diagram dialog offers the
        // empty free diagram.
        request_file_command(app, FileCommand{file_command::New{DiagramKind::Free}});
        return;
    }
    replace_document(app, Doc{}, std::nullopt);
}

// The caller keeps first + count within cards and count at 1 or more. Each card is placed from the
// saved origin, so ImGui's item spacing has no part in the gaps.
void template_card_row(AppState& app, const std::vector<StartCard>& cards, std::size_t first, std::size_t count,
                       float card_width) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    for (std::size_t i = 0; i < count; ++i) {
        const StartCard& card = cards[first + i];
        const char* name = card_name(card);
        const ImVec2 min(origin.x + static_cast<float>(i) * (card_width + CARD_SPACING), origin.y);
        const ImRect bb(min, ImVec2(min.x + card_width, min.y + CARD_HEIGHT));
        ImGui::SetCursorScreenPos(min);
        ImGui::ItemSize(bb.GetSize());
        const ImGuiID id = window->GetID(name);
        // Input comes before painting, because the border depends on hovered in the same frame. A
        // clipped card keeps all three flags false.
        bool hovered = false, held = false, clicked = false;
        if (ImGui::ItemAdd(bb, id)) clicked = ImGui::ButtonBehavior(bb, id, &hovered, &held);
        // Painted only where it can show: the column scrolls.
        if (ImGui::IsRectVisible(bb.Min, bb.Max)) paint_card(draw, card, bb, hovered);
        if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        log_control(name, card_text(card).title, "", true);
        if (clicked) click_card(app, card);
    }
    // Going back and booking the row as a single item leaves the cursor below the row. Three cards
    // of 350 book 3 * 364 - 14 = 1078 points.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(static_cast<float>(count) * (card_width + CARD_SPACING) - CARD_SPACING, CARD_HEIGHT));
}

void start_page_heading(float width) {
    // The group keeps the second line under the first. Beside the logo, a new line would otherwise
    // start at the left edge of the column.
    ImGui::BeginGroup();
    add_label(StyledText{tr("Was möchtest du darstellen?", "What would you like to visualise?"), FontFamily::Strong,
                         24.0f, TEXT_DARK});
    const char* sub = tr("Vorlage wählen – im nächsten Schritt legst du die Anzahl Elemente fest. Erweitern geht "
                         "jederzeit mit Enter und Tab.",
                         "Pick a template – next you set the number of elements. Extend any time with Enter and Tab.");
    // ImGui takes the wrap position as an x inside the window and not as a width, hence the added
    // cursor position.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    ImGui::PushStyleColor(ImGuiCol_Text, im_color_vec(TEXT_MUTED));
    ImGui::TextWrapped("%s", sub);
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
}

void start_page_header(const AppState& app, float width) {
    // The logo can be present without a texture id. Then the heading gets the full width,
    // otherwise the width less 56 points and one item spacing.
    if (app.logo && app.logo->id) {
        ImGui::Image(app.logo->id, ImVec2(LOGO_SIZE, LOGO_SIZE));
        ImGui::SameLine();
        width -= LOGO_SIZE + ImGui::GetStyle().ItemSpacing.x;
    }
    start_page_heading(std::max(width, 0.0f));
}

void start_page(AppState& app, const StartColumn& column) {
    start_page_header(app, column.content);
    ImGui::Dummy(ImVec2(0.0f, 18.0f));
    const std::vector<StartCard> cards = start_cards(app);
    const std::size_t per_row = static_cast<std::size_t>(column.cards_per_row);
    // The last row takes what remains: 7 cards at 3 per row make rows of 3, 3 and 1. All rows use
    // the same card width, so a short row stays aligned at the left.
    for (std::size_t first = 0; first < cards.size(); first += per_row) {
        template_card_row(app, cards, first, std::min(per_row, cards.size() - first), column.card_width);
        // Exactly the card spacing between rows, in place of the item spacing.
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y + CARD_SPACING);
    }
    recent_files(app);
    way_back(app);
}

void start_page_row(AppState& app, const StartColumn& column) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Moves only the start of the first line. The group opened next makes the following lines
    // start at the same x, where they would otherwise return to the window's edge.
    ImGui::SetCursorScreenPos(ImVec2(at.x + column.margin + EDGE, at.y));
    ImGui::BeginGroup();
    start_page(app, column);
    ImGui::EndGroup();
}

void start_page_body(AppState& app) {
    const StartColumn column = start_column(ImGui::GetContentRegionAvail().x);
    ImGui::Dummy(ImVec2(0.0f, TOP_SPACE));
    start_page_row(app, column);
}

}  // namespace corv
