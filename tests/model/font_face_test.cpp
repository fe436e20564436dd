/*
 * Builds small 'kern' tables byte by byte and checks what parse_kern_table and FontFace make of
 * them. The byte writers feed format0_body, and ms_kern and apple_kern wrap its output in two
 * table layouts, so one list of pairs can be tried in both. The parsed subtables are searched
 * directly or handed to a FontFace made from literal metrics. Further tests merge fallback faces
 * into a primary one and compare a real font with FreeType's answers.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "model/font_face.h"
#include "platform/font_lookup.h"

namespace corv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Font tables are big-endian, so the high byte goes first. Only the low 16 bits of v are kept:
// 72014 is written as 6478, which the overflow test counts on.
void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}

struct Pair {
    unsigned left, right;
    int value;
};

// A format-0 body: nPairs, the three search fields, the pairs.
Bytes format0_body(const std::vector<Pair>& pairs) {
    Bytes b;
    put16(b, static_cast<unsigned>(pairs.size()));
    // The search fields stay zero while the tests still expect pairs to be found, so a parser that
    // relied on them would fail here.
    put16(b, 0);
    put16(b, 0);
    put16(b, 0);
    // Pairs are written in the order given; the test with unsorted pairs needs that.
    for (const Pair& p : pairs) {
        put16(b, p.left);
        put16(b, p.right);
        // The value passes through int16_t to its two's complement bits: -80 becomes 0xFFB0, bytes
        // FF B0.
        put16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(p.value)));
    }
    return b;
}

// A Microsoft-style 'kern' table; a subtable of another format gets a body of `other`.
struct Sub {
    unsigned format;
    std::vector<Pair> pairs;
};
Bytes ms_kern(const std::vector<Sub>& subs) {
    Bytes b;
    put16(b, 0);
    put16(b, static_cast<unsigned>(subs.size()));
    for (const Sub& s : subs) {
        const Bytes body = s.format == 0 ? format0_body(s.pairs) : Bytes(10, 0);
        put16(b, 0);
        // The length covers the 6 header bytes and the body, so one pair gives 6 + 8 + 6 = 20.
        put16(b, static_cast<unsigned>(6 + body.size()));
        put16(b, s.format << 8 | 1);  // horizontal
        b.insert(b.end(), body.begin(), body.end());
    }
    return b;
}

// Unlike in ms_kern, the version, count and subtable length take 32 bits, and the format has a
// byte of its own after the coverage.
Bytes apple_kern(const std::vector<Sub>& subs) {
    Bytes b;
    put32(b, 0x00010000);
    put32(b, static_cast<std::uint32_t>(subs.size()));
    for (const Sub& s : subs) {
        const Bytes body = s.format == 0 ? format0_body(s.pairs) : Bytes(10, 0);
        put32(b, static_cast<std::uint32_t>(8 + body.size()));
        b.push_back(0);  // coverage
        b.push_back(static_cast<std::uint8_t>(s.format));
        put16(b, 0);  // tuple index
        b.insert(b.end(), body.begin(), body.end());
    }
    return b;
}

// The check is on the optional, not on the value in it, so a stored kerning of 0 would also end
// the search.
std::optional<int> lookup(const std::vector<KernSubtable>& subs, GlyphId l, GlyphId r) {
    for (const KernSubtable& s : subs)
        if (auto v = s.find(l, r)) return *v;
    return std::nullopt;
}

TEST(ParseKernTable, FirstSubtableHoldingThePairWins) {
    for (const bool apple : {false, true}) {
        const std::vector<Sub> subs = {
            {0, {{1, 2, -50}, {3, 4, 20}}},
            {2, {}},  // another format: skipped
            {0, {{1, 2, -999}, {5, 6, -7}}},
        };
        const auto parsed = parse_kern_table(apple ? apple_kern(subs) : ms_kern(subs));
        ASSERT_EQ(parsed.size(), 2u) << apple;
        EXPECT_EQ(lookup(parsed, 1, 2), -50) << apple;  // not -999, and not their sum
        EXPECT_EQ(lookup(parsed, 3, 4), 20) << apple;
        EXPECT_EQ(lookup(parsed, 5, 6), -7) << apple;
        EXPECT_EQ(lookup(parsed, 2, 1), std::nullopt) << apple;  // pairs are ordered
        EXPECT_EQ(lookup(parsed, 6, 5), std::nullopt) << apple;
    }
}

TEST(ParseKernTable, UnsortedPairsAndRepeatsAreFound) {
    // With the pairs in this order a binary search over the raw table can miss some, and the
    // second (1, 1) must not replace 2 with 4.
    const auto parsed = parse_kern_table(ms_kern({{0, {{9, 9, 1}, {1, 1, 2}, {5, 3, 3}, {1, 1, 4}}}}));
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].find(9, 9), 1);
    EXPECT_EQ(parsed[0].find(1, 1), 2);  // a repeated pair keeps its first value
    EXPECT_EQ(parsed[0].find(5, 3), 3);
    EXPECT_EQ(parsed[0].find(0xFFFF, 0xFFFF), std::nullopt);
}

TEST(ParseKernTable, LargeSubtableWhoseLengthOverflows) {
    // 12000 pairs need 72014 bytes: the 16-bit length field wraps, the pair
    // count still finds the second subtable.
    std::vector<Pair> many;
    for (unsigned i = 0; i < 12000; ++i) many.push_back({i / 200, i % 200, -1});
    // The first length field holds 72014 - 65536 = 6478. Stepping by it would land among the pairs
    // of the first subtable, and (7000, 1) would be missed.
    const auto parsed = parse_kern_table(ms_kern({{0, many}, {0, {{7000, 1, 33}}}}));
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0].find(59, 199), -1);
    EXPECT_EQ(parsed[1].find(7000, 1), 33);
}

TEST(ParseKernTable, BrokenTablesGiveWhatIsWhole) {
    EXPECT_TRUE(parse_kern_table({}).empty());
    EXPECT_TRUE(parse_kern_table(Bytes{0, 0}).empty());
    EXPECT_TRUE(parse_kern_table(Bytes{0, 2, 0, 1, 0, 0}).empty());  // unknown version
    Bytes cut = ms_kern({{0, {{1, 2, -50}, {3, 4, 20}}}});
    // A pair takes 6 bytes, so 3 remain of (3, 4) while the pair count still says 2. The whole
    // pair before it has to survive.
    cut.resize(cut.size() - 3);  // half of the last pair
    const auto parsed = parse_kern_table(cut);
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].find(1, 2), -50);
    EXPECT_EQ(parsed[0].find(3, 4), std::nullopt);
    // a subtable count larger than the table holds
    Bytes short_count = ms_kern({{0, {{1, 2, 5}}}});
    // Byte 3 is the low byte of the 16-bit subtable count, so the table now claims 40 subtables
    // and holds one.
    short_count[3] = 40;
    EXPECT_EQ(parse_kern_table(short_count).size(), 1u);
}

TEST(FontFaceTables, GlyphAdvanceAndKerning) {
    // Advances are indexed by glyph number, 0 to 3 here, so glyph 4 is the first past the end. A
    // character outside the map gives glyph 0.
    const FontFace face(1000, 800, -200, {{U'A', 1}, {U'V', 2}, {0x1F600, 3}},
                        {500, 600, 700, 900}, parse_kern_table(ms_kern({{0, {{1, 2, -80}}}})));
    EXPECT_EQ(face.glyph(U'A'), 1);
    EXPECT_EQ(face.glyph(U'V'), 2);
    EXPECT_EQ(face.glyph(0x1F600), 3);
    EXPECT_EQ(face.glyph(U'x'), 0);
    EXPECT_EQ(face.glyph(0x10FFFF), 0);
    EXPECT_EQ(face.advance(1), 600);
    EXPECT_EQ(face.advance(4), 0);  // not in the font
    EXPECT_EQ(face.kerning(1, 2), -80);
    EXPECT_EQ(face.kerning(2, 1), 0);
    EXPECT_EQ(face.units_per_em(), 1000);
    EXPECT_EQ(face.ascender(), 800);
    EXPECT_EQ(face.descender(), -200);
}

// Characters a face lacks come from the first fallback that has them, as
// glyphs of their own after every glyph the face's tables name, with the
// fallback's advance in the face's units; the face's own glyphs, advances and
// kerning stay as they were.
TEST(FontFaceFallbacks, MissingCharactersComeFromTheFirstFallbackThatHasThem) {
    // The kerning table names glyph 9, beyond the advances.
    const FontFace primary(1000, 800, -200, {{U'A', 1}, {U'B', 2}}, {500, 600, 700},
                           parse_kern_table(ms_kern({{0, {{1, 2, -80}, {1, 9, -10}}}})));
    const FontFace first(2048, 1900, -500,
                         {{U'\u2192', 1}, {U'A', 2}, {U'\t', 3}, {0x1F600, 4}, {U'\u21D2', 1}, {U'\u00DF', 5}},
                         {0, 1741, 100, 50, 3000, 1023}, {});
    const FontFace second(1000, 800, -200, {{U'\u2192', 1}, {U'\u2713', 2}}, {0, 999, 800}, {});
    // The order is the priority: U+2192 is in both fallbacks and must come from `first`, with 850
    // and not 999. source() counts files along this array from 1, as 0 is the primary face.
    const FontFace* chain[] = {&first, &second};
    const FontFace merged = primary.with_fallbacks(chain);

    EXPECT_EQ(merged.glyph(U'A'), 1);
    EXPECT_EQ(merged.advance(1), 600);
    EXPECT_EQ(merged.kerning(1, 2), -80);
    EXPECT_EQ(merged.source(1).file, 0u);
    EXPECT_EQ(merged.glyph(U'\t'), 0);  // control characters are not taken

    struct Case {
        char32_t c;
        std::size_t file;
        GlyphId glyph;
        std::uint16_t advance;
    };
    const Case cases[] = {
        {U'\u2192', 1, 1, 850},   // 1741 × 1000 / 2048 = 850.1
        {U'\u21D2', 1, 1, 850},   // the same glyph of the fallback
        {U'\u00DF', 1, 5, 500},   // 499.5 rounds up
        {0x1F600, 1, 4, 1465},     // 1464.8
        {U'\u2713', 2, 2, 800},
    };
    for (const Case& c : cases) {
        const GlyphId g = merged.glyph(c.c);
        // The primary has advances for glyphs 0 to 2, but its kerning names glyph 9, so 10 is the
        // lowest free number. A new glyph numbered 9 would pick up the -10 of the pair (1, 9).
        EXPECT_GE(g, 10) << std::hex << static_cast<unsigned>(c.c);
        EXPECT_EQ(merged.source(g).file, c.file) << std::hex << static_cast<unsigned>(c.c);
        EXPECT_EQ(merged.source(g).glyph, c.glyph) << std::hex << static_cast<unsigned>(c.c);
        EXPECT_EQ(merged.advance(g), c.advance) << std::hex << static_cast<unsigned>(c.c);
        EXPECT_EQ(merged.metrics(c.c).glyph, g);
        EXPECT_EQ(merged.metrics(c.c).advance, c.advance);
        EXPECT_EQ(merged.kerning(1, g), 0);
    }
    // Two characters that share a fallback glyph share one merged glyph too.
    EXPECT_EQ(merged.glyph(U'\u2192'), merged.glyph(U'\u21D2'));
    EXPECT_EQ(merged.units_per_em(), 1000);
    EXPECT_EQ(merged.ascender(), 800);
}

Bytes read_all(const std::string& path) {
    // istreambuf_iterator reads raw characters without skipping white space. A path that cannot be
    // opened gives an empty vector, which the caller asserts against before parsing.
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(FontFaceParse, RejectsWhatIsNotAFont) {
    EXPECT_FALSE(FontFace::parse({}).has_value());
    const Bytes junk(4096, 0x5A);
    EXPECT_FALSE(FontFace::parse(junk).has_value());
}

// A real font with a legacy 'kern' table of one subtable, where FreeType's
// combined kerning must agree with the first-subtable rule.
TEST(FontFaceParse, RealFontAgreesWithFreeType) {
    const std::string path = font_file_path("DejaVu Sans", FontWeight::Regular);
    const Bytes bytes = read_all(path);
    ASSERT_FALSE(bytes.empty()) << path;
    const auto face = FontFace::parse(bytes);
    ASSERT_TRUE(face.has_value());
    EXPECT_TRUE(face->has_kerning());

    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face ft = nullptr;
    // FreeType reads from this memory without copying it, so `bytes` must stay alive and unchanged
    // until FT_Done_Face.
    ASSERT_EQ(FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &ft), 0);
    EXPECT_EQ(face->units_per_em(), ft->units_per_EM);
    EXPECT_EQ(face->ascender(), ft->ascender);
    EXPECT_EQ(face->descender(), ft->descender);
    int kerned_pairs = 0;
    for (const char* pair : {"AV", "To", "LT", "Ty", "AW", "VA", "ab"}) {
        const GlyphId l = face->glyph(static_cast<unsigned char>(pair[0]));
        const GlyphId r = face->glyph(static_cast<unsigned char>(pair[1]));
        EXPECT_EQ(l, FT_Get_Char_Index(ft, static_cast<unsigned char>(pair[0])));
        FT_Vector k{};
        // The unscaled mode gives font units, as FontFace::kerning does, so no character size has
        // to be set. FT_LOAD_NO_SCALE below does the same for the advance.
        ASSERT_EQ(FT_Get_Kerning(ft, l, r, FT_KERNING_UNSCALED, &k), 0);
        EXPECT_EQ(face->kerning(l, r), k.x) << pair;
        kerned_pairs += face->kerning(l, r) != 0;
        ASSERT_EQ(FT_Load_Glyph(ft, l, FT_LOAD_NO_SCALE), 0);
        EXPECT_EQ(face->advance(l), ft->glyph->advance.x) << pair;
    }
    // Two zeros also agree, so some pairs must really be kerned for the comparison to mean
    // anything.
    EXPECT_GE(kerned_pairs, 3);
    FT_Done_Face(ft);
    FT_Done_FreeType(lib);
}

}  // namespace
}  // namespace corv
