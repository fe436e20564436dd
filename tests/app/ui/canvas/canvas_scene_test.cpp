/*
 * Checks two fast structures of the canvas against slow answers that are easy to believe. Random
 * boxes go both into a SpatialGrid and into a plain vector, and each query the grid answers is
 * compared with a scan of that vector. For scenes, one CanvasScene is carried along through
 * update_scene while the document is edited, and is compared with a scene built afresh from the
 * same document, in content, painted vertices and hit tests. The random numbers come from fixed
 * seeds, so a failure is found again by its seed and step. The painting comparison needs the
 * headless ImGui context that its test creates first and destroys at the end.
 */
#include "app/ui/canvas/canvas_scene.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "app/add_elements.h"
#include "app/app_state.h"
#include "app/clipboard_commands.h"
#include "app/delete_elements.h"
#include "app/undo.h"
#include "app/ui/canvas/canvas_paint.h"
#include "app/ui/canvas/canvas_spatial.h"
#include "app/ui/canvas/paint_cache.h"
#include "model/doc_ops.h"
#include "model/hit_test.h"
#include "model/route_bounds.h"
#include "model/routes.h"
#include "model/shape_geometry.h"
#include "tests/app/ui/headless_imgui.h"

namespace corv {
namespace {

// Both go into test data on purpose. NaN is unequal even to itself, so boxes that may hold it are
// compared by their bytes further down.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

// ---- spatial grid ----

bool touches(const Rect& box, const Rect& q) {
    // The corners are sorted first, as a box or a query may be reversed: {100, 50} to {0, 0}
    // covers the same area as {0, 0} to {100, 50}. The comparisons include the border, so a box
    // that ends at x = 10 touches a query that starts at x = 10, and a single point can touch too.
    const float x0 = std::min(box.min.x, box.max.x), x1 = std::max(box.min.x, box.max.x);
    const float y0 = std::min(box.min.y, box.max.y), y1 = std::max(box.min.y, box.max.y);
    const float qx0 = std::min(q.min.x, q.max.x), qx1 = std::max(q.min.x, q.max.x);
    const float qy0 = std::min(q.min.y, q.max.y), qy1 = std::max(q.min.y, q.max.y);
    return x0 <= qx1 && qx0 <= x1 && y0 <= qy1 && qy0 <= y1;
}

// What a query must at least return: every present item whose box touches
// the query, and every one whose box is not finite.
std::vector<std::uint32_t> brute_force(const std::vector<std::optional<Rect>>& boxes, const Rect& q) {
    // The numbers come out in rising order, which lets the caller compare this list with a sorted
    // query result element by element.
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < boxes.size(); ++i)
        if (boxes[i] && (!finite(*boxes[i]) || touches(*boxes[i], q))) out.push_back(i);
    return out;
}

// One generator serves the boxes, the queries and the picks. An extra draw anywhere therefore
// changes everything drawn after it, and with it the cases a seed covers. The engine's sequence is
// fixed by the standard, but the distributions may give other numbers with another standard
// library.
class RandomBoxes {
public:
    explicit RandomBoxes(unsigned seed) : rng_(seed) {}

    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    // Gives 0 to n - 1, as the distribution includes both its bounds. n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // Mostly small boxes in a cluster; some long, some far out, some
    // reversed, some not finite.
    Rect box() {
        // The kinds 0 to 7 each turn up once in 40 draws, so about one box in five is a special
        // one and the rest are small.
        const int kind = pick(40);
        const Vec2 at{uniform(-3000, 3000), uniform(-2000, 2000)};
        switch (kind) {
            // Floats of this size are 8 apart: 1e8f + 120 is exact, while 1e8f + 60 is held as 1e8
            // + 64.
            case 0: return {{1e8f, 1e8f}, {1e8f + 120, 1e8f + 60}};
            // Still finite, but near the end of the float range. Adding 5 to 2e30f changes
            // nothing, so this box has a width and no height.
            case 1: return {{-3e37f, 2e30f}, {-3e37f + 1e31f, 2e30f + 5}};
            case 2: return {at, {at.x + uniform(1000, 50000), at.y + 10}};
            case 3: return {{at.x + 100, at.y + 50}, at};  // reversed
            case 4: return {{NaN, at.y}, {at.x, at.y + 10}};
            // One coordinate that is not finite is enough: brute_force then expects the item in
            // every query, wherever the query lies.
            case 5: return {at, {INF, at.y + 10}};
            case 6: return {{-INF, -INF}, {INF, INF}};
            case 7: return {at, at};  // a point
            default: return {at, {at.x + uniform(10, 200), at.y + uniform(10, 120)}};
        }
    }

