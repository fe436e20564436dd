#pragma once
// What the harnesses share: reading fuzzer bytes as a stream of choices,
// documents decoded from them, and the check that stops a run on a broken
// promise.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/types.h"

namespace corv::fuzz {

// Reads the bytes front to back; past the end every read gives zeros.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    bool flag() { return (byte() & 1) != 0; }
    // Below `bound` (> 0).
    std::size_t below(std::size_t bound) { return byte() % bound; }
    std::uint64_t u64();
    // Mostly the values that break arithmetic (0, -0, ±1, huge, tiny,
    // NaN, ±inf), else small whole numbers or any 32-bit float.
    float number();
    // Up to `max_bytes` raw bytes, not necessarily UTF-8.
    std::string text(std::size_t max_bytes);
    // Everything not read yet.
    std::string_view rest();

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A document from the bytes, in a compact form: a few nodes with ids that
// repeat, connectors between them, to missing ends and to themselves, and
// any numbers, NaN and infinities included.
Doc decode_compact_doc(FuzzInput& in);

// The document of a diagram file when the bytes are one; otherwise the
// compact form. `as_file`: only what a file can hold (what saving and
// reopening makes of it: finite numbers, valid UTF-8).
Doc decode_doc(const std::uint8_t* data, std::size_t size, bool as_file);

// Ends the run with `what` when `ok` is false, so the fuzzer keeps the input.
void check(bool ok, const char* what);

}  // namespace corv::fuzz
