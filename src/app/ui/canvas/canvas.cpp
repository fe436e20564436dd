/*
 * Runs one frame of the diagram canvas: canvas_ui settles the rectangle and the view, takes the
 * input, lets the gesture, menu and drop steps act, and then paints layer by layer up to the
 * inline editor. The input steps may change the view, the document and the selection, so the scene
 * and the hit tests are refreshed once between them and the painting. PointerHits shares the hit
 * tests between hover, painting and the cursor choice. Overlays such as outlines and handles have
 * fixed sizes in screen points, while the places they mark are converted from document coordinates
 * by the View.
 */
#include "app/ui/canvas/canvas.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <variant>

#include "app/ui/canvas/canvas_grid.h"
#include "app/ui/canvas/canvas_hooks.h"
#include "app/ui/canvas/canvas_paint.h"
#include "app/ui/canvas/canvas_picture.h"
#include "app/ui/canvas/canvas_scene.h"
#include "app/ui/canvas/canvas_widget.h"
#include "app/ui/canvas/handles.h"
#include "app/ui/canvas/inline_text_editor.h"
#include "app/ui/canvas/paint_doc.h"
#include "app/ui/ui_colors.h"
#include "app/ui/ui_fonts.h"
#include "model/doc_ops.h"
#include "model/ui_lang.h"

namespace corv {

namespace {

constexpr PaintColor GHOST_FILL{184, 189, 191, 204};  // #e6ecef at 80 %
constexpr float HINT_FONT_SIZE = 15.0f;

// The cursor the latest canvas_ui call chose. It is emptied at the start of each call and stays
// empty when the pointer is outside the canvas or no rule applies.
std::optional<CanvasCursor> g_cursor_request;

ImVec2 im(Vec2 p) { return {p.x, p.y}; }

ImU32 im_accent(std::uint8_t alpha = 255) {
    return im_color(Rgba{ACCENT.r, ACCENT.g, ACCENT.b, alpha});
}

// All four borders count as inside. A NaN coordinate fails the comparisons and so lies outside.
bool inside(const Rect& r, Vec2 p) {
    return r.min.x <= p.x && p.x <= r.max.x && r.min.y <= p.y && p.y <= r.max.y;
}

// ImGui marks an absent mouse with an invalid position; it becomes an empty value here, so that no
// hit test or distance is worked out from it.
std::optional<Vec2> pointer_position() {
    if (!ImGui::IsMousePosValid()) return std::nullopt;
    const ImVec2 p = ImGui::GetIO().MousePos;
    return Vec2{p.x, p.y};
}

// The pan is in screen points: it is added to the canvas corner as it is, not multiplied by the
// zoom.
ViewTransform transform(const View& view) { return {view.canvas_rect.min + view.pan, view.zoom}; }

// Nothing is painted or hit through a zoom that is not above 0 (an empty
// canvas rectangle can give one).
bool usable(const View& view) { return view.zoom > 0.0f && std::isfinite(view.zoom); }

bool gesture_running(const AppState& app) { return !std::holds_alternative<drag::None>(app.drag); }

// A document holding only the first node with this id: the handle
// functions look their node up by walking the list, which would cost a
// walk over the whole document every frame.
Doc lone_node(const CanvasScene& scene, std::optional<Id> id) {
    // Without an id, or with one the scene does not hold, the document stays empty and the handle
    // functions have no node to work on.
    Doc d;
    if (id) {
        if (const Node* n = scene.find_node(*id)) d.nodes.push_back(*n);
    }
    return d;
}

// Empty for several selected nodes as well as for none.
std::optional<Id> only_selected(const AppState& app) {
    if (app.selection.size() != 1) return std::nullopt;
    return app.selection.front();
}

// What lies under the pointer, each test run at most once per frame and
// only when a step asks; invalidate() after the view or the document moved.
class PointerHits {
public:
    // Keeps references, not copies: the tests read the selection, hover and view as they are when
    // a test runs. With no scene or no pointer, each test answers that nothing was hit.
    PointerHits(const AppState& app, const CanvasScene* scene, std::optional<Vec2> pointer)
        : app_(app), scene_(scene), pointer_(pointer) {}