    Rect query() {
        const int kind = pick(12);
        const Vec2 at{uniform(-3500, 3500), uniform(-2500, 2500)};
        switch (kind) {
            // Lies over the corner of the far box that box() makes as kind 0; the default queries
            // do not reach that far.
            case 0: return {{1e8f - 50, 1e8f - 50}, {1e8f + 10, 1e8f + 10}};
            // Covers every finite box that box() makes. Its width of 2e38 still fits in a float.
            case 1: return {{-1e38f, -1e38f}, {1e38f, 1e38f}};
            case 2: return {at, {at.x - 300, at.y - 200}};  // reversed
            default: return {at, {at.x + uniform(0, 1500), at.y + uniform(0, 900)}};
        }
    }

private:
    std::mt19937 rng_;
};

// First checks that the grid holds exactly these boxes, then runs random queries. The grid may
// return items that lie near the query without touching it, but it may not miss one that does. A
// failed ASSERT leaves only this function, so the calling test goes on with its next round.
void expect_queries_cover(const SpatialGrid& grid, const std::vector<std::optional<Rect>>& boxes, RandomBoxes& r,
                          int queries) {
    ASSERT_EQ(grid.size(), boxes.size());
    for (std::uint32_t i = 0; i < boxes.size(); ++i) {
        const auto b = grid.box(i);
        ASSERT_EQ(b.has_value(), boxes[i].has_value()) << i;
        if (b) {
            // Compares bytes because == would call a stored NaN different from itself.
            EXPECT_EQ(std::memcmp(&*b, &*boxes[i], sizeof(Rect)), 0) << i;
        }
    }
    for (int k = 0; k < queries; ++k) {
        const Rect q = r.query();
        const auto got = grid.query(q);
        if (!got) continue;  // walking every item: nothing to compare
        // In a sorted list equal numbers are neighbours, so this check and the next together show
        // that no item is returned twice.
        ASSERT_TRUE(std::is_sorted(got->begin(), got->end()));
        ASSERT_EQ(std::adjacent_find(got->begin(), got->end()), got->end());
        std::vector<std::uint32_t> exact;
        for (std::uint32_t i : *got) {
            ASSERT_LT(i, boxes.size());
            ASSERT_TRUE(boxes[i]) << "an absent item was returned";
            // Drops the extra items the grid may return, by the same rule as brute_force. What is
            // left has to be the same list, not just contain it.
            if (!finite(*boxes[i]) || touches(*boxes[i], q)) exact.push_back(i);
        }
        ASSERT_EQ(exact, brute_force(boxes, q)) << q.min.x << " " << q.min.y << " " << q.max.x << " " << q.max.y;
    }
}

TEST(SpatialGrid, QueriesFindWhatBruteForceFindsThroughPlacesAndRemovals) {
    RandomBoxes r(7);
    std::vector<std::optional<Rect>> boxes;
    // About one number in ten exists without a box, as an absent item.
    for (int i = 0; i < 3000; ++i) boxes.push_back(r.pick(10) == 0 ? std::nullopt : std::optional<Rect>(r.box()));
    SpatialGrid grid(boxes);
    expect_queries_cover(grid, boxes, r, 300);
    for (int round = 0; round < 20; ++round) {
        for (int k = 0; k < 100; ++k) {
            // The number may lie up to 19 past the end. Placing there has to grow the grid and
            // leave the numbers between absent: with 3000 boxes, placing 3005 gives a size of 3006
            // with 3000 to 3004 empty. Removing there must change nothing, the size included.
            const auto i = static_cast<std::uint32_t>(r.pick(static_cast<int>(boxes.size()) + 20));
            if (r.pick(5) == 0) {
                grid.remove(i);
                if (i < boxes.size()) boxes[i].reset();
            } else {
                const Rect b = r.box();
                grid.place(i, b);
                if (i >= boxes.size()) boxes.resize(i + 1);
                boxes[i] = b;
            }
        }
        // Rounds 4, 9, 14 and 19 cut up to 199 items off the end. The queries after it would show
        // a cut item that was left in a cell.
        if (round % 5 == 4) {
            const std::size_t n = boxes.size() - static_cast<std::size_t>(r.pick(200));
            grid.resize(n);
            boxes.resize(n);
        }
        expect_queries_cover(grid, boxes, r, 60);
    }
}

// Renumbering keeps every kept item's box under its new number, drops the
// others and leaves the new numbers absent, as inserting and removing items
// in the middle of a list does.
TEST(SpatialGrid, RenumberingFollowsInsertsAndRemovals) {
    RandomBoxes r(11);
    std::vector<std::optional<Rect>> boxes;
    for (int i = 0; i < 2000; ++i) boxes.push_back(r.pick(10) == 0 ? std::nullopt : std::optional<Rect>(r.box()));
    SpatialGrid grid(boxes);
    for (int round = 0; round < 12; ++round) {
        // Maps each old number to its new one. An entry left at NONE means that the item is
        // dropped.
        std::vector<std::uint32_t> to(boxes.size(), SpatialGrid::NONE);
        std::vector<std::optional<Rect>> next;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            // In every third round about a third of the items go and a third get a new one before
            // them; in the others it is one in 200 each, as in a small edit. With boxes A, B, C
            // and the draws 0, 1, 2, `to` becomes 0, NONE, 2 and `next` holds A, an absent item
            // and C.
            const int what = r.pick(round % 3 == 0 ? 3 : 200);
            if (what == 1) continue;  // removed
            if (what == 2) next.emplace_back();  // one inserted before it
            to[i] = static_cast<std::uint32_t>(next.size());
            next.push_back(boxes[i]);
        }
        // Up to two absent items at the end, which no entry of `to` points at. The grid learns of
        // them only through the new size.
        for (int k = r.pick(3); k > 0; --k) next.emplace_back();
        grid.renumber(to, next.size());
        boxes = next;
        expect_queries_cover(grid, boxes, r, 40);
        // Fills some of the absent numbers after renumbering has been checked alone, so that a
        // later failure points at placing into a renumbered grid.
        for (std::uint32_t i = 0; i < boxes.size(); i += 7)
            if (!boxes[i]) {
                boxes[i] = r.box();
                grid.place(i, *boxes[i]);
            }
        expect_queries_cover(grid, boxes, r, 40);
    }
}

