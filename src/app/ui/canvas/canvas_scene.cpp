#include "app/ui/canvas/canvas_scene.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <unordered_map>

#include "app/ui/canvas/paint_cache.h"
#include "model/hit_test.h"
#include "model/route_bounds.h"
#include "model/run_pieces.h"

namespace corv {

namespace {

// Scenes with fewer elements are built on one thread.
constexpr std::size_t PARALLEL_FROM = 20000;
constexpr std::size_t STRETCH = 4096;

bool same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool same(const Style& a, const Style& b) {
    return a.fill == b.fill && a.stroke == b.stroke && a.text == b.text &&
           same(a.stroke_width, b.stroke_width) && same(a.font_size, b.font_size) && a.bold == b.bold &&
           a.dashed == b.dashed && a.shadow == b.shadow;
}

bool same(const EdgeStyle& a, const EdgeStyle& b) {
    return a.color == b.color && same(a.width, b.width) && a.dashed == b.dashed &&
           a.arrow_end == b.arrow_end && a.arrow_start == b.arrow_start && a.routing == b.routing &&
           same(a.font_size, b.font_size);
}

// What a node's own geometry is built from.
bool same_shape_and_box(const Node& a, const Node& b) {
    return a.shape == b.shape && same(a.x, b.x) && same(a.y, b.y) && same(a.w, b.w) && same(a.h, b.h);
}

// What a route reads of an end node.
bool same_route_input(const Node& a, const Node& b) { return same_shape_and_box(a, b) && a.role == b.role; }

bool same(const Node& a, const Node& b) {
    return a.id == b.id && same_route_input(a, b) && a.text == b.text && same(a.style, b.style);
}

bool same(const Edge& a, const Edge& b) {
    return a.id == b.id && a.from == b.from && a.to == b.to && a.label == b.label && same(a.style, b.style);
}

// The node ids and the index built from them: a contiguous list of ids
// is quicker to index, and to renumber, than the nodes.
void index_nodes(CanvasScene& scene, const NodeList& nodes) {
    scene.node_ids.clear();
    scene.node_ids.reserve(nodes.size());
    for (const Node& n : nodes) scene.node_ids.push_back(n.id);
    scene.index = NodeIndex(std::span<const Id>(scene.node_ids));
}

SceneNode build_node(const Node& n) {
    const Rect box = node_box(n);
    SceneNode s;
    s.outline = shape_outline(n.shape, box);
    s.decorations = shape_decorations(n.shape, box);
    s.person_parts = person_parts(n.shape, box);
    s.text_box = shape_text_box(n.shape, box);
    return s;
}

SceneEdge build_edge(const Doc& doc, const NodeIndex& index, const Edge& e) {
    SceneEdge s;
    s.route = edge_route(doc, index, e);
    if (!s.route || s.route->empty()) return s;
    s.line = shorten_for_arrows(*s.route, e.style);
    s.bounds = route_bounds(*s.route);
    if (!e.label.empty()) s.label_box = edge_label_box(e.label, e.style.font_size, route_half_point(*s.route));
    return s;
}

const Node* node_of(const Doc& doc, const NodeIndex& index, Id id) {
    const auto i = index.find(id);
    return i ? &doc.nodes[*i] : nullptr;
}

// Whether the old entry of a connector still holds: the same connector
// between end nodes that route the same, under the same document rules.
bool edge_reusable(const CanvasScene& old, const Doc& doc, const NodeIndex& index, std::size_t i) {
    if (i >= old.doc.edges.size()) return false;
    const Edge& e = doc.edges[i];
    const Edge& was = old.doc.edges[i];
    if (!same(e, was) || doc.kind != old.doc.kind || doc.dir != old.doc.dir) return false;
    const Node* s = node_of(doc, index, e.from);
    const Node* t = node_of(doc, index, e.to);
    const Node* s0 = old.find_node(e.from);
    const Node* t0 = old.find_node(e.to);
    if (!s || !t || !s0 || !t0) return !s0 == !s && !t0 == !t && (!s || !t);
    return same_route_input(*s, *s0) && same_route_input(*t, *t0);
}

// A tolerance grown so that rounding at any magnitude never turns a hit
// into a miss when boxes are compared with it.
float slack(float t, Vec2 p) { return t * 1.01f + 1e-3f * std::max({std::abs(p.x), std::abs(p.y), 1.0f}); }

// Whether a connector with these bounds, label box and route could be
// within `t` of p. Grown generously so that rounding never rejects a hit.
bool edge_near(const SceneEdge& e, Vec2 p, float t) {
    if (e.label_box) {
        const Rect& b = *e.label_box;
        if (p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y) return true;
    }
    if (!e.route || e.route->size() < 2) return false;
    const float m = slack(t, p);
    const Rect& b = e.bounds;
    // Written so that a value that is not a number keeps the connector.
    return !(p.x < b.min.x - m || p.x > b.max.x + m || p.y < b.min.y - m || p.y > b.max.y + m);
}

bool paints(const SceneEdge& s) { return s.route && !s.route->empty(); }

// Where a connector is filed: none without a route; a box that is not
// finite (so every query returns it) when its style is not.
std::optional<Rect> edge_box(const SceneEdge& s, const EdgeStyle& st) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    if (!paints(s)) return std::nullopt;
    if (!std::isfinite(st.width) || !std::isfinite(st.font_size)) return Rect{{inf, inf}, {-inf, -inf}};
    Rect b = s.bounds;
    if (s.label_box) {
        b.min = {std::min(b.min.x, s.label_box->min.x), std::min(b.min.y, s.label_box->min.y)};
        b.max = {std::max(b.max.x, s.label_box->max.x), std::max(b.max.y, s.label_box->max.y)};
    }
    return b;
}

// How far one connector's paint reaches beyond its box; zeros for one the
// grid returns anyway or never.
struct Reach {
    float width = 0.0f, arrow = 0.0f, font = 0.0f;
};

Reach reach_of(const SceneEdge& s, const EdgeStyle& st) {
    if (!paints(s) || !std::isfinite(st.width) || !std::isfinite(st.font_size)) return {};
    Reach r;
    r.width = std::abs(st.width);
    if (st.arrow_end || st.arrow_start) r.arrow = 1.1f * std::abs(2.2f * st.width + 7.0f);
    if (s.label_box) r.font = std::abs(st.font_size);
    return r;
}

void grow_one(float& max, std::size_t& count, float v) {
    if (v > max) {
        max = v;
        count = 1;
    } else if (v > 0.0f && v == max) {
        ++count;
    }
}

void grow_reach(CanvasScene& scene, const Reach& r) {
    grow_one(scene.max_edge_width, scene.at_max_width, r.width);
    grow_one(scene.max_arrow_reach, scene.at_max_arrow, r.arrow);
    grow_one(scene.max_label_font, scene.at_max_font, r.font);
}

bool drop_one(float max, std::size_t& count, float v) {
    if (!(v > 0.0f) || v != max) return false;
    return count == 0 || --count == 0;
}

// Takes out the reach of an entry that goes or changes (grow the new one
// first); whether a maximum may now be lower.
bool drop_reach(CanvasScene& scene, const Reach& r) {
    const bool width = drop_one(scene.max_edge_width, scene.at_max_width, r.width);
    const bool arrow = drop_one(scene.max_arrow_reach, scene.at_max_arrow, r.arrow);
    const bool font = drop_one(scene.max_label_font, scene.at_max_font, r.font);
    return width || arrow || font;
}

void recompute_reach(CanvasScene& scene) {
    scene.max_edge_width = scene.max_arrow_reach = scene.max_label_font = 0.0f;
    scene.at_max_width = scene.at_max_arrow = scene.at_max_font = 0;
    const Doc& doc = scene.doc;
    auto e = doc.edges.begin();
    for (const SceneEdge& s : scene.edges) grow_reach(scene, reach_of(s, (e++)->style));
}

// Both end positions of a connector that routes.
std::optional<std::pair<std::uint32_t, std::uint32_t>> ends_of(const Doc& doc, const NodeIndex& index, std::size_t i) {
    const Edge& e = doc.edges[i];
    const auto s = index.find(e.from);
    const auto t = index.find(e.to);
    if (!s || !t) return std::nullopt;
    return std::pair{static_cast<std::uint32_t>(*s), static_cast<std::uint32_t>(*t)};
}

void index_edge_ends(CanvasScene& scene) {
    const Doc& doc = scene.doc;
    std::vector<std::uint32_t> start(doc.nodes.size() + 1, 0);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ends(doc.edges.size());
    std::vector<bool> routed(doc.edges.size(), false);
    for (std::size_t i = 0; i < doc.edges.size(); ++i) {
        const auto e = ends_of(doc, scene.index, i);
        if (!e) continue;
        routed[i] = true;
        ends[i] = *e;
        ++start[e->first + 1];
        if (e->second != e->first) ++start[e->second + 1];
    }
    for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    std::vector<std::uint32_t> of(start.back());
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    for (std::uint32_t i = 0; i < doc.edges.size(); ++i) {
        if (!routed[i]) continue;
        of[fill[ends[i].first]++] = i;
        if (ends[i].second != ends[i].first) of[fill[ends[i].second]++] = i;
    }
    scene.edge_start = std::move(start);
    scene.edge_of = std::move(of);
    scene.edge_extra.clear();
}

void add_edge_ends(CanvasScene& scene, std::size_t i) {
    const auto e = ends_of(scene.doc, scene.index, i);
    if (!e) return;
    auto& extra = scene.edge_extra;
    for (std::uint32_t node : {e->first, e->second}) {
        const std::pair<std::uint32_t, std::uint32_t> entry{node, static_cast<std::uint32_t>(i)};
        const auto at = std::lower_bound(extra.begin(), extra.end(), entry);
        if (at == extra.end() || *at != entry) extra.insert(at, entry);
    }
}

template <class F>
void each_edge_at(const CanvasScene& scene, std::size_t node, F&& f) {
    for (std::uint32_t k = scene.edge_start[node]; k < scene.edge_start[node + 1]; ++k) f(scene.edge_of[k]);
    const auto& extra = scene.edge_extra;
    const auto from = std::lower_bound(extra.begin(), extra.end(), std::pair{static_cast<std::uint32_t>(node), 0u});
    for (auto it = from; it != extra.end() && it->first == node; ++it) f(it->second);
}

SpatialGrid node_grid_of(const Doc& doc) {
    std::vector<Rect> boxes;
    boxes.reserve(doc.nodes.size());
    for (const Node& n : doc.nodes) boxes.push_back(node_box(n));
    return SpatialGrid(boxes);
}

SpatialGrid edge_grid_of(const CanvasScene& scene) {
    const Doc& doc = scene.doc;
    std::vector<std::optional<Rect>> boxes;
    boxes.reserve(doc.edges.size());
    for (std::size_t i = 0; i < doc.edges.size(); ++i) boxes.push_back(edge_box(scene.edges[i], doc.edges[i].style));
    return SpatialGrid(boxes);
}

void list_unrouted(CanvasScene& scene) {
    scene.unrouted.clear();
    for (std::size_t i = 0; i < scene.edges.size(); ++i)
        if (!scene.edges[i].route) scene.unrouted.push_back(static_cast<std::uint32_t>(i));
}

// How many pieces of work have ended; waiting for a number blocks until
// that many have.
class Ended {
public:
    // Counts one piece as ended when it goes out of scope, also when it
    // throws, so that no wait is left hanging.
    struct Guard {
        Ended& ended;
        ~Guard() {
            ended.count_.fetch_add(1, std::memory_order_release);
            ended.count_.notify_all();
        }
    };
    void wait_for(std::size_t count) const {
        for (std::size_t now = count_.load(std::memory_order_acquire); now < count;
             now = count_.load(std::memory_order_acquire))
            count_.wait(now);
    }

private:
    std::atomic<std::size_t> count_{0};
};

// The whole scene again, reusing the entries whose inputs did not change
// at their position. Large scenes are built on several threads: every entry
// depends on the documents alone, and the parts that do not wait for each
// other are built side by side.
void rebuild(CanvasScene& scene, const Doc& doc) {
    const Doc& was = scene.doc;  // read only: writing would copy its chunks
    CanvasScene next;
    next.doc = doc;
    index_nodes(next, doc.nodes);
    const std::size_t node_count = doc.nodes.size(), edge_count = doc.edges.size();
    const std::size_t node_stretches = (node_count + STRETCH - 1) / STRETCH;
    const std::size_t edge_stretches = (edge_count + STRETCH - 1) / STRETCH;
    // The pieces in the order they are taken: room for the entries, the
    // parts that need only the document, the connectors, what needs the
    // connectors (taken once every connector is, so it waits only for the
    // last of them), the nodes.
    constexpr std::size_t NODE_ROOM = 0, EDGE_ROOM = 1, NODE_GRID = 2, EDGE_ENDS = 3, FIRST_EDGES = 4;
    const std::size_t after_edges = FIRST_EDGES + edge_stretches;
    const std::size_t first_nodes = after_edges + 1;
    Ended node_room, edge_room, edges_built;
    const auto stretch = [](std::size_t k, std::size_t count, auto&& f) {
        for (std::size_t i = k * STRETCH; i < std::min(count, (k + 1) * STRETCH); ++i) f(i);
    };
    const bool large = node_count + edge_count >= PARALLEL_FROM;
    run_pieces(first_nodes + node_stretches, large ? worker_threads() : 1, [&](std::size_t k) {
        if (k == NODE_ROOM) {
            const Ended::Guard done{node_room};
            next.nodes.resize(node_count);
        } else if (k == EDGE_ROOM) {
            const Ended::Guard done{edge_room};
            next.edges.resize(edge_count);
        } else if (k == NODE_GRID) {
            next.node_grid = node_grid_of(doc);
        } else if (k == EDGE_ENDS) {
            index_edge_ends(next);
        } else if (k < after_edges) {
            const Ended::Guard done{edges_built};
            edge_room.wait_for(1);
            stretch(k - FIRST_EDGES, edge_count, [&](std::size_t i) {
                if (scene.built && i < scene.edges.size() && edge_reusable(scene, doc, next.index, i))
                    next.edges[i] = std::move(scene.edges[i]);
                else
                    next.edges[i] = build_edge(doc, next.index, doc.edges[i]);
            });
        } else if (k == after_edges) {
            edge_room.wait_for(1);
            edges_built.wait_for(edge_stretches);
            next.edge_grid = edge_grid_of(next);
            recompute_reach(next);
            list_unrouted(next);
        } else {
            node_room.wait_for(1);
            stretch(k - first_nodes, node_count, [&](std::size_t i) {
                const Node& n = doc.nodes[i];
                if (scene.built && i < was.nodes.size() && i < scene.nodes.size() &&
                    same_shape_and_box(n, was.nodes[i]))
                    next.nodes[i] = std::move(scene.nodes[i]);
                else
                    next.nodes[i] = build_node(n);
            });
        }
    });
    next.built = true;
    scene = std::move(next);
}

// What differs between the scene's document and `doc`, found through the
// chunks that are not shared.
struct Changes {
    bool any = false;
    bool rechunked = false;  // some chunks are not shared (their values may still be equal)
    bool whole = false;  // not by position: nodes or connectors shifted or renamed, rules changed, or most of it
    bool rules = false;  // the routing rules changed: rebuild everything
    std::vector<std::uint32_t> nodes;  // changed, at the same position and id
    std::vector<std::uint32_t> edges;  // changed or added
};

// A chunk of `b` that `a` holds at the same position holds the same values
// there; every other position both have is compared.
template <class T, class Same>
bool diff_chunks(const ChunkedVector<T>& a, const ChunkedVector<T>& b, std::size_t budget, Same same_at,
                 std::vector<std::uint32_t>& out, bool& rechunked, const bool& stop) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < b.chunk_count() && b.chunk_start(k) < n; ++k) {
        const std::size_t start = b.chunk_start(k);
        const std::size_t ka = a.chunk_of(start);
        if (a.chunk_id(ka) == b.chunk_id(k) && a.chunk_start(ka) == start) continue;
        rechunked = true;
        const std::size_t end = std::min(n, start + b.chunk_size(k));
        for (std::size_t i = start; i < end; ++i) {
            if (same_at(i)) continue;
            out.push_back(static_cast<std::uint32_t>(i));
            if (out.size() > budget || stop) return false;
        }
    }
    return true;
}

