/*
 * Runs the text field of an inline edit frame by frame: the text is read from the document, edited
 * by pointer and keys, and written back in the same frame if it changed. What must outlast a
 * frame, such as cursor, anchor and focus, sits in `g_editor`. A `Field` built for the frame turns
 * the text into rows, and those rows serve hit testing, caret movement and drawing alike. The
 * order matters: the pointer acts before the keys, the document write comes before drawing, and
 * finishing the edit comes last.
 */
#include "app/ui/canvas/inline_text_editor.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "app/text_edit_ops.h"
#include "app/ui/canvas/canvas_scene.h"
#include "app/ui/canvas/diagram_text_rows.h"
#include "app/ui/canvas/frame_text_input.h"
#include "app/ui/canvas/paint_primitives.h"
#include "app/ui/canvas/text_field_edit.h"
#include "app/ui/canvas/wrapped_text_cache.h"
#include "app/ui/ui_colors.h"
#include "app/ui/widgets.h"
#include "model/colors.h"
#include "model/hit_test.h"
#include "model/route_bounds.h"
#include "model/shape_geometry.h"
#include "platform/clipboard.h"

namespace corv {

namespace {

constexpr Rgba SELECTION_FILL{30, 136, 229, 80};  // ACCENT, light
constexpr float CARET_WIDTH = 1.0f;

// What the edited element gives the field.
struct Element {
    std::string text;
    Rect box;  // document units
    float font_size = 14.0f;
    bool bold = false;
    Rgba color;
    bool left_align = false;
    bool label = false;
};

// Outlives the frame and is replaced as a whole when another element is edited or an edit starts,
// so nothing leaks from one edit into the next.
struct EditorState {
    EditTarget target = EditTarget::None;
    Id id = 0;
    TextFieldEdit edit;
    bool had_focus = false;
    bool focus_lost = false;  // latched until the buttons are up
    bool selecting = false;   // a primary drag in the field selects
    // NAN means that no column is held; the next vertical move then takes the caret's own x.
    float preferred_x = NAN;  // for moving up and down
    // Empty while the element has no place on the canvas.
    std::optional<Rect> rect;
    TextEditorView view;
};

EditorState g_editor;

// Missing ends the edit; Hidden keeps it running without a field until the element can be placed
// again.
enum class Lookup { Found, Missing, Hidden };

Lookup find_element(const AppState& app, Element& out) {
    const CanvasScene& scene = canvas_scene(app.doc);
    const TextEdit& te = app.text_edit;
    if (te.target == EditTarget::Node) {
        const Node* n = scene.find_node(te.id);
        if (!n) return Lookup::Missing;
        out.text = n->text;
        out.box = shape_text_box(n->shape, node_box(*n));
        out.font_size = n->style.font_size;
        out.bold = n->style.bold;
        out.color = n->style.text;
        out.left_align = n->shape == Shape::Person;
        return Lookup::Found;
    }
    if (te.target == EditTarget::Edge) {
        const std::optional<std::size_t> i = scene.find_edge(te.id);
        if (!i) return Lookup::Missing;
        const Edge& e = scene.doc.edges[*i];
        const std::optional<Route>& route = scene.edges[*i].route;
        if (!route || route->empty()) return Lookup::Hidden;
        const Vec2 c = route_half_point(*route);
        // An empty label is measured with the placeholder, so the field has a usable width before
        // anything is typed. The widening then adds 20 units on both sides, 40 in all.
        Rect box = edge_label_box(e.label.empty() ? std::string_view(EMPTY_LABEL_PLACEHOLDER) : e.label,
                                  e.style.font_size, c);
        box.min.x -= LABEL_EDIT_WIDENING;
        box.max.x += LABEL_EDIT_WIDENING;
        out.text = e.label;
        out.box = box;
        out.font_size = e.style.font_size;
        out.bold = false;
        out.color = e.style.color;
        out.left_align = false;
        out.label = true;
        return Lookup::Found;
    }
    return Lookup::Missing;
}

// The `true` asks for key repeat, so a held arrow or Backspace keeps working.
bool key(ImGuiKey k) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(k), true); }

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string utf8(char32_t c) { return utf8_of(c); }

// Characters that may enter the text: no control characters.
bool typeable(char32_t c) { return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c <= 0x10FFFF; }

