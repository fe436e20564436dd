// The fast measuring and wrap against the rules written out literally:
// candidate lines built as strings and measured whole by a plain float sum
// over their characters. Random
// texts, sizes and widths over faces with and without kerning, and the
// fallback widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "model/font_face.h"
#include "model/fonts.h"
#include "model/shape_geometry.h"
#include "model/text_measure.h"
#include "model/utf8.h"
#include "platform/font_lookup.h"

namespace corv {
namespace {

using Lines = std::vector<std::string>;

// Keeps empty pieces: "a  b" split at spaces gives "a", "" and "b", and an empty text gives one
// empty piece. The wrap needs them to keep doubled spaces and blank paragraphs. The views point
// into the text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(sep, start);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// The width rule read literally: a float sum, character by character, of the
// kerning to the previous glyph and the glyph's advance.
float reference_width(const FontFace* face, std::string_view text, float size, bool bold) {
    // Without a face the width depends on the number of characters alone: ten characters at size
    // 14 give 10 × 14 × 0.53 = 74.2. The multiplications stay in this order because the results
    // are compared bit by bit.
    if (!face) return static_cast<float>(utf8_length(text)) * size * (bold ? 0.58f : 0.53f);
    float sum = 0.0f;
    GlyphId previous = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Char c = decode_utf8(text, pos);
        const GlyphId g = face->glyph(c.value);
        // The first character has no left neighbour, so no kerning applies to it. Kerning and
        // advance are added in two separate steps, since adding them together first could round
        // differently.
        if (pos > 0) sum += static_cast<float>(face->kerning(previous, g));
        sum += static_cast<float>(face->advance(g));
        previous = g;
        pos += c.size;
    }
    // Multiplies before dividing. For huge sizes the product can overflow to infinity although the
    // quotient would fit, and the fast version has to agree on that too.
    return size * sum / static_cast<float>(face->units_per_em());
}

Lines reference_wrap(const FontFace* face, std::string_view text, float size, bool bold, float width) {
    // A line is allowed at least the font size, so zero and negative widths act like that size.
    // fmax passes over a single NaN, so a NaN width also becomes the size; if both are NaN, the
    // limit is NaN.
    const float limit = std::fmax(width, size);
    const auto fits = [&](const std::string& line) {
        // A comparison with NaN is false, so with a NaN size nothing fits and words fall apart
        // into single characters.
        return reference_width(face, line, size, bold) <= limit;
    };
    Lines result;
    for (std::string_view para : split(text, '\n')) {
        std::string line;
        for (std::string_view word : split(para, ' ')) {
            std::string candidate = line;
            // The space is added only behind existing text. Leading spaces of a paragraph
            // therefore vanish, while a doubled space inside a line survives: "a", "", "b" grows
            // to "a " and then "a  b".
            if (!line.empty()) candidate += ' ';
            candidate += word;
            if (fits(candidate)) {
                line = candidate;
                continue;
            }
            // The line ends before the word that didn't fit, and the space between them is
            // dropped. An empty line isn't stored here, so an overlong first word leaves no blank
            // line ahead of it.
            if (!line.empty()) result.push_back(line);
            if (fits(std::string(word))) {
                line = std::string(word);
                continue;
            }
            std::string piece;
            for (std::size_t pos = 0; pos < word.size();) {
                const std::size_t n = decode_utf8(word, pos).size;
                const std::string c(word.substr(pos, n));
                pos += n;
                std::string grown = piece;
                grown += c;
                // A piece takes at least one character even if that alone is too wide; otherwise
                // the loop would store empty lines. The grown piece is measured whole each time,
                // so kerning inside it counts.
                if (!fits(grown) && !piece.empty()) {
                    result.push_back(piece);
                    piece = c;
                } else {
                    piece = grown;
                }
            }
            // The rest of a broken word stays open, so the following word can still join it on the
            // same line.
            line = piece;
        }
        // Stored even when empty, which keeps blank paragraphs in the middle of the text as lines.
        result.push_back(line);
    }
    while (result.size() > 1 && result.back().empty()) result.pop_back();
    // Blank lines at the end are gone by now, but one line is left in any case: "a\n\n" gives just
    // "a", and an empty text gives one empty line.
    return result;
}

// Rows of one kerning subtable built from (left, right, value) triples.
KernSubtable kern_subtable(std::vector<std::tuple<GlyphId, GlyphId, std::int16_t>> pairs) {
    // Sorting groups the pairs by left glyph and puts the right glyphs of each row in ascending
    // order. The row building below depends on the grouping.
    std::sort(pairs.begin(), pairs.end());
    KernSubtable sub;
    // Row g spans row_start[g] to row_start[g + 1], and left glyphs without pairs get empty rows.
    // Pairs (1, 5) and (3, 3) give row_start 0, 0, 1, 1, 2: row 1 holds the first entry and row 3
    // the second.
    for (const auto& [left, right, value] : pairs) {
        while (sub.row_start.size() <= left) sub.row_start.push_back(static_cast<std::uint32_t>(sub.rights.size()));
        sub.rights.push_back(right);
        sub.values.push_back(value);
    }
    // The closing offset gives the last row its end; without it that row would have no upper
    // bound.
    sub.row_start.push_back(static_cast<std::uint32_t>(sub.rights.size()));
    return sub;
}

// Glyphs 1.. for " abiW", a-umlaut, the euro sign and one emoji; glyph 0 is
// the missing glyph. `big` gives every glyph a huge advance, so that long
// lines leave the range where integer sums are exact.
FontFace synthetic_face(bool kerned, bool big) {
    const std::vector<std::pair<char32_t, GlyphId>> chars = {
        {U' ', 1}, {U'a', 2}, {U'b', 3}, {U'i', 4}, {U'W', 5}, {U'\u00E4', 6}, {U'\u20AC', 7}, {U'\U0001F600', 8}};
    // Indexed by glyph, so it needs one more entry than there are characters, the first being for
    // the missing glyph.
    std::vector<std::uint16_t> advances = {500, 260, 560, 580, 240, 940, 560, 620, 1200};
    // The largest value is 60001 + 1200 = 61201, still within 16 bits. Floats hold integers
    // exactly up to 2^24 = 16777216, which such advances pass after fewer than 280 characters.
    if (big)
        for (auto& a : advances) a = static_cast<std::uint16_t>(60001 + a);  // odd: float sums round
    std::vector<KernSubtable> kern;
    if (kerned) {
        // Negative values beyond the advance make some partial sums shrink.
        kern.push_back(kern_subtable({{5, 2, -80}, {2, 5, -700}, {1, 5, -300}, {4, 4, 40}, {6, 8, -1500}}));
        // Pair (5, 2) is in both subtables with different values, so both ways of measuring must
        // treat a pair listed twice alike. The −260 for "a" before a space equals the space's
        // advance with the opposite sign.
        kern.push_back(kern_subtable({{5, 2, 999}, {3, 3, -30}, {0, 2, 25}, {2, 1, -260}}));
    }
    return FontFace(1000, 800, -200, chars, advances, std::move(kern));
}

// The limit counts pieces, not bytes or characters. The list mixes whole UTF-8 sequences with
// bytes that are malformed on their own, and "q" has no glyph in the synthetic faces. Spaces
// appear several times, so breaks are frequent.
std::string random_text(std::mt19937& rng, std::size_t max_chars) {
    static const char* const PIECES[] = {"a", "b", "i", "W", " ", " ", " ", "  ", "\n",
                                         "\xC3\xA4", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xFF", "\xC3", "q"};
    std::uniform_int_distribution<std::size_t> length(0, max_chars), piece(0, std::size(PIECES) - 1);
    std::string text;
    for (std::size_t n = length(rng); n > 0; --n) text += PIECES[piece(rng)];
    return text;
}

float pick(std::mt19937& rng, std::initializer_list<float> specials, float lo, float hi) {
    // About one draw in four takes a special value, the others come from the range. The list must
    // not be empty, because size() − 1 would wrap round.
    if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
        std::uniform_int_distribution<std::size_t> i(0, specials.size() - 1);
        return specials.begin()[i(rng)];
    }
    return std::uniform_real_distribution<float>(lo, hi)(rng);
}

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

// The seed is fixed, so a failing case comes back on each run. A failed assertion leaves only this
// helper, and the calling test goes on.
void expect_same_wraps(const FontFace* face, std::uint32_t seed, std::size_t cases, std::size_t max_chars) {
    std::mt19937 rng(seed);
    for (std::size_t n = 0; n < cases; ++n) {
        const std::string text = random_text(rng, max_chars);
        const float size = pick(rng, {0.0f, -4.0f, NaN, INF, 1e-30f, 14.0f}, 1.0f, 30.0f);
        const float width = pick(rng, {0.0f, NaN, -INF, INF, -10.0f}, 0.0f, 300.0f);
        // Weight matters to the reference only without a face, where it picks the factor 0.58 or
        // 0.53; a given face is measured the same either way.
        const bool bold = n % 3 == 0;
        ASSERT_EQ(wrap_text_with(face, text, size, bold, width), reference_wrap(face, text, size, bold, width))
            << '"' << text << "\" size " << size << " width " << width;
    }
}

// A file that can't be opened gives an empty vector rather than an error, so the callers assert
// that a face was parsed before they use it.
std::vector<std::uint8_t> read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST(TextWidthEquivalence, SameBitsAsTheFloatSum) {
    const FontFace faces[] = {synthetic_face(false, false), synthetic_face(true, false),
                              synthetic_face(false, true), synthetic_face(true, true)};
    std::mt19937 rng(9);
    for (int n = 0; n < 2000; ++n) {
        // Long texts too, so that the sums with huge advances leave the exact integers.
        const std::string text = random_text(rng, n % 10 == 0 ? 1500 : 40);
        // NaN and infinity are left out of the sizes here, unlike in the wrap cases: two NaN
        // results can differ in their bits and still mean the same.
        const float size = pick(rng, {0.0f, -4.0f, 1e-30f, 14.0f}, 1.0f, 30.0f);
        const bool bold = n % 3 == 0;
        // The cast gives the braced list a single element type; a bare nullptr beside face
        // pointers would not compile. The null entry checks the fallback widths.
        for (const FontFace* face : {static_cast<const FontFace*>(nullptr), &faces[0], &faces[1], &faces[2], &faces[3]})
            ASSERT_EQ(bits(text_width_with(face, text, size, bold)), bits(reference_width(face, text, size, bold)))
                << '"' << text << "\" size " << size;
    }
}

// With no face each character is equally wide, so line breaks follow from character counts alone.
TEST(WrapTextEquivalence, FallbackWidths) { expect_same_wraps(nullptr, 1, 4000, 40); }

TEST(WrapTextEquivalence, FaceWithoutKerning) {
    const FontFace face = synthetic_face(false, false);
    expect_same_wraps(&face, 2, 4000, 40);
}

// A longer text can be narrower here: an emoji after an a-umlaut adds 1200 − 1500 = −300 units. A
// word may thus fit whole although a shorter start of it doesn't, so a search that takes widths as
// rising would break lines wrongly.
TEST(WrapTextEquivalence, FaceWithKerningThatShrinksLines) {
    const FontFace face = synthetic_face(true, false);
    expect_same_wraps(&face, 3, 4000, 40);
}

TEST(WrapTextEquivalence, SumsBeyondExactIntegers) {
    const FontFace plain = synthetic_face(false, true);
    const FontFace kerned = synthetic_face(true, true);
    expect_same_wraps(&plain, 4, 150, 700);
    expect_same_wraps(&kerned, 5, 150, 700);
    // Limits right at the width of long stretches, where the rounding of the
    // float sums decides.
    std::mt19937 rng(8);
    for (const FontFace* face : {&plain, &kerned}) {
        for (int n = 0; n < 150; ++n) {
            std::string text = random_text(rng, 900);
            // Makes sure that the measured start is never empty. This first glyph alone is 0.01 ×
            // 60941 / 1000, about 0.61 wide, so the limit is the width under test and not the font
            // size of 0.01.
            text.insert(text.begin(), 'W');
            std::erase(text, '\n');
            // A cut before a space, so that the first line can end there.
            std::size_t cut = text.find(' ', std::uniform_int_distribution<std::size_t>(0, text.size())(rng));
            if (cut == std::string::npos) cut = text.size();
            const float at = reference_width(face, std::string_view(text).substr(0, cut), 0.01f, false);
            // The stretch fits at its exact width, just misses one float step below, and fits
            // again one step above, so a single rounding difference moves the break.
            for (float width : {at, std::nextafter(at, 0.0f), std::nextafter(at, INF)}) {
                ASSERT_EQ(wrap_text_with(face, text, 0.01f, false, width), reference_wrap(face, text, 0.01f, false, width))
                    << '"' << text << "\" width " << width;
            }
        }
    }
}

// Widths right at, just under and just over the width of a line's stretch,
// where a wrong bound on the units of a fitting line would show, over faces
// without kerning (and the measuring face, whichever it is).
TEST(WrapTextEquivalence, LimitsAtTheWidthOfALine) {
    static const char* const WORDS[] = {"Start", "W", "ab", "i", "Gr\xC3\xB6\xC3\x9F" "e", "\xE2\x82\xAC" "42",
                                        "Personalabteilung", "x", "", "", "Qualit\xC3\xA4t"};
    const FontFace plain = synthetic_face(false, false);
    const std::optional<FontFace>& measuring = REGULAR_FACE();
    std::mt19937 rng(10);
    std::uniform_int_distribution<std::size_t> word(0, std::size(WORDS) - 1), count(1, 14);
    // If no regular face was found, the third entry is null as well and the fallback widths simply
    // run a second time.
    for (const FontFace* face : {static_cast<const FontFace*>(nullptr), &plain, measuring ? &*measuring : nullptr}) {
        for (int n = 0; n < 1500; ++n) {
            // Empty words give leading, doubled and trailing spaces.
            std::string text;
            std::vector<std::size_t> word_ends;
            for (std::size_t k = count(rng); k > 0; --k) {
                // A separator goes before each word except the first. Every seventh round uses
                // newlines, so paragraphs are tested as well as long lines.
                if (!word_ends.empty()) text += n % 7 == 0 ? "\n" : " ";
                text += WORDS[word(rng)];
                word_ends.push_back(text.size());
            }
            // Cuts at a word's end, where a line can really break. If the first word is empty the
            // cut can be 0, and then the font size becomes the limit.
            const std::size_t cut = word_ends[std::uniform_int_distribution<std::size_t>(0, word_ends.size() - 1)(rng)];
            const float size = std::uniform_real_distribution<float>(6.0f, 30.0f)(rng);
            const bool bold = n % 3 == 0;
            const float at = reference_width(face, std::string_view(text).substr(0, cut), size, bold);
            for (float width : {at, std::nextafter(at, 0.0f), std::nextafter(at, INF)}) {
                ASSERT_EQ(wrap_text_with(face, text, size, bold, width), reference_wrap(face, text, size, bold, width))
                    << '"' << text << "\" size " << size << " width " << width;
            }
        }
    }
}

// Inputs that once made the wrap slow, at their full size: a font size whose
// widths overflow to infinity, and lines far beyond the exact integer sums
// (a 100 kB text in a box a million units wide). Long words keep the literal
// rule's cost within a test.
TEST(WrapTextEquivalence, HugeSizesAndWidths) {
    const auto dejavu_bytes = read_all(font_file_path("DejaVu Sans", FontWeight::Regular));
    const std::optional<FontFace> dejavu = FontFace::parse(dejavu_bytes);
    const std::optional<FontFace>& measuring = REGULAR_FACE();
    ASSERT_TRUE(measuring && dejavu);
    const FontFace plain = synthetic_face(false, false);
    const FontFace* faces[] = {nullptr, &plain, &*measuring, &*dejavu};

    for (const FontFace* face : faces) {
        // On the plain face at size 1e36, one missing glyph of 500 units gives 5e38, beyond the
        // float range, before the division by 1000. Its width is infinite and exceeds 3e38. An
        // infinite limit, in contrast, accepts even that.
        for (const auto& [size, width] : {std::pair{1e33f, 1e38f}, {1e36f, 3e38f}, {3.4028235e38f, 3.4028235e38f},
                                          {1e30f, INF}, {1e-30f, 1e38f}}) {
            ASSERT_EQ(wrap_text_with(face, "Hello world", size, false, width),
                      reference_wrap(face, "Hello world", size, false, width))
                << size << ' ' << width;
        }
    }

    std::mt19937 rng(11);
    std::string text;
    std::uniform_int_distribution<int> letter('a', 'z');
    std::uniform_int_distribution<std::size_t> word_length(1, 2000);
    while (text.size() < 100'000) {
        // One gap in five is a doubled space, which adds an empty word to the long lines.
        if (!text.empty()) text += rng() % 5 == 0 ? "  " : " ";
        for (std::size_t n = word_length(rng); n > 0; --n) text += static_cast<char>(letter(rng));
        if (rng() % 9 == 0) text += "\xC3\xA4W";
    }
    for (const FontFace* face : faces) {
        // With the fallback widths the whole text is about 750,000 wide at size 14 and fits on one
        // line, while at size 40 it is over two million and has to break.
        for (const float size : {14.0f, 40.0f}) {
            ASSERT_EQ(wrap_text_with(face, text, size, false, 1'000'000.0f),
                      reference_wrap(face, text, size, false, 1'000'000.0f))
                << "size " << size;
        }
    }
}

TEST(WrapTextEquivalence, RealKernedFace) {
    const auto bytes = read_all(font_file_path("DejaVu Sans", FontWeight::Regular));
    const auto face = FontFace::parse(bytes);
    // Requires kerning as well as a readable font, since otherwise the test would pass without
    // touching the kerned path.
    ASSERT_TRUE(face && face->has_kerning());
    expect_same_wraps(&*face, 6, 3000, 60);
}

// fit_node_to_text against its rule, with the reference wrap over the
// measuring faces.
TEST(FitNodeEquivalence, GrowsAndWidensAsTheRuleSays) {
    std::mt19937 rng(7);
    const Shape shapes[] = {Shape::Rect, Shape::Text, Shape::Ellipse, Shape::Diamond, Shape::Person};
    for (int n = 0; n < 3000; ++n) {
        Node node;
        node.shape = shapes[n % std::size(shapes)];
        node.role = n % 17 == 0 ? Role::Axis : Role::Normal;
        node.text = random_text(rng, 50);
        node.x = pick(rng, {0.0f}, -200.0f, 200.0f);
        node.y = 5.0f;
        node.w = pick(rng, {0.0f, -20.0f}, 10.0f, 300.0f);
        node.h = pick(rng, {0.0f}, 10.0f, 120.0f);
        node.style.font_size = pick(rng, {0.0f, 14.0f}, 6.0f, 30.0f);
        node.style.bold = n % 4 == 0;

        // The expected node starts as a copy, so whatever the rule doesn't change must come out
        // bit for bit as it went in. For the axis role that means position and size stay
        // untouched.
        Node want = node;
        if (want.role == Role::Normal) {
            const float size = want.style.font_size;
            const bool bold = want.style.bold;
            const std::optional<FontFace>& faces = bold ? BOLD_FACE() : REGULAR_FACE();
            const FontFace* face = faces ? &*faces : nullptr;
            // Taken from the node's size before it grows. Small or negative widths can give an
            // inverted box, whose negative width the wrap replaces by the font size.
            const Rect box = shape_text_box(want.shape, node_box(want));
            // An empty text counts as no lines, although the wrap would return one empty line for
            // it.
            const std::size_t lines = want.text.empty() ? 0 : reference_wrap(face, want.text, size, bold, box.width()).size();
            const float need = 1.3f * size * static_cast<float>(lines) - box.height();
            // Three lines at size 14 need 1.3 × 14 × 3 = 54.6. A rectangle 50 high offers 38, so
            // 16.6 is missing and the height becomes ceil(66.6) = 67. A lack of up to half a unit
            // is ignored.
            if (need > 0.5f) want.h = std::ceil(want.h + need);
            if (want.shape == Shape::Text) {
                float widest = 0.0f;
                bool first = true;
                // Measures whole paragraphs without wrapping. The line count above still comes
                // from the old width, so the height isn't worked out again after widening.
                for (std::string_view piece : split(want.text, '\n')) {
                    const float w = reference_width(face, piece, size, bold);
                    widest = first ? w : std::fmax(widest, w);
                    first = false;
                }
                const float t = 14.0f + widest;
                if (want.w < t && t < 420.0f) {
                    // Must come before the width changes, as it uses the old one. With width 50
                    // and a widest paragraph of 80, t is 94: x moves left by 22 and the width
                    // becomes 94, which keeps the centre in place.
                    want.x = want.x - (t - want.w) / 2.0f;
                    want.w = std::ceil(t);
                }
            }
        }

        fit_node_to_text(node);
        // Compared as bits, so rounding must match exactly and a zero with the other sign counts
        // as a difference.
        EXPECT_EQ(bits(node.x), bits(want.x)) << '"' << node.text << '"';
        EXPECT_EQ(bits(node.w), bits(want.w)) << '"' << node.text << '"';
        EXPECT_EQ(bits(node.h), bits(want.h)) << '"' << node.text << '"';
    }
}

}  // namespace
}  // namespace corv
