#pragma once
// A vector of values kept in chunks behind shared pointers, so that copying
// one costs a pointer per chunk and copies share every chunk until one of
// them writes to it (then only that chunk is copied). Undo snapshots of a
// large document thus hold only what changed, and a chunk whose pointer
// equals another copy's holds equal values.
//
// Chunks hold up to CHUNK_SIZE values and, all but the last, at least
// MIN_FILL: inserting into a full chunk splits it, and erasing merges a
// chunk that became small with a neighbour. An insert or an erase in the
// middle thus copies only the chunks it touches, and the later chunks stay
// shared while their positions move. Positions are found through the
// chunks' start positions and a table from every MIN_FILL-th position to
// its chunk.
//
// It reads like std::vector. Writing access (the non-const operator[],
// back(), the iterators of edit()) copies a shared chunk first; iterating
// with begin()/end() only reads. A reference taken before the
// vector is copied writes into both copies: take writing references after
// the copy (after pushing an undo snapshot, say), never before.

#include <algorithm>
#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace corv {

template <class T>
class ChunkedVector {
    struct Chunk;

public:
    static constexpr std::size_t CHUNK_SIZE = 256;
    static constexpr std::size_t MIN_FILL = CHUNK_SIZE / 4;

    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;

    // Keeps the chunk it points into and where that chunk starts and ends,
    // so that stepping costs no search.
    template <bool Const>
    class Iter {
    public:
        using Owner = std::conditional_t<Const, const ChunkedVector, ChunkedVector>;
        using iterator_category = std::random_access_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const T&, T&>;
        using pointer = std::conditional_t<Const, const T*, T*>;

        Iter() = default;
        Iter(Owner* owner, std::size_t i) : owner_(owner), i_(i) { seek(); }
        // A writing iterator converts to a reading one.
        template <bool C = Const, class = std::enable_if_t<C>>
        Iter(const Iter<false>& other)
            : owner_(other.owner_), i_(other.i_), k_(other.k_), base_(other.base_), end_(other.end_) {}

        reference operator*() const {
            if constexpr (Const) return owner_->chunks_[k_]->items[i_ - base_];
            else return owner_->writable(k_)[i_ - base_];
        }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return (*owner_)[i_ + n]; }

        Iter& operator++() {
            if (++i_ == end_) next_chunk();
            return *this;
        }
        Iter operator++(int) { Iter t = *this; ++*this; return t; }
        Iter& operator--() {
            if (i_-- == base_) seek();
            return *this;
        }
        Iter operator--(int) { Iter t = *this; --*this; return t; }
        Iter& operator+=(difference_type n) {
            i_ += n;
            if (i_ < base_ || i_ >= end_) seek();
            return *this;
        }
        Iter& operator-=(difference_type n) { return *this += -n; }
        friend Iter operator+(Iter a, difference_type n) { return a += n; }
        friend Iter operator+(difference_type n, Iter a) { return a += n; }
        friend Iter operator-(Iter a, difference_type n) { return a -= n; }
        friend difference_type operator-(const Iter& a, const Iter& b) {
            return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
        }
        friend bool operator==(const Iter& a, const Iter& b) { return a.i_ == b.i_; }
        friend auto operator<=>(const Iter& a, const Iter& b) { return a.i_ <=> b.i_; }

        std::size_t index() const { return i_; }

    private:
        friend class ChunkedVector;
        template <bool>
        friend class Iter;

        // Past the end (or before the start) it points at no chunk.
        void seek() {
            if (!owner_ || i_ >= owner_->size_) {
                k_ = owner_ ? owner_->chunks_.size() : 0;
                base_ = end_ = i_;
                return;
            }
            k_ = owner_->chunk_of(i_);
            base_ = owner_->starts_[k_];
            end_ = owner_->starts_[k_ + 1];
        }
        void next_chunk() {
            if (++k_ >= owner_->chunks_.size()) {
                base_ = end_ = i_;
                return;
            }
            base_ = end_;
            end_ = owner_->starts_[k_ + 1];
        }