// Ctrl together with Alt passes, because AltGr arrives that way on Windows and types characters. A
// recorded frame returns even when it holds no characters; falling through to the toolkit's queue
// is left to frames without a record, so no character is taken twice.
std::string typed_text() {
    std::string out;
    const ImGuiIO& io = ImGui::GetIO();
    if (io.KeyCtrl && !io.KeyAlt) return out;  // shortcuts, not text
    if (const std::optional<std::u32string> raw = frame_text()) {
        for (char32_t c : *raw)
            if (typeable(c)) out += utf8(c);
        return out;
    }
    for (ImWchar c : io.InputQueueCharacters)
        if (typeable(c)) out += utf8(c);
    return out;
}

// Clipboard text as the field takes it: line breaks as "\n".
std::string pasted(std::string s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // "a\r\nb\rc" becomes "a\nb\nc": the pair counts as one break, a lone "\r" as another.
        if (s[i] == '\r') {
            out += '\n';
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Layout of one element at one view. Box, font and zoom are fixed at construction, so a change of
// the element needs a new object; a change of the text is noticed by `layout`.
class Field {
public:
    Field(const AppState& app, const Element& el, Painter& painter)
        : el_(el),
          view_{app.view.canvas_rect.min + app.view.pan, app.view.zoom},
          rows_(painter, el.font_size * app.view.zoom, el.bold, to_draw_color(premultiply(el.color))),
          measure_([this](std::string_view r) { return rows_.measure(r); }) {}
    // The measure refers to this object's rows.
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    // The returned reference points into this object, and a later call with a different text
    // overwrites what it shows.
    const FieldLayout& layout(const std::string& text) {
        if (!layout_ || laid_out_text_ != text) {
            const int frame = ImGui::GetFrameCount();
            const std::vector<std::string>& lines =
                wrapped_text_cache().lines(text, el_.font_size, el_.bold, el_.box.width(), frame);
            layout_ = layout_field(text, lines, view_, el_.box, el_.font_size, el_.left_align, measure_);
            laid_out_text_ = text;
        }
        return *layout_;
    }
    const RowMeasure& measure() const { return measure_; }
    const DiagramTextRows& rows() const { return rows_; }
    Rect rect(const std::string& text) {
        const FieldLayout& l = layout(text);
        // Rows can outnumber the wrapped lines, so the larger count sets the height: 2 lines but 3
        // rows of 20 points give 60.
        const float h = std::max(static_cast<float>(l.wrapped), static_cast<float>(l.rows.size())) * l.slot_height;
        return {{l.left, l.top}, {l.right, l.top + h}};
    }

private:
    Element el_;
    ViewTransform view_;
    DiagramTextRows rows_;
    RowMeasure measure_;
    std::optional<FieldLayout> layout_;
    std::string laid_out_text_;
};

// Grows from `p` to the nearest blanks on both sides and leaves the cursor at the end. In "ab cd",
// p = 1 and p = 2 both select "ab"; between two blanks the selection is empty.
void select_word(TextFieldEdit& edit, std::string_view text, std::size_t p) {
    std::size_t a = p, b = p;
    while (a > 0 && !blank(text[a - 1])) a = prev_char(text, a);
    while (b < text.size() && !blank(text[b])) b = next_char(text, b);
    edit.move_to(a, false);
    edit.move_to(b, true);
}

void vertical_move(EditorState& st, Field& field, const std::string& text, int dir, bool extend) {
    const FieldLayout& l = field.layout(text);
    const std::size_t row = l.row_of(st.edit.cursor);
    // The column is taken once and held over a run of vertical moves, so passing through a short
    // row doesn't pull the caret to the left for good.
    if (std::isnan(st.preferred_x)) st.preferred_x = caret_x(l, text, st.edit.cursor, field.measure());
    std::size_t target;
    // Up from the first row goes to the start of the text, down from the last row to its end.
    if (dir < 0 && row == 0) target = 0;
    else if (dir > 0 && row + 1 >= l.rows.size()) target = text.size();
    else target = row_hit(l, text, dir < 0 ? row - 1 : row + 1, st.preferred_x, field.measure());
    const float keep = st.preferred_x;
    st.edit.move_to(target, extend);
    st.preferred_x = keep;
}

// Edits `text` in place; the caller finds out by comparing it with the element's text. Actions
// that move the caret sideways or change the text drop the held column.
void handle_keys(EditorState& st, Field& field, std::string& text) {
    const ImGuiIO& io = ImGui::GetIO();
    TextFieldEdit& e = st.edit;
    const bool shift = io.KeyShift, ctrl = io.KeyCtrl;
    const auto horizontal = [&](bool left) {
        std::size_t to;
        // Without Shift, an arrow collapses the selection to its edge instead of stepping: with
        // bytes 2 to 5 selected, Left goes to 2 and Right to 5, with or without Ctrl.
        if (e.has_selection() && !shift) to = left ? e.sel_begin() : e.sel_end();
        else if (left) to = ctrl ? prev_word(text, e.cursor) : prev_char(text, e.cursor);
        else to = ctrl ? next_word(text, e.cursor) : next_char(text, e.cursor);
        e.move_to(to, shift);
        st.preferred_x = NAN;
    };
    if (key(ImGuiKey_LeftArrow)) horizontal(true);
    if (key(ImGuiKey_RightArrow)) horizontal(false);
    if (key(ImGuiKey_UpArrow)) vertical_move(st, field, text, -1, shift);
    if (key(ImGuiKey_DownArrow)) vertical_move(st, field, text, 1, shift);
    if (key(ImGuiKey_Home)) {
        const FieldLayout& l = field.layout(text);
        e.move_to(ctrl ? 0 : l.rows[l.row_of(e.cursor)].begin, shift);
        st.preferred_x = NAN;
    }
    if (key(ImGuiKey_End)) {
        const FieldLayout& l = field.layout(text);
        e.move_to(ctrl ? text.size() : l.row_limit(text, l.row_of(e.cursor)), shift);
        st.preferred_x = NAN;
    }
    if (key(ImGuiKey_Backspace)) {
        e.erase_back(text, ctrl);
        st.preferred_x = NAN;
    }
    if (key(ImGuiKey_Delete)) {
        e.erase_forward(text, ctrl);
        st.preferred_x = NAN;
    }
    // Enter without Shift, Tab and Escape belong to the edit commands.
    if ((key(ImGuiKey_Enter) || key(ImGuiKey_KeyPadEnter)) && shift && !ctrl) {
        e.insert(text, "\n");
        st.preferred_x = NAN;
    }
    // The counterpart of the test in `typed_text`: Ctrl without Alt runs shortcuts and types
    // nothing, while Ctrl with Alt types and runs no shortcut.
    if (ctrl && !io.KeyAlt) {
        if (key(ImGuiKey_A)) e.select_all(text);
        if ((key(ImGuiKey_C) || key(ImGuiKey_X)) && e.has_selection()) {
            ClipboardOffer offer;
            offer.text = e.selected(text);
            (void)system_clipboard().write(offer);
            if (key(ImGuiKey_X)) e.erase_back(text, false);
        }
        if (key(ImGuiKey_V)) {
            if (std::optional<std::string> clip = system_clipboard().read_text()) e.insert(text, pasted(std::move(*clip)));
        }
        if (key(ImGuiKey_Z)) {
            if (shift) e.redo(text);
            else e.undo(text);
        }
        if (key(ImGuiKey_Y)) e.redo(text);
        st.preferred_x = NAN;
    }
    const std::string typed = typed_text();
    if (!typed.empty()) {
        e.insert(text, typed, true);
        st.preferred_x = NAN;
    }
}

// Paints back to front: label background, selection, glyphs, caret. The view for readers outside
// is updated on the way.
void draw_field(ImDrawList& list, EditorState& st, Field& field, const Element& el, const std::string& text,
                bool focused) {
    const FieldLayout& l = field.layout(text);
    const RowMeasure& m = field.measure();
    st.view.background_box_fill = {};
    if (el.label) {
        // The background reaches 2 points beyond the wrapped lines above and below: 2 lines of 20
        // points give a box 44 high.
        const float h = static_cast<float>(l.wrapped) * l.slot_height;
        const Rect r{{l.left, l.top - 2.0f}, {l.right, l.top - 2.0f + h + 4.0f}};
        fill_rect(list, r, IM_COL32_WHITE, 4.0f);
        st.view.background_box = r;
        st.view.background_box_fill = WHITE;
    }
    const TextFieldEdit& e = st.edit;
    if (e.has_selection()) {
        const ImU32 fill = IM_COL32(SELECTION_FILL.r, SELECTION_FILL.g, SELECTION_FILL.b, SELECTION_FILL.a);
        for (std::size_t r = 0; r < l.rows.size(); ++r) {
            const std::size_t begin = l.rows[r].begin, limit = l.row_limit(text, r);
            const std::size_t a = std::max(e.sel_begin(), begin), b = std::min(e.sel_end(), limit);
            // An empty overlap still counts when the selection runs past the row's limit, as on an
            // empty line: with begin and limit 3 and bytes 1 to 5 selected, a = b = 3 and the row
            // is kept. It then shows as the strip for the line break, 5 points wide at a slot
            // height of 20.
            if (a > b || (a == b && !(e.sel_begin() <= limit && e.sel_end() > limit))) continue;
            float x0 = caret_x(l, text, a, m), x1 = caret_x(l, text, b, m);
            // An offset at a soft wrap may belong to the next row, where `caret_x` would measure
            // it; the fill then ends at this row's right edge instead.
            if (l.row_of(b) != r) x1 = l.rows[r].pos.x + l.rows[r].width;
            // A selected line break shows as a little room after the row.
            if (e.sel_end() > limit && r + 1 < l.rows.size()) x1 += l.slot_height * 0.25f;
            fill_rect(list, {{std::min(x0, x1), l.rows[r].slot_top}, {std::max(x0, x1), l.rows[r].slot_top + l.slot_height}},
                      fill);
        }
    }
    for (const FieldRow& row : l.rows) {
        // The row's range can include its line break, which must not reach the glyph drawing.
        std::string_view s = std::string_view(text).substr(row.start, row.end - row.start);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
        if (!s.empty()) field.rows().draw(s, row.pos);
    }
    if (focused) {
        const std::size_t r = l.row_of(e.cursor);
        const float x = std::round(caret_x(l, text, e.cursor, m));
        // The caret is drawn opaque even for translucent text, and dark when the text colour is
        // fully transparent, so it stays visible.
        const Rgba c = el.color.a == 0 ? TEXT_DARK : Rgba{el.color.r, el.color.g, el.color.b, 255};
        fill_rect(list, {{x, l.rows[r].slot_top}, {x + CARET_WIDTH, l.rows[r].slot_top + l.slot_height}},
                  IM_COL32(c.r, c.g, c.b, c.a));
    }
}

}  // namespace

// Called once per frame while an edit runs, inside the window that shows the canvas, since it uses
// the toolkit's current window and draw list.
void inline_text_editor(AppState& app) {
    TextEdit& te = app.text_edit;
    EditorState& st = g_editor;
    ImGuiContext& ctx = *GImGui;
    const bool first_frame = te.focus_pending;
    // A pending focus marks a new edit, so editing the same element again also starts with fresh
    // state.
    if (st.target != te.target || st.id != te.id || first_frame) {
        st = EditorState{};
        st.target = te.target;
        st.id = te.id;
    }

    Element el;
    const Lookup found = find_element(app, el);
    if (found == Lookup::Missing) {
        // The element went away: the edit ends without writing anything.
        abandon_text_edit(app);
        if (ctx.ActiveId == TEXT_EDITOR_ID) ImGui::ClearActiveID();
        g_editor = EditorState{};
        return;
    }
    if (found == Lookup::Hidden) {
        // The toolkit drops an active id that no widget keeps alive during a frame. Without this
        // the edit would lose the keyboard while its connector has no route.
        if (ctx.ActiveId == TEXT_EDITOR_ID) ImGui::KeepAliveID(TEXT_EDITOR_ID);
        st.rect.reset();
        return;
    }

    ImGuiWindow* window = ctx.CurrentWindow;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    Painter painter = make_painter(&list);
    // `Field` can't be copied or assigned, so the slot lets it be built anew in place once the
    // text has changed the element.
    std::optional<Field> field_slot;
    field_slot.emplace(app, el, painter);
    Field* field_ptr = &*field_slot;
    std::string text = el.text;
    const Rect r = field_ptr->rect(text);
    const ImRect bb({r.min.x, r.min.y}, {r.max.x, r.max.y});
    ImGui::ItemAdd(bb, TEXT_EDITOR_ID);

    if (first_frame) {
        ImGui::SetActiveID(TEXT_EDITOR_ID, window);
        if (te.select_all) st.edit.select_all(text);
        if (te.cursor_to_end) st.edit.move_to(text.size(), false);
    }
    bool focused = ctx.ActiveId == TEXT_EDITOR_ID;
    if (focused) {
        ImGui::KeepAliveID(TEXT_EDITOR_ID);
        // Other widgets, the canvas first, still take presses from the field.
        ctx.ActiveIdAllowOverlap = true;
    }
    // The text is read anew from the document and may have become shorter since the last frame, so
    // the offsets must be brought into range before anything uses them.
    st.edit.clamp(text);

    // The pointer: place the caret, select by dragging or a double click.
    const ImGuiIO& io = ImGui::GetIO();
    const bool hovered = ImGui::ItemHoverable(bb, TEXT_EDITOR_ID);
    const Vec2 mouse{io.MousePos.x, io.MousePos.y};
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && hovered) {
        if (!focused) {
            ImGui::SetActiveID(TEXT_EDITOR_ID, window);
            ctx.ActiveIdAllowOverlap = true;
            focused = true;
        }
        const std::size_t p = field_hit(field_ptr->layout(text), text, mouse, field_ptr->measure());
        // Exactly the second click selects a word, and dragging is then off, or the block below
        // would move the cursor off the word's end. A third click places the caret again.
        if (ImGui::GetMouseClickedCount(ImGuiMouseButton_Left) == 2) {
            select_word(st.edit, text, p);
            st.selecting = false;
        } else {
            st.edit.move_to(p, io.KeyShift);
            st.selecting = true;
        }
        st.preferred_x = NAN;
    } else if (focused && !hovered) {
        for (int b = 0; b < IM_ARRAYSIZE(io.MouseClicked); ++b) {
            if (!ImGui::IsMouseClicked(b)) continue;
            ImGui::ClearActiveID();
            focused = false;
            break;
        }
    }
    // Also runs in the frame of the press, where it extends to the same point and so selects
    // nothing. It continues outside the field until the button is up, the focus is gone or the
    // pointer position is invalid.
    if (st.selecting) {
        if (focused && ImGui::IsMouseDown(ImGuiMouseButton_Left) && ImGui::IsMousePosValid())
            st.edit.move_to(field_hit(field_ptr->layout(text), text, mouse, field_ptr->measure()), true);
        else
            st.selecting = false;
    }

    // Runs after the pointer, so that keys arriving in the same frame act at the newly clicked
    // place.
    if (focused) handle_keys(st, *field_ptr, text);

    // Every change goes into the document at once; a node grows to fit.
    if (text != el.text) {
        set_element_text(app, te.target, te.id, text);
        // The write may have resized the element, so it is looked up again and the field rebuilt;
        // otherwise this frame would draw the new text in the old box.
        Element grown;
        if (find_element(app, grown) == Lookup::Found) el = std::move(grown);
        field_slot.emplace(app, el, painter);
        field_ptr = &*field_slot;
    }
    te.focus_pending = te.select_all = te.cursor_to_end = false;

    // Focus goes on the press (to whatever was pressed); the edit ends once
    // every button is up again, or it would stay open without the focus.
    if (st.had_focus && !focused && !first_frame) st.focus_lost = true;
    if (focused) st.focus_lost = false;
    st.had_focus = focused;

    draw_field(list, st, *field_ptr, el, text, focused);
    st.rect = field_ptr->rect(text);
    st.view.focused = focused;
    st.view.cursor = st.edit.cursor;
    st.view.anchor = st.edit.anchor;
    st.view.layout = field_ptr->layout(text);

    if (st.focus_lost && !ImGui::IsAnyMouseDown()) {
        st.focus_lost = false;
        finish_text_edit(app);
    }
}

// The kept state may stem from an earlier edit, so its rectangle counts only when target and id
// match the running one.
std::optional<Rect> text_editor_field_rect(const AppState& app) {
    if (!app.text_edit.running() || g_editor.target != app.text_edit.target || g_editor.id != app.text_edit.id)
        return std::nullopt;
    return g_editor.rect;
}

void release_text_editor_focus() {
    if (ImGui::GetCurrentContext() && ImGui::GetActiveID() == TEXT_EDITOR_ID) ImGui::ClearActiveID();
    // Clearing both flags keeps this deliberate release from being taken for a lost focus, which
    // would finish an edit.
    g_editor.had_focus = false;
    g_editor.focus_lost = false;
}

TextEditorView text_editor_view() { return g_editor.view; }

}  // namespace corv
