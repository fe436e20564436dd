#include "import/utf16_text.h"

#include "model/utf8.h"

namespace corv {

namespace {

bool is_high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

void Utf16ToUtf8::add(char16_t unit) {
    if (high_ != 0) {
        if (is_low_surrogate(unit)) {
            append_utf8(out_, 0x10000 + ((static_cast<char32_t>(high_) - 0xD800) << 10) + (unit - 0xDC00));
            high_ = 0;
            return;
        }
        finish();
    }
    if (is_high_surrogate(unit)) {
        high_ = unit;
        return;
    }
    append_utf8(out_, is_low_surrogate(unit) ? REPLACEMENT_CHARACTER : char32_t{unit});
}

void Utf16ToUtf8::finish() {
    if (high_ == 0) return;
    append_utf8(out_, REPLACEMENT_CHARACTER);
    high_ = 0;
}

}  // namespace corv