        Owner* owner_ = nullptr;
        std::size_t i_ = 0;
        std::size_t k_ = 0, base_ = 0, end_ = 0;
    };
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;

    ChunkedVector() = default;
    ChunkedVector(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
    ChunkedVector(const std::vector<T>& values) { assign(values.begin(), values.end()); }
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    ChunkedVector(It first, It last) { assign(first, last); }
    explicit ChunkedVector(std::size_t count) { resize(count); }
    ChunkedVector(const ChunkedVector&) = default;
    ChunkedVector& operator=(const ChunkedVector&) = default;
    ChunkedVector(ChunkedVector&& other) noexcept
        : chunks_(std::move(other.chunks_)), starts_(std::move(other.starts_)), lookup_(std::move(other.lookup_)),
          size_(std::exchange(other.size_, 0)) {
        other.clear();
    }
    ChunkedVector& operator=(ChunkedVector&& other) noexcept {
        if (this != &other) {
            chunks_ = std::move(other.chunks_);
            starts_ = std::move(other.starts_);
            lookup_ = std::move(other.lookup_);
            size_ = std::exchange(other.size_, 0);
            other.clear();
        }
        return *this;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    const T& operator[](std::size_t i) const {
        const std::size_t k = chunk_of(i);
        return chunks_[k]->items[i - starts_[k]];
    }
    T& operator[](std::size_t i) {
        const std::size_t k = chunk_of(i);
        return writable(k)[i - starts_[k]];
    }

    const T& front() const { return (*this)[0]; }
    T& front() { return (*this)[0]; }
    const T& back() const { return chunks_.back()->items.back(); }
    T& back() { return writable(chunks_.size() - 1).back(); }

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    // Iterating reads, even through a non-const vector, so that a loop that
    // only looks copies nothing; edit() iterates for writing.
    const_iterator begin() { return {this, 0}; }
    const_iterator end() { return {this, size_}; }

    struct EditRange {
        ChunkedVector* owner;
        iterator begin() const { return {owner, 0}; }
        iterator end() const { return {owner, owner->size_}; }
    };
    EditRange edit() { return {this}; }
    std::reverse_iterator<const_iterator> rbegin() const { return std::reverse_iterator(end()); }
    std::reverse_iterator<const_iterator> rend() const { return std::reverse_iterator(begin()); }

    void reserve(std::size_t count) {
        chunks_.reserve((count + CHUNK_SIZE - 1) / CHUNK_SIZE);
        starts_.reserve((count + CHUNK_SIZE - 1) / CHUNK_SIZE + 1);
        lookup_.reserve((count + MIN_FILL - 1) / MIN_FILL);
    }

    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (chunks_.empty() || chunks_.back()->items.size() == CHUNK_SIZE) {
            chunks_.push_back(new_chunk());
            if (starts_.empty()) starts_.push_back(0);
            starts_.push_back(size_);
        }
        std::vector<T>& last = writable(chunks_.size() - 1);
        last.emplace_back(std::forward<Args>(args)...);
        if (size_ % MIN_FILL == 0) lookup_.push_back(static_cast<std::uint32_t>(chunks_.size() - 1));
        ++size_;
        ++starts_.back();
        return last.back();
    }

    void pop_back() {
        writable(chunks_.size() - 1).pop_back();
        --size_;
        --starts_.back();
        if (size_ % MIN_FILL == 0) lookup_.pop_back();
        if (chunks_.back()->items.empty()) {
            chunks_.pop_back();
            starts_.pop_back();
            if (chunks_.empty()) starts_.clear();
        }
    }

    void clear() {
        chunks_.clear();
        starts_.clear();
        lookup_.clear();
        size_ = 0;
    }

    void resize(std::size_t count) {
        while (size_ > count) pop_back();
        while (size_ < count) emplace_back();
    }

    // Removes [first, last); the elements after it move up. Copies the
    // chunks at both ends of the range (and a small neighbour it merges),
    // drops those in between.
    iterator erase(const_iterator first, const_iterator last) {
        const std::size_t a = first.i_, b = last.i_;
        if (a == b) return {this, a};
        const std::size_t k0 = chunk_of(a), k1 = chunk_of(b - 1);
        Builder out;
        if (k0 > 0) out.add(chunks_[k0 - 1]);
        std::shared_ptr<Chunk> head = fresh_part(k0, 0, a - starts_[k0]);
        const std::vector<T>& tail = chunks_[k1]->items;
        const auto rest = tail.begin() + static_cast<difference_type>(b - starts_[k1]);
        if (head->items.size() + static_cast<std::size_t>(tail.end() - rest) <= CHUNK_SIZE) {
            head->items.insert(head->items.end(), rest, tail.end());
            out.add(std::move(head));
        } else {
            out.add(std::move(head));
            out.add(fresh_part(k1, b - starts_[k1], tail.size()));
        }
        splice(k0 > 0 ? k0 - 1 : 0, k1 + 1, out);
        return {this, a};
    }
    iterator erase(const_iterator pos) { return erase(pos, pos + 1); }

    // Inserts before `pos`, copying only the chunk it lands in (split in
    // two when full). Only the position of `pos` counts, so an iterator of
    // an equal copy serves.
    iterator insert(const_iterator pos, T value) {
        const std::size_t at = pos.i_;
        if (at >= size_) {
            emplace_back(std::move(value));
            return {this, size_ - 1};
        }
        std::size_t k = chunk_of(at);
        const std::size_t from = starts_[k];
        if (chunk_size(k) == CHUNK_SIZE) {
            split(k);
            if (at >= starts_[k + 1]) ++k;
        }
        std::vector<T>& items = writable(k);
        items.insert(items.begin() + static_cast<difference_type>(at - starts_[k]), std::move(value));
        ++size_;
        for (std::size_t j = k + 1; j < starts_.size(); ++j) ++starts_[j];
        relook(from);
        return {this, at};
    }

    // Removes every element the predicate holds for, asking once per
    // element in order; copies only the chunks that lose elements (and the
    // small ones merged with them).
    template <class Pred>
    std::size_t erase_where(Pred pred) {
        std::size_t k = 0;
        std::size_t j = 0;
        for (; k < chunks_.size(); ++k) {
            const std::vector<T>& items = chunks_[k]->items;
            for (j = 0; j < items.size() && !pred(std::as_const(items[j])); ++j) {}
            if (j < items.size()) break;
        }
        if (k == chunks_.size()) return 0;
        const std::size_t before = size_;
        Builder out;
        if (k > 0) out.add(chunks_[k - 1]);
        for (std::size_t c = k; c < chunks_.size(); ++c) {
            const std::vector<T>& items = chunks_[c]->items;
            if (c > k) {
                for (j = 0; j < items.size() && !pred(std::as_const(items[j])); ++j) {}
                if (j == items.size()) {
                    out.add(chunks_[c]);
                    continue;
                }
            }
            // items[j] goes; the predicate has been asked up to it.
            std::shared_ptr<Chunk> kept = new_chunk();
            kept->items.insert(kept->items.end(), items.begin(), items.begin() + static_cast<difference_type>(j));
            for (++j; j < items.size(); ++j)
                if (!pred(std::as_const(items[j]))) kept->items.push_back(items[j]);
            out.add(std::move(kept));
        }
        splice(k > 0 ? k - 1 : 0, chunks_.size(), out);
        return before - size_;
    }

    // Chunk identity: a chunk holding the same pointer in two copies holds
    // equal values, because writing through either copies it first.
    std::size_t chunk_count() const { return chunks_.size(); }
    const void* chunk_id(std::size_t k) const { return chunks_[k].get(); }
    // Where chunk k starts and how many values it holds.
    std::size_t chunk_start(std::size_t k) const { return starts_[k]; }
    std::size_t chunk_size(std::size_t k) const { return starts_[k + 1] - starts_[k]; }
    std::size_t chunk_capacity(std::size_t k) const { return chunks_[k]->items.capacity(); }
    // The chunk holding position i < size().
    std::size_t chunk_of(std::size_t i) const {
        std::size_t k = lookup_[i / MIN_FILL];
        if (i >= starts_[k + 1]) ++k;  // chunks other than the last hold MIN_FILL or more
        return k;
    }

    // Element by element, as std::vector compares. A chunk shared at the same
    // position equals itself unless it holds a value that does not (a NaN),
    // which is looked up once per chunk and remembered until the chunk is
    // next written.
    friend bool operator==(const ChunkedVector& a, const ChunkedVector& b) {
        if (a.size_ != b.size_) return false;
        std::size_t ka = 0, kb = 0;
        for (std::size_t i = 0; i < a.size_;) {
            const Chunk& x = *a.chunks_[ka];
            const Chunk& y = *b.chunks_[kb];
            const std::size_t xa = a.starts_[ka], ya = b.starts_[kb];
            const std::size_t end = std::min(a.starts_[ka + 1], b.starts_[kb + 1]);
            if (&x == &y && xa == ya) {
                if (!x.equals_itself()) return false;
            } else if (!std::equal(x.items.begin() + static_cast<difference_type>(i - xa),
                                   x.items.begin() + static_cast<difference_type>(end - xa),
                                   y.items.begin() + static_cast<difference_type>(i - ya))) {
                return false;
            }
            i = end;
            if (end == a.starts_[ka + 1]) ++ka;
            if (end == b.starts_[kb + 1]) ++kb;
        }
        return true;
    }
    friend bool operator==(const ChunkedVector& a, const std::vector<T>& b) {
        return a.size_ == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

    std::vector<T> to_vector() const { return std::vector<T>(begin(), end()); }

private:
    struct Chunk {
        std::vector<T> items;
        // Whether every item equals itself: -1 unknown, else 0 or 1.
        // Atomic because copies on other threads may ask at the same time.
        mutable std::atomic<signed char> self_equal = -1;

        bool equals_itself() const {
            signed char known = self_equal.load(std::memory_order_relaxed);
            if (known < 0) {
                known = items == items ? 1 : 0;
                self_equal.store(known, std::memory_order_relaxed);
            }
            return known == 1;
        }
    };

    static std::shared_ptr<Chunk> new_chunk() {
        auto chunk = std::make_shared<Chunk>();
        chunk->items.reserve(CHUNK_SIZE);
        return chunk;
    }

    // Gathers the chunks that replace a stretch of the list, merging a chunk
    // with fewer than MIN_FILL values into the one before it (or splitting
    // the two evenly when they hold more than a chunk), and new chunks into
    // a new one before them while they fit. Chunks it does not merge stay as
    // they are, shared.
    struct Builder {
        std::vector<std::shared_ptr<Chunk>> out;

        void add(std::shared_ptr<Chunk> c) {
            if (c->items.empty()) return;
            // New chunks fill up one another, as appending would.
            if (!out.empty() && out.back().use_count() == 1 && c.use_count() == 1 &&
                out.back()->items.size() + c->items.size() <= CHUNK_SIZE) {
                std::vector<T>& items = out.back()->items;
                items.insert(items.end(), std::make_move_iterator(c->items.begin()), std::make_move_iterator(c->items.end()));
                return;
            }
            if (out.empty() || (out.back()->items.size() >= MIN_FILL && c->items.size() >= MIN_FILL)) {
                out.push_back(std::move(c));
                return;
            }
            std::vector<T> all;
            all.reserve(out.back()->items.size() + c->items.size());
            take(out.back(), all);
            take(c, all);
            out.pop_back();
            const std::size_t first = all.size() <= CHUNK_SIZE ? all.size() : all.size() / 2;
            for (std::size_t from = 0; from < all.size();) {
                const std::size_t to = from == 0 ? first : all.size();
                std::shared_ptr<Chunk> part = new_chunk();
                part->items.insert(part->items.end(), std::make_move_iterator(all.begin() + static_cast<difference_type>(from)),
                                   std::make_move_iterator(all.begin() + static_cast<difference_type>(to)));
                out.push_back(std::move(part));
                from = to;
            }
        }
        bool small_at_end() const { return !out.empty() && out.back()->items.size() < MIN_FILL; }

        // Moves the values out when no copy shares the chunk.
        static void take(std::shared_ptr<Chunk>& c, std::vector<T>& all) {
            if (c.use_count() == 1)
                all.insert(all.end(), std::make_move_iterator(c->items.begin()), std::make_move_iterator(c->items.end()));
            else
                all.insert(all.end(), c->items.begin(), c->items.end());
        }
    };

    // A new chunk with values [from, to) of chunk k.
    std::shared_ptr<Chunk> fresh_part(std::size_t k, std::size_t from, std::size_t to) const {
        std::shared_ptr<Chunk> c = new_chunk();
        const std::vector<T>& items = chunks_[k]->items;
        c->items.insert(c->items.end(), items.begin() + static_cast<difference_type>(from),
                        items.begin() + static_cast<difference_type>(to));
        return c;
    }

    // Replaces chunks [k0, k1) with what `out` gathered, taking in the
    // following chunk while the last one gathered is too small, and brings
    // the positions up to date from k0 on.
    void splice(std::size_t k0, std::size_t k1, Builder& out) {
        while (out.small_at_end() && k1 < chunks_.size()) out.add(chunks_[k1++]);
        const std::size_t start = starts_[k0];
        std::size_t removed = starts_[k1] - start;
        std::size_t added = 0;
        for (const auto& c : out.out) added += c->items.size();
        const auto first = chunks_.begin() + static_cast<difference_type>(k0);
        chunks_.erase(first, chunks_.begin() + static_cast<difference_type>(k1));
        chunks_.insert(chunks_.begin() + static_cast<difference_type>(k0), std::make_move_iterator(out.out.begin()),
                       std::make_move_iterator(out.out.end()));
        const std::size_t m = out.out.size();
        // starts_ keeps one entry per chunk and the end.
        starts_.erase(starts_.begin() + static_cast<difference_type>(k0 + 1),
                      starts_.begin() + static_cast<difference_type>(k1 + 1));
        starts_.insert(starts_.begin() + static_cast<difference_type>(k0 + 1), m, 0);
        for (std::size_t j = 0; j < m; ++j) starts_[k0 + j + 1] = starts_[k0 + j] + chunks_[k0 + j]->items.size();
        for (std::size_t j = k0 + m + 1; j < starts_.size(); ++j) starts_[j] = starts_[j] - removed + added;
        size_ = size_ - removed + added;
        if (chunks_.empty()) {
            clear();
            return;
        }
        relook(start);
    }

    // Brings the position table up to date from position `from` on; the
    // chunks before `from` kept their places.
    void relook(std::size_t from) {
        const std::size_t blocks = (size_ + MIN_FILL - 1) / MIN_FILL;
        std::size_t b = from / MIN_FILL;
        lookup_.resize(blocks);
        std::size_t k = b > 0 && b <= blocks ? lookup_[b - 1] : 0;
        for (; b < blocks; ++b) {
            const std::size_t p = b * MIN_FILL;
            while (starts_[k + 1] <= p) ++k;
            lookup_[b] = static_cast<std::uint32_t>(k);
        }
    }

    // Splits full chunk k into two halves.
    void split(std::size_t k) {
        const std::size_t n = chunks_[k]->items.size(), half = n / 2;
        std::shared_ptr<Chunk> tail = fresh_part(k, half, n);
        std::vector<T>& head = writable(k);
        head.erase(head.begin() + static_cast<difference_type>(half), head.end());
        chunks_.insert(chunks_.begin() + static_cast<difference_type>(k + 1), std::move(tail));
        starts_.insert(starts_.begin() + static_cast<difference_type>(k + 1), starts_[k] + half);
    }

    // The items of chunk k, copied first when another copy shares them.
    std::vector<T>& writable(std::size_t k) {
        std::shared_ptr<Chunk>& chunk = chunks_[k];
        if (chunk.use_count() > 1) {
            auto copy = new_chunk();
            copy->items.insert(copy->items.end(), chunk->items.begin(), chunk->items.end());
            chunk = std::move(copy);
        }
        chunk->self_equal.store(-1, std::memory_order_relaxed);  // the caller may write
        return chunk->items;
    }

    template <class It>
    void assign(It first, It last) {
        clear();
        for (; first != last; ++first) emplace_back(*first);
    }

    std::vector<std::shared_ptr<Chunk>> chunks_;
    // Where each chunk starts, and the size at the end; empty without chunks.
    std::vector<std::size_t> starts_;
    // The chunk holding each MIN_FILL-th position.
    std::vector<std::uint32_t> lookup_;
    std::size_t size_ = 0;
};

template <class T, class Pred>
std::size_t erase_if(ChunkedVector<T>& v, Pred pred) {
    return v.erase_where(pred);
}

}  // namespace corv
