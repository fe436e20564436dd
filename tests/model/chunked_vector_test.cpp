/*
 * Checks that a vector stored in chunks behaves like a plain one while its copies share storage.
 * One helper fills vectors with recognisable items, another lists the chunk addresses, and equal
 * addresses prove sharing. The tests write through one copy and look at the other, then replay
 * random edits beside a std::vector as the reference. Sizes are given relative to the chunk size,
 * so that the sharing cases end just past a chunk boundary.
 */
#include "model/chunked_vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace corv {
namespace {

// The defaulted comparison uses float equality on `value`, so an item holding NaN differs from
// itself and -0 equals +0; the NaN test rests on both.
struct Item {
    int key = 0;
    std::string text;
    float value = 0.0f;
    bool operator==(const Item&) const = default;
};

using Items = ChunkedVector<Item>;
// The index N + 7 used below lies in the second chunk only while a chunk holds at least 8 items.
constexpr std::size_t N = Items::CHUNK_SIZE;

Items numbered(std::size_t count) {
    Items v;
    for (std::size_t i = 0; i < count; ++i) v.push_back({static_cast<int>(i), std::to_string(i), 0.5f});
    return v;
}

std::vector<const void*> chunk_ids(const Items& v) {
    std::vector<const void*> ids;
    for (std::size_t k = 0; k < v.chunk_count(); ++k) ids.push_back(v.chunk_id(k));
    return ids;
}

TEST(ChunkedVector, CopiesShareChunksUntilOneIsWritten) {
    Items a = numbered(3 * N + 5);
    Items b = a;
    EXPECT_EQ(chunk_ids(a), chunk_ids(b));

    b[N + 7].key = -1;  // writes into the second chunk only
    const std::vector<const void*> ia = chunk_ids(a), ib = chunk_ids(b);
    ASSERT_EQ(ia.size(), 4u);
    // (N + 7) / N is 1, so the chunk at index 1 must have been copied for `b` while the other
    // three keep their shared addresses.
    for (std::size_t k = 0; k < ia.size(); ++k) EXPECT_EQ(ia[k] == ib[k], k != 1) << k;
    EXPECT_EQ(a[N + 7].key, static_cast<int>(N + 7));
    EXPECT_EQ(b[N + 7].key, -1);
    EXPECT_FALSE(a == b);

    // Reading through a const view copies nothing.
    const Items& view = b;
    int sum = 0;
    for (const Item& item : view) sum += item.key;
    EXPECT_NE(sum, 0);
    EXPECT_EQ(chunk_ids(b), ib);
}

TEST(ChunkedVector, AppendingToASharedLastChunkLeavesTheCopyAlone) {
    // The second chunk holds one item and is shared with `before`. push_back has to copy that
    // chunk before it appends, or the older copy would see the change.
    Items a = numbered(N + 1);
    const Items before = a;
    a.push_back({99, "new", 1.0f});
    EXPECT_EQ(before.size(), N + 1);
    EXPECT_EQ(before.back().key, static_cast<int>(N));
    EXPECT_EQ(a.back().key, 99);
    EXPECT_EQ(a.chunk_id(0), before.chunk_id(0));
}

TEST(ChunkedVector, NaNKeepsAVectorUnequalToItselfAndItsCopies) {
    Items a = numbered(N + 3);
    Items b = a;
    EXPECT_TRUE(a == b);
    a[2].value = std::nanf("");
    Items c = a;
    // Both sides are the same chunks here, so equal addresses alone must not be taken for equal
    // contents.
    EXPECT_FALSE(a == a);
    EXPECT_FALSE(a == c);
    c[2].value = 1.0f;  // written: the remembered answer is asked again
    EXPECT_TRUE(c == c);
    Items z = numbered(4), nz = z;
    z[0].value = 0.0f;
    nz[0].value = -0.0f;
    EXPECT_TRUE(z == nz);
}

TEST(ChunkedVector, MovingLeavesAnEmptyVector) {
    Items a = numbered(10);
    Items b = std::move(a);
    EXPECT_EQ(b.size(), 10u);
    EXPECT_TRUE(a.empty());  // NOLINT(bugprone-use-after-move)
    a.push_back({1, "x", 0.0f});
    EXPECT_EQ(a.size(), 1u);
}

// Random edits on the chunked vector and on a std::vector, with copies taken
// along the way, give the same contents, and the copies keep theirs.
TEST(ChunkedVector, RandomEditsMatchAPlainVector) {
    std::mt19937 rng(7);
    Items chunked;
    std::vector<Item> plain;
    std::vector<std::pair<Items, std::vector<Item>>> copies;
    int next = 0;
    for (int step = 0; step < 4000; ++step) {
        const int op = static_cast<int>(rng() % 9);
        const std::size_t size = plain.size();
        // An empty vector must not reach the modulo by zero; index 0 still suits an insert at
        // begin().
        const std::size_t at = size ? rng() % size : 0;
        Item item{next++, std::string(rng() % 20, 'a'), static_cast<float>(rng() % 100)};
        switch (op) {
            case 0:
            case 1:
            case 2: chunked.push_back(item); plain.push_back(item); break;
            case 3: if (size) { chunked[at].key += 1000; plain[at].key += 1000; } break;
            case 4: if (size) { chunked.pop_back(); plain.pop_back(); } break;
            case 5: if (size) {
                    // The length may be 0 and is cut to what remains after `at`: with size 10 and
                    // at 7, at most 3 items go.
                    const std::size_t len = std::min<std::size_t>(rng() % 600, size - at);
                    chunked.erase(chunked.begin() + at, chunked.begin() + at + len);
                    plain.erase(plain.begin() + at, plain.begin() + at + len);
                }
                break;
            case 6:
                chunked.insert(chunked.begin() + at, item);
                plain.insert(plain.begin() + at, item);
                break;
            case 7: {
                const int mod = 3 + static_cast<int>(rng() % 40);
                const auto odd = [&](const Item& x) { return x.key % mod == 0; };
                EXPECT_EQ(erase_if(chunked, odd), std::erase_if(plain, odd));
                break;
            }
            case 8: if (rng() % 10 == 0) copies.emplace_back(chunked, plain); break;
        }
        ASSERT_EQ(chunked.size(), plain.size()) << step;
    }
    EXPECT_EQ(chunked.to_vector(), plain);
    EXPECT_TRUE(chunked == plain);
    // Compared after the last edit, so that a later write leaking into a shared chunk shows up.
    for (const auto& [c, p] : copies) EXPECT_EQ(c.to_vector(), p);
}

TEST(ChunkedVector, WorksWithStandardAlgorithms) {
    Items v = {{3, "c", 0}, {1, "a", 0}, {2, "b", 0}};
    std::sort(v.edit().begin(), v.edit().end(), [](const Item& a, const Item& b) { return a.key < b.key; });
    EXPECT_EQ(v[0].text, "a");
    EXPECT_EQ(v[2].text, "c");
    const Items& cv = v;
    EXPECT_EQ(std::find_if(cv.begin(), cv.end(), [](const Item& x) { return x.key == 2; }) - cv.begin(), 1);
    EXPECT_EQ(cv.rbegin()->key, 3);
}

}  // namespace
}  // namespace corv