TEST(SpatialGrid, StartsEmptyAndGrowsByPlacing) {
    SpatialGrid grid;
    // An empty grid must answer with an empty list. A missing answer, which asks the caller to
    // walk every item, would not compare equal to it.
    EXPECT_EQ(grid.query({{0, 0}, {10, 10}}), std::vector<std::uint32_t>{});
    RandomBoxes r(3);
    std::vector<std::optional<Rect>> boxes;
    // Each number is one past the current end, so the grid grows by one item at a time with no
    // boxes known beforehand.
    for (std::uint32_t i = 0; i < 500; ++i) {
        boxes.push_back(r.box());
        grid.place(i, *boxes.back());
    }
    expect_queries_cover(grid, boxes, r, 200);
}

// One element far out neither widens the cells nor sends the queries
// elsewhere to walk everything.
TEST(SpatialGrid, AnOutlierLeavesQueriesSmall) {
    std::vector<Rect> boxes;
    // A field of 100 by 100 boxes, one every 220 across and every 140 down, numbered row by row.
    for (int i = 0; i < 10000; ++i) {
        const float x = static_cast<float>(i % 100) * 220.0f, y = static_cast<float>(i / 100) * 140.0f;
        boxes.push_back({{x, y}, {x + 140, y + 70}});
    }
    boxes.push_back({{1e8f, 1e8f}, {1e8f + 140, 1e8f + 70}});
    const SpatialGrid grid(boxes);
    // Columns 4 to 10 and rows 7 to 12 touch this query, which makes 42 boxes. The limits below
    // leave room for neighbours from the cells at the border, but not for a walk through all
    // 10001.
    const auto got = grid.query({{1000, 1000}, {2280, 1800}});
    ASSERT_TRUE(got);
    EXPECT_GE(got->size(), 30u);
    EXPECT_LE(got->size(), 120u);
    // 1e8f + 1 rounds back to 1e8f, so this query is a single point on the corner of the outlier.
    // The outlier follows the items 0 to 9999 and so has the number 10000.
    const auto far = grid.query({{1e8f, 1e8f}, {1e8f + 1, 1e8f + 1}});
    ASSERT_TRUE(far);
    EXPECT_EQ(*far, std::vector<std::uint32_t>{10000});
}

// ---- incremental scene ----

