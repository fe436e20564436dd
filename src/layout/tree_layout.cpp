#include "layout/tree_layout.h"

#include <algorithm>

#include "model/doc_ops.h"

namespace corv {

namespace {

constexpr float SIBLING_GAP = 32.0f;
constexpr float LEVEL_GAP = 64.0f;

float cross_size(const Node* n, int axis) {
    if (!n) return 0.0f;
    return axis == 0 ? n->w : n->h;
}

// Targets of the connectors leaving each node, in connector order, self-loops
// left out, stored flat per first-node position. Repeats are kept: the walk
// below skips them as already visited, exactly as a de-duplicated list would.
struct OutEdges {
    std::vector<std::uint32_t> begin;  // per node position, one past the end at back()
    std::vector<Id> targets;

    OutEdges(const Doc& doc, const TreeNodeIndex& index) : begin(doc.nodes.size() + 1, 0) {
        std::vector<std::uint32_t> from_pos;
        from_pos.reserve(doc.edges.size());
        for (const Edge& e : doc.edges) {
            const std::uint32_t i = e.from == e.to ? TreeNodeIndex::NONE : index.find(e.from);
            from_pos.push_back(i);
            if (i != TreeNodeIndex::NONE) ++begin[i + 1];
        }
        for (std::size_t i = 1; i < begin.size(); ++i) begin[i] += begin[i - 1];
        targets.resize(begin.back());
        std::vector<std::uint32_t> fill(begin.begin(), begin.end() - 1);
        for (std::size_t k = 0; k < doc.edges.size(); ++k)
            if (from_pos[k] != TreeNodeIndex::NONE) targets[fill[from_pos[k]]++] = doc.edges[k].to;
    }
};

}  // namespace

TreeLayout::TreeLayout(const Doc& d, const ChildrenMap& c, float g, int a)
    : nodes(d.nodes), doc(d), children(c), memo(nodes.dense_bound()), gap(g), axis(a) {}

std::vector<Id> find_roots(const Doc& doc) {
    const TreeNodeIndex index(doc.nodes);
    // Marks by the position of the first node with an id, so every node
    // sharing that id shares the mark.
    std::vector<char> targeted(doc.nodes.size(), 0);
    for (const Edge& e : doc.edges) {
        if (e.from == e.to) continue;
        const std::uint32_t i = index.find(e.to);
        if (i != TreeNodeIndex::NONE) targeted[i] = 1;
    }
    std::vector<char> listed(doc.nodes.size(), 0);
    std::vector<Id> roots;
    for (const Node& n : doc.nodes) {
        if (n.role != Role::Normal) continue;
        const std::uint32_t i = index.find(n.id);
        if (targeted[i] || listed[i]) continue;
        listed[i] = 1;
        roots.push_back(n.id);
    }
    return roots;
}

ChildrenMap build_children(const Doc& doc, const std::vector<Id>& roots) {
    const TreeNodeIndex index(doc.nodes);
    const OutEdges out(doc, index);
    std::vector<char> visited(doc.nodes.size(), 0);
    for (Id r : roots)
        if (const std::uint32_t i = index.find(r); i != TreeNodeIndex::NONE) visited[i] = 1;

    ChildrenMap children(index.dense_bound());
    std::vector<Id> work(roots);
    for (std::size_t pos = 0; pos < work.size(); ++pos) {
        const Id u = work[pos];
        // A root listed twice keeps the child list of its first turn.
        if (children.contains(u)) continue;
        std::vector<Id> kids;
        const auto take = [&](Id t) {
            const std::uint32_t i = index.find(t);
            if (i == TreeNodeIndex::NONE || doc.nodes[i].role != Role::Normal || visited[i]) return;
            visited[i] = 1;
            kids.push_back(t);
            work.push_back(t);
        };
        if (const std::uint32_t i = index.find(u); i != TreeNodeIndex::NONE) {
            for (std::uint32_t k = out.begin[i]; k < out.begin[i + 1]; ++k) take(out.targets[k]);
        } else {
            // Only a caller-given root can lack a node; its connectors still count.
            for (Id t : child_ids(doc.edges, u)) take(t);
        }
        children.insert_or_assign(u, std::move(kids));
    }
    return children;
}

TreeLevels compute_levels(const NodeList& nodes, const ChildrenMap& children,
                          const std::vector<Id>& roots, Dir dir) {
    const TreeNodeIndex index(nodes);
    TreeLevels levels{TreeIdMap<unsigned>(index.dense_bound()), {}};
    std::vector<std::pair<Id, unsigned>> stack;
    for (Id r : roots) stack.emplace_back(r, 0u);
    while (!stack.empty()) {
        const auto [id, depth] = stack.back();
        stack.pop_back();
        levels.depth.insert_or_assign(id, depth);
        const Node* n = index.node(id);
        const float size = !n ? 0.0f : dir == Dir::Down ? n->h : n->w;
        if (levels.sizes.size() <= depth) levels.sizes.resize(depth + 1, 0.0f);
        levels.sizes[depth] = std::max(levels.sizes[depth], size);
        if (const std::vector<Id>* kids = children.find(id))
            for (Id c : *kids) stack.emplace_back(c, depth + 1);
    }
    return levels;
}

float subtree_extent(TreeLayout& layout, Id id) {
    if (const float* known = layout.memo.find(id)) return *known;

    static const std::vector<Id> NO_CHILDREN;
    const auto kids_of = [&](Id u) -> const std::vector<Id>& {
        const std::vector<Id>* kids = layout.children.find(u);
        return kids ? *kids : NO_CHILDREN;
    };
    // Post-order walk: a node's extent is computed once all its children's are.
    struct Frame {
        Id id;
        const std::vector<Id>* kids;
        std::size_t next;
    };
    std::vector<Frame> stack{{id, &kids_of(id), 0}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.kids->size()) {
            const Id c = (*top.kids)[top.next++];
            if (!layout.memo.contains(c)) stack.push_back({c, &kids_of(c), 0});
            continue;
        }
        const float own = cross_size(layout.nodes.node(top.id), layout.axis);
        float sum = 0.0f;
        if (!top.kids->empty()) {
            for (Id c : *top.kids) sum += layout.memo.at(c);
            sum += layout.gap * static_cast<float>(top.kids->size() - 1);
        }
        layout.memo.insert_or_assign(top.id, std::max(own, sum));
        stack.pop_back();
    }
    return layout.memo.at(id);
}

