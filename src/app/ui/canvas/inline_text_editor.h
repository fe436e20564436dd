#pragma once
// The text field of a running inline edit: shown where the edited node's
// text (or the connector's label) is painted, wrapped, centred and drawn in
// the diagram font at the zoomed size through the same glyph path as the
// painted text, so that typing looks like changing the drawing. Every change
// goes into the document at once; losing the keyboard focus finishes the
// edit once the pointer buttons are up.

#include <cstddef>
#include <optional>

#include <imgui.h>

#include "app/app_state.h"
#include "app/ui/canvas/text_field_layout.h"
#include "model/geom.h"

namespace corv {

// The field's fixed toolkit id; distinct from the canvas's.
inline constexpr ImGuiID TEXT_EDITOR_ID = 0x45646974;  // "Edit"

// Text measured for an empty connector label (never shown).
inline constexpr const char* EMPTY_LABEL_PLACEHOLDER = "Beschriftung";
inline constexpr float LABEL_EDIT_WIDENING = 20.0f;

void inline_text_editor(AppState& app);

// The field's screen rectangle in its latest frame while an edit runs, where
// the canvas leaves presses to the field.
std::optional<Rect> text_editor_field_rect(const AppState& app);

// Gives the keyboard focus up when no edit runs any more.
void release_text_editor_focus();

// What the field shows, for tests and the window layer.
struct TextEditorView {
    bool focused = false;
    std::size_t cursor = 0, anchor = 0;  // byte offsets at character boundaries
    FieldLayout layout;
    Rgba background_box_fill;           // alpha 0 when no box is drawn behind the field
    Rect background_box;
};
TextEditorView text_editor_view();

}  // namespace corv
