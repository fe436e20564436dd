#include "model/text_measure.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "model/font_face.h"
#include "model/fonts.h"
#include "model/shape_geometry.h"
#include "model/utf8.h"

namespace corv {

namespace {

const FontFace* measuring_face(bool bold) {
    const std::optional<FontFace>& face = bold ? BOLD_FACE() : REGULAR_FACE();
    return face ? &*face : nullptr;
}

float fallback_factor(bool bold) { return bold ? 0.58f : 0.53f; }

char32_t next_char(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    const Utf8Char c = decode_utf8(text, pos);
    pos += c.size;
    return c.value;
}

constexpr std::int64_t EXACT_FLOAT_LIMIT = std::int64_t{1} << 24;

std::int64_t magnitude(std::int64_t v) { return v < 0 ? -v : v; }

// The measuring rule itself: a float sum of kerning and advances.
float float_sum(const FontFace& face, std::string_view text) {
    float sum = 0.0f;
    GlyphId previous = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const bool first = pos == 0;
        const FontFace::Metrics m = face.metrics(next_char(text, pos));
        if (!first) sum += static_cast<float>(face.kerning(previous, m.glyph));
        sum += static_cast<float>(m.advance);
        previous = m.glyph;
    }
    return sum;
}

// A position in a paragraph with running sums from the paragraph's start:
// units (font units, or characters for the fallback widths) and a bound on
// the magnitude of every partial sum. A stretch of text starting at a
// position leaves out the kerning that links its first character to the one
// before, so positions come as ends and starts: a start's sums include that
// kerning.
struct Mark {
    std::int64_t units;
    std::int64_t bound;
    std::size_t byte;  // offset in the paragraph
};

// How a walker measures characters: one unit each (no face), by advances,
// or by advances and kerning.
enum class Metric { Fallback, Advances, Kerned };

// Walks the characters of one paragraph once, measuring as it goes; every
// line the wrap tries is a stretch between two marks, so its width is a
// difference of running sums. While the bound stays within 2^24 the 32-bit
// float sum of the measuring rule is exact, so the integer sum gives the same
// width bit for bit. Without kerning no partial sum is negative and the bound
// is the sum itself.
template <Metric M>
class Walker {
public:
    Walker(const FontFace* face, std::string_view text) : face_(face), text_(text) {
        if (!at_end()) measure();
    }
    // Resumes at a start taken by another walker over the same text.
    Walker(const FontFace* face, std::string_view text, const Mark& start)
        : face_(face), text_(text), units_(start.units), bound_(start.bound), byte_(start.byte) {
        if (!at_end()) measure();
        link_ = 0;  // already in the start's sums
    }

    Mark end() const { return {units_, bound(), byte_}; }
    Mark start() const {
        if constexpr (M == Metric::Kerned) return {units_ + link_, bound_ + magnitude(link_), byte_};
        return end();
    }
    std::size_t byte() const { return byte_; }
    bool at_end() const { return byte_ >= text_.size(); }
    bool at_space() const { return text_[byte_] == ' '; }

    void step() {
        units_ += link_ + advance_;
        if constexpr (M == Metric::Kerned) bound_ += magnitude(link_) + advance_;
        byte_ += size_;
        link_ = 0;
        if (!at_end()) measure();
    }

private:
    std::int64_t bound() const { return M == Metric::Kerned ? bound_ : units_; }

    // The character at the current byte: its size, advance and kerning.
    void measure() {
        std::size_t pos = byte_;
        const char32_t c = next_char(text_, pos);
        size_ = pos - byte_;
        if constexpr (M == Metric::Fallback) {
            advance_ = 1;
        } else {
            const FontFace::Metrics m = face_->metrics(c);
            if constexpr (M == Metric::Kerned) {
                if (byte_ > 0) link_ = face_->kerning(glyph_, m.glyph);
            }
            advance_ = m.advance;
            glyph_ = m.glyph;
        }
    }

