/*
 * Builds the messages for records and arrays whose shape is wrong, and guesses where a long array
 * can be split. Most of the fail helpers take their position from what the reader last recorded, a
 * key or a closing bracket, so they must be called before it reads on. The guesses come from a
 * scan for commas and braces alone, and read_list_parallel keeps a piece only if its start proves
 * right.
 */
#include "model/json_record.h"

#include <algorithm>
#include <cstring>

namespace corv::json {

void fail_too_short(const Reader& r, const RecordInfo& info, std::size_t count) {
    r.fail("invalid length " + to_decimal(count) + ", expected struct " + std::string(info.name) + " with " +
               to_decimal(info.keys.size()) + " elements",
           r.close_offset());
}

void fail_tuple_too_short(const Reader& r, std::string_view expecting, std::size_t count, std::size_t wanted) {
    r.fail("invalid length " + to_decimal(count) + ", expected " + std::string(expecting) + " with " +
               to_decimal(wanted) + " elements",
           r.close_offset());
}

void fail_too_long(Reader& r, std::size_t count) {
    const std::size_t surplus_at = r.offset();
    // Starts at count + 1 for the element under the cursor: with 2 allowed and 5 given, it goes
    // from 3 to 5.
    std::size_t total = count + 1;
    r.skip_value();
    while (r.next_element()) {
        r.skip_value();
        ++total;
    }
    r.fail("invalid length " + to_decimal(total) + ", expected fewer elements in array", surplus_at);
}

void fail_duplicate(const Reader& r, std::string_view key) {
    r.fail("duplicate field `" + std::string(key) + "`", r.key_offset());
}

void fail_missing(const Reader& r, const RecordInfo& info, std::uint32_t missing) {
    // The lowest set bit is the first missing key in declared order: 0b0110 names key 1. missing
    // must not be zero.
    const std::string_view key = info.keys[static_cast<std::size_t>(std::countr_zero(missing))];
    r.fail("missing field `" + std::string(key) + "`", r.close_offset());
}

void fail_not_record(Reader& r, const RecordInfo& info) {
    r.fail_type("struct " + std::string(info.name));
}

std::vector<std::size_t> element_start_guesses(std::string_view text, std::size_t from, std::size_t pieces) {
    std::vector<std::size_t> starts;
    if (pieces < 2 || from >= text.size()) return starts;
    const std::size_t length = text.size() - from;
    const char* p = text.data();
    std::size_t next_target = 0;
    for (std::size_t k = 1; k < pieces; ++k) {
        // For 100 bytes from 0 in 4 pieces the targets are 25, 50 and 75. The max keeps a search
        // from starting before the previous one ended, so starts stay ascending without repeats.
        const std::size_t target = std::max(from + length * k / pieces, next_target);
        // Looked for up to the next target only, so that text without a
        // match costs one pass.
        const std::size_t limit = from + length * (k + 1) / pieces;
        std::size_t i = target;
        while (i < limit) {
            const void* comma = std::memchr(p + i, ',', limit - i);
            if (!comma) {
                i = limit;
                break;
            }
            i = static_cast<std::size_t>(static_cast<const char*>(comma) - p) + 1;
            std::size_t j = i;
            while (j < text.size() && (p[j] == ' ' || p[j] == '\n' || p[j] == '\t' || p[j] == '\r')) ++j;
            if (j < text.size() && p[j] == '{') {
                starts.push_back(j);
                i = j + 1;
                break;
            }
        }
        next_target = i;
    }
    return starts;
}

}  // namespace corv::json