Doc sample_doc(int count) {
    // Lays the nodes out 30 to a row and adds one connector fewer than there are nodes. Connector
    // i runs from node i to node (i * 7 + 1) % count: of 700 nodes, number 100 is joined to number
    // 1. Many connectors thus cross several rows, and a moved node can affect connectors far from
    // it in the list. With a count of 0 or 1 the second loop does not run.
    Doc d;
    d.kind = DiagramKind::Flow;
    const Style st = default_style();
    for (int i = 0; i < count; ++i)
        add_node(d, static_cast<Shape>(i % SHAPE_COUNT), static_cast<float>(i % 30) * 190.0f,
                 static_cast<float>(i / 30) * 130.0f, "Element " + std::to_string(i), st);
    for (int i = 0; i + 1 < count; ++i) {
        Edge e;
        e.id = d.next_id++;
        e.from = d.nodes[static_cast<std::size_t>(i)].id;
        e.to = d.nodes[static_cast<std::size_t>((i * 7 + 1) % count)].id;
        e.style.width = 1.5f;
        e.style.font_size = 12.0f;
        e.style.color = DEFAULT_STROKE;
        e.style.arrow_end = i % 2 == 0;
        e.style.routing = static_cast<Routing>(i % 3);
        if (i % 4 == 0) e.label = "ja";
        d.edges.push_back(e);
    }
    return d;
}

// One random edit of the kinds the commands and gestures make.
class Editor {
public:
    // `odd_numbers`: also writes NaN coordinates.
    Editor(unsigned seed, bool odd_numbers) : rng_(seed), nan_(odd_numbers) {}

