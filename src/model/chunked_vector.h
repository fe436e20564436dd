#pragma once
// A vector of values kept in fixed-size chunks behind shared pointers, so
// that copying one costs a pointer per chunk and copies share every chunk
// until one of them writes to it (then only that chunk is copied). Undo
// snapshots of a large document thus hold only what changed, and a chunk
// whose pointer equals another copy's holds equal values.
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
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace corv {

template <class T>
class ChunkedVector {
public:
    static constexpr std::size_t CHUNK_BITS = 8;
    static constexpr std::size_t CHUNK_SIZE = std::size_t{1} << CHUNK_BITS;

    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;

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
        Iter(Owner* owner, std::size_t i) : owner_(owner), i_(i) {}
        // A writing iterator converts to a reading one.
        template <bool C = Const, class = std::enable_if_t<C>>
        Iter(const Iter<false>& other) : owner_(other.owner_), i_(other.i_) {}

        reference operator*() const { return (*owner_)[i_]; }
        pointer operator->() const { return &(*owner_)[i_]; }
        reference operator[](difference_type n) const { return (*owner_)[i_ + n]; }

        Iter& operator++() { ++i_; return *this; }
        Iter operator++(int) { Iter t = *this; ++i_; return t; }
        Iter& operator--() { --i_; return *this; }
        Iter operator--(int) { Iter t = *this; --i_; return t; }
        Iter& operator+=(difference_type n) { i_ += n; return *this; }
        Iter& operator-=(difference_type n) { i_ -= n; return *this; }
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
        Owner* owner_ = nullptr;
        std::size_t i_ = 0;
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
        : chunks_(std::move(other.chunks_)), size_(std::exchange(other.size_, 0)) {
        other.chunks_.clear();
    }
    ChunkedVector& operator=(ChunkedVector&& other) noexcept {
        if (this != &other) {
            chunks_ = std::move(other.chunks_);
            size_ = std::exchange(other.size_, 0);
            other.chunks_.clear();
        }
        return *this;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    const T& operator[](std::size_t i) const { return chunks_[i >> CHUNK_BITS]->items[i & MASK]; }
    T& operator[](std::size_t i) { return writable(i >> CHUNK_BITS)[i & MASK]; }

    const T& front() const { return (*this)[0]; }
    T& front() { return (*this)[0]; }
    const T& back() const { return (*this)[size_ - 1]; }
    T& back() { return (*this)[size_ - 1]; }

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

    void reserve(std::size_t count) { chunks_.reserve((count + CHUNK_SIZE - 1) / CHUNK_SIZE); }

    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        if ((size_ & MASK) == 0) {
            auto chunk = std::make_shared<Chunk>();
            chunk->items.reserve(CHUNK_SIZE);
            chunks_.push_back(std::move(chunk));
        }
        std::vector<T>& last = writable(chunks_.size() - 1);
        last.emplace_back(std::forward<Args>(args)...);
        ++size_;
        return last.back();
    }

    void pop_back() {
        writable(chunks_.size() - 1).pop_back();
        if ((--size_ & MASK) == 0) chunks_.pop_back();
    }

    void clear() {
        chunks_.clear();
        size_ = 0;
    }

    void resize(std::size_t count) {
        while (size_ > count) pop_back();
        while (size_ < count) emplace_back();
    }

    // Removes [first, last); the elements after it move up.
    iterator erase(const_iterator first, const_iterator last) {
        const std::size_t a = first.i_, b = last.i_;
        if (a == b) return {this, a};
        rebuild_from(a, [&](std::size_t i, const T&) { return i < a || i >= b; });
        return {this, a};
    }
    iterator erase(const_iterator pos) { return erase(pos, pos + 1); }

    iterator insert(const_iterator pos, T value) {
        const std::size_t at = pos.i_;
        emplace_back(std::move(value));
        for (std::size_t i = size_ - 1; i > at; --i) std::swap((*this)[i], (*this)[i - 1]);
        return {this, at};
    }

    // Removes every element the predicate holds for; copies only the chunks
    // from the first removed element on.
    template <class Pred>
    std::size_t erase_where(Pred pred) {
        const ChunkedVector& self = *this;
        std::size_t first = 0;
        while (first < size_ && !pred(self[first])) ++first;
        if (first == size_) return 0;
        const std::size_t before = size_;
        rebuild_from(first, [&](std::size_t i, const T& value) { return i < first || !pred(value); });
        return before - size_;
    }

    // Chunk identity: a chunk holding the same pointer in two copies holds
    // equal values, because writing through either copies it first.
    std::size_t chunk_count() const { return chunks_.size(); }
    const void* chunk_id(std::size_t k) const { return chunks_[k].get(); }

    // Element by element, as std::vector compares. A shared chunk equals
    // itself unless it holds a value that does not (a NaN), which is looked
    // up once per chunk and remembered until the chunk is next written.
    friend bool operator==(const ChunkedVector& a, const ChunkedVector& b) {
        if (a.size_ != b.size_) return false;
        for (std::size_t k = 0; k < a.chunks_.size(); ++k) {
            const Chunk& x = *a.chunks_[k];
            if (&x == b.chunks_[k].get() ? !x.equals_itself() : !(x.items == b.chunks_[k]->items)) return false;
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
    static constexpr std::size_t MASK = CHUNK_SIZE - 1;

    // The items of chunk k, copied first when another copy shares them.
    std::vector<T>& writable(std::size_t k) {
        std::shared_ptr<Chunk>& chunk = chunks_[k];
        if (chunk.use_count() > 1) {
            auto copy = std::make_shared<Chunk>();
            copy->items.reserve(CHUNK_SIZE);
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

    // Keeps the elements before `from` untouched and re-appends those from
    // `from` on that `keep` accepts.
    template <class Keep>
    void rebuild_from(std::size_t from, Keep keep) {
        ChunkedVector old = *this;  // shares every chunk
        const std::size_t first_chunk = from >> CHUNK_BITS;
        chunks_.resize(first_chunk);
        size_ = first_chunk << CHUNK_BITS;
        const ChunkedVector& src = old;
        for (std::size_t i = size_; i < old.size_; ++i)
            if (keep(i, src[i])) emplace_back(src[i]);
    }

    std::vector<std::shared_ptr<Chunk>> chunks_;
    std::size_t size_ = 0;
};

template <class T, class Pred>
std::size_t erase_if(ChunkedVector<T>& v, Pred pred) {
    return v.erase_where(pred);
}

}  // namespace corv
