#pragma once
// A document of `count` nodes of random shapes scattered over a square of
// 10,000 units and as many orthogonal connectors between random nodes
// (every fourth labelled): what the file-format benchmark reads and writes.

#include <random>
#include <string>

#include "model/colors.h"
#include "model/doc_ops.h"

namespace corv::bench {

inline Doc scattered_doc(int count) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> pos(-5000.0f, 5000.0f);
    Doc d;
    d.kind = DiagramKind::Flow;
    const Style style = default_style();
    for (int i = 0; i < count; ++i) {
        const Shape shape = static_cast<Shape>(rng() % SHAPE_COUNT);
        add_node(d, shape, pos(rng), pos(rng), "Knoten " + std::to_string(i), style);
    }
    const auto n = static_cast<unsigned>(count);
    for (int i = 0; i < count; ++i) {
        Edge e;
        e.id = d.next_id++;
        e.from = 1 + rng() % n;
        e.to = 1 + rng() % n;
        e.label = i % 4 == 0 ? "ja" : "";
        e.style.color = DEFAULT_STROKE;
        e.style.width = 1.5f;
        e.style.arrow_end = true;
        e.style.routing = Routing::Orthogonal;
        e.style.font_size = 12.0f;
        d.edges.push_back(e);
    }
    return d;
}

}  // namespace corv::bench