    // An n of 0 gives 0 and not an invalid range. That is no valid index into an empty list, so
    // edit() checks for an empty list before it uses one.
    int pick(int n) { return std::uniform_int_distribution<int>(0, std::max(n, 1) - 1)(rng_); }
    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }

    // Returns what it did, for failure messages.
    std::string edit(Doc& d, std::vector<Doc>& history) {
        // Counted once, before the edit. The lambdas below draw within these counts, so an index
        // must be drawn before the list is shortened; after an insertion it is still in range.
        const int nodes = static_cast<int>(d.nodes.size()), edges = static_cast<int>(d.edges.size());
        const auto node = [&] { return static_cast<std::size_t>(pick(nodes)); };
        const auto edge = [&] { return static_cast<std::size_t>(pick(edges)); };
        // A case whose list is empty breaks out and the edit reports "nothing". Moving has three
        // of the 28 numbers and is therefore the most frequent.
        switch (pick(28)) {
            case 0:
            case 1:
            case 2:
                if (!nodes) break;
                // Only some of the edits store the document here. An undo may therefore take back
                // several edits at once, such as a move and the resize and text changes after it.
                history.push_back(d);
                d.nodes[node()].x += uniform(-300, 300);
                return "move";
            case 3:
                if (!nodes) break;
                // The width may also come out as zero or negative.
                d.nodes[node()].w = uniform(-20, 300);
                return "resize";
            case 4:
                if (!nodes) break;
                d.nodes[node()].text = std::string(static_cast<std::size_t>(pick(40)), 'x');
                return "text";
            case 5:
                if (!nodes) break;
                // Flipping bits changes the value each time, so this is a real change and not a
                // write of an equal value.
                d.nodes[node()].style.fill.r ^= 0x55;
                return "fill";
            case 6:
                if (!nodes) break;
                d.nodes[node()].shape = static_cast<Shape>(pick(static_cast<int>(SHAPE_COUNT)));
                return "shape";
            case 7:
                add_node(d, static_cast<Shape>(pick(static_cast<int>(SHAPE_COUNT))), uniform(0, 5000),
                         uniform(0, 3000), "neu", default_style());
                // Sometimes under the id a dangling connector points at.
                if (pick(3) == 0) d.nodes.back().id = 999999;
                return "add node";
            case 8:
                if (!nodes) break;
                history.push_back(d);
                // Removing the last node leaves all other positions as they are; removing one in
                // the middle shifts every node after it.
                if (pick(2)) {
                    d.nodes.pop_back();
                    return "remove last node";
                }
                d.nodes.erase(d.nodes.begin() + static_cast<std::ptrdiff_t>(node()));
                return "remove node";
            case 9: {
                if (!nodes) break;
                Edge e;
                e.id = d.next_id++;
                e.from = d.nodes[node()].id;
                // One connector in ten points at 999999. The cases that add or insert a node
                // sometimes use that id, so a connector without a target can gain one later
                // without being touched itself.
                e.to = pick(10) == 0 ? 999999 : d.nodes[node()].id;
                e.style.width = uniform(0.5f, 8.0f);
                e.style.font_size = uniform(8, 30);
                e.style.arrow_start = pick(2) == 0;
                e.style.routing = static_cast<Routing>(pick(3));
                if (pick(3) == 0) e.label = "neu\nzwei";
                d.edges.push_back(e);
                return "add edge";
            }
            case 10:
                if (!edges) break;
                d.edges.erase(d.edges.begin() + static_cast<std::ptrdiff_t>(edge()));
                return "remove edge";
            case 11:
                if (!edges) break;
                d.edges.pop_back();
                return "remove last edge";
            case 12:
                if (!edges || !nodes) break;
                d.edges[edge()].to = d.nodes[node()].id;
                return "reconnect";
            case 13:
                if (!edges) break;
                d.edges[edge()].style.width = uniform(0.0f, 20.0f);
                return "edge width";
            case 14:
                if (!edges) break;
                d.edges[edge()].label = pick(2) ? "" : "eine Beschriftung";
                return "label";
            case 15:
                if (!edges) break;
                d.edges[edge()].style.font_size = pick(2) ? uniform(1, 80) : 12.0f;
                return "label font";
            case 16:
                if (history.empty()) break;
                // Kept for the redo case. New edits do not clear this list, so a redo can bring
                // back a document that differs from the current one in many places.
                future_.push_back(d);
                d = history.back();  // undo: the snapshot shares its chunks
                history.pop_back();
                return "undo";
            case 17:
                d.kind = static_cast<DiagramKind>(pick(6));
                d.dir = static_cast<Dir>(pick(2));
                return "kind";
            case 18:
                if (!nodes) break;
                // NaN is written one time in four, and only if the editor was made with odd
                // numbers. -0.0f equals 0.0f in a comparison but has other bits, which the
                // comparisons by memcmp can see.
                d.nodes[node()].y = pick(4) || !nan_ ? -0.0f : NaN;
                return "odd number";
            case 19:
                if (!nodes) break;
                // Not an assignment to itself: node() draws anew on each side, so one node usually
                // takes over the id of another. Lookups by id then have to agree on which of the
                // two they find.
                d.nodes[node()].id = d.nodes[node()].id;  // may repeat an id
                return "id";
            case 20:
                if (!nodes) break;
                d.nodes[node()].role = static_cast<Role>(pick(3));
                return "role";
            case 21:
                // Changes the document without touching a node or a connector.
                d.theme += 1;
                d.gap = uniform(0.5f, 2.0f);
                return "document fields";
            case 22: {  // as adding beside a node does, sometimes under an id in use or dangling
                history.push_back(d);
                Node n = nodes ? d.nodes[node()] : Node{};
                // With nodes present, a quarter of the new nodes take an id in use, three in
                // sixteen take 999999 and the rest get a fresh one.
                n.id = pick(4) == 0 && nodes ? d.nodes[node()].id : pick(4) == 0 ? 999999 : d.next_id++;
                n.x += uniform(-100, 100);
                const std::size_t at = nodes ? node() : 0;
                d.nodes.insert(d.nodes.begin() + static_cast<std::ptrdiff_t>(at), n);
                // The connector may start at the node just inserted, as the index is drawn from
                // the list that already holds it.
                if (pick(2) && nodes) {
                    Edge e;
                    e.id = d.next_id++;
                    e.from = d.nodes[node()].id;
                    e.to = n.id;
                    e.style.width = 1.5f;
                    d.edges.insert(d.edges.begin() + static_cast<std::ptrdiff_t>(edges ? edge() : 0), e);
                }
                return "insert node";
            }
            case 23: {
                if (!nodes) break;
                Edge e = edges ? d.edges[edge()] : Edge{};
                e.id = d.next_id++;
                e.from = d.nodes[node()].id;
                d.edges.insert(d.edges.begin() + static_cast<std::ptrdiff_t>(edges ? edge() : 0), e);
                return "insert edge";
            }
            case 24: {  // as deleting a selection does: nodes and the connectors at them
                if (!nodes) break;
                history.push_back(d);
                std::vector<Id> gone;
                // Two times in three this picks one to three nodes, otherwise up to 200, so that
                // both small and large gaps arise. The same node may be picked twice, which does
                // no harm to the search.
                for (int k = pick(pick(3) ? 3 : 200); k >= 0; --k) gone.push_back(d.nodes[node()].id);
                // binary_search needs the ids in order.
                std::sort(gone.begin(), gone.end());
                const auto in = [&](Id id) { return std::binary_search(gone.begin(), gone.end(), id); };
                d.nodes.erase_where([&](const Node& n) { return in(n.id); });
                // A connector goes if either end is among the deleted ids. One that already
                // pointed at no node stays.
                d.edges.erase_where([&](const Edge& e) { return in(e.from) || in(e.to); });
                return "delete nodes";
            }
            case 25: {
                if (!edges) break;
                // Takes 1 to 40 connectors in a row, cut off at the end of the list: from 695 of
                // 699 connectors at most four are removed. The range holds at least one, as
                // `first` is a valid index.
                const std::size_t first = edge(), last = std::min<std::size_t>(first + 1 + pick(40), edges);
                d.edges.erase(d.edges.begin() + static_cast<std::ptrdiff_t>(first),
                              d.edges.begin() + static_cast<std::ptrdiff_t>(last));
                return "remove edges";
            }
            case 26:
                if (future_.empty()) break;
                history.push_back(d);
                d = future_.back();  // redo
                future_.pop_back();
                return "redo";
            case 27: {  // as duplicating does: copies with new ids at the end, with their connectors
                if (!nodes) break;
                history.push_back(d);
                const std::size_t first = node(), count = std::min<std::size_t>(1 + pick(30), d.nodes.size() - first);
                // Nodes, connectors and both connector ends move by the same amount, so the copies
                // refer to each other: with a next_id of 1400, a connector from 40 to 50 becomes
                // one from 1440 to 1450.
                const Id shift = d.next_id;
                for (std::size_t i = first; i < first + count; ++i) {
                    Node n = d.nodes[i];
                    n.id += shift;
                    n.x += 20.0f;
                    d.nodes.push_back(n);
                }
                // Runs to the count taken before the edit, so the copies appended here are not
                // copied again. Connectors are drawn from the whole list, and one whose nodes were
                // not duplicated points at ids without a node.
                for (std::size_t j = 0; j < static_cast<std::size_t>(edges); ++j) {
                    Edge e = d.edges[j];
                    e.id += shift;
                    e.from += shift;
                    e.to += shift;
                    if (pick(8) == 0) d.edges.push_back(e);
                }
                d.next_id += shift;
                return "duplicate";
            }
        }
        return "nothing";
    }

