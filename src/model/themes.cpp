#include "model/themes.h"

#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "model/colors.h"

namespace corv {

namespace {

constexpr Rgba WHITE{255, 255, 255, 255};
constexpr Rgba TRANSPARENT{0, 0, 0, 0};

// 55 % of the way to white, halves away from zero.
std::uint8_t lighten_channel(std::uint8_t v) {
    const float f = static_cast<float>(255 - v) * 0.55f + static_cast<float>(v);
    return static_cast<std::uint8_t>(std::clamp(std::round(f), 0.0f, 255.0f));
}

Rgba lighten(Rgba c) { return {lighten_channel(c.r), lighten_channel(c.g), lighten_channel(c.b), c.a}; }

constexpr std::uint32_t NONE = std::numeric_limits<std::uint32_t>::max();

// The connectors read as a forest over every id they or the nodes name (an
// end may name no node and still counts), with each id's first parent.
struct Forest {
    std::unordered_map<Id, std::uint32_t> index;
    std::vector<std::uint32_t> parent;  // NONE for a root

    std::uint32_t vertex(Id id) {
        const auto [it, added] = index.try_emplace(id, static_cast<std::uint32_t>(parent.size()));
        if (added) parent.push_back(NONE);
        return it->second;
    }
};

struct Walks {
    std::vector<unsigned> depth;      // node_depth of each vertex
    std::vector<std::uint32_t> head;  // branch_head when found, else NONE
};

// node_depth and branch_head of every vertex at once. The walk up stops at a
// root or where it closes a cycle: a cycle of c vertices gives each of them
// depth c - 1 and no head; everything below follows its parent plus one.
Walks walk_all(const std::vector<std::uint32_t>& parent) {
    const std::size_t n = parent.size();
    Walks w{std::vector<unsigned>(n, 0), std::vector<std::uint32_t>(n, NONE)};
    enum : std::uint8_t { New, OnPath, Done };
    std::vector<std::uint8_t> state(n, New);
    std::vector<std::uint32_t> path_pos(n, 0);
    std::vector<std::uint32_t> path;
    for (std::uint32_t start = 0; start < n; ++start) {
        if (state[start] != New) continue;
        path.clear();
        for (std::uint32_t u = start;;) {
            if (state[u] == Done) break;
            if (state[u] == OnPath) {
                const std::uint32_t pos = path_pos[u];
                const auto cycle_len = static_cast<unsigned>(path.size() - pos);
                for (std::size_t i = pos; i < path.size(); ++i) {
                    w.depth[path[i]] = cycle_len - 1;
                    state[path[i]] = Done;
                }
                path.resize(pos);
                break;
            }
            if (parent[u] == NONE) {
                state[u] = Done;  // a root: depth 0, no head
                break;
            }
            state[u] = OnPath;
            path_pos[u] = static_cast<std::uint32_t>(path.size());
            path.push_back(u);
            u = parent[u];
        }
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            const std::uint32_t v = *it;
            const std::uint32_t p = parent[v];
            w.depth[v] = w.depth[p] + 1;
            w.head[v] = parent[p] == NONE ? v : w.head[p];
            state[v] = Done;
        }
    }
    return w;
}

unsigned level_of(DiagramKind kind, Shape shape, unsigned depth) {
    switch (kind) {
        case DiagramKind::Free: return 2;
        case DiagramKind::Flow:
            if (shape == Shape::Diamond) return 1;
            if (shape == Shape::Terminator) return 0;
            return 2;
        case DiagramKind::Org:
        case DiagramKind::Mind: return depth;
        case DiagramKind::Timeline: return 1;
        case DiagramKind::Block: return depth % 2 == 1 ? 2 : 1;
    }
    return 2;
}

}  // namespace

Rgba text_color_on(Rgba fill) {
    const float luminance = 0.299f * static_cast<float>(fill.r) + 0.587f * static_cast<float>(fill.g) +
                            0.114f * static_cast<float>(fill.b);
    return luminance < 150.0f ? WHITE : TEXT_DARK;
}

