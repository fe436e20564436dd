#include "layout/mind_layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "layout/float_key_sort.h"
#include "layout/tree_layout.h"

namespace corv {

namespace {

using Index = std::uint32_t;
constexpr Index NONE = LayoutGraph::NONE;

constexpr float LEVEL_GAP = 56.0f;
constexpr float SIBLING_GAP = 14.0f;
constexpr float UNDECIDED = 1.0f;  // a branch this close to the centre x has no side yet
constexpr float LEVEL = 0.5f;      // a branch this close to the centre y is on the centre line

float centre_x(const LayoutNode& n) { return n.x + n.w / 2.0f; }
float centre_y(const LayoutNode& n) { return n.y + n.h / 2.0f; }

// Stable ascending sort of `items` by `keys` (one per item) in the total
// order of floats.
template <class T>
void sort_by_keys(std::vector<T>& items, const std::vector<float>& keys) {
    std::vector<std::pair<float, T>> keyed, scratch;
    keyed.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) keyed.emplace_back(keys[i], items[i]);
    stable_sort_by_float_key(keyed, [](const auto& k) { return k.first; }, scratch);
    for (std::size_t i = 0; i < items.size(); ++i) items[i] = keyed[i].second;
}

// The root with the most distinct children (self-loops left out, any role);
// equal counts go to the later root. Roots are positions of first Normal
// nodes; the answer is one of them.
Index central_node(const LayoutGraph& g, const std::vector<Index>& roots) {
    if (roots.size() == 1) return roots.front();
    std::vector<char> is_root(g.nodes.size(), 0);
    for (Index r : roots) is_root[g.first[r]] = 1;
    // (source, target): the target's first node, or for a missing target its id.
    std::vector<std::pair<Index, std::pair<Index, Id>>> links;
    for (std::size_t k = 0; k < g.edges.size(); ++k) {
        const LayoutEdge& e = g.edges[k];
        if (e.self_loop() || e.from_pos == NONE || !is_root[e.from_pos]) continue;
        const Id missing = e.to_pos == NONE ? g.doc->edges[k].to : 0;
        links.push_back({e.from_pos, {e.to_pos, missing}});
    }
    std::sort(links.begin(), links.end());
    links.erase(std::unique(links.begin(), links.end()), links.end());
    std::vector<std::size_t> counts(g.nodes.size(), 0);
    for (const auto& link : links) ++counts[link.first];

    Index best = roots.front();
    std::size_t best_count = 0;
    for (Index r : roots) {
        const std::size_t count = counts[g.first[r]];
        if (count >= best_count) {
            best = r;
            best_count = count;
        }
    }
    return best;
}

struct Side {
    std::vector<Index> branches;  // entries
    float sign = 1.0f;
    std::size_t count = 0;  // nodes in the subtrees of its branches
};

}  // namespace

void sort_ids_by_centre_y(const Doc& doc, std::vector<Id>& ids) {
    const LayoutGraph g = layout_graph(doc);
    std::vector<float> keys;
    keys.reserve(ids.size());
    for (Id id : ids) {
        const Index p = g.index.find(id);
        keys.push_back(p == NONE ? 0.0f : centre_y(g.nodes[p]));
    }
    sort_by_keys(ids, keys);
}

void layout_mind_map(LayoutGraph& g) {
    const std::vector<Index> roots = find_roots(g);
    if (roots.empty()) return;
    const float gap = g.gap;
    const Index centre = central_node(g, roots);
    const LayoutNode central = g.nodes[g.first[centre]];
    const float cx = centre_x(central);
    const float cy = centre_y(central);
    const float hw = central.w / 2.0f;

    const Index centre_only[] = {centre};
    const TreeForest forest = build_forest(g, centre_only);
    // The central node is entry 0; its branches are the entries after it.
    if (forest.kids_begin[1] == forest.kids_begin[0]) return;

    std::vector<std::size_t> subtree_size(forest.size(), 1);
    for (std::size_t k = forest.size(); k-- > 0;)
        for (Index c = forest.kids_begin[k]; c < forest.kids_begin[k + 1]; ++c) subtree_size[k] += subtree_size[c];

    Side right{{}, 1.0f, 0};
    Side left{{}, -1.0f, 0};
    for (Index b = forest.kids_begin[0]; b < forest.kids_begin[1]; ++b) {
        const float bx = centre_x(g.nodes[forest.node[b]]);
        Side& side = std::abs(bx - cx) < UNDECIDED ? (right.count <= left.count ? right : left)
                     : bx < cx                     ? left
                                                   : right;
        side.branches.push_back(b);
        side.count += subtree_size[b];
    }

    const std::vector<float> extent = subtree_extents(forest, SIBLING_GAP * gap, 1);
    // Per entry: the new centre; the central node (entry 0) keeps its place.
    std::vector<float> new_x(forest.size(), 0.0f), new_y(forest.size(), 0.0f);
    for (Side* side : {&right, &left}) {
        // A side without branches has nothing to place (and no gaps to count).
        if (side->branches.empty()) continue;
        std::vector<Index>& ids = side->branches;
        const bool all_off_line = std::all_of(ids.begin(), ids.end(), [&](Index b) {
            return std::abs(centre_y(g.nodes[forest.node[b]]) - cy) > LEVEL;
        });
        if (ids.size() >= 2 && all_off_line) {
            std::vector<float> keys;
            for (Index b : ids) keys.push_back(centre_y(g.nodes[forest.node[b]]));
            sort_by_keys(ids, keys);
        }

        const TreeLevels levels = tree_levels(forest, ids, Dir::Right);
        const std::vector<float> starts = level_starts(levels, LEVEL_GAP * gap);
        float total = 0.0f;
        for (Index b : ids) total += extent[b];
        total += SIBLING_GAP * gap * static_cast<float>(ids.size() - 1);
        const std::vector<float> cross = place_across(forest, levels, extent, ids, cy - total / 2.0f,
                                                      SIBLING_GAP * gap, SIBLING_GAP * gap);

        const float s = side->sign;
        for (std::size_t k = 1; k < forest.size(); ++k) {
            const Index d = levels.depth[k];
            if (d == NONE) continue;
            const float w = forest.w[k];
            new_x[k] = cx + s * (hw + LEVEL_GAP * gap + starts[d]) + s * w / 2.0f;
            new_y[k] = cross[k];
        }
    }

    for (std::size_t p = 0; p < g.nodes.size(); ++p) {
        const Index k = forest.entry_of[g.first[p]];
        if (k == NONE || k == 0) continue;
        LayoutNode& n = g.nodes[p];
        n.x = new_x[k] - n.w / 2.0f;
        n.y = new_y[k] - n.h / 2.0f;
    }
}

void layout_mind_map(Doc& doc) {
    LayoutGraph g = layout_graph(doc);
    layout_mind_map(g);
    write_back(g, doc);
}

}  // namespace corv