    ConnectionHandleHit connection() {
        if (!scene_ || !pointer_) return {};
        // The handles tested follow the hovered node, which the hover step may change.
        const bool has = app_.hovered.has_value();
        const Id id = app_.hovered.value_or(0);
        // A cached hit is valid only for the hover it was worked out with. The flag is compared
        // besides the id because value_or(0) alone could not tell "nothing hovered" from a node
        // with id 0.
        if (!connection_known_ || has != connection_has_hovered_ || id != connection_hovered_) {
            const HandleContext ctx{app_.selection, app_.hovered, gesture_running(app_), app_.text_edit.running()};
            // A single selected node takes precedence over the hovered one. With no selection or
            // several nodes selected, the hovered node's handles are tested, the same choice
            // paint_connection_handles makes.
            const std::optional<Id> source = app_.selection.size() == 1 ? only_selected(app_) : app_.hovered;
            connection_ = connection_handle_at(lone_node(*scene_, source), app_.view, ctx, *pointer_);
            connection_has_hovered_ = has;
            connection_hovered_ = id;
            connection_known_ = true;
        }
        return connection_;
    }
    std::optional<std::pair<Id, ResizeHandle>> resize() {
        if (!scene_ || !pointer_) return std::nullopt;
        if (!resize_)
            resize_ = resize_handle_at(lone_node(*scene_, only_selected(app_)), app_.view, app_.selection, *pointer_);
        return *resize_;
    }
    std::optional<Id> node() {
        if (!scene_ || !pointer_) return std::nullopt;
        if (!node_) node_ = scene_node_at(*scene_, app_.view, *pointer_);
        return *node_;
    }
    std::optional<Id> edge() {
        if (!scene_ || !pointer_) return std::nullopt;
        if (!edge_) edge_ = scene_edge_at(*scene_, app_.view, *pointer_);
        return *edge_;
    }
    // Takes the scene as well, since the old pointer may no longer be the one to use; null turns
    // the tests off.
    void invalidate(const CanvasScene* scene) {
        scene_ = scene;
        connection_known_ = false;
        resize_.reset();
        node_.reset();
        edge_.reset();
    }

private:
    const AppState& app_;
    const CanvasScene* scene_;
    std::optional<Vec2> pointer_;
    bool connection_known_ = false;
    ConnectionHandleHit connection_;
    bool connection_has_hovered_ = false;
    Id connection_hovered_ = 0;
    // In these three the outer optional says whether the test has run and the inner one what it
    // found. A miss is therefore remembered too: the outer has a value, the inner is empty, and
    // the test is not repeated.
    std::optional<std::optional<std::pair<Id, ResizeHandle>>> resize_;
    std::optional<std::optional<Id>> node_;
    std::optional<std::optional<Id>> edge_;
};

void paint_grid(ImDrawList& list, const View& view, const Rect& clip) {
    const std::optional<GridSpacing> g = grid_spacing(view.zoom);
    if (!g) return;
    const ImU32 col = im_color(GRID_DOT);
    // The dots are drawn without a transform, so grid_dots has to deliver screen positions.
    for (Vec2 p : grid_dots(view, clip)) list.AddCircleFilled(im(p), g->radius, col, 8);
}

void wheel(View& view, const CanvasResponse& response) {
    if (!response.hovered) return;
    const ImGuiIO& io = ImGui::GetIO();
    float factor = 1.0f;
    Vec2 delta;
    if (io.KeyCtrl) {
        // Wheel steps multiply: two steps up give the base squared, and one up followed by one
        // down gives a factor of 1 in total. With Ctrl held the wheel only zooms, as delta is left
        // alone.
        if (io.MouseWheel != 0.0f) factor = std::pow(WHEEL_ZOOM_BASE, io.MouseWheel);
    } else {
        delta = {io.MouseWheelH * WHEEL_PAN_POINTS, io.MouseWheel * WHEEL_PAN_POINTS};
    }
    wheel_step(view, factor, delta, io.KeyShift, pointer_position());
}

// Maps two opposite corners, so the box scales with the zoom while the margins and line widths the
// callers add stay the same on screen.
Rect node_screen_box(const View& view, const Node& n) {
    return {view.to_screen({n.x, n.y}), view.to_screen({n.x + n.w, n.y + n.h})};
}

void paint_library_ghost(Painter& painter, const AppState& app, std::optional<Vec2> pointer) {
    if (!app.library_drag || !pointer || !inside(app.view.canvas_rect, *pointer)) return;
    // In the frame of the release library_drag is still set, because canvas_ui calls
    // canvas_library_drop after this function. Without this test the ghost would be painted once
    // more in that frame.
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Left) || ImGui::IsMouseReleased(ImGuiMouseButton_Right) ||
        ImGui::IsMouseReleased(ImGuiMouseButton_Middle))
        return;
    const Size size = SHAPE_DEFAULT_SIZES[index_of(*app.library_drag)];
    // Half the shape's default size at the current zoom, which centres the ghost on the pointer. A
    // width of 120 at zoom 0.5 gives 30 to each side, 60 points in all.
    const Vec2 half{size.w * app.view.zoom * 0.5f, size.h * app.view.zoom * 0.5f};
    paint_shape_icon(painter, *app.library_drag, {*pointer - half, *pointer + half}, GHOST_FILL);
}