Style theme_style(std::uint64_t theme, unsigned depth, bool per_branch, std::size_t branch) {
    const Theme& row = theme_of(theme);
    Style s;
    bool bold = false;
    if (per_branch && theme >= 6 && depth >= 1 && !row.branch_palette.empty()) {
        s.fill = row.branch_palette[branch % row.branch_palette.size()];
        if (depth >= 2) s.fill = lighten(s.fill);
    } else {
        s.fill = row.levels[std::min(depth, 3u)];
        bold = depth == 0;
    }
    s.stroke = row.stroke;
    s.text = text_color_on(s.fill);
    s.stroke_width = bold ? 2.0f : 1.5f;
    s.font_size = bold ? 16.0f : 14.0f;
    s.bold = bold;
    return s;
}

void apply_theme(Doc& doc, std::uint64_t theme) {
    doc.theme = theme;
    const Theme& row = theme_of(theme);

    Forest forest;
    forest.index.reserve(doc.nodes.size() + doc.edges.size());
    std::vector<std::uint32_t> node_vertex;
    node_vertex.reserve(doc.nodes.size());
    for (const Node& n : doc.nodes) node_vertex.push_back(forest.vertex(n.id));
    struct Link {
        std::uint32_t from, to;
    };
    std::vector<Link> links;  // connectors without self-loops, in list order
    links.reserve(doc.edges.size());
    for (const Edge& e : doc.edges) {
        if (e.from == e.to) continue;
        const std::uint32_t from = forest.vertex(e.from);
        const std::uint32_t to = forest.vertex(e.to);
        links.push_back({from, to});
        if (forest.parent[to] == NONE) forest.parent[to] = from;
    }
    const std::size_t vertex_count = forest.parent.size();
    const Walks walks = walk_all(forest.parent);

    // Children of every vertex in connector order (a compact adjacency list).
    std::vector<std::uint32_t> child_start(vertex_count + 1, 0);
    for (const Link& l : links) ++child_start[l.from + 1];
    for (std::size_t v = 0; v < vertex_count; ++v) child_start[v + 1] += child_start[v];
    std::vector<std::uint32_t> children(links.size());
    {
        std::vector<std::uint32_t> fill(child_start.begin(), child_start.end() - 1);
        for (const Link& l : links) children[fill[l.from]++] = l.to;
    }

    // First position of each id in the joined child lists of the roots
    // (roots in node order, children once each per root). A root id that
    // nodes repeat adds its list again, but only its first time can hold a
    // first position: later times only move the position on.
    constexpr std::size_t UNSET = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> branch_pos(vertex_count, UNSET);
    std::vector<std::size_t> list_length(vertex_count, UNSET);  // of each root met
    std::vector<std::uint32_t> seen_for_root(vertex_count, NONE);
    std::size_t position = 0;
    for (std::size_t i = 0; i < doc.nodes.size(); ++i) {
        const std::uint32_t root = node_vertex[i];
        if (forest.parent[root] != NONE) continue;
        if (list_length[root] != UNSET) {
            position += list_length[root];
            continue;
        }
        const std::size_t first = position;
        for (std::uint32_t c = child_start[root]; c < child_start[root + 1]; ++c) {
            const std::uint32_t child = children[c];
            if (seen_for_root[child] == root) continue;
            seen_for_root[child] = root;
            if (branch_pos[child] == UNSET) branch_pos[child] = position;
            ++position;
        }
        list_length[root] = position - first;
    }

    // Each node is coloured from its own id and shape; with unique ids this is
    // the same as recolouring by id lookup.
    for (std::size_t i = 0; i < doc.nodes.size(); ++i) {
        Node& node = doc.nodes[i];
        const std::uint32_t v = node_vertex[i];
        const std::uint32_t head = walks.head[v];
        const bool per_branch =
            head != NONE && branch_pos[head] != UNSET;
        const std::size_t branch = per_branch ? branch_pos[head] : 0;
        const unsigned level = level_of(doc.kind, node.shape, walks.depth[v]);
        switch (node.role) {
            case Role::Axis:
                node.style.fill = row.levels[1];
                node.style.stroke = TRANSPARENT;
                break;
            case Role::Milestone:
                node.style.fill = row.levels[0];
                node.style.stroke = WHITE;
                break;
            case Role::Normal:
                if (node.shape == Shape::Text) {
                    node.style.text = row.stroke;
                } else {
                    const Style themed = theme_style(theme, level, per_branch, branch);
                    node.style.fill = themed.fill;
                    node.style.stroke = themed.stroke;
                    node.style.text = themed.text;
                }
                break;
        }
    }
    for (Edge& e : doc.edges.edit()) e.style.color = row.connector;
}

}  // namespace corv
