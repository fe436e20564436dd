#pragma once
// Stable ascending sort by a float key in the total order of floats, the
// order std::strong_order gives them: -NaN < -inf < … < -0 < +0 < … < +NaN.
// Equal keys are equal bit patterns, so any stable sort gives the same
// result; long lists take a radix sort instead of comparisons.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace corv {

// The key's bits remapped so that unsigned comparison is the total order.
inline std::uint32_t total_order_bits(float key) {
    const auto bits = std::bit_cast<std::uint32_t>(key);
    return bits ^ ((bits >> 31) != 0 ? 0xFFFFFFFFu : 0x80000000u);
}

// `scratch` is working space, kept by the caller across calls.
template <class T, class KeyOf>
void stable_sort_by_float_key(std::vector<T>& items, KeyOf key_of, std::vector<T>& scratch) {
    const auto bits_of = [&](const T& t) { return total_order_bits(key_of(t)); };
    if (items.size() < 256) {
        std::stable_sort(items.begin(), items.end(),
                         [&](const T& a, const T& b) { return bits_of(a) < bits_of(b); });
        return;
    }
    constexpr int DIGIT = 11;
    constexpr std::size_t BUCKETS = std::size_t{1} << DIGIT;
    scratch.resize(items.size());
    for (int shift = 0; shift < 32; shift += DIGIT) {
        std::array<std::size_t, BUCKETS> count{};
        for (const T& t : items) ++count[(bits_of(t) >> shift) & (BUCKETS - 1)];
        // A digit all items share moves nothing.
        if (std::find(count.begin(), count.end(), items.size()) != count.end()) continue;
        std::size_t sum = 0;
        for (std::size_t& c : count) sum += std::exchange(c, sum);
        for (const T& t : items) scratch[count[(bits_of(t) >> shift) & (BUCKETS - 1)]++] = t;
        items.swap(scratch);
    }
}

}  // namespace corv