Changes find_changes(const Doc& was, const Doc& doc) {
    Changes c;
    c.any = was.kind != doc.kind || was.next_id != doc.next_id || was.theme != doc.theme || was.dir != doc.dir ||
            was.auto_layout != doc.auto_layout || !same(was.gap, doc.gap) ||
            was.nodes.size() != doc.nodes.size() || was.edges.size() != doc.edges.size();
    // Past this many changes rebuilding everything costs about the same.
    const std::size_t budget = (doc.nodes.size() + doc.edges.size()) / 8 + 64;
    const std::size_t added = doc.nodes.size() - std::min(doc.nodes.size(), was.nodes.size());
    if (was.kind != doc.kind || was.dir != doc.dir || added > budget) {
        c.any = c.whole = true;
        c.rules = was.kind != doc.kind || was.dir != doc.dir;
        return c;
    }
    // An id that differs at a position means elements shifted.
    bool renamed = false;
    const bool nodes_within = diff_chunks(was.nodes, doc.nodes, budget, [&](std::size_t i) {
        const Node& a = was.nodes[i];
        const Node& b = doc.nodes[i];
        if (a.id != b.id) renamed = true;
        return same(a, b);
    }, c.nodes, c.rechunked, renamed);
    if (!nodes_within || renamed) {
        c.any = c.whole = true;
        return c;
    }
    const bool edges_within = diff_chunks(was.edges, doc.edges, budget - c.nodes.size(), [&](std::size_t i) {
        const Edge& a = was.edges[i];
        const Edge& b = doc.edges[i];
        if (a.id != b.id) renamed = true;
        return same(a, b);
    }, c.edges, c.rechunked, renamed);
    for (std::size_t i = was.edges.size(); edges_within && i < doc.edges.size(); ++i)
        c.edges.push_back(static_cast<std::uint32_t>(i));
    if (!edges_within || renamed || c.nodes.size() + c.edges.size() + added > budget) c.whole = true;
    c.any = c.any || c.whole || !c.nodes.empty() || !c.edges.empty();
    return c;
}

