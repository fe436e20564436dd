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

// The measure of a stretch of text that lets wrapping join stretches without
// walking their characters again: the sum in font units (characters for the
// fallback widths), its first and last glyph for the kerning at a seam, and
// a bound on the magnitude of every partial sum. While that bound stays
// within 2^24 the 32-bit float sum of the measuring rule is exact, so the
// integer sum gives the same width bit for bit.
struct Run {
    std::int64_t units = 0;
    std::int64_t bound = 0;
    GlyphId first = 0, last = 0;
    bool empty = true;
};

constexpr std::int64_t EXACT_FLOAT_LIMIT = std::int64_t{1} << 24;

std::int64_t magnitude(std::int64_t v) { return v < 0 ? -v : v; }

// Measures from `pos` up to the next space or line break (or the end) and
// leaves `pos` there.
Run measure_until_break(const FontFace* face, std::string_view text, std::size_t& pos) {
    Run run;
    if (!face) {
        while (pos < text.size() && text[pos] != ' ' && text[pos] != '\n') {
            next_char(text, pos);
            ++run.units;
        }
        run.bound = run.units;
        run.empty = run.units == 0;
        return run;
    }
    const bool kerns = face->has_kerning();
    while (pos < text.size() && text[pos] != ' ' && text[pos] != '\n') {
        const FontFace::Metrics m = face->metrics(next_char(text, pos));
        if (run.empty) {
            run.first = m.glyph;
            run.empty = false;
        } else if (kerns) {
            const std::int64_t kern = face->kerning(run.last, m.glyph);
            run.units += kern;
            run.bound += magnitude(kern);
        }
        run.units += m.advance;
        run.bound += m.advance;
        run.last = m.glyph;
    }
    return run;
}

// The measuring rule itself: a float sum of kerning and advances.
float float_sum(const FontFace& face, std::string_view text) {
    float sum = 0.0f;
    GlyphId previous = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const bool first = pos == 0;
        const GlyphId g = face.glyph(next_char(text, pos));
        if (!first) sum += static_cast<float>(face.kerning(previous, g));
        sum += static_cast<float>(face.advance(g));
        previous = g;
    }
    return sum;
}

// Decides whether measured stretches fit the limit of one wrap.
class LineFitter {
public:
    LineFitter(const FontFace* face, float size, bool bold, float limit)
        : face_(face), size_(size), bold_(bold), limit_(limit) {
        find_threshold();
    }

    const FontFace* face() const { return face_; }

    Run character(char32_t c) const {
        if (!face_) return {1, 1, 0, 0, false};
        const FontFace::Metrics m = face_->metrics(c);
        return {m.advance, m.advance, m.glyph, m.glyph, false};
    }

    Run join(const Run& a, const Run& b) const {
        if (a.empty) return b;
        if (b.empty) return a;
        const std::int64_t kern = face_ ? face_->kerning(a.last, b.first) : 0;
        return {a.units + kern + b.units, a.bound + magnitude(kern) + b.bound, a.first, b.last, false};
    }

    // `text` is the text the run measures; it is read only when the
    // integer sum could differ from the float sum.
    bool fits(const Run& run, std::string_view text) const {
        if (face_ && run.bound > EXACT_FLOAT_LIMIT) return width(float_sum(*face_, text)) <= limit_;
        if (threshold_) return run.units <= *threshold_;
        return width(static_cast<float>(run.units)) <= limit_;
    }

private:
    float width(float units) const {
        if (!face_) return units * size_ * fallback_factor(bold_);
        return size_ * units / static_cast<float>(face_->units_per_em());
    }

    // For a positive size the width never falls as the units grow, so the
    // largest sum that fits decides every exact comparison of this wrap.
    void find_threshold() {
        if (!(size_ > 0.0f) || !std::isfinite(size_) || !std::isfinite(limit_)) return;
        const double per_unit =
            face_ ? double{size_} / face_->units_per_em() : double{size_} * fallback_factor(bold_);
        const double top = static_cast<double>(EXACT_FLOAT_LIMIT);
        std::int64_t u = static_cast<std::int64_t>(std::fmin(std::fmax(limit_ / per_unit, -top), top));
        const auto fits_units = [&](std::int64_t v) { return width(static_cast<float>(v)) <= limit_; };
        for (int step = 0; step < 64 && !fits_units(u) && u > -EXACT_FLOAT_LIMIT; ++step) --u;
        for (int step = 0; step < 64 && fits_units(u + 1) && u < EXACT_FLOAT_LIMIT; ++step) ++u;
        // The estimate is within a few units; should the steps not settle, compare directly.
        if (fits_units(u) && !fits_units(u + 1)) threshold_ = u;
    }

    const FontFace* face_;
    float size_;
    bool bold_;
    float limit_;
    std::optional<std::int64_t> threshold_;
};

// Calls `emit` with every line of the greedy wrap, before trailing empty
// lines are dropped. Each line is a stretch of the text itself: words joined
// by single spaces are exactly the stretch they were split from.
template <class Emit>
void wrap_lines(std::string_view text, float size, bool bold, float width, Emit&& emit) {
    // fmax: a width that is not a number leaves the font size as the limit.
    const LineFitter fitter(measuring_face(bold), size, bold, std::fmax(width, size));
    const Run space = fitter.character(U' ');
    std::size_t pos = 0;
    while (true) {  // one paragraph
        std::size_t line_start = pos, line_end = pos;
        Run line;
        while (true) {  // one word
            const std::size_t word_start = pos;
            const Run word = measure_until_break(fitter.face(), text, pos);
            const std::size_t word_end = pos;
            const bool line_empty = line_end == line_start;
            const Run candidate = line_empty ? word : fitter.join(fitter.join(line, space), word);
            const std::size_t cand_start = line_empty ? word_start : line_start;
            if (fitter.fits(candidate, text.substr(cand_start, word_end - cand_start))) {
                line_start = cand_start;
                line_end = word_end;
                line = candidate;
            } else {
                if (!line_empty) emit(text.substr(line_start, line_end - line_start));
                line_start = word_start;
                line_end = word_end;
                line = word;
                if (!fitter.fits(word, text.substr(word_start, word_end - word_start))) {
                    // Break the word between characters; the rest stays the line.
                    Run piece;
                    for (std::size_t at = word_start; at < word_end;) {
                        const std::size_t char_start = at;
                        const Run c = fitter.character(next_char(text, at));
                        const Run grown = fitter.join(piece, c);
                        if (line_start < char_start &&
                            !fitter.fits(grown, text.substr(line_start, at - line_start))) {
                            emit(text.substr(line_start, char_start - line_start));
                            line_start = char_start;
                            piece = c;
                        } else {
                            piece = grown;
                        }
                    }
                    line = piece;
                }
            }
            if (pos >= text.size() || text[pos] == '\n') break;
            ++pos;  // the single space between two words
        }
        emit(text.substr(line_start, line_end - line_start));
        if (pos >= text.size()) break;
        ++pos;  // the line break
    }
}

std::size_t wrapped_line_count(std::string_view text, float size, bool bold, float width) {
    std::size_t count = 0, trailing_empty = 0;
    wrap_lines(text, size, bold, width, [&](std::string_view line) {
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
    std::vector<std::string> lines;
    wrap_lines(text, size, bold, width, [&](std::string_view line) { lines.emplace_back(line); });
    while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    return lines;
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