void paint_selection(ImDrawList& list, const AppState& app, const CanvasScene& scene, const Rect& clip) {
    for (Id id : app.selection) {
        const Node* n = scene.find_node(id);
        // The selection may name an id the scene does not hold; it is passed over.
        if (!n) continue;
        const Rect b = node_screen_box(app.view, *n);
        // A rubber band can select a whole large drawing: outlines out of view cost nothing.
        if (b.max.x + 5.0f < clip.min.x || b.min.x - 5.0f > clip.max.x || b.max.y + 5.0f < clip.min.y ||
            b.min.y - 5.0f > clip.max.y)
            continue;
        // The outline lies 3 points outside the node and its stroke adds at most 1.5, so it stays
        // within the 5 points of margin the visibility test above allows.
        stroke_rect(list, {{b.min.x - 3.0f, b.min.y - 3.0f}, {b.max.x + 3.0f, b.max.y + 3.0f}}, im_accent(), 3.0f, 1.5f);
    }
}

void paint_resize_handles(ImDrawList& list, const AppState& app, const CanvasScene& scene) {
    if (app.selection.size() != 1 || app.text_edit.running()) return;
    const Node* n = scene.find_node(app.selection.front());
    // A milestone gets no resize handles, even as the only selected node.
    if (!n || n->role == Role::Milestone) return;
    for (Vec2 p : resize_handle_positions(lone_node(scene, n->id), n->id, app.view)) {
        const Rect r{{p.x - 4.0f, p.y - 4.0f}, {p.x + 4.0f, p.y + 4.0f}};
        fill_rect(list, r, im_color(WHITE), 2.0f);
        stroke_rect(list, r, im_accent(), 2.0f, 1.5f);
    }
}

void paint_connection_handles(ImDrawList& list, const AppState& app, const CanvasScene& scene,
                              PointerHits& hits) {
    // The zoom test is a negated >= so that a NaN zoom also counts as too small. Returning here
    // also saves the hit test below when no handles are shown.
    if (gesture_running(app) || !(app.view.zoom >= CONNECTION_HANDLE_MIN_ZOOM) || app.text_edit.running()) return;
    const std::optional<Id> source =
        app.selection.size() == 1 ? std::optional<Id>(app.selection.front()) : app.hovered;
    if (!source) return;
    const std::optional<Side> hovered_side = hits.connection().side;
    const ImU32 hot = im_accent();
    const ImU32 cold = to_draw_color({17, 75, 126, 140});  // ACCENT at 55 %
    for (const ConnectionHandle& h : connection_handles(lone_node(scene, source), *source, app.view)) {
        if (!finite(h.pos)) continue;
        const Vec2 d = side_normal(h.side);
        // The side's direction turned by a quarter: for d = (1, 0) it is (0, 1). It spreads the
        // base of the triangle along the node's side.
        const Vec2 n{-d.y, d.x};
        const bool is_hot = hovered_side && *hovered_side == h.side;
        const float s = is_hot ? 8.0f : 6.0f;
        const Vec2 tip = h.pos + d * s;
        // With s = 6 the tip lies 6 points outwards from the handle position and the base 3.6
        // points inwards, 12 points wide; the hot handle with s = 8 has 8, 4.8 and 16.
        const Vec2 base = h.pos - d * (0.6f * s);
        list.AddTriangleFilled(im(tip), im(base + n * s), im(base - n * s), is_hot ? hot : cold);
    }
}

