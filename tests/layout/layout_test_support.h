#pragma once
// A document builder shared by the auto, layered and timeline layout tests.

#include "model/types.h"

namespace corv::layout_test {

// Nodes get ids 1, 2, …; connectors ids from 1000 on.
struct DocBuilder {
    Doc doc;

    DocBuilder() = default;
    explicit DocBuilder(DiagramKind kind) { doc.kind = kind; }

    // A node with its top-left corner at (x, y).
    Id node_at(float x, float y, float w, float h, Role role = Role::Normal) {
        Node n;
        n.id = doc.nodes.size() + 1;
        n.x = x;
        n.y = y;
        n.w = w;
        n.h = h;
        n.role = role;
        doc.nodes.push_back(n);
        return n.id;
    }
    // A node at the origin, for layouts that place it anyway.
    Id node_sized(float w, float h, Role role = Role::Normal) { return node_at(0.0f, 0.0f, w, h, role); }

    void edge(Id from, Id to) {
        Edge e;
        e.id = 1000 + doc.edges.size();
        e.from = from;
        e.to = to;
        doc.edges.push_back(e);
    }

    Node& at(Id id) { return doc.nodes[id - 1]; }
    const Node& at(Id id) const { return doc.nodes[id - 1]; }
};

}  // namespace corv::layout_test
