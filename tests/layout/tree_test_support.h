#pragma once
// Small document builders shared by the tree and mind-map layout tests.

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "model/types.h"

namespace corv::tree_test {

inline Node node(Id id, float w, float h, float cx = 0.0f, float cy = 0.0f,
                 Role role = Role::Normal) {
    Node n;
    n.id = id;
    n.w = w;
    n.h = h;
    n.x = cx - w / 2.0f;
    n.y = cy - h / 2.0f;
    n.role = role;
    return n;
}

inline void connect(Doc& doc, Id from, Id to) {
    Edge e;
    e.id = 100000 + doc.edges.size();
    e.from = from;
    e.to = to;
    doc.edges.push_back(e);
}

inline float centre_x(const Node& n) { return n.x + n.w / 2.0f; }
inline float centre_y(const Node& n) { return n.y + n.h / 2.0f; }

inline const Node& by_id(const Doc& doc, Id id) {
    for (const Node& n : doc.nodes)
        if (n.id == id) return n;
    static const Node none;
    return none;
}

// Coordinates as bit patterns, so -0 and +0 (or two NaNs) are told apart.
inline std::vector<std::uint32_t> coordinate_bits(const Doc& doc) {
    std::vector<std::uint32_t> bits;
    for (const Node& n : doc.nodes) {
        bits.push_back(std::bit_cast<std::uint32_t>(n.x));
        bits.push_back(std::bit_cast<std::uint32_t>(n.y));
    }
    return bits;
}

// A small, messy document: mostly tree-like edges with some cross links,
// back edges, self-loops, parallel edges, edges to missing ids and nodes of
// other roles; positions drawn from a few values so that ties happen.
inline Doc random_doc(std::uint32_t seed) {
    std::mt19937 rng(seed);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    Doc doc;
    const int count = 1 + pick(24);
    const float sizes[] = {40.0f, 64.0f, 90.0f, 130.0f, 140.0f, 33.3f, 0.0f};
    const float spots[] = {-300.0f, -0.6f, 0.0f, 0.4f, 0.7f, 120.0f, 300.0f, 17.25f};
    const float gaps[] = {1.0f, 0.7f, 1.3f, 0.4f};
    doc.gap = gaps[pick(4)];
    doc.dir = pick(2) == 0 ? Dir::Down : Dir::Right;
    for (int i = 0; i < count; ++i) {
        const int r = pick(12);
        const Role role = r == 0 ? Role::Axis : r == 1 ? Role::Milestone : Role::Normal;
        doc.nodes.push_back(node(static_cast<Id>(i + 1), sizes[pick(7)], sizes[pick(7)],
                                 spots[pick(8)], spots[pick(8)], role));
    }
    const int edges = pick(2 * count + 1);
    for (int k = 0; k < edges; ++k) {
        const int kind = pick(10);
        const Id a = static_cast<Id>(1 + pick(count));
        Id b = static_cast<Id>(1 + pick(count));
        if (kind == 0) b = a;                           // self-loop
        if (kind == 1) b = static_cast<Id>(count + 5);  // missing end
        if (kind >= 5 && a < static_cast<Id>(count)) b = a + 1 + static_cast<Id>(pick(count - static_cast<int>(a)));
        connect(doc, a, b);
        if (kind == 2) connect(doc, a, b);  // parallel copy
    }
    return doc;
}

// The same document with every id spread far apart, so that id tables fall
// back from flat arrays to hashing; the order of ids is kept.
inline Doc with_sparse_ids(Doc doc) {
    const auto spread = [](Id id) { return id * 1000003u + 7u; };
    for (Node& n : doc.nodes.edit()) n.id = spread(n.id);
    for (Edge& e : doc.edges.edit()) {
        e.from = spread(e.from);
        e.to = spread(e.to);
    }
    return doc;
}

}  // namespace corv::tree_test