// Nodes added or removed at the end: the id index, the entries and the
// connectors whose ends appear or vanish. Adds those connectors to `dirty`
// and to `rewired` (their ends are filed anew).
void resize_nodes(CanvasScene& scene, const Doc& doc, std::vector<std::uint32_t>& dirty,
                  std::vector<std::uint32_t>& rewired) {
    const Doc& old = scene.doc;
    const std::size_t was = old.nodes.size(), now = doc.nodes.size();
    for (std::size_t p = now; p < was; ++p) each_edge_at(scene, p, [&](std::uint32_t j) { dirty.push_back(j); });
    std::vector<Id> gained;
    for (std::size_t p = was; p < now; ++p)
        if (!scene.index.find(doc.nodes[p].id)) gained.push_back(doc.nodes[p].id);
    std::sort(gained.begin(), gained.end());
    const auto has = [&](Id id) { return std::binary_search(gained.begin(), gained.end(), id); };
    for (std::uint32_t j : scene.unrouted) {
        if (j >= old.edges.size() || j >= doc.edges.size()) continue;
        const Edge& e = doc.edges[j];
        if (has(e.from) || has(e.to)) {
            dirty.push_back(j);
            rewired.push_back(j);
        }
    }
    scene.node_ids.resize(std::min(was, now));
    for (std::size_t p = was; p < now; ++p) scene.node_ids.push_back(doc.nodes[p].id);
    scene.index = NodeIndex(std::span<const Id>(scene.node_ids));
    scene.nodes.resize(std::min(was, now));
    scene.node_grid.resize(now);
    for (std::size_t p = was; p < now; ++p) {
        scene.nodes.push_back(build_node(doc.nodes[p]));
        scene.node_grid.place(static_cast<std::uint32_t>(p), node_box(doc.nodes[p]));
    }
    scene.edge_start.resize(now + 1, scene.edge_start.back());
}