void paint_selected_edge_ends(ImDrawList& list, const AppState& app, const CanvasScene& scene,
                              std::optional<std::size_t> edge) {
    // A connector may have no route or an empty one; front() and back() below need at least one
    // point.
    if (!edge || !scene.edges[*edge].route || scene.edges[*edge].route->empty()) return;
    const Route& r = *scene.edges[*edge].route;
    constexpr int segments = 16;
    for (Vec2 p : {r.front(), r.back()}) {
        const Vec2 s = app.view.to_screen(p);
        if (!finite(s)) continue;
        list.AddCircleFilled(im(s), 4.0f, im_color(WHITE), segments);
        // The toolkit's AddCircle strokes half a point inside the radius.
        list.PathArcTo(im(s), 4.0f, 0.0f, 2.0f * std::numbers::pi_v<float> * (segments - 1) / segments, segments - 1);
        // The arc above ends one step short of the full circle, at 15 * 22.5 = 337.5 degrees. The
        // closing flag draws the sixteenth side, so the first point is not entered twice.
        list.PathStroke(im_accent(), ImDrawFlags_Closed, 1.5f);
    }
}

Vec2 side_middle(const Rect& b, Side side) {
    const Vec2 c = b.center();
    switch (side) {
        case Side::Top: return {c.x, b.min.y};
        case Side::Right: return {b.max.x, c.y};
        case Side::Bottom: return {c.x, b.max.y};
        case Side::Left: return {b.min.x, c.y};
    }
    return c;
}

void paint_gesture_feedback(ImDrawList& list, const AppState& app, const CanvasScene& scene,
                            std::optional<Vec2> pointer, PointerHits& hits) {
    if (!pointer) return;
    if (const auto* band = std::get_if<drag::RubberBand>(&app.drag)) {
        // The band's start is kept in document coordinates, so it stays on the same spot of the
        // drawing when the view moves during the gesture.
        const Vec2 s = app.view.to_screen(band->start);
        // Sorts the corners so the band can be drawn in any direction: a start at (200, 50) with
        // the pointer at (120, 90) gives (120, 50) to (200, 90).
        const Rect r{{std::min(s.x, pointer->x), std::min(s.y, pointer->y)},
                     {std::max(s.x, pointer->x), std::max(s.y, pointer->y)}};
        fill_rect(list, r, im_accent(20));
        stroke_rect(list, r, im_accent(), 0.0f, 1.0f);
    } else if (const auto* connect = std::get_if<drag::Connect>(&app.drag)) {
        const Node* source = scene.find_node(connect->from);
        // The source node may have vanished while the gesture runs; then neither line nor target
        // outline is painted.
        if (!source) return;
        const Vec2 from = side_middle(node_screen_box(app.view, *source), connect->side);
        stroke_line(list, from, *pointer, im_accent(), 2.0f);
        const std::optional<Id> target = hits.node();
        // The source itself is not outlined as a target; the line alone follows the pointer over
        // it.
        if (!target || *target == connect->from) return;
        if (const Node* t = scene.find_node(*target)) {
            const Rect b = node_screen_box(app.view, *t);
            stroke_rect(list, {{b.min.x - 4.0f, b.min.y - 4.0f}, {b.max.x + 4.0f, b.max.y + 4.0f}}, im_accent(), 4.0f,
                        2.0f);
        }
    }
}

void paint_empty_hint(ImDrawList& list, const AppState& app) {
    if (app.text_edit.running() || !app.doc.nodes.empty()) return;
    const char* text = empty_document_hint();
    ImFont* font = ui_font(FontFamily::Proportional, HINT_FONT_SIZE);
    if (!font) font = ImGui::GetFont();
    // The same converted size is used for measuring and for drawing; with two different sizes the
    // text would be off centre.
    const float toolkit_size = toolkit_text_size(font, HINT_FONT_SIZE);
    const ImVec2 size = font->CalcTextSizeA(toolkit_size, FLT_MAX, 0.0f, text);
    const Vec2 c = app.view.canvas_rect.center();
    list.AddText(font, toolkit_size, {c.x - size.x * 0.5f, c.y - size.y * 0.5f}, im_color(TEXT_MUTED), text);
}