    const FontFace* face_;
    std::string_view text_;
    std::int64_t units_ = 0, bound_ = 0;  // before the current character
    std::size_t byte_ = 0;
    std::int64_t link_ = 0;     // kerning to the character before
    std::int64_t advance_ = 0;  // of the current character
    std::size_t size_ = 0;      // bytes of the current character
    GlyphId glyph_ = 0;         // of the current character, until the next is measured
};

// The float sum of the measuring rule over a stretch of a paragraph, kept
// from one question to the next: the wrap asks about stretches that mostly
// grow at their end from the same start, and the rule's sum runs left to
// right, so a longer stretch continues the sum of a shorter one bit for bit.
// A new start (or a shorter end) sums afresh. Each character is then summed
// a bounded number of times however long the lines get.
class RunningSum {
public:
    float sum(const FontFace& face, std::string_view para, std::size_t start, std::size_t end) {
        if (start != start_ || end < end_) {
            start_ = end_ = start;
            sum_ = 0.0f;
            previous_ = 0;
        }
        while (end_ < end) {
            const bool first = end_ == start_;
            const FontFace::Metrics m = face.metrics(next_char(para, end_));
            if (!first) sum_ += static_cast<float>(face.kerning(previous_, m.glyph));
            sum_ += static_cast<float>(m.advance);
            previous_ = m.glyph;
        }
        return sum_;
    }

private:
    std::size_t start_ = 0, end_ = 0;
    float sum_ = 0.0f;
    GlyphId previous_ = 0;
};

// Whether stretches of a paragraph fit the limit by the measuring rule.
class FitTest {
public:
    FitTest(const FontFace* face, float size, bool bold, float limit)
        : face_(face), size_(size), factor_(fallback_factor(bold)), limit_(limit),
          em_(face ? static_cast<float>(face->units_per_em()) : 1.0f) {}

    // Call when the paragraph changes: the running sum belongs to one.
    void new_paragraph() { running_ = RunningSum(); }

    bool fits(std::string_view para, const Mark& start, const Mark& end) {
        std::int64_t units = 0, bound = 0;
        if (start.byte < end.byte) {
            units = end.units - start.units;
            bound = end.bound - start.bound;
        }
        if (face_ && bound > EXACT_FLOAT_LIMIT)
            return width(running_.sum(*face_, para, start.byte, end.byte)) <= limit_;
        return width(static_cast<float>(units)) <= limit_;
    }

    // The most units a stretch may hold and still fit, when that alone
    // decides: the width grows with the units (a finite size of at least 0),
    // and the bound lies below 2^24, so a stretch of more units, whose float
    // sum is at least 2^24, cannot fit either. Otherwise nothing.
    std::optional<std::int64_t> unit_bound() const {
        if (!(std::isfinite(size_) && size_ >= 0.0f && em_ > 0.0f)) return std::nullopt;
        if (fits_units(EXACT_FLOAT_LIMIT)) return std::nullopt;
        // limit ≥ size ≥ 0, so no units always fit, and the fit only fails
        // from some count on (every float step of the width is monotonic,
        // even where a huge size makes it infinite). The estimate is off by
        // rounding only, unless the width overflows: gallop from it to a
        // bracket, then halve the bracket.
        const double per_unit = face_ ? static_cast<double>(size_) / em_
                                      : static_cast<double>(size_) * factor_;
        const double guess = std::floor(static_cast<double>(limit_) / per_unit);
        const std::int64_t start = guess >= static_cast<double>(EXACT_FLOAT_LIMIT) ? EXACT_FLOAT_LIMIT - 1
                                   : guess > 0.0                                  ? static_cast<std::int64_t>(guess)
                                                                                  : 0;
        std::int64_t fit = 0, no_fit = EXACT_FLOAT_LIMIT;  // fits_units(0), !fits_units(2^24)
        std::int64_t step = 1;
        if (fits_units(start)) {
            fit = start;
            while (fit + step < EXACT_FLOAT_LIMIT && fits_units(fit + step)) {
                fit += step;
                step *= 2;
            }
            no_fit = std::min(fit + step, EXACT_FLOAT_LIMIT);
        } else {
            no_fit = start;
            while (no_fit - step > 0 && !fits_units(no_fit - step)) {
                no_fit -= step;
                step *= 2;
            }
            fit = std::max(no_fit - step, std::int64_t{0});
        }
        while (no_fit - fit > 1) {
            const std::int64_t mid = fit + (no_fit - fit) / 2;
            (fits_units(mid) ? fit : no_fit) = mid;
        }
        return fit;
    }

private:
    bool fits_units(std::int64_t units) const { return width(static_cast<float>(units)) <= limit_; }

    float width(float units) const {
        if (!face_) return units * size_ * factor_;
        return size_ * units / em_;
    }