private:
    std::mt19937 rng_;
    bool nan_;
    std::vector<Doc> future_;
};

void paint_into(ImDrawList& list, const CanvasScene& scene, const ViewTransform& vt) {
    Painter p{&list, nullptr, 1.0f};
    paint_scene(p, scene, vt, std::nullopt, std::nullopt);
}

// Vertex for vertex (bit for bit, NaN included) and index for index; the
// first difference, or none.
std::string paint_difference(const CanvasScene& a, const CanvasScene& b, const ViewTransform& vt) {
    // Both scenes are painted in the same ImGui frame, each into a window of its own, and the
    // frame is ended without being rendered. No other frame may be open when this is called.
    ImGui::NewFrame();
    ImDrawList& la = *corv::testing::begin_full_window("a");
    paint_into(la, a, vt);
    ImGui::End();
    ImDrawList& lb = *corv::testing::begin_full_window("b");
    paint_into(lb, b, vt);
    ImGui::End();
    std::string diff;
    // The sizes are compared first, so that the loops below can use one index for both lists.
    if (la.VtxBuffer.Size != lb.VtxBuffer.Size) {
        diff = "vertex count " + std::to_string(la.VtxBuffer.Size) + " vs " + std::to_string(lb.VtxBuffer.Size);
    } else if (la.IdxBuffer.Size != lb.IdxBuffer.Size) {
        diff = "index count";
    } else {
        for (int i = 0; diff.empty() && i < la.VtxBuffer.Size; ++i) {
            const ImDrawVert &x = la.VtxBuffer[i], &y = lb.VtxBuffer[i];
            // Positions are compared by their bytes, so equal NaNs count as equal and -0 differs
            // from 0. Texture coordinates are not compared.
            if (std::memcmp(&x.pos, &y.pos, sizeof x.pos) != 0 || x.col != y.col) diff = "vertex " + std::to_string(i);
        }
        for (int i = 0; diff.empty() && i < la.IdxBuffer.Size; ++i)
            if (la.IdxBuffer[i] != lb.IdxBuffer[i]) diff = "index " + std::to_string(i);
    }
    ImGui::EndFrame();
    return diff;
}