// Brings the entries of the changed nodes and connectors up to date; the
// nodes the scene was built with keep their ids and positions.
void apply(CanvasScene& scene, const Doc& doc, const Changes& c) {
    const Doc& old = scene.doc;  // read only: writing would copy its chunks
    const std::size_t old_edges = old.edges.size();
    std::vector<std::uint32_t> dirty = c.edges;
    std::vector<std::uint32_t> rewired;
    bool ends_changed = false;
    for (std::uint32_t j : c.edges) {
        if (j >= old_edges) {
            ends_changed = true;
            continue;
        }
        const Edge& a = old.edges[j];
        const Edge& b = doc.edges[j];
        if (a.from != b.from || a.to != b.to) ends_changed = true;
        if (a.id != b.id) scene.edge_index.reset();
    }
    if (ends_changed) rewired = c.edges;
    if (doc.edges.size() != old_edges) scene.edge_index.reset();
    const bool nodes_resized = doc.nodes.size() != old.nodes.size();
    if (nodes_resized) resize_nodes(scene, doc, dirty, rewired);
    for (std::uint32_t i : c.nodes) {
        const Node& n = doc.nodes[i];
        const Node& was = old.nodes[i];
        if (!same_shape_and_box(n, was)) {
            scene.nodes[i] = build_node(n);
            scene.node_grid.place(i, node_box(n));
        }
        if (!same_route_input(n, was)) each_edge_at(scene, i, [&](std::uint32_t j) { dirty.push_back(j); });
    }

    bool lowered = false;
    for (std::size_t j = doc.edges.size(); j < old_edges; ++j)
        lowered = drop_reach(scene, reach_of(scene.edges[j], old.edges[j].style)) || lowered;
    std::vector<Reach> before;
    std::sort(dirty.begin(), dirty.end());
    dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
    while (!dirty.empty() && dirty.back() >= doc.edges.size()) dirty.pop_back();
    before.reserve(dirty.size());
    for (std::uint32_t j : dirty)
        before.push_back(j < old_edges ? reach_of(scene.edges[j], old.edges[j].style) : Reach{});

    scene.doc = doc;
    scene.edges.resize(doc.edges.size());
    scene.edge_grid.resize(doc.edges.size());
    for (std::size_t k = 0; k < dirty.size(); ++k) {
        const std::uint32_t j = dirty[k];
        const Edge& e = doc.edges[j];
        SceneEdge& s = scene.edges[j];
        s = build_edge(doc, scene.index, e);
        if (const auto box = edge_box(s, e.style)) scene.edge_grid.place(j, *box);
        else scene.edge_grid.remove(j);
        if (!s.route) scene.unrouted.push_back(j);
        const Reach now = reach_of(s, e.style);
        const Reach& was = before[k];
        grow_reach(scene, now);
        lowered = drop_reach(scene, was) || lowered;
    }
    if (lowered) recompute_reach(scene);

    if (!rewired.empty()) {
        for (std::uint32_t j : rewired)
            if (j < doc.edges.size()) add_edge_ends(scene, j);
        // Stale pairs only cost a needless rebuild; too many of them cost time.
        if (scene.edge_extra.size() > 4096 + doc.edges.size() / 16) index_edge_ends(scene);
    }
    if (nodes_resized || doc.edges.size() < old_edges || !dirty.empty()) {
        auto& u = scene.unrouted;
        std::sort(u.begin(), u.end());
        u.erase(std::unique(u.begin(), u.end()), u.end());
        std::erase_if(u, [&](std::uint32_t j) { return j >= scene.edges.size() || scene.edges[j].route; });
    }
}

