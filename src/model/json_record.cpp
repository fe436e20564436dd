#include "model/json_record.h"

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
    const std::string_view key = info.keys[static_cast<std::size_t>(std::countr_zero(missing))];
    r.fail("missing field `" + std::string(key) + "`", r.close_offset());
}

void fail_not_record(Reader& r, const RecordInfo& info) {
    r.fail_type("struct " + std::string(info.name));
}

}  // namespace corv::json
