#pragma once
// UTF-16 code units, as binary workbooks and UTF-16 text files hold them, as
// UTF-8 text.

#include <string>

namespace corv {

// Takes the units one at a time, so that a pair split over two pieces of a
// record still joins. A surrogate without its partner becomes U+FFFD.
class Utf16ToUtf8 {
public:
    explicit Utf16ToUtf8(std::string& out) : out_(out) {}
    void add(char16_t unit);
    // A high surrogate left waiting for its partner becomes U+FFFD.
    void finish();

private:
    std::string& out_;
    char16_t high_ = 0;  // a high surrogate waiting, or 0
};

}  // namespace corv
