/*
 * Picks another node by position or by connector and makes it the sole selection. arrow_navigate
 * passes the last selected node to arrow_target, which only reads the document, and scrolls to the
 * result. select_parent follows a connector backwards and leaves the view alone.
 */
#include "app/arrow_navigation.h"

#include <cmath>

#include "app/ui/canvas/view.h"
#include "model/doc_ops.h"

namespace corv {

namespace {

Vec2 centre_of(const Node& n) { return Vec2{n.x + n.w / 2.0f, n.y + n.h / 2.0f}; }

void select_only(AppState& app, Id id) {
    app.selection.assign(1, id);
    app.selected_edge.reset();
}

}  // namespace

std::optional<Id> arrow_target(const Doc& doc, Id from, Vec2 direction) {
    const Node* reference = find_node(doc, from);
    if (!reference) return std::nullopt;
    const Vec2 r = centre_of(*reference);
    std::optional<Id> best;
    float best_score = 0.0f;
    for (const Node& n : doc.nodes) {
        if (n.id == from || n.role == Role::Axis) continue;
        const Vec2 c = centre_of(n);
        const float dx = c.x - r.x, dy = c.y - r.y;
        const float ahead = direction.x * dx + direction.y * dy;
        // Written as a negation so that a NaN distance is skipped as well.
        if (!(ahead > 1.0f)) continue;
        const float sx = dx - direction.x * ahead, sy = dy - direction.y * ahead;
        // With direction (1, 0), a node 100 ahead and 20 aside scores 2.5 * 20 + 100 = 150 and
        // beats one 60 ahead and 40 aside, which scores 160.
        const float score = 2.5f * std::sqrt(sx * sx + sy * sy) + ahead;
        if (!best || score < best_score) {
            best = n.id;
            best_score = score;
        }
    }
    return best;
}

void arrow_navigate(AppState& app, Vec2 direction) {
    if (app.selection.empty()) {
        for (const Node& n : app.doc.nodes) {
            if (n.role != Role::Normal) continue;
            select_only(app, n.id);
            return;
        }
        return;
    }
    const std::optional<Id> target = arrow_target(app.doc, app.selection.back(), direction);
    if (!target) return;
    select_only(app, *target);
    const Id ids[] = {*target};
    scroll_into_view(app.view, app.doc, ids);
}

void select_parent(AppState& app) {
    if (app.selection.size() != 1) return;
    const Id child = app.selection.front();
    for (const Edge& e : app.doc.edges) {
        // A connector from the node to itself is passed over, as it leads to no parent.
        if (e.to == child && e.from != child) {
            select_only(app, e.from);
            return;
        }
    }
}

}  // namespace corv
