#pragma once
// The drawing area of the window: records the canvas rectangle, fits the
// view, paints the background, the grid, the document with its selection
// and interaction feedback, reads the wheel and the pointer, and sets the
// mouse cursor. Called by the central area whenever the start page is off.

#include <optional>

#include "app/app_state.h"
#include "model/geom.h"

namespace corv {

// Ctrl with one wheel notch zooms by this factor (fractional notches of a
// touch pad by the matching power).
inline constexpr float WHEEL_ZOOM_BASE = 1.1f;
// Screen points the view pans per wheel notch.
inline constexpr float WHEEL_PAN_POINTS = 40.0f;

// The cursor shapes the canvas asks for; the toolkit lacks the hands and
// the crosshair, so the window layer may read the request of the latest
// frame (canvas_cursor_request) to show them.
enum class CanvasCursor : unsigned char {
    Grab,
    Grabbing,
    Crosshair,
    PointingHand,
    Move,
    ResizeNWSE,
    ResizeNESW,
    ResizeNS,
    ResizeEW,
};

CanvasCursor resize_cursor(ResizeHandle handle);

// The latest canvas frame's cursor; none when the canvas left the cursor to
// the toolkit (or the pointer was elsewhere).
std::optional<CanvasCursor> canvas_cursor_request();

// The hint an empty document shows, in the current language.
const char* empty_document_hint();

// `area`: the rectangle the central area offers, in screen points.
void canvas_ui(AppState& app, const Rect& area);

}  // namespace corv
