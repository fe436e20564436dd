#include "model/doc_ops.h"

#include <algorithm>
#include <optional>

namespace corv {

Id add_node(Doc& doc, Shape shape, float cx, float cy, std::string_view text, const Style& style) {
    const Id id = doc.next_id;
    doc.next_id = id + 1;
    const Size size = SHAPE_DEFAULT_SIZES[index_of(shape)];
    Node node;
    node.id = id;
    node.shape = shape;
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
        if (!parent_of(edges, *parent)) return {true, current};
        visited.push_back(*parent);
        current = *parent;
    }
}

std::vector<Id> child_ids(const EdgeList& edges, Id node) {
    std::vector<Id> children;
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

namespace {

template <class List>
std::optional<std::size_t> position_of(const List& list, Id id) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id) return i;
    return std::nullopt;
}

}  // namespace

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
