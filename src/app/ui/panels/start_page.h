#pragma once
// What the central area shows instead of the canvas while AppState.start_page
// is set: the sample cards, the table import and the empty diagram, the
// recent files and the way back to the open diagram.

#include <optional>
#include <vector>

#include "app/app_state.h"
#include "model/types.h"

namespace corv {

inline constexpr float START_COLUMN_MAX_WIDTH = 1100.0f;
inline constexpr float CARD_MIN_WIDTH = 330.0f;
inline constexpr float CARD_SPACING = 14.0f;
inline constexpr float CARD_HEIGHT = 250.0f;
inline constexpr std::size_t START_PAGE_RECENT_COUNT = 6;

// The column's geometry for an available width.
struct StartColumn {
    float width;        // C: the centred column
    float margin;       // M: left of the column
    float content;      // W: the column less 10 on each side
    int cards_per_row;  // n
    float card_width;   // w
};
StartColumn start_column(float available_width);

// One card: a sample (kind and preview), the import card or the free card.
struct StartCard {
    enum class Type { Sample, Import, Free } type;
    DiagramKind kind = DiagramKind::Free;
    const Doc* preview = nullptr;  // samples only
};
std::vector<StartCard> start_cards(const AppState& app);

// The empty free diagram, under the unsaved-changes rule: at once when
// nothing would be lost, else after the prompt.
void request_free_diagram(AppState& app);

// The centred column inside the central area's scroll area: width rule and
// top space, then the row with the page.
void start_page_body(AppState& app);
// Margin, then the column at its width.
void start_page_row(AppState& app, const StartColumn& column);
void start_page(AppState& app, const StartColumn& column);
void start_page_header(const AppState& app, float width);
void start_page_heading(float width);
// The cards of one row from the cursor, painted, with their clicks.
void template_card_row(AppState& app, const std::vector<StartCard>& cards, std::size_t first, std::size_t count,
                       float card_width);

}  // namespace corv