void place_subtree(TreeLayout& layout, Id id, float start,
                   const TreeIdMap<unsigned>& levels, const std::vector<float>& sizes,
                   const std::vector<float>& starts, PlacementMap& placement) {
    subtree_extent(layout, id);  // fills the memo for the whole subtree

    std::vector<std::pair<Id, float>> stack{{id, start}};
    std::vector<std::pair<Id, float>> bands;
    while (!stack.empty()) {
        const auto [u, band] = stack.back();
        stack.pop_back();
        const float e = layout.memo.at(u);
        const unsigned* level = levels.find(u);
        const unsigned d = level ? *level : 0u;
        const float main = d < sizes.size() ? starts[d] + sizes[d] / 2.0f : 0.0f;
        placement.insert_or_assign(u, TreePlacement{band + e / 2.0f, main});

        const std::vector<Id>* found = layout.children.find(u);
        if (!found || found->empty()) continue;
        const std::vector<Id>& kids = *found;
        float block = 0.0f;
        for (Id c : kids) block += layout.memo.at(c);
        block += layout.gap * static_cast<float>(kids.size() - 1);
        bands.clear();
        float next = band + (e - block) / 2.0f;
        for (Id c : kids) {
            bands.emplace_back(c, next);
            next = next + layout.memo.at(c) + layout.gap;
        }
        // Reversed, so the children come off the stack in their order.
        stack.insert(stack.end(), bands.rbegin(), bands.rend());
    }
}

void layout_org_chart(Doc& doc) {
    const float g = doc.gap;
    const std::vector<Id> roots = find_roots(doc);
    const ChildrenMap children = build_children(doc, roots);
    const TreeLevels levels = compute_levels(doc.nodes, children, roots, doc.dir);

    std::vector<float> starts(levels.sizes.size(), 0.0f);
    for (std::size_t k = 0; k + 1 < starts.size(); ++k)
        starts[k + 1] = starts[k] + levels.sizes[k] + LEVEL_GAP * g;

    TreeLayout layout(doc, children, SIBLING_GAP * g, doc.dir == Dir::Down ? 0 : 1);
    PlacementMap placement(layout.nodes.dense_bound());
    float cross = 0.0f;
    for (Id r : roots) {
        place_subtree(layout, r, cross, levels.depth, levels.sizes, starts, placement);
        cross = cross + subtree_extent(layout, r) + LEVEL_GAP * g;
    }

    for (Node& n : doc.nodes.edit()) {
        const TreePlacement* found = placement.find(n.id);
        if (!found) continue;
        const TreePlacement p = *found;
        if (doc.dir == Dir::Down) {
            n.x = p.cross - n.w / 2.0f;
            n.y = p.main - n.h / 2.0f;
        } else {
            n.x = p.main - n.w / 2.0f;
            n.y = p.cross - n.h / 2.0f;
        }
    }
}

}  // namespace corv