constexpr std::uint32_t GONE = SpatialGrid::NONE;

// How the positions of an old list map onto a new one. Values the two
// share keep their order: chunks by identity, the values around them
// compared bit for bit and matched by id a few places ahead, as inserts
// and erases leave them.
struct Alignment {
    struct Run {
        std::size_t from, to, count;  // old [from, from + count) is new [to, to + count)
    };
    std::vector<Run> runs;             // ascending
    std::vector<std::uint32_t> to;     // per old position: its new one, or GONE
    std::vector<std::uint32_t> fresh;  // new positions no old value maps to, ascending

    void keep(std::size_t from, std::size_t to_at, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) to[from + i] = static_cast<std::uint32_t>(to_at + i);
        if (!runs.empty() && runs.back().from + runs.back().count == from && runs.back().to + runs.back().count == to_at)
            runs.back().count += count;
        else
            runs.push_back({from, to_at, count});
    }
};

// How far past a differing element an equal id is looked for.
constexpr std::size_t LOOK_AHEAD = 4;

// Fails once more than `budget` new values are fresh.
template <class T>
bool align(const ChunkedVector<T>& a, const ChunkedVector<T>& b, std::size_t budget, Alignment& out) {
    out.runs.clear();
    out.to.assign(a.size(), GONE);
    out.fresh.clear();
    const auto fresh = [&](std::size_t j) {
        out.fresh.push_back(static_cast<std::uint32_t>(j));
        return out.fresh.size() <= budget;
    };
    // Old [i, a1) against new [j, b1).
    const auto gap = [&](std::size_t i, std::size_t a1, std::size_t j, std::size_t b1) {
        while (j < b1) {
            if (i == a1) {
                if (!fresh(j++)) return false;
                continue;
            }
            const T& x = a[i];
            const T& y = b[j];
            if (x.id == y.id) {
                if (same(x, y)) out.keep(i, j, 1);
                else if (!fresh(j)) return false;
                ++i, ++j;
                continue;
            }
            std::size_t d = 1;
            while (d <= LOOK_AHEAD && i + d < a1 && a[i + d].id != y.id) ++d;
            if (d <= LOOK_AHEAD && i + d < a1) {  // old values gone
                i += d;
                continue;
            }
            d = 1;
            while (d <= LOOK_AHEAD && j + d < b1 && b[j + d].id != x.id) ++d;
            if (d <= LOOK_AHEAD && j + d < b1) {  // new values inserted
                for (std::size_t k = 0; k < d; ++k)
                    if (!fresh(j + k)) return false;
                j += d;
                continue;
            }
            ++i;
            if (!fresh(j++)) return false;
        }
        return true;
    };
    std::unordered_map<const void*, std::size_t> where;
    where.reserve(a.chunk_count());
    for (std::size_t k = 0; k < a.chunk_count(); ++k) where.emplace(a.chunk_id(k), k);
    const auto old_start = [&](std::size_t k) { return k < a.chunk_count() ? a.chunk_start(k) : a.size(); };
    std::size_t ka = 0, next_b = 0;  // the first old chunk and new position not yet matched
    for (std::size_t kb = 0; kb < b.chunk_count(); ++kb) {
        const auto it = where.find(b.chunk_id(kb));
        if (it == where.end() || it->second < ka) continue;
        const std::size_t ja = it->second;
        if (!gap(old_start(ka), a.chunk_start(ja), next_b, b.chunk_start(kb))) return false;
        out.keep(a.chunk_start(ja), b.chunk_start(kb), b.chunk_size(kb));
        ka = ja + 1;
        next_b = b.chunk_start(kb) + b.chunk_size(kb);
    }
    return gap(old_start(ka), a.size(), next_b, b.size());
}

