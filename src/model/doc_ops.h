#pragma once
// Node creation, the default look of new nodes, and the queries that read
// the connectors as a forest (the parent of N is the `from` of the first
// connector into N that is not a self-loop).

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "model/colors.h"
#include "model/types.h"

namespace corv {

struct Size {
    float w = 0.0f, h = 0.0f;
};

inline constexpr std::array<Size, SHAPE_COUNT> SHAPE_DEFAULT_SIZES = {{
    {140, 64},  // Rect
    {140, 64},  // Rounded
    {140, 64},  // Ellipse
    {80, 80},   // Circle
    {150, 90},  // Diamond
    {140, 64},  // Parallelogram
    {140, 52},  // Terminator
    {140, 64},  // Document
    {110, 90},  // Cylinder
    {140, 64},  // Hexagon
    {110, 90},  // Triangle
    {140, 64},  // Subprocess
    {140, 64},  // ManualInput
    {140, 90},  // Note
    {150, 100}, // Cloud
    {100, 96},  // Star
    {150, 60},  // Arrow
    {150, 60},  // Chevron
    {200, 64},  // Person
    {120, 32},  // Text
}};

// The style a node starts from before a caller colours it.
constexpr Style default_style() {
    Style s;
    s.fill = DEFAULT_FILL;
    s.stroke = DEFAULT_STROKE;
    s.text = TEXT_DARK;
    s.stroke_width = 1.5f;
    s.font_size = 14.0f;
    return s;
}

// Hands out a new id: `next_id`, which then rises by one; the largest
// possible id is never handed out. A counter at the top of the id space
// cannot rise, so from there on the smallest id from 1 that no node,
// connector or connector end holds is handed out instead (the counter stays
// at the top, above every id). Ids never repeat as long as each taken id is
// put into the document before the next is taken.
Id take_id(Doc& doc);

// Appends a node of the shape's default size centred on (cx, cy); returns its id.
Id add_node(Doc& doc, Shape shape, float cx, float cy, std::string_view text, const Style& style);

// Steps from `node` up its parent chain until a root or a node seen before.
unsigned node_depth(const EdgeList& edges, Id node);

// The ancestor directly below a root. The flag is false for a root and when
// the walk closes a cycle; callers use the id only when it is true.
std::pair<bool, Id> branch_head(const EdgeList& edges, Id node);

// `to` ends of the connectors from `node`, self-loops left out, each once.
std::vector<Id> child_ids(const EdgeList& edges, Id node);

std::vector<Id> node_ids(const NodeList& nodes);

// Where the first element of the list with the id stands.
template <class List>
std::optional<std::size_t> position_of(const List& list, Id id) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id) return i;
    return std::nullopt;
}

// The first node or connector with the id, or null. The writing forms search
// through a reading view and copy only the chunk that holds the element.
const Node* find_node(const Doc& doc, Id id);
Node* find_node(Doc& doc, Id id);
const Edge* find_edge(const Doc& doc, Id id);
Edge* find_edge(Doc& doc, Id id);

// Whole-value equality: texts byte by byte, floats as numbers (NaN equals nothing).
inline bool doc_eq(const Doc& a, const Doc& b) { return a == b; }
inline bool edges_eq(const EdgeList& a, const EdgeList& b) { return a == b; }

inline NodeList clone_nodes(const NodeList& nodes) { return nodes; }
inline EdgeList clone_edges(const EdgeList& edges) { return edges; }

}  // namespace corv