TEST(IncrementalScene, EqualsAFreshSceneAfterRandomEdits) {
    corv::testing::create_headless_context(ImVec2(1600, 1000));
    for (const unsigned seed : {1u, 2u, 3u}) {
        // Only the first seed writes NaN coordinates. With the others the painting check further
        // down is not held back by them.
        Editor ed(seed, seed == 1);
        Doc d = sample_doc(700);  // three chunks of nodes and of connectors
        std::vector<Doc> history;
        // Built once for each seed and from then on only updated. An error in one update therefore
        // stays in the scene and can show up in a later step as well.
        CanvasScene s = build_scene(d);
        for (int step = 0; step < 400; ++step) {
            // Up to three edits come before one update, so the update also sees combinations, such
            // as an insertion and a removal at different places.
            const int edits = 1 + ed.pick(3);
            std::string what;
            for (int k = 0; k < edits; ++k) what += ed.edit(d, history) + " ";
            update_scene(s, d);
            const CanvasScene fresh = build_scene(d);
            ASSERT_TRUE(same_scene(s, fresh)) << seed << " step " << step << ": " << what;
            if (step % 10 == 0) {
                // Bit for bit, NaN bounds included.
                const std::optional<WideRect> a = scene_extent(s), b = diagram_extent(d);
                // Either both extents exist or neither does; only then may both be read below.
                ASSERT_EQ(a.has_value(), b.has_value()) << seed << " step " << step;
                if (a) {
                    ASSERT_EQ(std::memcmp(&*a, &*b, sizeof(WideRect)), 0) << seed << " step " << step;
                }
            }
            // The painters are not asked to cope with coordinates that are
            // not numbers here; the scene comparison above covers them.
            const bool numbers = std::all_of(d.nodes.begin(), d.nodes.end(), [](const Node& n) {
                return std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.w) && std::isfinite(n.h);
            });
            if (step % 25 == 0 && numbers) {
                for (const ViewTransform vt : {ViewTransform{{20, 30}, 1.0f}, ViewTransform{{-900, -400}, 0.35f},
                                               ViewTransform{{0, 0}, 0.05f}})
                    ASSERT_EQ(paint_difference(s, fresh, vt), "") << seed << " step " << step << " zoom " << vt.zoom;
                // Hit tests on the updated scene must find what the plain functions find in the
                // document, at 17 by 12 points across the view. The index is built from the
                // current nodes and serves only the functions that work on the document.
                const View v{{{0, 0}, {1600, 1000}}, {-300, -200}, 0.8f, false, false};
                const NodeIndex index(d.nodes);
                for (float x = 0; x <= 1600; x += 97.0f)
                    for (float y = 0; y <= 1000; y += 89.0f) {
                        ASSERT_EQ(scene_node_at(s, v, {x, y}), node_at(d, v, {x, y})) << x << " " << y;
                        ASSERT_EQ(scene_edge_at(s, v, {x, y}), edge_at(d, index, v, {x, y})) << x << " " << y;
                    }
            }
        }
    }
    ImGui::DestroyContext();
}

// The commands that insert and remove in the middle, their undo and redo,
// and duplicating, on a document of many chunks.
TEST(IncrementalScene, FollowsAddsDeletesUndoRedoAndDuplicateInTheMiddle) {
    for (const DiagramKind kind : {DiagramKind::Free, DiagramKind::Flow, DiagramKind::Mind}) {
        AppState app;
        app.doc = sample_doc(3000);
        app.doc.kind = kind;
        app.doc.auto_layout = false;
        CanvasScene s = build_scene(app.doc);
        std::mt19937 rng(static_cast<unsigned>(kind) + 5);
        const auto some_node = [&] { return app.doc.nodes[rng() % app.doc.nodes.size()].id; };
        // Ten rounds of six steps. Every second round passes the other flag to add_elements, and
        // the step with the large selection alternates between deleting (step 4) and duplicating
        // (step 10).
        for (int step = 0; step < 60; ++step) {
            std::string what;
            switch (step % 6) {
                case 0: app.selection = {some_node()}; add_elements(app, step % 12 == 0, 1); what = "add"; break;
                case 1: app.selection = {some_node()}; delete_selection(app); what = "delete"; break;
                case 2: undo_redo(app, true); what = "undo"; break;
                case 3: undo_redo(app, false); what = "redo"; break;
                case 4:
                    app.selection.clear();
                    // The 300 picks may name the same node more than once, so the commands also
                    // get a selection with repeats.
                    for (int k = 0; k < 300; ++k) app.selection.push_back(some_node());
                    if (step % 12 == 4) delete_selection(app);
                    else duplicate_selection(app);
                    what = step % 12 == 4 ? "delete many" : "duplicate";
                    break;
                case 5: undo_redo(app, true); undo_redo(app, true); what = "undo twice"; break;
            }
            // One update for each step, so the two undos of the last case reach the scene as a
            // single change.
            update_scene(s, app.doc);
            ASSERT_TRUE(same_scene(s, build_scene(app.doc))) << static_cast<int>(kind) << " step " << step << ": " << what;
        }
    }
}

