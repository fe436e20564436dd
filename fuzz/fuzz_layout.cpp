// Automatic layout, connector routes and drawing bounds on documents decoded
// from the bytes: every kind, any sizes (negative, zero, NaN, huge), self
// loops, missing ends and repeated ids.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "fuzz/decode_input.h"
#include "layout/auto_layout.h"
#include "model/route_bounds.h"
#include "model/routes.h"

namespace {

using namespace corv;

void route_and_measure(const Doc& doc) {
    const NodeIndex index(doc.nodes);
    for (const Edge& edge : doc.edges) {
        const std::optional<Route> route = edge_route(doc, index, edge);
        if (!route) continue;
        fuzz::check(route->size() >= 2, "a route with fewer than two points");
        (void)shorten_for_arrows(*route, edge.style);
        (void)edge_label_box(edge.label, edge.style.font_size, (*route)[route->size() / 2]);
    }
    (void)diagram_bounds(doc);
    std::vector<Id> some;
    for (std::size_t i = 0; i < doc.nodes.size(); i += 2) some.push_back(doc.nodes[i].id);
    (void)diagram_bounds(doc, some);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Doc doc = fuzz::decode_doc(data, size, false);
    route_and_measure(doc);
    layout_doc(doc);
    route_and_measure(doc);
    return 0;
}