    const FontFace* face_;
    float size_, factor_, limit_, em_;
    RunningSum running_;
};

// Calls `emit` with every line of the greedy wrap, before trailing empty
// lines are dropped. Each line is a stretch of the text itself: words joined
// by single spaces are exactly the stretch they were split from.
template <Metric M, class Emit>
void wrap_lines(const FontFace* face, FitTest& test, std::string_view text, Emit& emit) {
    std::size_t para_start = 0;
    while (true) {
        const std::size_t para_end = std::min(text.find('\n', para_start), text.size());
        const std::string_view para = text.substr(para_start, para_end - para_start);
        const auto stretch = [&](const Mark& a, const Mark& b) {
            return para.substr(a.byte, b.byte - a.byte);
        };
        const auto fits = [&](const Mark& a, const Mark& b) { return test.fits(para, a, b); };
        test.new_paragraph();
        Walker<M> walker(face, para);
        Mark line_start = walker.start(), line_end = walker.end();  // empty line
        while (true) {  // one word per pass, then its space
            const Mark word_start = walker.start();
            while (!walker.at_end() && !walker.at_space()) walker.step();
            const Mark word_end = walker.end();
            const bool line_empty = line_end.byte == line_start.byte;
            const Mark& cand_start = line_empty ? word_start : line_start;
            if (fits(cand_start, word_end)) {
                line_start = cand_start;
                line_end = word_end;
            } else {
                if (!line_empty) emit(stretch(line_start, line_end));
                line_start = word_start;
                line_end = word_end;
                if (!fits(word_start, word_end)) {
                    // Break the word between characters; the rest stays the line.
                    Walker<M> piece(face, para, word_start);
                    piece.step();
                    while (piece.byte() < word_end.byte) {
                        const Mark k = piece.start();
                        piece.step();
                        if (!fits(line_start, piece.end())) {
                            emit(stretch(line_start, k));
                            line_start = k;
                        }
                    }
                }
            }
            if (walker.at_end()) break;
            walker.step();
        }
        emit(stretch(line_start, line_end));
        if (para_end >= text.size()) break;
        para_start = para_end + 1;
    }
}

// The units of the character at `pos`, which moves past it: one per
// character for the fallback widths, else its advance (no kerning).
template <Metric M>
std::int64_t take_wide_units(const FontFace* face, std::string_view text, std::size_t& pos) {
    const Utf8Char c = decode_utf8(text, pos);
    pos += c.size;
    if constexpr (M == Metric::Fallback) return 1;
    else return face->metrics(c.value).advance;
}

// The same, kept small enough to inline: most characters are ASCII.
template <Metric M>
inline std::int64_t take_units(const FontFace* face, std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead >= 0x80) [[unlikely]]
        return take_wide_units<M>(face, text, pos);
    ++pos;
    if constexpr (M == Metric::Fallback) return 1;
    else return face->metrics(lead).advance;
}

// The same greedy wrap as above when a stretch fits exactly when its units
// stay within `max_units` (no kerning, see FitTest::unit_bound): integer
// running sums from the paragraph's start, one pass over the characters.
template <Metric M, class Emit>
void wrap_lines_by_units(const FontFace* face, std::string_view text, std::int64_t max_units, Emit& emit) {
    const std::int64_t space_units = M == Metric::Fallback ? 1 : face->metrics(U' ').advance;
    std::size_t pos = 0;
    while (true) {  // one paragraph per pass
        std::int64_t units = 0;  // from the paragraph's start to pos
        std::size_t line_start = pos, line_end = pos;
        std::int64_t line_start_units = 0;
        while (true) {  // one word per pass, then its space
            const std::size_t word_start = pos;
            const std::int64_t word_start_units = units;
            while (pos < text.size() && text[pos] != ' ' && text[pos] != '\n')
                units += take_units<M>(face, text, pos);
            const bool line_empty = line_end == line_start;
            if (units - (line_empty ? word_start_units : line_start_units) <= max_units) {
                if (line_empty) {
                    line_start = word_start;
                    line_start_units = word_start_units;
                }
                line_end = pos;
            } else {
                if (!line_empty) emit(text.substr(line_start, line_end - line_start));
                line_start = word_start;
                line_start_units = word_start_units;
                line_end = pos;
                if (units - word_start_units > max_units) {
                    // Break the word between characters; the rest stays the line.
                    std::size_t at = word_start;
                    std::int64_t at_units = word_start_units + take_units<M>(face, text, at);
                    while (at < pos) {
                        const std::size_t piece_end = at;
                        const std::int64_t piece_end_units = at_units;
                        at_units += take_units<M>(face, text, at);
                        if (at_units - line_start_units > max_units) {
                            emit(text.substr(line_start, piece_end - line_start));
                            line_start = piece_end;
                            line_start_units = piece_end_units;
                        }
                    }
                }
            }
            if (pos >= text.size() || text[pos] == '\n') break;
            ++pos;
            units += space_units;
        }
        emit(text.substr(line_start, line_end - line_start));
        if (pos >= text.size()) break;
        ++pos;
    }
}

