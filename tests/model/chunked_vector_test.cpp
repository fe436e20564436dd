#include "model/chunked_vector.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// How many chunks of `b` are not chunks of `a`.
std::size_t unshared(const Items& a, const Items& b) {
    const std::vector<const void*> ia = chunk_ids(a);
    std::size_t n = 0;
    for (const void* id : chunk_ids(b)) n += std::find(ia.begin(), ia.end(), id) == ia.end();
    return n;
}

// Chunks tile the positions, none empty or over full, all but the last at
// least MIN_FILL, and every position is found in its chunk.
::testing::AssertionResult well_formed(const Items& v) {
    std::size_t at = 0;
    for (std::size_t k = 0; k < v.chunk_count(); ++k) {
        const std::size_t n = v.chunk_size(k);
        if (v.chunk_start(k) != at) return ::testing::AssertionFailure() << "chunk " << k << " starts at " << v.chunk_start(k);
        if (n == 0 || n > N || (n < Items::MIN_FILL && k + 1 < v.chunk_count()))
            return ::testing::AssertionFailure() << "chunk " << k << " holds " << n;
        for (std::size_t i = at; i < at + n; ++i)
            if (v.chunk_of(i) != k) return ::testing::AssertionFailure() << "position " << i << " not in chunk " << k;
        at += n;
    }
    if (at != v.size()) return ::testing::AssertionFailure() << "chunks hold " << at << " of " << v.size();
    return ::testing::AssertionSuccess();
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

// Inserting into and erasing from the middle copies the chunks touched (a
// full chunk splits, a small one merges with a neighbour); the later chunks
// stay shared at their new positions.
TEST(ChunkedVector, MiddleEditsCopyOnlyTheChunksTheyTouch) {
    const Items start = numbered(40 * N);
    Items v = start;
    v.insert(v.begin() + 10 * N + 3, {-1, "new", 0.0f});  // into a full chunk: splits it
    EXPECT_TRUE(well_formed(v));
    EXPECT_EQ(v.chunk_count(), start.chunk_count() + 1);
    EXPECT_EQ(unshared(start, v), 2u);
    EXPECT_EQ(v[10 * N + 3].key, -1);
    EXPECT_EQ(v[10 * N + 4].key, static_cast<int>(10 * N + 3));
    EXPECT_EQ(v.chunk_id(39 + 1), start.chunk_id(39));

    const Items after_insert = v;
    v.insert(v.begin() + 10 * N + 5, {-2, "again", 0.0f});  // into a half chunk: no split
    EXPECT_EQ(v.chunk_count(), after_insert.chunk_count());
    EXPECT_EQ(unshared(after_insert, v), 1u);

    const Items before_erase = v;
    v.erase(v.begin() + 20 * N + 9);
    EXPECT_TRUE(well_formed(v));
    EXPECT_EQ(unshared(before_erase, v), 1u);
    EXPECT_EQ(v.size(), before_erase.size() - 1);

    // Erasing most of a chunk merges what is left with a neighbour.
    const Items before_cut = v;
    const std::size_t c = v.chunk_of(30 * N);
    const std::size_t from = v.chunk_start(c) + 1, to = v.chunk_start(c) + v.chunk_size(c);
    v.erase(v.begin() + from, v.begin() + to);
    EXPECT_TRUE(well_formed(v));
    EXPECT_LE(v.chunk_count(), before_cut.chunk_count());
    EXPECT_LE(unshared(before_cut, v), 2u);

    // Erasing many chunks drops those in between without copying them.
    const Items before_span = v;
    v.erase(v.begin() + 2 * N + 1, v.begin() + 8 * N);
    EXPECT_TRUE(well_formed(v));
    EXPECT_LE(unshared(before_span, v), 2u);

    // One element taken out by a predicate copies its chunk only.
    const Items before_where = v;
    EXPECT_EQ(v.erase_where([](const Item& x) { return x.key == static_cast<int>(25 * N); }), 1u);
    EXPECT_TRUE(well_formed(v));
    EXPECT_EQ(unshared(before_where, v), 1u);

    // The copies kept their contents.
    EXPECT_EQ(start.to_vector(), numbered(40 * N).to_vector());
    EXPECT_EQ(before_where.size(), v.size() + 1);
}

// Vectors with equal values compare equal however they are chunked, and a
// shared chunk at another position is compared by value.
TEST(ChunkedVector, EqualityIgnoresHowValuesAreChunked) {
    Items appended = numbered(5 * N);
    Items inserted;
    for (std::size_t i = 5 * N; i-- > 0;) inserted.insert(inserted.begin(), {static_cast<int>(i), std::to_string(i), 0.5f});
    EXPECT_TRUE(well_formed(inserted));
    EXPECT_NE(inserted.chunk_count(), appended.chunk_count());
    EXPECT_TRUE(appended == inserted);
    EXPECT_TRUE(inserted == appended);
    inserted[3 * N].text = "x";
    EXPECT_FALSE(appended == inserted);

    // The same chunks one position apart.
    Items a = numbered(3 * N);
    Items b = a;
    b.insert(b.begin(), {0, "0", 0.5f});
    b.erase(b.begin() + 1);
    EXPECT_TRUE(a == b);
    a[2 * N + 1].value = std::nanf("");
    Items c = a;
    c.insert(c.begin(), {0, "0", 0.5f});
    c.erase(c.begin() + 1);
    EXPECT_FALSE(a == c);
}

TEST(ChunkedVector, EraseWhereAsksOncePerElementInOrder) {
    Items v = numbered(3 * N + 17);
    int asked = 0;
    bool in_order = true;
    const std::size_t gone = v.erase_where([&](const Item& x) {
        in_order = in_order && x.key == asked++;
        return x.key % 3 == 1 || (x.key >= static_cast<int>(N) && x.key < static_cast<int>(2 * N));
    });
    EXPECT_TRUE(in_order);
    EXPECT_EQ(asked, static_cast<int>(3 * N + 17));
    EXPECT_EQ(v.size(), 3 * N + 17 - gone);
    EXPECT_TRUE(well_formed(v));
    for (const Item& x : v) EXPECT_FALSE(x.key % 3 == 1 || (x.key >= static_cast<int>(N) && x.key < static_cast<int>(2 * N)));
}

// Random edits on the chunked vector and on a std::vector, with copies taken
// along the way, give the same contents, and the copies keep theirs.
TEST(ChunkedVector, RandomEditsMatchAPlainVector) {
    std::mt19937 rng(7);
    Items chunked;
    std::vector<Item> plain;
    std::vector<std::pair<Items, std::vector<Item>>> copies;
    int next = 0;
    for (int step = 0; step < 6000; ++step) {
        const int op = static_cast<int>(rng() % 11);
        const std::size_t size = plain.size();
        const std::size_t at = size ? rng() % size : 0;
        Item item{next++, std::string(rng() % 20, 'a'), static_cast<float>(rng() % 100)};
        switch (op) {
            case 0:
            case 1:
            case 2: chunked.push_back(item); plain.push_back(item); break;
            case 3: if (size) { chunked[at].key += 1000; plain[at].key += 1000; } break;
            case 4: if (size) { chunked.pop_back(); plain.pop_back(); } break;
            case 5: if (size) {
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
            case 9:  // a run of inserts at one place: splits
                for (int k = 0; k < 300; ++k) {
                    chunked.insert(chunked.begin() + at, item);
                    plain.insert(plain.begin() + at, item);
                }
                break;
            case 10: if (size) {  // a few elements from the middle: merges
                    const std::size_t len = std::min<std::size_t>(rng() % 8 + 1, size - at);
                    chunked.erase(chunked.begin() + at, chunked.begin() + at + len);
                    plain.erase(plain.begin() + at, plain.begin() + at + len);
                }
                break;
        }
        ASSERT_EQ(chunked.size(), plain.size()) << step;
        ASSERT_TRUE(well_formed(chunked)) << step;
        if (!copies.empty()) {
            const auto& [c, p] = copies[step % copies.size()];
            ASSERT_EQ(chunked == c, plain == p) << step;
        }
    }
    EXPECT_EQ(chunked.to_vector(), plain);
    EXPECT_TRUE(chunked == plain);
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

    // Across chunks of different sizes, also through a shared copy.
    Items big = numbered(4 * N);
    for (int k = 0; k < 100; ++k) big.insert(big.begin() + N + 1, {-k, "", 0.0f});
    big.erase(big.begin() + 3 * N, big.begin() + 3 * N + N / 2);
    const Items kept = big;
    std::sort(big.edit().begin(), big.edit().end(), [](const Item& a, const Item& b) { return a.key > b.key; });
    EXPECT_TRUE(std::is_sorted(big.rbegin(), big.rend(), [](const Item& a, const Item& b) { return a.key < b.key; }));
    EXPECT_FALSE(std::is_sorted(kept.rbegin(), kept.rend(), [](const Item& a, const Item& b) { return a.key < b.key; }));
    std::vector<Item> plain = kept.to_vector();
    std::reverse(plain.begin(), plain.end());
    EXPECT_TRUE(std::equal(kept.rbegin(), kept.rend(), plain.begin()));
    const auto mid = kept.begin() + static_cast<std::ptrdiff_t>(kept.size() / 2);
    EXPECT_EQ(mid->key, plain[plain.size() - 1 - kept.size() / 2].key);
    EXPECT_EQ((mid - 7)->key, kept[kept.size() / 2 - 7].key);
}

}  // namespace
}  // namespace corv