// Calls f(old_from, old_end, new_from, new_end) for every stretch between
// the runs, which the old list lost and the new one gained.
template <class F>
void each_gap(const Alignment& al, std::size_t old_size, std::size_t new_size, F&& f) {
    std::size_t a = 0, b = 0;
    for (const Alignment::Run& r : al.runs) {
        if (a < r.from || b < r.to) f(a, r.from, b, r.to);
        a = r.from + r.count;
        b = r.to + r.count;
    }
    if (a < old_size || b < new_size) f(a, old_size, b, new_size);
}

// Moves the entries of the shared values to their new positions, making
// the others with `make(new position)`. A few stretches are cut out and
// put in where they lie; many rebuild the list.
template <class Entry, class Make>
void move_entries(ChunkedVector<Entry>& v, const Alignment& al, std::size_t count, Make make) {
    struct Gap {
        std::size_t a0, a1, b0, b1;
    };
    std::vector<Gap> gaps;
    std::size_t work = 0;
    each_gap(al, v.size(), count, [&](std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1) {
        gaps.push_back({a0, a1, b0, b1});
        work += (a1 - a0) + (b1 - b0);
    });
    if (gaps.size() <= 16 && work <= 512) {
        // From the back, so that the old positions before a stretch hold.
        for (auto g = gaps.rbegin(); g != gaps.rend(); ++g) {
            const auto at = static_cast<std::ptrdiff_t>(g->a0);
            v.erase(v.begin() + at, v.begin() + static_cast<std::ptrdiff_t>(g->a1));
            for (std::size_t p = g->b0; p < g->b1; ++p)
                v.insert(v.begin() + at + static_cast<std::ptrdiff_t>(p - g->b0), make(p));
        }
        return;
    }
    ChunkedVector<Entry> out;
    out.reserve(count);
    std::size_t p = 0;
    for (const Alignment::Run& r : al.runs) {
        for (; p < r.to; ++p) out.push_back(make(p));
        for (std::size_t i = 0; i < r.count; ++i, ++p) out.push_back(std::move(v[r.from + i]));
    }
    for (; p < count; ++p) out.push_back(make(p));
    v = std::move(out);
}

// Scratch lists kept between updates, so that large ones are not asked of
// the system every time.
struct ShiftScratch {
    Alignment nodes, edges;
    std::vector<std::uint32_t> start, of;
    std::vector<Id> ids;
};

