/*
 * Checks that IdIndex returns the first position at which an id stands in a list, and NONE for an
 * id that is not there. Dense and sparse ids are compared with a plain search, extreme ids and
 * nodes with fixed positions.
 */
#include "model/id_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace corv {
namespace {

// The first position of `id` by a plain search.
std::uint32_t first_position(const std::vector<Id>& ids, Id id) {
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id) return static_cast<std::uint32_t>(i);
    return IdIndex::NONE;
}

TEST(IdIndex, FirstPositionOfEveryIdDenseOrSparse) {
    std::mt19937_64 rng(7);
    for (const Id spread : {Id{1}, Id{1000003}, Id{1} << 40}) {
        for (const std::size_t count : {1u, 2u, 17u, 3000u}) {
            // Ids from a small range, so that many repeat.
            std::vector<Id> ids;
            // The factors run from 0 to count + 4, while the lookups below go up to count + 9, so
            // the last five ids looked up cannot be in the list.
            for (std::size_t i = 0; i < count; ++i) ids.push_back((rng() % (count + 5)) * spread);
            const IdIndex index(ids);
            for (Id k = 0; k < count + 10; ++k)
                ASSERT_EQ(index.find(k * spread), first_position(ids, k * spread)) << spread << " " << k;
            EXPECT_EQ(index.find(std::numeric_limits<Id>::max()), IdIndex::NONE);
        }
    }
}

TEST(IdIndex, ExtremeIdsAndAnEmptyList) {
    const Id top = std::numeric_limits<Id>::max();
    // The largest id stands at 0 and 3, so find must give 0; an index that kept the last position
    // would give 3.
    const std::vector<Id> ids = {top, 0, top - 1, top, 5};
    const IdIndex index(ids);
    EXPECT_EQ(index.find(top), 0u);
    EXPECT_EQ(index.find(0), 1u);
    EXPECT_EQ(index.find(top - 1), 2u);
    EXPECT_EQ(index.find(5), 4u);
    EXPECT_EQ(index.find(6), IdIndex::NONE);
    EXPECT_EQ(IdIndex(std::vector<Id>{}).find(0), IdIndex::NONE);
    EXPECT_EQ(IdIndex().find(1), IdIndex::NONE);
}

TEST(IdIndex, IndexesNodesByTheirIds) {
    std::vector<Node> nodes(3);
    nodes[0].id = 9;
    nodes[1].id = 4;
    nodes[2].id = 9;
    const IdIndex index(nodes);
    EXPECT_EQ(index.find(9), 0u);
    EXPECT_EQ(index.find(4), 1u);
    EXPECT_EQ(index.find(1), IdIndex::NONE);
}

}  // namespace
}  // namespace corv
