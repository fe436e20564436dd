#pragma once
// Reading a record that may be given as an object keyed by its field names
// or as an array of its field values in declared order.

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/json_reader.h"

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

}  // namespace corv::json
