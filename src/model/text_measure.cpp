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
        const GlyphId g = face.glyph(next_char(text, pos));
        if (!first) sum += static_cast<float>(face.kerning(previous, g));
        sum += static_cast<float>(face.advance(g));
        previous = g;
    }
    return sum;
}

// One character of a paragraph being wrapped, with running sums from the
// paragraph's start: units before it (font units, or characters for the
// fallback widths), a bound on the magnitude of every partial sum, and the
// kerning that links it to the character before.
struct CharSlot {
    std::int64_t units_before;
    std::int64_t bound_before;
    std::int32_t link;
    std::uint32_t byte;  // offset in the paragraph
};

// The characters of one paragraph, measured once; every line the wrap tries
// is a stretch of them, so its width is a difference of running sums. While
// the bound stays within 2^24 the 32-bit float sum of the measuring rule is
// exact, so the integer sum gives the same width bit for bit.
class Paragraph {
public:
    Paragraph(const FontFace* face, float size, bool bold, float limit)
        : face_(face), size_(size), bold_(bold), limit_(limit), slots_(scratch()) {
        find_threshold();
    }
    Paragraph(const Paragraph&) = delete;
    Paragraph& operator=(const Paragraph&) = delete;

    void load(std::string_view text) {
        text_ = text;
        // A character takes at least one byte; sized once, written in place.
        if (slots_.size() < text.size() + 1) slots_.resize(text.size() + 1);
        std::size_t n = 0;
        std::int64_t units = 0, bound = 0;
        GlyphId previous = 0;
        const bool kerns = face_ && face_->has_kerning();
        for (std::size_t pos = 0; pos < text.size(); ++n) {
            const auto byte = static_cast<std::uint32_t>(pos);
            const char32_t c = next_char(text, pos);
            std::int32_t link = 0;
            std::int64_t advance = 1;
            if (face_) {
                const FontFace::Metrics m = face_->metrics(c);
                if (kerns && byte > 0) link = face_->kerning(previous, m.glyph);
                advance = m.advance;
                previous = m.glyph;
            }
            slots_[n] = {units, bound, link, byte};
            units += link + advance;
            bound += magnitude(link) + advance;
        }
        slots_[n] = {units, bound, 0, static_cast<std::uint32_t>(text.size())};
        count_ = n;
    }

    std::size_t size() const { return count_; }
    bool is_space(std::size_t i) const { return text_[slots_[i].byte] == ' '; }
    std::string_view stretch(std::size_t a, std::size_t b) const {
        return text_.substr(slots_[a].byte, slots_[b].byte - slots_[a].byte);
    }

    // Whether the characters [a, b) fit the limit.
    bool fits(std::size_t a, std::size_t b) const {
        std::int64_t units = 0, bound = 0;
        if (a < b) {
            units = slots_[b].units_before - slots_[a].units_before - slots_[a].link;
            bound = slots_[b].bound_before - slots_[a].bound_before - magnitude(slots_[a].link);
        }
        if (face_ && bound > EXACT_FLOAT_LIMIT) return width(float_sum(*face_, stretch(a, b))) <= limit_;
        if (threshold_) return units <= *threshold_;
        return width(static_cast<float>(units)) <= limit_;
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
        auto u = static_cast<std::int64_t>(std::fmin(std::fmax(limit_ / per_unit, -top), top));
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
    // One buffer per thread, kept between calls: wrapping then allocates
    // only the lines it returns.
    static std::vector<CharSlot>& scratch() {
        thread_local std::vector<CharSlot> slots;
        return slots;
    }

    std::string_view text_;
    std::vector<CharSlot>& slots_;
    std::size_t count_ = 0;
};

// Calls `emit` with every line of the greedy wrap, before trailing empty
// lines are dropped. Each line is a stretch of the text itself: words joined
// by single spaces are exactly the stretch they were split from.
template <class Emit>
void wrap_lines(const FontFace* face, std::string_view text, float size, bool bold, float width,
                Emit&& emit) {
    // fmax: a width that is not a number leaves the font size as the limit.
    Paragraph para(face, size, bold, std::fmax(width, size));
    std::size_t para_start = 0;
    while (true) {
        const std::size_t para_end = std::min(text.find('\n', para_start), text.size());
        para.load(text.substr(para_start, para_end - para_start));
        const std::size_t n = para.size();
        std::size_t line_start = 0, line_end = 0;  // characters; empty line
        for (std::size_t i = 0;; ++i) {            // one word per pass; i skips its space
            const std::size_t word_start = i;
            while (i < n && !para.is_space(i)) ++i;
            const std::size_t word_end = i;
            const bool line_empty = line_end == line_start;
            const std::size_t cand_start = line_empty ? word_start : line_start;
            if (para.fits(cand_start, word_end)) {
                line_start = cand_start;
                line_end = word_end;
            } else {
                if (!line_empty) emit(para.stretch(line_start, line_end));
                line_start = word_start;
                line_end = word_end;
                if (!para.fits(word_start, word_end)) {
                    // Break the word between characters; the rest stays the line.
                    for (std::size_t k = word_start + 1; k < word_end; ++k) {
                        if (!para.fits(line_start, k + 1)) {
                            emit(para.stretch(line_start, k));
                            line_start = k;
                        }
                    }
                }
            }
            if (i >= n) break;
        }
        emit(para.stretch(line_start, line_end));
        if (para_end >= text.size()) break;
        para_start = para_end + 1;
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
    std::vector<std::string> lines;
    wrap_lines(face, text, size, bold, width, [&](std::string_view line) { lines.emplace_back(line); });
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
