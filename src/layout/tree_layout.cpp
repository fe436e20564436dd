#include "layout/tree_layout.h"

#include <algorithm>

#include "layout/prefetch.h"
#include "model/geom.h"

namespace corv {

namespace {

using Index = std::uint32_t;
constexpr Index NONE = LayoutGraph::NONE;

constexpr float SIBLING_GAP = 32.0f;
constexpr float LEVEL_GAP = 64.0f;

// A Normal node a connector leads to, with where its own targets lie.
struct Target {
    Index node;
    Index begin, end;
};

// Targets of the connectors leaving each first node, in connector order;
// self-loops, missing ends and targets of other roles left out, as they
// never become children. Repeats are kept: the walk skips them as already
// visited, exactly as a de-duplicated list would.
struct OutEdges {
    std::vector<Index> begin;  // per node position, one past the end at back()
    std::vector<Target> targets;

    explicit OutEdges(const LayoutGraph& g) : begin(g.nodes.size() + 1, 0) {
        const auto counts = [&](const LayoutEdge& e) {
            return !e.self_loop() && e.from_pos != NONE && e.to_pos != NONE &&
                   g.nodes[e.to_pos].role == Role::Normal;
        };
        for (const LayoutEdge& e : g.edges)
            if (counts(e)) ++begin[e.from_pos + 1];
        for (std::size_t i = 1; i < begin.size(); ++i) begin[i] += begin[i - 1];
        targets.resize(begin.back());
        std::vector<Index> fill(begin.begin(), begin.end() - 1);
        for (const LayoutEdge& e : g.edges)
            if (counts(e)) targets[fill[e.from_pos]++].node = e.to_pos;
        for (Target& t : targets) {
            t.begin = begin[t.node];
            t.end = begin[t.node + 1];
        }
    }
};

}  // namespace

std::vector<Index> find_roots(const LayoutGraph& g) {
    // Marks by the first node with an id, so every node sharing that id
    // shares the mark.
    enum : std::uint8_t { Targeted = 1, Listed = 2 };
    std::vector<std::uint8_t> mark(g.nodes.size(), 0);
    for (const LayoutEdge& e : g.edges)
        if (!e.self_loop() && e.to_pos != NONE) mark[e.to_pos] = Targeted;
    std::vector<Index> roots;
    for (std::size_t p = 0; p < g.nodes.size(); ++p) {
        if (g.nodes[p].role != Role::Normal) continue;
        std::uint8_t& m = mark[g.first[p]];
        if (m != 0) continue;
        m = Listed;
        roots.push_back(static_cast<Index>(p));
    }
    return roots;
}

std::vector<Id> find_roots(const Doc& doc) {
    const LayoutGraph g = layout_graph(doc);
    std::vector<Id> ids;
    for (Index p : find_roots(g)) ids.push_back(doc.nodes[p].id);
    return ids;
}

TreeForest build_forest(const LayoutGraph& g, std::span<const Index> roots) {
    const OutEdges out(g);
    TreeForest f;
    f.entry_of.assign(g.nodes.size(), NONE);
    struct Range {
        Index begin, end;
    };
    std::vector<Range> range;  // per entry: its targets
    const auto enter = [&](Index p, Range r) {
        f.entry_of[p] = static_cast<Index>(f.node.size());
        f.node.push_back(p);
        range.push_back(r);
    };
    for (Index r : roots)
        if (const Index p = g.first[r]; f.entry_of[p] == NONE) enter(p, {out.begin[p], out.begin[p + 1]});
    f.kids_begin.reserve(g.nodes.size() + 1);
    f.kids_begin.push_back(static_cast<Index>(f.node.size()));
    // Entries wait their turn long enough for their targets, and then the
    // targets' marks, to be fetched ahead.
    constexpr std::size_t AHEAD = 8;
    for (std::size_t k = 0; k < f.node.size(); ++k) {
        if (k + 2 * AHEAD < range.size()) prefetch(out.targets, range[k + 2 * AHEAD].begin);
        if (k + AHEAD < range.size())
            for (Index j = range[k + AHEAD].begin; j < range[k + AHEAD].end; ++j)
                prefetch(&f.entry_of[out.targets[j].node]);
        for (Index j = range[k].begin; j < range[k].end; ++j) {
            const Target& t = out.targets[j];
            if (f.entry_of[t.node] == NONE) enter(t.node, {t.begin, t.end});
        }
        f.kids_begin.push_back(static_cast<Index>(f.node.size()));
    }
    f.w.resize(f.size());
    f.h.resize(f.size());
    for (std::size_t k = 0; k < f.size(); ++k) {
        if (k + 16 < f.size()) prefetch(&g.nodes[f.node[k + 16]]);
        const LayoutNode& n = g.nodes[f.node[k]];
        f.w[k] = n.w;
        f.h[k] = n.h;
    }
    return f;
}

TreeLevels tree_levels(const TreeForest& f, std::span<const Index> roots, Dir dir) {
    TreeLevels levels{std::vector<Index>(f.size(), NONE), {}};
    if (roots.empty()) return levels;
    for (Index r : roots) levels.depth[r] = 0;
    // The largest size does not depend on the order of the visits: it starts
    // at +0 and only a strictly larger size replaces it.
    for (std::size_t k = *std::min_element(roots.begin(), roots.end()); k < f.size(); ++k) {
        const Index depth = levels.depth[k];
        if (depth == NONE) continue;
        const float size = dir == Dir::Down ? f.h[k] : f.w[k];
        if (levels.sizes.size() <= depth) levels.sizes.resize(depth + 1, 0.0f);
        levels.sizes[depth] = std::max(levels.sizes[depth], size);
        for (Index c = f.kids_begin[k]; c < f.kids_begin[k + 1]; ++c) levels.depth[c] = depth + 1;
    }
    return levels;
}

std::vector<float> subtree_extents(const TreeForest& f, float gap, int axis) {
    std::vector<float> extent(f.size(), 0.0f);
    for (std::size_t k = f.size(); k-- > 0;) {
        const float own = axis == 0 ? f.w[k] : f.h[k];
        const Index begin = f.kids_begin[k], end = f.kids_begin[k + 1];
        float sum = 0.0f;
        if (begin != end) {
            for (Index c = begin; c < end; ++c) sum += extent[c];
            sum += gap * static_cast<float>(end - begin - 1);
        }
        extent[k] = std::max(own, sum);
    }
    return extent;
}

std::vector<float> place_across(const TreeForest& f, const TreeLevels& levels,
                                const std::vector<float>& extent, std::span<const Index> roots,
                                float start, float root_gap, float gap) {
    std::vector<float> centre(f.size(), 0.0f);
    if (roots.empty()) return centre;
    std::vector<float> band(f.size(), 0.0f);  // where each subtree's band begins
    for (Index r : roots) {
        band[r] = start;
        start = start + extent[r] + root_gap;
    }
    for (std::size_t k = *std::min_element(roots.begin(), roots.end()); k < f.size(); ++k) {
        if (levels.depth[k] == NONE) continue;
        const float e = extent[k];
        centre[k] = band[k] + e / 2.0f;
        const Index begin = f.kids_begin[k], end = f.kids_begin[k + 1];
        if (begin == end) continue;
        float block = 0.0f;
        for (Index c = begin; c < end; ++c) block += extent[c];
        block += gap * static_cast<float>(end - begin - 1);
        float next = band[k] + (e - block) / 2.0f;
        for (Index c = begin; c < end; ++c) {
            band[c] = next;
            next = next + extent[c] + gap;
        }
    }
    return centre;
}

std::vector<float> level_starts(const TreeLevels& levels, float spacing) {
    std::vector<float> starts(levels.sizes.size(), 0.0f);
    for (std::size_t k = 0; k + 1 < starts.size(); ++k)
        starts[k + 1] = starts[k] + levels.sizes[k] + spacing;
    return starts;
}

void layout_org_chart(LayoutGraph& g) {
    const float gap = g.gap;
    const std::vector<Index> roots = find_roots(g);
    const TreeForest forest = build_forest(g, roots);
    // Every root is an entry of its own, in order: the first ones.
    std::vector<Index> root_entries(forest.kids_begin.front());
    for (Index k = 0; k < root_entries.size(); ++k) root_entries[k] = k;
    const TreeLevels levels = tree_levels(forest, root_entries, g.dir);
    const std::vector<float> starts = level_starts(levels, LEVEL_GAP * gap);
    const std::vector<float> extent =
        subtree_extents(forest, SIBLING_GAP * gap, g.dir == Dir::Down ? 0 : 1);
    const std::vector<float> cross =
        place_across(forest, levels, extent, root_entries, 0.0f, LEVEL_GAP * gap, SIBLING_GAP * gap);

    // Centres by entry, then by node: every node with an entry's id goes there.
    std::vector<Vec2> centre(forest.size());
    for (std::size_t k = 0; k < forest.size(); ++k) {
        const Index d = levels.depth[k];
        const float main = starts[d] + levels.sizes[d] / 2.0f;
        centre[k] = g.dir == Dir::Down ? Vec2{cross[k], main} : Vec2{main, cross[k]};
    }
    for (std::size_t p = 0; p < g.nodes.size(); ++p) {
        const Index k = forest.entry_of[g.first[p]];
        if (k == NONE) continue;
        LayoutNode& n = g.nodes[p];
        n.x = centre[k].x - n.w / 2.0f;
        n.y = centre[k].y - n.h / 2.0f;
    }
}

void layout_org_chart(Doc& doc) {
    LayoutGraph g = layout_graph(doc);
    layout_org_chart(g);
    write_back(g, doc);
}

}  // namespace corv
