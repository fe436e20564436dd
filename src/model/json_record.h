#pragma once
// Reading a record that may be given as an object keyed by its field names
// or as an array of its field values in declared order.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/json_reader.h"
#include "model/run_pieces.h"

namespace corv::json {

struct RecordInfo {
    std::string_view name;                   // "Node": texts say "struct Node"
    std::span<const std::string_view> keys;  // in declared order
    std::uint32_t required = 0;              // bit i: key i has no default
};

[[noreturn]] void fail_too_short(const Reader& r, const RecordInfo& info, std::size_t count);
// With the cursor on the first element beyond `count`: counts the rest.
[[noreturn]] void fail_too_long(Reader& r, std::size_t count);
[[noreturn]] void fail_tuple_too_short(const Reader& r, std::string_view expecting, std::size_t count,
                                       std::size_t wanted);
[[noreturn]] void fail_duplicate(const Reader& r, std::string_view key);
[[noreturn]] void fail_missing(const Reader& r, const RecordInfo& info, std::uint32_t missing);
[[noreturn]] void fail_not_record(Reader& r, const RecordInfo& info);

// Calls read_field(i) with the cursor on the value of field i, for every
// field present. Fields that are absent keep what the caller put there;
// unknown keys are skipped with their values.
template <class ReadField>
void read_record(Reader& r, const RecordInfo& info, ReadField&& read_field) {
    const char c = r.peek();
    if (c == '{' && !r.at_end()) {
        std::uint32_t seen = 0;
        std::size_t expected_next = 0;  // files written by us list keys in order
        const auto likely = [&] {
            return expected_next < info.keys.size() ? info.keys[expected_next] : std::string_view{};
        };
        std::string_view key;
        for (bool more = r.enter_object(key, likely()); more; more = r.next_key(key, likely())) {
            std::size_t i = expected_next;
            // A key taken as the likely one is that very view.
            if (i >= info.keys.size() || (info.keys[i].data() != key.data() && info.keys[i] != key)) {
                i = 0;
                while (i < info.keys.size() && info.keys[i] != key) ++i;
            }
            if (i == info.keys.size()) {
                r.skip_value();
                continue;
            }
            const std::uint32_t bit = 1u << i;
            if (seen & bit) fail_duplicate(r, key);
            seen |= bit;
            expected_next = i + 1;
            read_field(i);
        }
        if (const std::uint32_t missing = info.required & ~seen) fail_missing(r, info, missing);
    } else if (c == '[' && !r.at_end()) {
        std::size_t count = 0;
        for (bool more = r.enter_array(); more; more = r.next_element()) {
            if (count == info.keys.size()) fail_too_long(r, count);
            read_field(count++);
        }
        // Trailing fields with defaults may be left off, required ones not.
        if (count < static_cast<std::size_t>(std::bit_width(info.required)))
            fail_too_short(r, info, count);
    } else {
        fail_not_record(r, info);
    }
}

// A JSON array of exactly `count` elements, read one by one.
template <class ReadElement>
void read_tuple(Reader& r, std::string_view expecting, std::size_t count, ReadElement&& read_element) {
    if (r.peek() != '[' || r.at_end()) r.fail_type(expecting);
    std::size_t n = 0;
    for (bool more = r.enter_array(); more; more = r.next_element()) {
        if (n == count) fail_too_long(r, n);
        read_element(n++);
    }
    if (n < count) fail_tuple_too_short(r, expecting, n, count);
}

// A JSON array of any length.
template <class ReadElement>
void read_list(Reader& r, ReadElement&& read_element) {
    if (r.peek() != '[' || r.at_end()) r.fail_type("a sequence");
    for (bool more = r.enter_array(); more; more = r.next_element()) read_element();
}

// How a long array is read on several threads: in pieces of at least
// `piece_bytes`, on at most `threads` threads (1: in one pass, as
// read_list does).
struct ListPlan {
    unsigned threads = 1;
    std::size_t piece_bytes = std::size_t{1} << 20;
};

// Offsets after `from` (ascending, at most `pieces` - 1 of them) where an
// element of an array of objects seems to start: a "{" after a comma. Only
// guesses, as a comma and a brace may stand in a string.
std::vector<std::size_t> element_start_guesses(std::string_view text, std::size_t from, std::size_t pieces);

namespace detail {

template <class T>
struct ListPiece {
    std::size_t start = 0;               // where its first element was guessed to start
    std::size_t stop = 0;                // the piece ends at the first element from here on
    std::vector<T> items;
    std::size_t end = 0;                 // where the element after it starts, unless closed
    bool closed = false;                 // the array ended in this piece
    std::optional<Reader> after;         // with `closed`: the reader after the "]"
    std::optional<ParseError> error;
    std::exception_ptr other_error;
};

// Reads elements from p.start on, as read_list would from there, until an
// element starts at or after p.stop or the array ends.
template <class T, class ReadElement>
void read_piece(std::string_view text, ListPiece<T>& p, ReadElement& read_element) {
    Reader r(text, p.start);
    for (;;) {
        read_element(r, p.items.emplace_back());
        // Room for the rest at the size of the first: growing is costly.
        if (p.items.size() == 1 && p.stop <= text.size())
            p.items.reserve((p.stop - p.start) / std::max<std::size_t>(r.offset() - p.start, 64) * 9 / 8 + 4);
        if (!r.next_element()) {
            p.closed = true;
            p.after.emplace(r);
            return;
        }
        if (r.offset() >= p.stop) {
            p.end = r.offset();
            return;
        }
    }
}

}  // namespace detail

// A JSON array of any length into `out` (which is appended to), with the
// same result and the same first fault as read_list: pieces are read on
// several threads from guessed element starts, and a piece is taken only
// when the element before it ends exactly where it starts (else that
// stretch is read again in order). read_element(reader, element) reads one
// element with the reader it is given; it may run on any thread.
template <class T, class Out, class ReadElement>
void read_list_parallel(Reader& r, std::string_view text, Out& out, const ListPlan& plan,
                        ReadElement read_element) {
    if (plan.threads <= 1) {
        read_list(r, [&] { read_element(r, out.emplace_back()); });
        return;
    }
    if (r.peek() != '[' || r.at_end()) r.fail_type("a sequence");
    if (!r.enter_array()) return;
    const std::size_t first = r.offset();
    const std::size_t piece_bytes = plan.piece_bytes > 0 ? plan.piece_bytes : 1;
    const std::size_t wanted = std::min<std::size_t>((text.size() - first) / piece_bytes + 1,
                                                     std::size_t{plan.threads} * 16);
    const std::vector<std::size_t> starts = element_start_guesses(text, first, wanted);
    std::vector<detail::ListPiece<T>> pieces(starts.size() + 1);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        pieces[k].start = k == 0 ? first : starts[k - 1];
        pieces[k].stop = k < starts.size() ? starts[k] : text.size() + 1;
    }
    const auto read = [&](std::size_t k) {
        detail::ListPiece<T>& p = pieces[k];
        try {
            detail::read_piece(text, p, read_element);
        } catch (const ParseError& e) {
            p.error = e;
        } catch (...) {
            p.other_error = std::current_exception();
        }
    };
    // The pieces are taken in while later ones are still being read.
    PieceRunner<decltype(read)> runner(pieces.size() > 1 ? pieces.size() : 0, plan.threads, read);
    // In file order: a piece read from where the one before it ended is what
    // reading in order gives there, fault included.
    std::size_t at = first;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (pieces.size() > 1) runner.wait(k);
        detail::ListPiece<T>* p = &pieces[k];
        detail::ListPiece<T> again;
        // A single piece was left unread: it is read in order right here.
        if (pieces.size() == 1 || p->start != at) {
            if (at >= p->stop) continue;  // the piece before reached past this one
            again.start = at;
            again.stop = p->stop;
            detail::read_piece(text, again, read_element);
            p = &again;
        }
        if (p->error) throw *p->error;
        if (p->other_error) std::rethrow_exception(p->other_error);
        for (T& item : p->items) out.emplace_back(std::move(item));
        p->items = {};
        if (p->closed) {
            r.continue_from(*p->after);
            return;
        }
        at = p->end;
    }
}

}  // namespace corv::json