ImGuiMouseCursor toolkit_cursor(CanvasCursor c) {
    switch (c) {
        case CanvasCursor::Grab:
        case CanvasCursor::Grabbing:
        case CanvasCursor::PointingHand: return ImGuiMouseCursor_Hand;
        // ImGui has no crosshair among its cursors, so the arrow stands in. The exact choice can
        // still be read through canvas_cursor_request.
        case CanvasCursor::Crosshair: return ImGuiMouseCursor_Arrow;
        case CanvasCursor::Move: return ImGuiMouseCursor_ResizeAll;
        case CanvasCursor::ResizeNWSE: return ImGuiMouseCursor_ResizeNWSE;
        case CanvasCursor::ResizeNESW: return ImGuiMouseCursor_ResizeNESW;
        case CanvasCursor::ResizeNS: return ImGuiMouseCursor_ResizeNS;
        case CanvasCursor::ResizeEW: return ImGuiMouseCursor_ResizeEW;
    }
    return ImGuiMouseCursor_Arrow;
}

// The first match wins. A pan, move, resize or connect gesture keeps its cursor whatever lies
// under the pointer; a rubber band falls through to the rules below. Handles come before nodes and
// nodes before connectors, since a handle can overlap its node, which would otherwise always show
// the move cursor.
std::optional<CanvasCursor> cursor_rule(const AppState& app, PointerHits& hits) {
    if (std::holds_alternative<drag::Pan>(app.drag) || std::holds_alternative<drag::Move>(app.drag))
        return CanvasCursor::Grabbing;
    if (const auto* r = std::get_if<drag::Resize>(&app.drag)) return resize_cursor(r->handle);
    if (std::holds_alternative<drag::Connect>(app.drag)) return CanvasCursor::Crosshair;
    if (app.space_pan) return CanvasCursor::Grab;
    if (const auto r = hits.resize()) return resize_cursor(r->second);
    if (hits.connection().side) return CanvasCursor::PointingHand;
    if (hits.node()) return CanvasCursor::Move;
    if (hits.edge()) return CanvasCursor::PointingHand;
    return std::nullopt;
}

}  // namespace

CanvasCursor resize_cursor(ResizeHandle handle) {
    switch (handle) {
        case ResizeHandle::TopLeft:
        case ResizeHandle::BottomRight: return CanvasCursor::ResizeNWSE;
        case ResizeHandle::TopRight:
        case ResizeHandle::BottomLeft: return CanvasCursor::ResizeNESW;
        case ResizeHandle::Top:
        case ResizeHandle::Bottom: return CanvasCursor::ResizeNS;
        case ResizeHandle::Left:
        case ResizeHandle::Right: return CanvasCursor::ResizeEW;
    }
    return CanvasCursor::Move;
}

std::optional<CanvasCursor> canvas_cursor_request() { return g_cursor_request; }

const char* empty_document_hint() {
    return tr("Form links anklicken oder hierher ziehen – oder doppelklicken für ein neues Element",
              "Click or drag a shape from the left – or double-click for a new element");
}

