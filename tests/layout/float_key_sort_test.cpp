/*
 * Compares stable_sort_by_float_key with std::stable_sort under std::strong_order, which ranks
 * zeros and NaNs as well. Items carry their starting index, so comparing indices reveals both a
 * misplaced key and a lost stable order.
 */
#include "layout/float_key_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <compare>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace corv {
namespace {

struct Item {
    float key;
    int order;  // position before sorting, to see stability
};

// Keys drawn from a few values, so that most are repeated, including both
// zeros, both infinities and NaNs of either sign and several payloads.
std::vector<Item> random_items(std::uint32_t seed, std::size_t count) {
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {0.0f, -0.0f, 1.5f, -1.5f, inf, -inf, 3e38f, -1e-45f, 1e-45f, 250.25f,
                            std::bit_cast<float>(0x7fc00000u), std::bit_cast<float>(0xffc00000u),
                            std::bit_cast<float>(0x7f800001u), std::bit_cast<float>(0x7fc00123u)};
    std::mt19937 rng(seed);
    std::vector<Item> items;
    for (std::size_t i = 0; i < count; ++i) {
        // About a third of the keys spread from -5000 to roughly 9286; the rest come from the
        // table and repeat often.
        const float key = rng() % 3 == 0 ? static_cast<float>(rng() % 100000) / 7.0f - 5000.0f
                                         : values[rng() % std::size(values)];
        items.push_back({key, static_cast<int>(i)});
    }
    return items;
}

TEST(FloatKeySort, SameAsAStableSortInTheTotalOrder) {
    // One scratch vector serves all calls, so a sort must cope with what an earlier one left in
    // it.
    std::vector<Item> scratch;
    for (const std::size_t count : {0u, 1u, 2u, 255u, 256u, 257u, 5000u, 70000u}) {
        for (std::uint32_t seed = 1; seed <= 3; ++seed) {
            std::vector<Item> radix = random_items(seed, count);
            std::vector<Item> literal = radix;
            stable_sort_by_float_key(radix, [](const Item& i) { return i.key; }, scratch);
            // Plain < is no valid ordering once NaNs are present, and std::stable_sort would then
            // have undefined behaviour.
            std::stable_sort(literal.begin(), literal.end(), [](const Item& a, const Item& b) {
                return std::is_lt(std::strong_order(a.key, b.key));
            });
            ASSERT_EQ(radix.size(), literal.size());
            // Keys would be a poor check: a NaN never equals itself, while -0 equals 0.
            for (std::size_t i = 0; i < radix.size(); ++i)
                ASSERT_EQ(radix[i].order, literal[i].order) << count << " " << seed << " at " << i;
        }
    }
}

TEST(FloatKeySort, OrderOfTheSpecialValues) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Item> items = {{nan, 0}, {0.0f, 1}, {-inf, 2}, {-0.0f, 3}, {-nan, 4}, {inf, 5}, {-2.0f, 6}};
    std::vector<Item> scratch;
    stable_sort_by_float_key(items, [](const Item& i) { return i.key; }, scratch);
    std::vector<int> order;
    for (const Item& i : items) order.push_back(i.order);
    // Read as keys: -NaN, -inf, -2, -0, 0, inf, NaN. The sign bit places a NaN at one end or the
    // other.
    EXPECT_EQ(order, (std::vector<int>{4, 2, 6, 3, 1, 5, 0}));
}

}  // namespace
}  // namespace corv
