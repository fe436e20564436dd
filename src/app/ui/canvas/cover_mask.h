#pragma once
// Which squares of one screen point in an area are surely painted over by
// something opaque, so that whatever was painted there before cannot show:
// the canvas paints nodes back to front in its mind first and leaves out
// what later nodes hide completely. Squares outside the area count as
// covered, since nothing is drawn there.
//
// The renderer fills a pixel when its centre lies inside a triangle. With a
// whole number of pixels per point, the pixel centres of a square lie half
// a pixel inside it, and the rules below go by them; otherwise by the
// whole square.

#include <cstdint>
#include <vector>

#include "model/geom.h"

namespace corv {

class CoverMask {
public:
    // The squares with integer corners that meet `area`, and one more
    // around it (the scissor rounds to whole pixels).
    CoverMask(const Rect& area, float pixels_per_point);

    // Marks the squares whose pixel centres all lie inside `r`.
    void cover(const Rect& r);
    // Whether every square with a pixel centre inside `r` (its edges
    // included) is marked; false for a rectangle that is not finite.
    bool covered(const Rect& r) const;

    int columns() const { return cols_; }
    int rows() const { return rows_; }

private:
    struct Span {
        int c0, c1, r0, r1;  // inclusive; empty when c0 > c1 or r0 > r1
    };
    bool clamp(double x0, double y0, double x1, double y1, Span& out) const;

    double centre_inset_ = 0.0;  // from a square's edge to its outermost pixel centres
    int x0_ = 0, y0_ = 0, cols_ = 0, rows_ = 0;
    int row_words_ = 0, col_words_ = 0;
    std::vector<std::uint64_t> by_row_;     // rows_ × row_words_
    std::vector<std::uint64_t> by_column_;  // cols_ × col_words_: tall queries read fewer words
};

}  // namespace corv
