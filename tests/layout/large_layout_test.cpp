// Large, messy random documents (repeated ids, other roles, cross links,
// cycles, parallel connectors, self-loops, missing ends, sparse ids) laid out
// by every layout. The literal rules are too slow at this size, so each result
// is checked against a fingerprint of the coordinates the layouts gave before
// they were rewritten for speed: any change to a single bit shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include "layout/auto_layout.h"
#include "layout/layered_layout.h"
#include "layout/mind_layout.h"
#include "layout/timeline_layout.h"
#include "layout/tree_layout.h"
#include "model/types.h"

namespace corv {
namespace {

struct Sample {
    DiagramKind kind;
    Dir dir;
    std::uint32_t seed;
    bool sparse;  // ids spread far apart, so id tables hash
};

Doc large_doc(const Sample& sample, std::size_t n) {
    std::mt19937_64 rng(sample.seed);
    const auto below = [&](std::size_t k) { return static_cast<std::size_t>(rng() % k); };
    const auto spread = [&](Id id) { return sample.sparse ? id * 1000003u + 11u : id; };
    const float sizes[] = {140.0f, 64.0f, 40.0f, 90.5f, 33.3f, 16.0f, 0.0f, 201.25f};
    const float gaps[] = {1.0f, 0.7f, 1.3f, 0.4f};
    Doc doc;
    doc.kind = sample.kind;
    doc.dir = sample.dir;
    doc.gap = gaps[below(4)];
    const bool timeline = sample.kind == DiagramKind::Timeline;
    for (std::size_t i = 0; i < n; ++i) {
        Node node;
        // Now and then an id repeats an earlier one.
        node.id = spread(i > 0 && below(100) == 0 ? 1 + below(i) : i + 1);
        const std::size_t r = below(200);
        node.role = (timeline && i == 0) || r == 0 ? Role::Axis
                    : r < (timeline ? 80u : 3u)   ? Role::Milestone
                                                  : Role::Normal;
        node.w = sizes[below(8)];
        node.h = sizes[below(8)];
        // Few distinct spots, so sorting keys and mind-map sides tie.
        node.x = static_cast<float>(below(9)) * 37.5f - 150.0f + (below(3) == 0 ? 0.25f : 0.0f);
        node.y = static_cast<float>(below(9)) * 21.0f - 84.0f;
        doc.nodes.push_back(node);
    }
    const auto connect = [&](std::size_t from, std::size_t to) {
        Edge e;
        e.id = spread(n + 1 + doc.edges.size());
        e.from = spread(from + 1);
        e.to = spread(to + 1);
        doc.edges.push_back(e);
    };
    for (std::size_t i = 1; i < n; ++i) {
        if (below(1000) == 0) continue;  // another root
        // Half the parents are close by, which makes deep branches.
        const std::size_t parent = below(2) == 0 ? i - 1 - below(std::min<std::size_t>(i, 4)) : below(i);
        connect(parent, i);
        const std::size_t extra = below(100);
        if (extra < 8) connect(below(n), below(n));           // cross link, maybe a cycle
        else if (extra < 10) connect(parent, i);              // parallel copy
        else if (extra < 11) connect(i, i);                   // self-loop
        else if (extra < 12) connect(i, n + 7 + below(n));    // missing end
        else if (extra < 14) connect(below(i), i);            // a second, earlier parent
    }
    return doc;
}

std::uint64_t fingerprint(const Doc& doc) {
    std::uint64_t h = 1469598103934665603u;
    const auto mix = [&](float v) {
        h ^= std::bit_cast<std::uint32_t>(v);
        h *= 1099511628211u;
    };
    for (const Node& n : doc.nodes) {
        mix(n.x);
        mix(n.y);
        mix(n.w);
        mix(n.h);
    }
    return h;
}

void run_kind_layout(Doc& doc) {
    switch (doc.kind) {
        case DiagramKind::Org: layout_org_chart(doc); break;
        case DiagramKind::Mind: layout_mind_map(doc); break;
        case DiagramKind::Timeline: layout_timeline(doc); break;
        default: layout_layered(doc, doc.dir); break;
    }
}

struct Case {
    Sample sample;
    std::uint64_t layout;  // the kind's own layout, unrounded
    std::uint64_t doc;     // layout_doc: anchored and rounded
};

TEST(LargeLayouts, SameCoordinatesAsBeforeOnRandomDocuments) {
    constexpr std::size_t N = 120000;
    const Case cases[] = {
        {{DiagramKind::Flow, Dir::Down, 1, false}, 900760438202057526u, 14394053572540209774u},
        {{DiagramKind::Flow, Dir::Right, 2, true}, 17737207999440079394u, 6510623108474165958u},
        {{DiagramKind::Org, Dir::Down, 3, false}, 10331856588765229418u, 1898213126308341465u},
        {{DiagramKind::Org, Dir::Right, 4, true}, 17099778843979083935u, 4647296460995760729u},
        {{DiagramKind::Org, Dir::Down, 5, false}, 4571816058099900988u, 6376941043572359785u},
        {{DiagramKind::Mind, Dir::Down, 6, false}, 17024351100214677264u, 12933169973783891083u},
        {{DiagramKind::Mind, Dir::Right, 7, true}, 7109087062430084195u, 15282517672738989835u},
        {{DiagramKind::Mind, Dir::Down, 8, false}, 14117863601602099972u, 39167913901553331u},
        {{DiagramKind::Timeline, Dir::Down, 9, false}, 4778725347787863651u, 10457577384874305698u},
        {{DiagramKind::Timeline, Dir::Down, 10, true}, 181969982389157111u, 1542019395746809073u},
    };
    for (const Case& c : cases) {
        const Doc original = large_doc(c.sample, N);
        Doc own = original;
        run_kind_layout(own);
        Doc whole = original;
        layout_doc(whole);
        const std::string which = "seed " + std::to_string(c.sample.seed);
        EXPECT_NE(fingerprint(own), fingerprint(original)) << which;  // the layout did something
        EXPECT_EQ(fingerprint(own), c.layout) << which;
        EXPECT_EQ(fingerprint(whole), c.doc) << which;
    }
}

}  // namespace
}  // namespace corv
