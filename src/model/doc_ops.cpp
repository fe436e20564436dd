/*
 * Creates nodes and answers questions about a document by scanning its node and connector lists;
 * no index is kept, so each answer reflects the lists as they stand at the call. add_node draws an
 * id from take_id and appends the node at once, so the next draw already sees it. The depth and
 * branch queries climb one connector at a time through parent_of and remember the ids passed, so a
 * cycle ends the walk instead of looping forever.
 */
#include "model/doc_ops.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace corv {

Id take_id(Doc& doc) {
    if (doc.next_id != std::numeric_limits<Id>::max()) return doc.next_id++;
    // A connector end that names no node still counts as taken: a new node
    // with that id would silently catch the connector. n elements name at
    // most 3n ids, so one of 1 .. 3n + 1 is free.
    const std::size_t named = doc.nodes.size() + 3 * doc.edges.size();
    std::vector<bool> used(named + 2, false);
    const auto mark = [&](Id id) {
        // Larger ids can be ignored because a free one exists within 1 .. named + 1. With node 1
        // and connector 2 from 1 to 1, named is 4, slots 1 and 2 are marked and 3 is handed out.
        if (id <= named + 1) used[static_cast<std::size_t>(id)] = true;
    };
    for (const Node& n : doc.nodes) mark(n.id);
    for (const Edge& e : doc.edges) {
        mark(e.id);
        mark(e.from);
        mark(e.to);
    }
    std::size_t id = 1;
    while (used[id]) ++id;
    return static_cast<Id>(id);
}

Id add_node(Doc& doc, Shape shape, float cx, float cy, std::string_view text, const Style& style) {
    const Id id = take_id(doc);
    const Size size = SHAPE_DEFAULT_SIZES[index_of(shape)];
    Node node;
    node.id = id;
    node.shape = shape;
    // From centre to top-left corner: a Rect (140 by 64) centred on (100, 100) gets x = 30, y =
    // 68.
    node.x = cx - size.w / 2.0f;
    node.y = cy - size.h / 2.0f;
    node.w = size.w;
    node.h = size.h;
    node.text = std::string(text);
    node.style = style;
    node.role = Role::Normal;
    doc.nodes.push_back(std::move(node));
    return id;
}

namespace {

std::optional<Id> parent_of(const EdgeList& edges, Id node) {
    for (const Edge& e : edges)
        if (e.to == node && e.from != node) return e.from;
    return std::nullopt;
}

bool contains(const std::vector<Id>& ids, Id id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// In a chain 1 to 2 to 3, node 3 has depth 2. In a cycle of 1 and 2, either node has depth 1.
unsigned node_depth(const EdgeList& edges, Id node) {
    std::vector<Id> visited{node};
    unsigned depth = 0;
    Id current = node;
    while (auto parent = parent_of(edges, current)) {
        if (contains(visited, *parent)) return depth;
        visited.push_back(*parent);
        ++depth;
        current = *parent;
    }
    return depth;
}

std::pair<bool, Id> branch_head(const EdgeList& edges, Id node) {
    std::vector<Id> visited{node};
    Id current = node;
    while (true) {
        const auto parent = parent_of(edges, current);
        if (!parent || contains(visited, *parent)) return {false, current};
        // The parent is a root, so the current node heads the branch: for 1 to 2 to 3, starting at
        // 3 gives 2.
        if (!parent_of(edges, *parent)) return {true, current};
        visited.push_back(*parent);
        current = *parent;
    }
}

std::vector<Id> child_ids(const EdgeList& edges, Id node) {
    std::vector<Id> children;
    // Looks at all connectors, not just the one parent_of picks, so a node with two incoming
    // connectors is a child of both sources.
    for (const Edge& e : edges)
        if (e.from == node && e.to != node && !contains(children, e.to)) children.push_back(e.to);
    return children;
}

std::vector<Id> node_ids(const NodeList& nodes) {
    std::vector<Id> ids;
    ids.reserve(nodes.size());
    for (const Node& n : nodes) ids.push_back(n.id);
    return ids;
}

const Node* find_node(const Doc& doc, Id id) {
    const auto i = position_of(doc.nodes, id);
    return i ? &doc.nodes[*i] : nullptr;
}

Node* find_node(Doc& doc, Id id) {
    const auto i = position_of(std::as_const(doc).nodes, id);
    return i ? &doc.nodes[*i] : nullptr;
}

const Edge* find_edge(const Doc& doc, Id id) {
    const auto i = position_of(doc.edges, id);
    return i ? &doc.edges[*i] : nullptr;
}

Edge* find_edge(Doc& doc, Id id) {
    const auto i = position_of(std::as_const(doc).edges, id);
    return i ? &doc.edges[*i] : nullptr;
}

}  // namespace corv
