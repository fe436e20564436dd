#include "layout/mind_layout.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstddef>
#include <utility>

#include "layout/tree_layout.h"
#include "layout/tree_node_index.h"
#include "model/geom.h"

namespace corv {

namespace {

constexpr float LEVEL_GAP = 56.0f;
constexpr float SIBLING_GAP = 14.0f;
constexpr float UNDECIDED = 1.0f;  // a branch this close to the centre x has no side yet
constexpr float LEVEL = 0.5f;      // a branch this close to the centre y is on the centre line

float centre_x(const Node& n) { return n.x + n.w / 2.0f; }
float centre_y(const Node& n) { return n.y + n.h / 2.0f; }

// The root with the most distinct children (self-loops left out, any role);
// equal counts go to the later root.
Id central_node(const Doc& doc, const std::vector<Id>& roots, const TreeNodeIndex& index) {
    if (roots.size() == 1) return roots.front();
    std::vector<char> is_root(doc.nodes.size(), 0);
    for (Id r : roots) is_root[index.find(r)] = 1;
    std::vector<std::pair<Id, Id>> links;
    for (const Edge& e : doc.edges) {
        if (e.from == e.to) continue;
        const std::uint32_t i = index.find(e.from);
        if (i != TreeNodeIndex::NONE && is_root[i]) links.emplace_back(e.from, e.to);
    }
    std::sort(links.begin(), links.end());
    links.erase(std::unique(links.begin(), links.end()), links.end());
    std::vector<std::size_t> counts(doc.nodes.size(), 0);
    for (const auto& link : links) ++counts[index.find(link.first)];

    Id best = roots.front();
    std::size_t best_count = 0;
    for (Id r : roots) {
        const std::size_t count = counts[index.find(r)];
        if (count >= best_count) {
            best = r;
            best_count = count;
        }
    }
    return best;
}

// Number of nodes in the subtree of `id`, the node included.
std::size_t subtree_size(const ChildrenMap& children, Id id) {
    std::size_t size = 0;
    std::vector<Id> stack{id};
    while (!stack.empty()) {
        const Id u = stack.back();
        stack.pop_back();
        ++size;
        if (const std::vector<Id>* kids = children.find(u))
            stack.insert(stack.end(), kids->begin(), kids->end());
    }
    return size;
}

struct Side {
    std::vector<Id> branches;
    float sign = 1.0f;
    std::size_t count = 0;  // nodes in the subtrees of its branches
};

}  // namespace

void sort_ids_by_centre_y(const Doc& doc, std::vector<Id>& ids) {
    const TreeNodeIndex index(doc.nodes);
    std::vector<std::pair<float, Id>> keyed;
    keyed.reserve(ids.size());
    for (Id id : ids) {
        const Node* n = index.node(id);
        keyed.emplace_back(n ? centre_y(*n) : 0.0f, id);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return std::strong_order(a.first, b.first) < 0;
    });
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = keyed[i].second;
}

void layout_mind_map(Doc& doc) {
    const std::vector<Id> roots = find_roots(doc);
    if (roots.empty()) return;
    const float g = doc.gap;
    const TreeNodeIndex index(doc.nodes);
    const Id centre = central_node(doc, roots, index);
    const Node& central = *index.node(centre);
    const float cx = centre_x(central);
    const float cy = centre_y(central);
    const float hw = central.w / 2.0f;

    const ChildrenMap children = build_children(doc, {centre});
    const std::vector<Id>& branches = children.at(centre);
    if (branches.empty()) return;

    Side right{{}, 1.0f, 0};
    Side left{{}, -1.0f, 0};
    for (Id b : branches) {
        const float bx = centre_x(*index.node(b));
        const std::size_t size = subtree_size(children, b);
        Side& side = std::abs(bx - cx) < UNDECIDED ? (right.count <= left.count ? right : left)
                     : bx < cx                     ? left
                                                   : right;
        side.branches.push_back(b);
        side.count += size;
    }

    TreeIdMap<Vec2> result(index.dense_bound());
    for (Side* side : {&right, &left}) {
        // A side without branches has nothing to place (and no gaps to count).
        if (side->branches.empty()) continue;
        std::vector<Id>& ids = side->branches;
        const bool all_off_line = std::all_of(ids.begin(), ids.end(), [&](Id b) {
            return std::abs(centre_y(*index.node(b)) - cy) > LEVEL;
        });
        if (ids.size() >= 2 && all_off_line) sort_ids_by_centre_y(doc, ids);

        const TreeLevels levels = compute_levels(doc.nodes, children, ids, Dir::Right);
        std::vector<float> starts(levels.sizes.size(), 0.0f);
        for (std::size_t k = 0; k + 1 < starts.size(); ++k)
            starts[k + 1] = starts[k] + levels.sizes[k] + LEVEL_GAP * g;

        TreeLayout layout(doc, children, SIBLING_GAP * g, 1);
        float total = 0.0f;
        for (Id b : ids) total += subtree_extent(layout, b);
        total += SIBLING_GAP * g * static_cast<float>(ids.size() - 1);

        PlacementMap placement(index.dense_bound());
        float band = cy - total / 2.0f;
        for (Id b : ids) {
            place_subtree(layout, b, band, levels.depth, levels.sizes, starts, placement);
            band = band + subtree_extent(layout, b) + SIBLING_GAP * g;
        }

        const float s = side->sign;
        placement.for_each([&](Id id, const TreePlacement& p) {
            const unsigned d = levels.depth.at(id);
            const float w = index.node(id)->w;
            const float x = cx + s * (hw + LEVEL_GAP * g + starts[d]) + s * w / 2.0f;
            result.insert_or_assign(id, Vec2{x, p.cross});
        });
    }

    for (Node& n : doc.nodes.edit()) {
        const Vec2* centre = result.find(n.id);
        if (!centre) continue;
        n.x = centre->x - n.w / 2.0f;
        n.y = centre->y - n.h / 2.0f;
    }
}

}  // namespace corv