// Brings the scene up to date after nodes or connectors were inserted,
// removed or changed anywhere: the entries of the values both documents
// share move to their new positions, the rest are built, with the
// connectors whose ends may now be found elsewhere. Fails, changing
// nothing, when most of the document is new.
bool apply_shifted(CanvasScene& scene, const Doc& doc) {
    static thread_local ShiftScratch scratch;
    const Doc& old = scene.doc;  // read only: writing would copy its chunks
    const std::size_t node_count = doc.nodes.size(), edge_count = doc.edges.size();
    const std::size_t budget = (node_count + edge_count) / 8 + 64;
    Alignment& na = scratch.nodes;
    Alignment& ea = scratch.edges;
    if (!align(old.nodes, doc.nodes, budget, na) || !align(old.edges, doc.edges, budget - na.fresh.size(), ea))
        return false;
    // Past this many removed too, building the scene afresh on several
    // threads costs less.
    const std::size_t kept = node_count - na.fresh.size() + edge_count - ea.fresh.size();
    if (old.nodes.size() + old.edges.size() - kept + na.fresh.size() + ea.fresh.size() > budget) return false;

    // Connectors, by old position, whose ends may now be found at another
    // node: those at nodes that went, at the node that held a gained id
    // first, and those without an end that a gained id may give one.
    std::vector<std::uint32_t> touched;
    const auto touch = [&](std::uint32_t j) { touched.push_back(j); };
    each_gap(na, old.nodes.size(), node_count, [&](std::size_t a0, std::size_t a1, std::size_t, std::size_t) {
        for (std::size_t q = a0; q < a1; ++q) each_edge_at(scene, q, touch);
    });
    std::vector<Id> gained;
    for (std::uint32_t p : na.fresh) gained.push_back(doc.nodes[p].id);
    std::sort(gained.begin(), gained.end());
    gained.erase(std::unique(gained.begin(), gained.end()), gained.end());
    for (Id id : gained)
        if (const auto q = scene.index.find(id)) each_edge_at(scene, *q, touch);
    const auto has = [&](Id id) { return std::binary_search(gained.begin(), gained.end(), id); };
    for (std::uint32_t j : scene.unrouted)
        if (j < old.edges.size() && (has(old.edges[j].from) || has(old.edges[j].to))) touched.push_back(j);

    const auto edge_to = [&](std::uint32_t j) { return j < ea.to.size() ? ea.to[j] : GONE; };
    std::vector<std::uint32_t> dirty = ea.fresh;
    for (std::uint32_t j : touched)
        if (edge_to(j) != GONE) dirty.push_back(edge_to(j));
    std::sort(dirty.begin(), dirty.end());
    dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());

    bool lowered = false;
    each_gap(ea, old.edges.size(), edge_count, [&](std::size_t a0, std::size_t a1, std::size_t, std::size_t) {
        for (std::size_t j = a0; j < a1; ++j)
            lowered = drop_reach(scene, reach_of(scene.edges[j], old.edges[j].style)) || lowered;
    });

    // The connectors at each node, renumbered; a new node has none yet.
    std::vector<std::uint32_t>& start = scratch.start;
    std::vector<std::uint32_t>& of = scratch.of;
    start.resize(node_count + 1);
    of.clear();
    start[0] = 0;
    std::size_t p = 0;
    const auto copy_ends = [&](std::size_t q) {
        for (std::uint32_t k = scene.edge_start[q]; k < scene.edge_start[q + 1]; ++k)
            if (const std::uint32_t j = edge_to(scene.edge_of[k]); j != GONE) of.push_back(j);
    };
    for (const Alignment::Run& r : na.runs) {
        for (; p < r.to; ++p) start[p + 1] = static_cast<std::uint32_t>(of.size());
        for (std::size_t i = 0; i < r.count; ++i, ++p) {
            copy_ends(r.from + i);
            start[p + 1] = static_cast<std::uint32_t>(of.size());
        }
    }
    for (; p < node_count; ++p) start[p + 1] = static_cast<std::uint32_t>(of.size());
    std::swap(scene.edge_start, start);
    std::swap(scene.edge_of, of);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> extra;
    for (const auto& [q, j] : scene.edge_extra)
        if (q < na.to.size() && na.to[q] != GONE && edge_to(j) != GONE) extra.emplace_back(na.to[q], edge_to(j));
    scene.edge_extra = std::move(extra);
    std::vector<std::uint32_t> unrouted;
    for (std::uint32_t j : scene.unrouted)
        if (edge_to(j) != GONE) unrouted.push_back(edge_to(j));
    scene.unrouted = std::move(unrouted);

    move_entries(scene.nodes, na, node_count, [&](std::size_t at) { return build_node(doc.nodes[at]); });
    scene.node_grid.renumber(na.to, node_count);
    for (std::uint32_t at : na.fresh) scene.node_grid.place(at, node_box(doc.nodes[at]));
    move_entries(scene.edges, ea, edge_count, [](std::size_t) { return SceneEdge{}; });
    scene.edge_grid.renumber(ea.to, edge_count);
    std::vector<Id>& ids = scratch.ids;
    ids.clear();
    ids.reserve(node_count);
    p = 0;
    for (const Alignment::Run& r : na.runs) {
        for (; p < r.to; ++p) ids.push_back(doc.nodes[p].id);
        const auto from = scene.node_ids.begin() + static_cast<std::ptrdiff_t>(r.from);
        ids.insert(ids.end(), from, from + static_cast<std::ptrdiff_t>(r.count));
        p += r.count;
    }
    for (; p < node_count; ++p) ids.push_back(doc.nodes[p].id);
    std::swap(scene.node_ids, ids);
    scene.index = NodeIndex(std::span<const Id>(scene.node_ids));
    scene.edge_index.reset();
    scene.doc = doc;

    for (std::uint32_t j : dirty) {
        const Edge& e = doc.edges[j];
        SceneEdge& s = scene.edges[j];
        const Reach was = reach_of(s, e.style);  // a fresh entry reaches nowhere
        s = build_edge(doc, scene.index, e);
        if (const auto box = edge_box(s, e.style)) scene.edge_grid.place(j, *box);
        else scene.edge_grid.remove(j);
        if (!s.route) scene.unrouted.push_back(j);
        const Reach now = reach_of(s, e.style);
        grow_reach(scene, now);
        lowered = drop_reach(scene, was) || lowered;
        add_edge_ends(scene, j);
    }
    if (lowered) recompute_reach(scene);
    if (scene.edge_extra.size() > 4096 + edge_count / 16) index_edge_ends(scene);
    auto& u = scene.unrouted;
    std::sort(u.begin(), u.end());
    u.erase(std::unique(u.begin(), u.end()), u.end());
    std::erase_if(u, [&](std::uint32_t j) { return scene.edges[j].route.has_value(); });
    return true;
}

bool same_points(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same(a[i].x, b[i].x) || !same(a[i].y, b[i].y)) return false;
    return true;
}

bool same(const Rect& a, const Rect& b) {
    return same(a.min.x, b.min.x) && same(a.min.y, b.min.y) && same(a.max.x, b.max.x) && same(a.max.y, b.max.y);
}

template <class T, class Same>
bool same_optional(const std::optional<T>& a, const std::optional<T>& b, Same same_value) {
    return a.has_value() == b.has_value() && (!a || same_value(*a, *b));
}

bool same_grid(const SpatialGrid& a, const SpatialGrid& b) {
    if (a.size() != b.size()) return false;
    for (std::uint32_t i = 0; i < a.size(); ++i)
        if (!same_optional(a.box(i), b.box(i), [](const Rect& x, const Rect& y) { return same(x, y); })) return false;
    return true;
}

// Debug builds compare each update with a fresh build, on documents small
// enough to rebuild every frame.
[[maybe_unused]] constexpr std::size_t CHECKED_SIZE = 20000;

void check(const CanvasScene& scene, const Doc& doc) {
#ifndef NDEBUG
    if (doc.nodes.size() + doc.edges.size() > CHECKED_SIZE) return;
    CanvasScene fresh;
    rebuild(fresh, doc);
    assert(same_scene(scene, fresh));
#else
    (void)scene;
    (void)doc;
#endif
}

}  // namespace

const Node* CanvasScene::find_node(Id id) const { return node_of(doc, index, id); }

std::optional<std::size_t> CanvasScene::find_edge(Id id) const {
    if (!edge_index) {
        std::vector<Id> ids;
        ids.reserve(doc.edges.size());
        for (const Edge& e : doc.edges) ids.push_back(e.id);
        edge_index.emplace(ids);
    }
    const std::uint32_t i = edge_index->find(id);
    if (i == IdIndex::NONE) return std::nullopt;
    return i;
}