template <class Emit>
void wrap_lines(const FontFace* face, std::string_view text, float size, bool bold, float width,
                Emit&& emit) {
    // fmax: a width that is not a number leaves the font size as the limit.
    FitTest test(face, size, bold, std::fmax(width, size));
    if (face && face->has_kerning()) return wrap_lines<Metric::Kerned>(face, test, text, emit);
    const std::optional<std::int64_t> max_units = test.unit_bound();
    if (!face) {
        if (max_units) wrap_lines_by_units<Metric::Fallback>(face, text, *max_units, emit);
        else wrap_lines<Metric::Fallback>(face, test, text, emit);
    } else {
        if (max_units) wrap_lines_by_units<Metric::Advances>(face, text, *max_units, emit);
        else wrap_lines<Metric::Advances>(face, test, text, emit);
    }
}

std::size_t wrapped_line_count(std::string_view text, float size, bool bold, float width) {
    std::size_t count = 0, trailing_empty = 0;
    wrap_lines(measuring_face(bold), text, size, bold, width, [&](std::string_view line) {
        ++count;
        trailing_empty = line.empty() ? trailing_empty + 1 : 0;
    });
    while (count > 1 && trailing_empty > 0) {
        --count;
        --trailing_empty;
    }
    return count;
}

}  // namespace

float text_width_with(const FontFace* face, std::string_view text, float size, bool bold) {
    if (!face) return static_cast<float>(utf8_length(text)) * size * fallback_factor(bold);
    // Summed in integers while that is exact, which it is for any real line.
    std::int64_t units = 0, bound = 0;
    GlyphId previous = 0;
    const bool kerns = face->has_kerning();
    for (std::size_t pos = 0; pos < text.size();) {
        const bool first = pos == 0;
        const FontFace::Metrics m = face->metrics(next_char(text, pos));
        if (kerns && !first) {
            const std::int64_t kern = face->kerning(previous, m.glyph);
            units += kern;
            bound += magnitude(kern);
        }
        units += m.advance;
        bound += m.advance;
        previous = m.glyph;
    }
    const float sum = bound > EXACT_FLOAT_LIMIT ? float_sum(*face, text) : static_cast<float>(units);
    return size * sum / static_cast<float>(face->units_per_em());
}

float text_width(std::string_view text, float size, bool bold) {
    return text_width_with(measuring_face(bold), text, size, bold);
}

std::vector<std::string> wrap_text(std::string_view text, float size, bool bold, float width) {
    return wrap_text_with(measuring_face(bold), text, size, bold, width);
}

std::vector<std::string> wrap_text_with(const FontFace* face, std::string_view text, float size,
                                        bool bold, float width) {
    // The lines are gathered as views first, so the result is allocated once.
    thread_local std::vector<std::string_view> views;
    views.clear();
    wrap_lines(face, text, size, bold, width, [&](std::string_view line) { views.push_back(line); });
    while (views.size() > 1 && views.back().empty()) views.pop_back();
    return std::vector<std::string>(views.begin(), views.end());
}

void fit_node_to_text(Node& node) {
    if (node.role != Role::Normal) return;
    const float size = node.style.font_size;
    const bool bold = node.style.bold;
    const Rect box = shape_text_box(node.shape, node_box(node));
    const std::size_t lines = node.text.empty() ? 0 : wrapped_line_count(node.text, size, bold, box.width());
    const float need = LINE_HEIGHT_FACTOR * size * static_cast<float>(lines) - box.height();
    if (need > 0.5f) node.h = std::ceil(node.h + need);

    if (node.shape != Shape::Text) return;
    const std::string_view text = node.text;
    float widest = 0.0f;
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const float w = text_width(text.substr(start, end - start), size, bold);
        widest = start == 0 ? w : std::fmax(widest, w);
        if (end >= text.size()) break;
        start = end + 1;
    }
    const float t = 14.0f + widest;
    if (node.w < t && t < 420.0f) {
        node.x = node.x - (t - node.w) / 2.0f;
        node.w = std::ceil(t);
    }
}

}  // namespace corv
