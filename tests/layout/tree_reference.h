/*
 * Computes org chart and mind map positions straight from ids, with maps and linear searches. Both
 * layouts find the roots, give each reachable node one parent breadth-first, measure the levels
 * and then hand every subtree a band across the growth direction, inside which place_subtree
 * centres the node and its children. Positions are collected as centres and written to the nodes
 * only at the end, so the steps before that read the original document. The order of float
 * additions is significant, because the results are compared by their bits.
 */
#pragma once
// A word-for-word, deliberately naive rendering of the tree and mind-map
// rules (list scans, recursion), kept only to check that the indexed,
// iterative layouts give bit-identical results on small documents.

#include <algorithm>
#include <cmath>
#include <compare>
#include <map>
#include <vector>

#include "model/doc_ops.h"
#include "model/types.h"

namespace corv::reference {

// Returns the first node with the id, so a repeated id takes its size from there, and null when
// there is none.
inline const Node* find_node(const Doc& doc, Id id) {
    for (const Node& n : doc.nodes)
        if (n.id == id) return &n;
    return nullptr;
}

inline bool contains(const std::vector<Id>& ids, Id id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Edge sources are not looked at: an edge from an Axis node or from an id without a node still
// makes its target a non-root. Self-loops are skipped.
inline std::vector<Id> find_roots(const Doc& doc) {
    std::vector<Id> targets;
    for (const Edge& e : doc.edges)
        if (e.from != e.to) targets.push_back(e.to);
    std::vector<Id> roots;
    for (const Node& n : doc.nodes)
        if (n.role == Role::Normal && !contains(targets, n.id)) roots.push_back(n.id);
    return roots;
}

using Children = std::map<Id, std::vector<Id>>;

// Breadth-first, so the parent nearest to a root wins, and at equal depth the one whose turn comes
// first. Roots count as visited from the start and can never become children. Each id taken from
// the list gets an entry, empty for a leaf.
inline Children build_children(const Doc& doc, const std::vector<Id>& roots) {
    std::vector<Id> visited = roots;
    std::vector<Id> work = roots;
    Children children;
    for (std::size_t pos = 0; pos < work.size(); ++pos) {
        // Copied, and the loop runs by index, because work grows inside the loop and may move its
        // elements.
        const Id u = work[pos];
        std::vector<Id> kids;
        for (Id c : child_ids(doc.edges, u)) {
            const Node* n = reference::find_node(doc, c);
            if (!n || n->role != Role::Normal || contains(visited, c)) continue;
            visited.push_back(c);
            kids.push_back(c);
            work.push_back(c);
        }
        children[u] = kids;
    }
    return children;
}

struct Levels {
    std::map<Id, unsigned> depth;
    std::vector<float> sizes;
};

inline Levels compute_levels(const Doc& doc, const Children& children,
                             const std::vector<Id>& roots, Dir dir) {
    Levels levels;
    std::vector<std::pair<Id, unsigned>> stack;
    for (Id r : roots) stack.emplace_back(r, 0u);
    while (!stack.empty()) {
        // A copy is needed: the element is removed next, and pushing children may reallocate the
        // stack. The visiting order is irrelevant, since only depths and maxima are kept.
        const auto [id, d] = stack.back();
        stack.pop_back();
        levels.depth[id] = d;
        const Node* n = reference::find_node(doc, id);
        const float size = !n ? 0.0f : dir == Dir::Down ? n->h : n->w;
        while (levels.sizes.size() <= d) levels.sizes.push_back(0.0f);
        levels.sizes[d] = std::max(levels.sizes[d], size);
        if (children.count(id))
            for (Id c : children.at(id)) stack.emplace_back(c, d + 1);
    }
    return levels;
}

// axis selects the size measured across the growth direction: 0 for widths, 1 for heights. gap is
// the sibling distance, already scaled by the document's gap. The references must outlive the
// struct.
struct Layout {
    const Doc& doc;
    const Children& children;
    std::map<Id, float> memo;
    float gap;
    int axis;
};

inline const std::vector<Id>& kids_of(const Layout& l, Id id) {
    // Static, so that a reference to it stays valid after the return.
    static const std::vector<Id> none;
    return l.children.count(id) ? l.children.at(id) : none;
}

// A subtree needs the larger of its own size and its children's block. Three leaves of 140 with a
// gap of 32 give 3 × 140 + 2 × 32 = 484, which beats a root of 140. The memo keeps place_subtree
// from walking the same subtree again at each level.
inline float subtree_extent(Layout& l, Id id) {
    if (l.memo.count(id)) return l.memo[id];
    const Node* n = reference::find_node(l.doc, id);
    const float own = !n ? 0.0f : l.axis == 0 ? n->w : n->h;
    const std::vector<Id>& kids = kids_of(l, id);
    float sum = 0.0f;
    if (!kids.empty()) {
        for (Id c : kids) sum += subtree_extent(l, c);
        sum += l.gap * static_cast<float>(kids.size() - 1);
    }
    const float e = std::max(own, sum);
    l.memo[id] = e;
    return e;
}

using Placement = std::map<Id, std::pair<float, float>>;

inline void place_subtree(Layout& l, Id id, float start, const Levels& levels,
                          const std::vector<float>& starts, Placement& out) {
    const float e = subtree_extent(l, id);
    const unsigned d = levels.depth.count(id) ? levels.depth.at(id) : 0u;
    // Stored as centre across the growth direction, then centre along it.
    out[id] = {start + e / 2.0f, starts[d] + levels.sizes[d] / 2.0f};
    const std::vector<Id>& kids = kids_of(l, id);
    if (kids.empty()) return;
    float h = 0.0f;
    for (Id c : kids) h += subtree_extent(l, c);
    h += l.gap * static_cast<float>(kids.size() - 1);
    // Centres the children's block when the node itself is wider: a band of 300 over a block of
    // 232 starts the children 34 further in.
    float next = start + (e - h) / 2.0f;
    for (Id c : kids) {
        place_subtree(l, c, next, levels, starts, out);
        next = next + subtree_extent(l, c) + l.gap;
    }
}

// Sizes 30, 90, 10 with spacing 64 start at 0, 94 and 248. Testing k + 1 avoids wrapping around
// for empty sizes, which give a single 0.
inline std::vector<float> level_starts(const std::vector<float>& sizes, float spacing) {
    std::vector<float> starts{0.0f};
    for (std::size_t k = 0; k + 1 < sizes.size(); ++k)
        starts.push_back(starts[k] + sizes[k] + spacing);
    return starts;
}

inline void layout_org_chart(Doc& doc) {
    const float g = doc.gap;
    // Qualified because an unqualified call with a Doc would also look in corv, which has its own
    // find_roots.
    const std::vector<Id> roots = reference::find_roots(doc);
    const Children children = reference::build_children(doc, roots);
    const Levels levels = compute_levels(doc, children, roots, doc.dir);
    const std::vector<float> starts = level_starts(levels.sizes, 64.0f * g);
    Layout l{doc, children, {}, 32.0f * g, doc.dir == Dir::Down ? 0 : 1};
    Placement placement;
    float cross = 0.0f;
    for (Id r : roots) {
        place_subtree(l, r, cross, levels, starts, placement);
        cross = cross + subtree_extent(l, r) + 64.0f * g;
    }
    // Each node is centred with its own size, so several nodes sharing an id end up on the same
    // centre.
    for (Node& n : doc.nodes.edit()) {
        if (!placement.count(n.id)) continue;
        const auto [c, m] = placement[n.id];
        if (doc.dir == Dir::Down) {
            n.x = c - n.w / 2.0f;
            n.y = m - n.h / 2.0f;
        } else {
            n.x = m - n.w / 2.0f;
            n.y = c - n.h / 2.0f;
        }
    }
}

inline void layout_mind_map(Doc& doc) {
    const std::vector<Id> roots = reference::find_roots(doc);
    if (roots.empty()) return;
    const float g = doc.gap;
    Id centre = roots[0];
    if (roots.size() > 1) {
        std::size_t best = 0;
        for (Id r : roots) {
            const std::size_t count = child_ids(doc.edges, r).size();
            // Using >= lets a later root win a tie. The count comes from the edges alone, so
            // targets that never get placed count too.
            if (count >= best) {
                best = count;
                centre = r;
            }
        }
    }
    const Node* c = reference::find_node(doc, centre);
    const float cx = c->x + c->w / 2.0f, cy = c->y + c->h / 2.0f, hw = c->w / 2.0f;
    const Children children = reference::build_children(doc, {centre});
    // A lambda cannot call itself by name, so it receives itself as an argument.
    const auto count_nodes = [&](auto& self, Id id) -> std::size_t {
        std::size_t n = 1;
        if (children.count(id))
            for (Id k : children.at(id)) n += self(self, k);
        return n;
    };
    struct Side {
        std::vector<Id> ids;
        float s;
        std::size_t count;
    };
    Side right{{}, 1.0f, 0}, left{{}, -1.0f, 0};
    for (Id b : children.at(centre)) {
        const Node* n = reference::find_node(doc, b);
        const float bx = n->x + n->w / 2.0f;
        const std::size_t size = count_nodes(count_nodes, b);
        Side* side;
        // Less than 1 from the centre counts as undecided and goes to the side with fewer nodes,
        // right on a tie. Counts include whole subtrees, so earlier branches influence later ones.
        if (std::abs(bx - cx) < 1.0f) side = right.count <= left.count ? &right : &left;
        else side = bx < cx ? &left : &right;
        side->ids.push_back(b);
        side->count += size;
    }
    std::map<Id, std::pair<float, float>> result;
    for (Side* side : {&right, &left}) {
        if (side->ids.empty()) continue;
        std::vector<Id> ids = side->ids;
        bool off_line = true;
        for (Id b : ids) {
            const Node* n = reference::find_node(doc, b);
            // One branch within 0.5 of the centre line cancels sorting for the side. Written as a
            // negated >, so a NaN centre counts as on the line.
            if (!(std::abs(n->y + n->h / 2.0f - cy) > 0.5f)) off_line = false;
        }
        if (ids.size() >= 2 && off_line)
            std::stable_sort(ids.begin(), ids.end(), [&](Id a, Id b) {
                const Node* na = reference::find_node(doc, a);
                const Node* nb = reference::find_node(doc, b);
                // A total order for floats: it puts -0 before +0 and still gives NaN a fixed
                // place, where < would not be a valid sort order.
                return std::strong_order(na->y + na->h / 2.0f, nb->y + nb->h / 2.0f) < 0;
            });
        // Measured per side, so wide nodes on one side do not push out the levels on the other.
        const Levels levels = compute_levels(doc, children, ids, Dir::Right);
        const std::vector<float> starts = level_starts(levels.sizes, 56.0f * g);
        Layout l{doc, children, {}, 14.0f * g, 1};
        float total = 0.0f;
        for (Id b : ids) total += subtree_extent(l, b);
        total += 14.0f * g * static_cast<float>(ids.size() - 1);
        Placement placement;
        float band = cy - total / 2.0f;
        for (Id b : ids) {
            place_subtree(l, b, band, levels, starts, placement);
            band = band + subtree_extent(l, b) + 14.0f * g;
        }
        for (const auto& [id, p] : placement) {
            const unsigned d = levels.depth.at(id);
            const float w = reference::find_node(doc, id)->w;
            // Aligns inner edges instead of centring within the level, so only the vertical part
            // of the placement is used. For a first-level node 100 wide beside a centre 180 wide,
            // the centre lies 90 + 56 + 50 = 196 to the right or left.
            result[id] = {cx + side->s * (hw + 56.0f * g + starts[d]) + side->s * w / 2.0f,
                          p.first};
        }
    }
    // The central node has no entry in result and therefore stays put.
    for (Node& n : doc.nodes.edit()) {
        if (!result.count(n.id)) continue;
        n.x = result[n.id].first - n.w / 2.0f;
        n.y = result[n.id].second - n.h / 2.0f;
    }
}

}  // namespace corv::reference