TEST(IncrementalScene, ReportsOnlyRealChanges) {
    Doc d = sample_doc(300);
    CanvasScene s = build_scene(d);
    // While this copy lives, a write to `d` cannot change a shared chunk in place. The lines below
    // can so tell a chunk that was merely copied from one whose content changed.
    const Doc snapshot = d;  // shares every chunk
    EXPECT_FALSE(update_scene(s, d));
    d.nodes[10].x = d.nodes[10].x;  // written but equal: the chunk is copied
    EXPECT_FALSE(update_scene(s, d));
    d.nodes[10].x += 1.0f;
    EXPECT_TRUE(update_scene(s, d));
    // The update before has already taken the change over, so the same document now counts as
    // unchanged.
    EXPECT_FALSE(update_scene(s, d));
    d = snapshot;
    EXPECT_TRUE(update_scene(s, d));
    EXPECT_TRUE(same_scene(s, build_scene(snapshot)));
    // A field of the document alone is enough for a change to be reported, even with all nodes and
    // connectors equal.
    d.next_id += 5;
    EXPECT_TRUE(update_scene(s, d));
    EXPECT_FALSE(update_scene(s, d));
}

// Scenes this large are built on several threads.
TEST(IncrementalScene, ALargeSceneHoldsWhatTheGeometryFunctionsGive) {
    Doc d = sample_doc(12000);
    d.edges[17].to = 999999;  // no such node: no route
    CanvasScene s = build_scene(d);
    // The sizes must match before the loops below index both lists with one number.
    ASSERT_EQ(s.nodes.size(), d.nodes.size());
    ASSERT_EQ(s.edges.size(), d.edges.size());
    const NodeIndex index(d.nodes);
    for (std::size_t i = 0; i < d.nodes.size(); ++i) {
        const Node& n = d.nodes[i];
        const Rect box = node_box(n);
        ASSERT_EQ(s.nodes[i].outline, shape_outline(n.shape, box)) << i;
        ASSERT_EQ(s.nodes[i].decorations, shape_decorations(n.shape, box)) << i;
        ASSERT_EQ(s.nodes[i].person_parts, person_parts(n.shape, box)) << i;
        ASSERT_EQ(s.nodes[i].text_box, shape_text_box(n.shape, box)) << i;
        // The grid numbers its items by their position in the document's node list, not by their
        // ids.
        ASSERT_EQ(s.node_grid.box(static_cast<std::uint32_t>(i)), std::optional<Rect>(box)) << i;
        ASSERT_EQ(s.index.find(n.id), index.find(n.id)) << i;
    }
    for (std::size_t i = 0; i < d.edges.size(); ++i) {
        const Edge& e = d.edges[i];
        const std::optional<Route> route = edge_route(d, index, e);
        ASSERT_EQ(s.edges[i].route, route) << i;
        // Without a route there is no line, bounds or label position to compute, and reading
        // *route would be invalid.
        if (!route) continue;
        ASSERT_EQ(s.edges[i].line, shorten_for_arrows(*route, e.style)) << i;
        ASSERT_EQ(s.edges[i].bounds, route_bounds(*route)) << i;
        if (!e.label.empty()) {
            ASSERT_EQ(s.edges[i].label_box, edge_label_box(e.label, e.style.font_size, route_half_point(*route))) << i;
        }
    }
    // Every other connector of sample_doc ends at existing nodes, so 17 is the only one listed.
    EXPECT_EQ(s.unrouted, std::vector<std::uint32_t>{17});
    // A renamed node rebuilds the whole scene, reusing the rest.
    d.nodes[5].id = d.next_id++;
    // Connector 5 starts at the renamed node and connector 8572 ends there, as (8572 * 7 + 1) %
    // 12000 is 5. Both still name the old id, so their routes have to go although neither
    // connector was edited.
    EXPECT_TRUE(update_scene(s, d));
    EXPECT_TRUE(same_scene(s, build_scene(d)));
}

TEST(IncrementalScene, FindsTheFirstConnectorWithAnId) {
    Doc d = sample_doc(40);
    CanvasScene s = build_scene(d);
    // The slow answer: the lowest position with this id, or none.
    const auto first_with = [&](Id id) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < d.edges.size(); ++i)
            if (d.edges[i].id == id) return i;
        return std::nullopt;
    };
    const Id id5 = d.edges[5].id;
    EXPECT_EQ(s.find_edge(id5), first_with(id5));
    EXPECT_EQ(s.find_edge(123456), std::nullopt);
    d.edges[2].id = id5;  // now the first with that id
    update_scene(s, d);
    // Position 2 now comes before 5, so an index that kept its old entry for this id would fail
    // here.
    EXPECT_EQ(s.find_edge(id5), std::optional<std::size_t>(2));
    Edge extra = d.edges[0];
    extra.id = 777;
    d.edges.push_back(extra);
    update_scene(s, d);
    // The new connector stands at position 39, after the 39 that sample_doc(40) makes. The lookup
    // has to know it after an update that only appends.
    EXPECT_EQ(s.find_edge(777), first_with(777));
}

}  // namespace
}  // namespace corv
