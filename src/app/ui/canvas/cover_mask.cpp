/*
 * Keeps one bit per square in two bitmaps, one laid out by rows and one by columns. cover() sets
 * both and covered() reads whichever needs fewer words, so the two must always hold the same
 * squares. cover() takes only squares whose centres all lie inside, while covered() asks for every
 * square with a centre inside. A mask without columns ignores cover() and answers false for
 * everything.
 */
#include "app/ui/canvas/cover_mask.h"

#include <algorithm>
#include <cmath>

namespace corv {

namespace {

// Bits lo..hi (inclusive) of a line of words.
void set_bits(std::uint64_t* line, int lo, int hi) {
    // Bits 60 to 70 touch two words: 60 to 63 of the first and 0 to 6 of the second.
    for (int w = lo >> 6; w <= hi >> 6; ++w) {
        const int a = std::max(lo, w << 6) & 63, b = std::min(hi, (w << 6) + 63) & 63;
        line[w] |= (~std::uint64_t{0} >> (63 - b)) & (~std::uint64_t{0} << a);
    }
}

// Splits the range as set_bits() does and stops at the first word with a gap.
bool all_bits(const std::uint64_t* line, int lo, int hi) {
    for (int w = lo >> 6; w <= hi >> 6; ++w) {
        const int a = std::max(lo, w << 6) & 63, b = std::min(hi, (w << 6) + 63) & 63;
        const std::uint64_t want = (~std::uint64_t{0} >> (63 - b)) & (~std::uint64_t{0} << a);
        if ((line[w] & want) != want) return false;
    }
    return true;
}

// Large enough for any screen, small enough for int arithmetic.
constexpr double LIMIT = 1 << 20;

}  // namespace

CoverMask::CoverMask(const Rect& area, float pixels_per_point) {
    const float whole = std::round(pixels_per_point);
    // Two pixels per point give 0.25. For a fractional scale the inset stays 0, which makes the
    // rules use whole squares.
    if (whole == pixels_per_point && whole >= 1.0f && whole <= 16.0f) centre_inset_ = 0.5 / whole;
    if (!(std::isfinite(area.min.x) && std::isfinite(area.min.y) && std::isfinite(area.max.x) &&
          std::isfinite(area.max.y)))
        return;
    // An area from 10.2 to 20.5 becomes 9 to 22, which is 13 columns.
    const double x0 = std::clamp(std::floor(static_cast<double>(area.min.x)) - 1.0, -LIMIT, LIMIT);
    const double y0 = std::clamp(std::floor(static_cast<double>(area.min.y)) - 1.0, -LIMIT, LIMIT);
    const double x1 = std::clamp(std::ceil(static_cast<double>(area.max.x)) + 1.0, -LIMIT, LIMIT);
    const double y1 = std::clamp(std::ceil(static_cast<double>(area.max.y)) + 1.0, -LIMIT, LIMIT);
    // Returning here leaves cols_ at 0, the state the other methods test for.
    if (!(x1 > x0 && y1 > y0) || (x1 - x0) * (y1 - y0) > 1 << 28) return;
    x0_ = static_cast<int>(x0);
    y0_ = static_cast<int>(y0);
    cols_ = static_cast<int>(x1 - x0);
    rows_ = static_cast<int>(y1 - y0);
    row_words_ = (cols_ + 63) / 64;
    col_words_ = (rows_ + 63) / 64;
    by_row_.assign(static_cast<std::size_t>(rows_) * row_words_, 0);
    by_column_.assign(static_cast<std::size_t>(cols_) * col_words_, 0);
}

// Limits the values while they are doubles, so that huge ones convert to int. The stops at -1 and
// cols_ lie just outside, which keeps a span beyond the area empty: with 10 columns, 12 to 15
// becomes 10 to 9.
bool CoverMask::clamp(double x0, double y0, double x1, double y1, Span& out) const {
    out.c0 = static_cast<int>(std::clamp(x0 - x0_, -1.0, static_cast<double>(cols_)));
    out.c1 = static_cast<int>(std::clamp(x1 - x0_, -1.0, static_cast<double>(cols_)));
    out.r0 = static_cast<int>(std::clamp(y0 - y0_, -1.0, static_cast<double>(rows_)));
    out.r1 = static_cast<int>(std::clamp(y1 - y0_, -1.0, static_cast<double>(rows_)));
    out.c0 = std::max(out.c0, 0);
    out.r0 = std::max(out.r0, 0);
    out.c1 = std::min(out.c1, cols_ - 1);
    out.r1 = std::min(out.r1, rows_ - 1);
    return out.c0 <= out.c1 && out.r0 <= out.r1;
}

void CoverMask::cover(const Rect& r) {
    if (cols_ == 0) return;
    // The pixel centres of square c span [c + h, c + 1 - h]: inside when
    // c >= min - h and c + 1 <= max + h.
    const double h = centre_inset_;
    // With an inset of 0.25, x from 10.2 to 13.8 marks squares 10 to 13; with 0 it marks only 11
    // and 12.
    const double x0 = std::ceil(r.min.x - h), y0 = std::ceil(r.min.y - h);
    const double x1 = std::floor(r.max.x + h) - 1.0, y1 = std::floor(r.max.y + h) - 1.0;
    if (!(x1 >= x0 && y1 >= y0)) return;  // also drops what is not a number
    Span s;
    if (!clamp(x0, y0, x1, y1, s)) return;
    for (int row = s.r0; row <= s.r1; ++row) set_bits(&by_row_[static_cast<std::size_t>(row) * row_words_], s.c0, s.c1);
    for (int col = s.c0; col <= s.c1; ++col) set_bits(&by_column_[static_cast<std::size_t>(col) * col_words_], s.r0, s.r1);
}

bool CoverMask::covered(const Rect& r) const {
    if (!(std::isfinite(r.min.x) && std::isfinite(r.min.y) && std::isfinite(r.max.x) && std::isfinite(r.max.y)))
        return false;
    if (cols_ == 0) return false;
    // A centre of square c lies in [min, max] when c + h <= max and
    // c + 1 - h >= min.
    const double h = centre_inset_;
    // With an inset of 0.25, x from 10.8 to 13.2 asks for squares 11 and 12: the last centre of 10
    // is at 10.75 and the first of 13 at 13.25. Swapped corners are accepted here, whereas cover()
    // drops them.
    const double x0 = std::ceil(std::min(r.min.x, r.max.x) + h - 1.0);
    const double y0 = std::ceil(std::min(r.min.y, r.max.y) + h - 1.0);
    const double x1 = std::floor(std::max(r.min.x, r.max.x) - h);
    const double y1 = std::floor(std::max(r.min.y, r.max.y) - h);
    Span s;
    if (!clamp(x0, y0, x1, y1, s)) return true;  // wholly outside: nothing is drawn there
    // Compares the words read either way. For 1000 rows by 10 columns within one word, rows cost
    // 1000 reads and columns about 160.
    const long wide = (s.c1 >> 6) - (s.c0 >> 6) + 1, tall = (s.r1 >> 6) - (s.r0 >> 6) + 1;
    if (static_cast<long>(s.r1 - s.r0 + 1) * wide <= static_cast<long>(s.c1 - s.c0 + 1) * tall) {
        for (int row = s.r0; row <= s.r1; ++row)
            if (!all_bits(&by_row_[static_cast<std::size_t>(row) * row_words_], s.c0, s.c1)) return false;
    } else {
        for (int col = s.c0; col <= s.c1; ++col)
            if (!all_bits(&by_column_[static_cast<std::size_t>(col) * col_words_], s.r0, s.r1)) return false;
    }
    return true;
}

}  // namespace corv