void canvas_ui(AppState& app, const Rect& area) {
    // Cleared before anything else, so a frame that chooses no cursor does not report the previous
    // frame's.
    g_cursor_request.reset();
    View& view = app.view;

    // 1–3: the rectangle, the widget, the fit.
    update_canvas_rect(view, area);
    if (!app.text_edit.running()) release_text_editor_focus();
    const CanvasResponse response = canvas_widget(app.canvas_id, area, text_editor_field_rect(app));
    // The scene holds every route already.
    fit_step(view, [&app] { return scene_extent(canvas_scene(app.doc)); });

    // 4. Background; everything below is clipped to the canvas.
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // Narrows the clip rectangle already in force instead of replacing it. It must be matched by
    // the PopClipRect at the end, so nothing in between may return early.
    list.PushClipRect(im(area.min), im(area.max), true);
    list.AddRectFilled(im(area.min), im(area.max), im_color(CANVAS_BG));
    Painter painter = make_painter(&list);

    // 5. Grid, with the view from before this frame's wheel.
    if (app.settings.grid && usable(view)) paint_grid(list, view, painter.clip());

    // 6–7. Wheel and Space.
    wheel(view, response);
    // Space typed into a running text edit is part of the text and must not turn on panning.
    app.space_pan = ImGui::IsKeyDown(ImGui::GetKeyIndex(ImGuiKey_Space)) && !app.text_edit.running();

    // Fetched after the wheel step, which may have changed the zoom. Null means that nothing can
    // be painted or hit, and the steps below test for it.
    const CanvasScene* scene = usable(view) ? &canvas_scene(app.doc) : nullptr;
    const std::optional<Vec2> pointer = pointer_position();
    const bool pointer_inside = pointer && inside(view.canvas_rect, *pointer);
    PointerHits hits(app, scene, pointer);

    // 8. Hover, frozen while a gesture runs.
    if (!gesture_running(app)) {
        // Over a connection handle the hover is left as it is: the handles belong to the hovered
        // node, and clearing it there would make them vanish under the pointer. Anywhere else
        // inside, the hover becomes the node under the pointer, or nothing.
        if (!scene || !pointer_inside)
            app.hovered.reset();
        else if (!hits.connection().side)
            app.hovered = hits.node();
    }

    // 9. Keyboard focus.
    if (response.clicked[ImGuiMouseButton_Left] || response.clicked[ImGuiMouseButton_Right] || response.drag_started)
        focus_canvas(app.canvas_id);

    // 10–14. Gestures, clicks and the context menu.
    bool document_touched = canvas_pointer_rules(app, response);
    // The compound assignment does not short-circuit, so the menu host runs in each frame, even
    // when the pointer rules have already touched the document.
    document_touched |= canvas_context_menu_host(app, response);

    // 15. A shape dragged in from the library: its ghost lies under the nodes.
    if (app.library_drag) {
        if (usable(view)) paint_library_ghost(painter, app, pointer);
        // Called even when the zoom is not usable and no ghost was painted, so a release is still
        // passed on.
        document_touched |= canvas_library_drop(app);
    }

    // Steps 10–15 may have moved the view or changed the document or the
    // selection (a click, a drop, a menu command): what is painted and hit
    // from here on follows them.
    if (document_touched || !scene) scene = usable(view) ? &canvas_scene(app.doc) : nullptr;
    else if (!usable(view)) scene = nullptr;
    // Needed even when the scene is the same: a gesture may have moved only the view or the
    // selection, and the cached hits depend on both.
    hits.invalidate(scene);

    if (scene) {
        // Taken only now, so that the document is painted with the view as the wheel and the
        // gestures left it.
        const ViewTransform vt = transform(view);
        // 16–17. The selected connector's halo, then the document.
        const std::optional<std::size_t> selected_edge =
            app.selected_edge ? scene->find_edge(*app.selected_edge) : std::nullopt;
        // Painted before the document, so the connector itself covers the middle of its halo.
        if (selected_edge) paint_scene_edge(painter, *scene, *selected_edge, vt, premultiply(ACCENT));
        const TextEdit& edit = app.text_edit;
        // The text under edit is left out of the document's painting because the inline editor
        // shows it; painted as well, it would appear twice.
        const std::optional<Id> text_skipped =
            edit.target == EditTarget::Node ? std::optional<Id>(edit.id) : std::nullopt;
        const std::optional<Id> label_skipped =
            edit.target == EditTarget::Edge ? std::optional<Id>(edit.id) : std::nullopt;
        paint_scene_pictured(painter, *scene, vt, text_skipped, label_skipped);

        // 18–23. Selection, handles and gesture feedback.
        paint_selection(list, app, *scene, painter.clip());
        paint_resize_handles(list, app, *scene);
        paint_connection_handles(list, app, *scene, hits);
        paint_selected_edge_ends(list, app, *scene, selected_edge);
        paint_gesture_feedback(list, app, *scene, pointer, hits);
    }

    // 24–25. The empty-document hint and the inline editor.
    paint_empty_hint(list, app);
    // Comes after all other painting, so the field lies on top, but before the clip is popped.
    if (app.text_edit.running()) canvas_text_editor(app);
    list.PopClipRect();

    // 26. Mouse cursor.
    if (scene && pointer_inside) {
        // Reuses hit tests the painting has already run since the invalidation. When no rule
        // applies, ImGui's cursor is left as it was.
        g_cursor_request = cursor_rule(app, hits);
        if (g_cursor_request) ImGui::SetMouseCursor(toolkit_cursor(*g_cursor_request));
    }
}

}  // namespace corv
