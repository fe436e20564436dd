#pragma once
// Where connectors run. A connector stores only its two end nodes; its line
// is computed from the two boxes, their shapes, its routing and the
// document's kind and direction, the same way for painting, hit tests and
// export. Nothing is cached.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/geom.h"
#include "model/id_index.h"
#include "model/types.h"

namespace corv {

// The side of a node box at which a connector leaves or enters; the canvas's
// connection handles use the same values.
enum class Side : std::uint8_t { Top = 0, Right = 1, Bottom = 2, Left = 3 };

// Outward unit normal of each side, indexed by Side.
inline constexpr std::array<Vec2, 4> SIDE_NORMALS = {{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};

inline constexpr Vec2 side_normal(Side s) { return SIDE_NORMALS[static_cast<std::size_t>(s)]; }

// From the source end to the target end: 2, 3, 4 or 25 points.
using Route = std::vector<Vec2>;

// Node id to position in Doc.nodes, built once per document change so that
// routing many connectors never searches the node list per connector.
// With repeated ids the first node in document order wins, as everywhere
// else in the program.
class NodeIndex {
public:
    NodeIndex() = default;
    // `nodes` is the document's node list.
    template <class Nodes>
        requires std::constructible_from<IdIndex, const Nodes&>
    explicit NodeIndex(const Nodes& nodes) : index_(nodes) {}

    // Position of the first node with this id.
    std::optional<std::size_t> find(Id id) const {
        const std::uint32_t i = index_.find(id);
        if (i == IdIndex::NONE) return std::nullopt;
        return i;
    }

private:
    IdIndex index_;
};

// The route between two given nodes under the document-level rules. This is
// the whole of edge_route once the end nodes are found.
Route route_between(const Node& source, const Node& target, Routing routing, DiagramKind kind,
                    Dir dir);

// The connector's route; none when an end node is missing. `index` must be
// built from doc.nodes as they are now.
std::optional<Route> edge_route(const Doc& doc, const NodeIndex& index, const Edge& edge);

// For a single connector (the selected one, an edited label): finds its two
// nodes by one pass over the node list. Use the NodeIndex form for many.
std::optional<Route> edge_route(const Doc& doc, const Edge& edge);

// The segment between the two box centres, cut at each shape's outline.
Route straight_route(const Rect& source_box, Shape source_shape, const Rect& target_box,
                     Shape target_shape);

// A copy of the route whose arrowhead ends are pulled back so the line does
// not run into the head.
Route shorten_for_arrows(const Route& route, const EdgeStyle& style);

}  // namespace corv