bool same_bits(const Doc& a, const Doc& b) {
    if (a.kind != b.kind || a.next_id != b.next_id || a.theme != b.theme || a.dir != b.dir ||
        a.auto_layout != b.auto_layout || !same(a.gap, b.gap) || a.nodes.size() != b.nodes.size() ||
        a.edges.size() != b.edges.size())
        return false;
    for (std::size_t i = 0; i < a.nodes.size(); ++i)
        if (!same(a.nodes[i], b.nodes[i])) return false;
    for (std::size_t i = 0; i < a.edges.size(); ++i)
        if (!same(a.edges[i], b.edges[i])) return false;
    return true;
}

bool same_scene(const CanvasScene& a, const CanvasScene& b) {
    if (a.built != b.built || !same_bits(a.doc, b.doc) || a.nodes.size() != b.nodes.size() ||
        a.edges.size() != b.edges.size() || a.node_ids != b.node_ids)
        return false;
    for (std::size_t i = 0; i < a.nodes.size(); ++i) {
        const SceneNode& x = a.nodes[i];
        const SceneNode& y = b.nodes[i];
        if (!same_points(x.outline, y.outline) || !same(x.text_box, y.text_box) ||
            x.decorations.size() != y.decorations.size() || x.person_parts.size() != y.person_parts.size())
            return false;
        for (std::size_t k = 0; k < x.decorations.size(); ++k)
            if (!same_points(x.decorations[k], y.decorations[k])) return false;
        for (std::size_t k = 0; k < x.person_parts.size(); ++k)
            if (!same_points(x.person_parts[k], y.person_parts[k])) return false;
    }
    for (std::size_t i = 0; i < a.edges.size(); ++i) {
        const SceneEdge& x = a.edges[i];
        const SceneEdge& y = b.edges[i];
        if (!same_optional(x.route, y.route, same_points) || !same_points(x.line, y.line)) return false;
        if (paints(x) && !same(x.bounds, y.bounds)) return false;
        if (!same_optional(x.label_box, y.label_box, [](const Rect& p, const Rect& q) { return same(p, q); }))
            return false;
    }
    for (const Node& n : a.doc.nodes)
        if (a.index.find(n.id) != b.index.find(n.id)) return false;
    return same_grid(a.node_grid, b.node_grid) && same_grid(a.edge_grid, b.edge_grid) &&
           same(a.max_edge_width, b.max_edge_width) && same(a.max_arrow_reach, b.max_arrow_reach) &&
           same(a.max_label_font, b.max_label_font);
}

CanvasScene build_scene(const Doc& doc) {
    CanvasScene scene;
    rebuild(scene, doc);
    return scene;
}

bool update_scene(CanvasScene& scene, const Doc& doc) {
    if (!scene.built) {
        rebuild(scene, doc);
        return true;
    }
    const Changes c = find_changes(scene.doc, doc);
    if (!c.any) {
#ifndef NDEBUG
        // Shared chunks hold equal values unless something wrote through a
        // reference taken before the copy.
        if (doc.nodes.size() + doc.edges.size() <= CHECKED_SIZE) assert(same_bits(scene.doc, doc));
#endif
        // Chunks copied without a change: sharing them again spares the
        // comparison next time.
        if (c.rechunked) scene.doc = doc;
        return false;
    }
    if (c.whole) {
        if (c.rules || !apply_shifted(scene, doc)) rebuild(scene, doc);
    } else {
        apply(scene, doc, c);
    }
    check(scene, doc);
    return true;
}

std::optional<WideRect> scene_extent(const CanvasScene& scene) {
    return diagram_extent(scene.doc, [&scene](std::size_t i) { return &scene.edges[i].route; });
}

const CanvasScene& canvas_scene(const Doc& doc) {
    // Derived data only: it is checked against the document on every call.
    static CanvasScene scene;
    update_scene(scene, doc);
    return scene;
}

std::optional<Id> scene_node_at(const CanvasScene& scene, const View& view, Vec2 screen) {
    if (!(view.zoom > 0.0f)) return std::nullopt;
    const Vec2 p = view.to_doc(screen);
    const float t = slack(NODE_HIT_TOLERANCE / view.zoom, p);
    const auto candidates = scene.node_grid.query({{p.x - t, p.y - t}, {p.x + t, p.y + t}});
    if (!candidates) return node_at(scene.doc, view, screen);
    // The same test on the nodes that can be hit, in document order.
    Doc near;
    near.nodes.reserve(candidates->size());
    for (std::uint32_t i : *candidates) near.nodes.push_back(scene.doc.nodes[i]);
    return node_at(near, p, view.zoom);
}

std::optional<Id> scene_edge_at(const CanvasScene& scene, const View& view, Vec2 screen) {
    const Doc& doc = scene.doc;
    if (doc.edges.empty() || !(view.zoom > 0.0f)) return std::nullopt;
    const Vec2 p = view.to_doc(screen);
    const float t = EDGE_HIT_TOLERANCE / view.zoom;
    std::optional<Id> best;
    float best_d = 0.0f;
    const auto consider = [&](std::size_t i) {
        const SceneEdge& s = scene.edges[i];
        if (!s.route || !edge_near(s, p, t)) return;
        float d = distance_to_route(*s.route, p);
        if (s.label_box) {
            const Rect& b = *s.label_box;
            if (p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y) d = 0.0f;
        }
        if (d < t && (!best || d < best_d)) {
            best = doc.edges[i].id;
            best_d = d;
        }
    };
    const float m = slack(t, p);
    if (const auto candidates = scene.edge_grid.query({{p.x - m, p.y - m}, {p.x + m, p.y + m}})) {
        for (std::uint32_t i : *candidates) consider(i);
    } else {
        for (std::size_t i = 0; i < doc.edges.size(); ++i) consider(i);
    }
    return best;
}

}  // namespace corv
