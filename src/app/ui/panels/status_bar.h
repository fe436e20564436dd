#pragma once
// The bottom bar: zoom controls and the latest status message at the right,
// the diagram kind, the counts and the keyboard hints at the left.

#include <string>

#include "app/app_state.h"

namespace corv {

// Draws the bar into the current row, from the cursor to `row_right`.
void status_bar(AppState& app, float row_right);
// The bar in the bottom bar's row.
void status_bar(AppState& app);

// "120 %": the zoom in percent without decimals.
std::string zoom_percent_text(float zoom);
// "3 Elemente · 2 Verbindungen" / "3 elements · 2 connections".
std::string count_text(std::size_t nodes, std::size_t edges);
// The keyboard hint for the situation.
const char* status_hint(const AppState& app);

}  // namespace corv
