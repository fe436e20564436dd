#pragma once
// Node and connector values shared by the hit-test, handle, view and painter tests.

#include <string>
#include <utility>

#include "model/types.h"

namespace corv::doc_test {

// A node of `shape` with its top-left corner at (x, y), in the plain (all-zero) style.
inline Node shaped_node(Id id, Shape shape, float x, float y, float w, float h, Role role = Role::Normal) {
    Node n;
    n.id = id;
    n.shape = shape;
    n.x = x;
    n.y = y;
    n.w = w;
    n.h = h;
    n.role = role;
    return n;
}

// A rectangle with its top-left corner at (x, y), in the plain style.
inline Node box_node(Id id, float x, float y, float w, float h, Role role = Role::Normal) {
    return shaped_node(id, Shape::Rect, x, y, w, h, role);
}

// A straight connector with a 1.5 line and 12-point label text; no colour, no arrow head.
inline Edge straight_edge(Id id, Id from, Id to, std::string label = {}) {
    Edge e;
    e.id = id;
    e.from = from;
    e.to = to;
    e.label = std::move(label);
    e.style.width = 1.5f;
    e.style.font_size = 12.0f;
    e.style.routing = Routing::Straight;
    return e;
}

}  // namespace corv::doc_test
