// Measuring with the installed stand-in for the Windows UI font: the regular
// and bold faces are Noto Sans, found through the system's font matcher.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "model/font_face.h"
#include "model/fonts.h"
#include "model/text_measure.h"
#include "platform/font_lookup.h"

namespace corv {
namespace {

const bool windows_fonts_absent = [] {
    unsetenv("WINDIR");
    return true;
}();

FontBytes read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return FontBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Declared first: the first use of the values happens on several threads at once.
TEST(MeasuringFaces, ForcedFromSeveralThreadsAtOnce) {
    ASSERT_TRUE(windows_fonts_absent);
    std::vector<const std::optional<FontFace>*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = i % 2 ? &BOLD_FACE() : &REGULAR_FACE(); });
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], i % 2 ? &BOLD_FACE() : &REGULAR_FACE());
        EXPECT_TRUE(seen[i]->has_value());
    }
}

TEST(MeasuringFaces, AreTheInstalledNotoSans) {
    const std::string regular = font_file_path("Noto Sans", FontWeight::Regular);
    const std::string bold = font_file_path("Noto Sans", FontWeight::Bold);
    ASSERT_TRUE(REGULAR_FONT_BYTES().has_value());
    ASSERT_TRUE(BOLD_FONT_BYTES().has_value());
    EXPECT_EQ(*REGULAR_FONT_BYTES(), read_all(regular));
    EXPECT_EQ(*BOLD_FONT_BYTES(), read_all(bold));
    EXPECT_NE(*REGULAR_FONT_BYTES(), *BOLD_FONT_BYTES());
}

// The sum of the glyph advances that FreeType reports, scaled to the size.
float freetype_width(const FontBytes& bytes, std::u32string_view text, float size) {
    FT_Library lib = nullptr;
    FT_Init_FreeType(&lib);
    FT_Face face = nullptr;
    FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face);
    float sum = 0;
    for (char32_t c : text) {
        FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_SCALE);
        sum += static_cast<float>(face->glyph->advance.x);
    }
    const float upem = face->units_per_EM;
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return size * sum / upem;
}

TEST(TextWidthWithFace, SumsTheGlyphAdvances) {
    const float regular = text_width("Hello, W\xC3\xB6rld", 14, false);
    EXPECT_EQ(regular, freetype_width(*REGULAR_FONT_BYTES(), U"Hello, W\u00F6rld", 14));
    EXPECT_EQ(text_width("Hello, W\xC3\xB6rld", 14, true),
              freetype_width(*BOLD_FONT_BYTES(), U"Hello, W\u00F6rld", 14));
    EXPECT_NE(regular, 12 * 14 * 0.53f);  // not the fallback
    EXPECT_GT(text_width("WWW", 10, false), text_width("iii", 10, false));
    EXPECT_GT(text_width("abc", 10, true), text_width("abc", 10, false));
    EXPECT_EQ(text_width("", 10, false), 0.0f);
    // a character the font lacks takes the missing glyph's advance
    EXPECT_EQ(text_width("\xEE\x80\x80", 10, false), freetype_width(*REGULAR_FONT_BYTES(), U"\uE000", 10));
}

// Noto Sans kerns through its positioning tables only, which the measuring
// does not read; kerning from a legacy 'kern' table is shown with DejaVu Sans
// and with a face of prepared tables.
TEST(TextWidthWithFace, LegacyKerningIsAdded) {
    EXPECT_FALSE(REGULAR_FACE()->has_kerning());

    const FontBytes dejavu_bytes = read_all(font_file_path("DejaVu Sans", FontWeight::Regular));
    const auto dejavu = FontFace::parse(dejavu_bytes);
    ASSERT_TRUE(dejavu.has_value());
    const GlyphId a = dejavu->glyph(U'A'), v = dejavu->glyph(U'V');
    ASSERT_LT(dejavu->kerning(a, v), 0);
    const float unkerned = dejavu->advance(a) + dejavu->advance(v);
    EXPECT_EQ(text_width_with(&*dejavu, "AV", 20, false),
              20 * (unkerned + dejavu->kerning(a, v)) / dejavu->units_per_em());
    EXPECT_LT(text_width_with(&*dejavu, "AV", 20, false), text_width_with(&*dejavu, "A V", 20, false) -
                                                               text_width_with(&*dejavu, " ", 20, false));

    // Two subtables hold (A, V): only the first one counts.
    std::vector<std::uint8_t> kern = {0, 0, 0, 2};
    for (int value : {-100, -300}) {
        const std::uint8_t v16[2] = {static_cast<std::uint8_t>((value >> 8) & 0xFF),
                                     static_cast<std::uint8_t>(value & 0xFF)};
        const std::vector<std::uint8_t> sub = {0, 0, 0, 20, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0,
                                               0, 1, 0, 2, v16[0], v16[1]};
        kern.insert(kern.end(), sub.begin(), sub.end());
    }
    const FontFace face(1000, 800, -200, {{U'A', 1}, {U'V', 2}}, {0, 600, 700}, parse_kern_table(kern));
    EXPECT_EQ(face.kerning(1, 2), -100);
    EXPECT_FLOAT_EQ(text_width_with(&face, "AV", 10, false), 10 * (600 + 700 - 100) / 1000.0f);
    EXPECT_FLOAT_EQ(text_width_with(&face, "AVA", 10, false), 10 * (600 + 700 - 100 + 600) / 1000.0f);
    EXPECT_FLOAT_EQ(text_width_with(&face, "VA", 10, false), 10 * (700 + 600) / 1000.0f);
    EXPECT_FLOAT_EQ(text_width_with(&face, "Ax", 10, false), 10 * 600 / 1000.0f);  // missing glyph 0: no advance
}

// Characters Noto Sans lacks come from DejaVu Sans, then Noto Sans Math,
// with their advances converted to the measuring font's units; text without
// them measures exactly as with Noto Sans alone.
TEST(MeasuringFallback, ArrowsMeasureWithTheFallbacksAdvance) {
    for (const bool bold : {false, true}) {
        const FontWeight weight = bold ? FontWeight::Bold : FontWeight::Regular;
        const std::optional<FontFace> alone = FontFace::parse(*(bold ? BOLD_FONT_BYTES() : REGULAR_FONT_BYTES()));
        const FontBytes dejavu_bytes = read_all(family_font_file_path("DejaVu Sans", weight));
        const std::optional<FontFace> dejavu = FontFace::parse(dejavu_bytes);
        const FontFace& face = *(bold ? BOLD_FACE() : REGULAR_FACE());
        const auto& files = bold ? BOLD_FACE_FILES() : REGULAR_FACE_FILES();
        ASSERT_TRUE(alone && dejavu);
        ASSERT_EQ(alone->glyph(U'\u2192'), 0);  // what the fallback is for
        ASSERT_FALSE(alone->has_kerning());

        const auto units = [&](char32_t c) { return alone->advance(alone->glyph(c)); };
        const std::uint16_t arrow = static_cast<std::uint16_t>(
            std::lround(dejavu->advance(dejavu->glyph(U'\u2192')) * 1000.0 / dejavu->units_per_em()));
        const float want = 14.0f * static_cast<float>(units(U'A') + 2 * units(U' ') + arrow + units(U'B')) / 1000.0f;
        EXPECT_EQ(text_width("A \xE2\x86\x92 B", 14.0f, bold), want);
        EXPECT_EQ(wrap_text("A \xE2\x86\x92 B", 14.0f, bold, want), (std::vector<std::string>{"A \xE2\x86\x92 B"}));

        // Each from the first font of the chain that has it; the chain's
        // files are the bytes the glyphs are drawn from.
        ASSERT_GE(files.size(), 3u);
        EXPECT_EQ(files[0].data(), (bold ? BOLD_FONT_BYTES() : REGULAR_FONT_BYTES())->data());
        EXPECT_TRUE(std::equal(files[1].begin(), files[1].end(), dejavu_bytes.begin(), dejavu_bytes.end()));
        const FontBytes math = read_all(family_font_file_path("Noto Sans Math", weight));
        EXPECT_TRUE(std::equal(files[2].begin(), files[2].end(), math.begin(), math.end()));
        for (char32_t c : {U'\u2192', U'\u2190', U'\u2194', U'\u21D2', U'\u2713', U'\u2717'}) {
            const FontFace::GlyphSource from = face.source(face.glyph(c));
            EXPECT_EQ(from.file, 1u) << std::hex << static_cast<unsigned>(c);
            EXPECT_EQ(from.glyph, dejavu->glyph(c)) << std::hex << static_cast<unsigned>(c);
        }
        ASSERT_EQ(dejavu->glyph(U'\u2912'), 0);
        EXPECT_EQ(face.source(face.glyph(U'\u2912')).file, 2u);  // Noto Sans Math

        // Text in Noto Sans alone (and characters no font has) as before.
        std::mt19937 rng(bold ? 3 : 4);
        static const char* const PIECES[] = {"a", "W", " ", "\xC3\xA4", "\xE2\x82\xAC", "\xEE\x80\x80", "To", "\t", "\n"};
        for (int n = 0; n < 300; ++n) {
            std::string text;
            for (int k = static_cast<int>(rng() % 60); k > 0; --k) text += PIECES[rng() % std::size(PIECES)];
            const float size = 6.0f + static_cast<float>(rng() % 300) / 10.0f;
            const float width = static_cast<float>(rng() % 200);
            EXPECT_EQ(text_width_with(&face, text, size, bold), text_width_with(&*alone, text, size, bold)) << text;
            EXPECT_EQ(wrap_text_with(&face, text, size, bold, width), wrap_text_with(&*alone, text, size, bold, width))
                << text;
        }
    }
}

TEST(WrapTextWithFace, LimitIsExactToTheBit) {
    const std::string text = "Hello World";
    const float full = text_width(text, 14, false);
    EXPECT_EQ(wrap_text(text, 14, false, full), (std::vector<std::string>{text}));
    EXPECT_EQ(wrap_text(text, 14, false, std::nextafter(full, 0.0f)),
              (std::vector<std::string>{"Hello", "World"}));
}

TEST(WrapTextWithFace, GreedyLinesEachFit) {
    const std::string text =
        "Kerning and advances decide where the lines of a paragraph break, W\xC3\xA4hrung "
        "und Gr\xC3\xB6\xC3\x9F" "e inbegriffen; Wolkenkratzer!";
    for (float width : {60.0f, 95.5f, 140.0f, 300.0f}) {
        const auto lines = wrap_text(text, 14, false, width);
        ASSERT_GT(lines.size(), 1u);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(text_width(lines[i], 14, false), width) << lines[i];
            if (i + 1 < lines.size()) {
                const std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
                EXPECT_GT(text_width(lines[i] + " " + next, 14, false), width) << lines[i];
            }
        }
    }
}

TEST(WrapTextWithFace, VeryLongLinesStayExact) {
    // Far beyond 2^24 font units the float sum rounds; the wrap still
    // measures such a line exactly as text_width does.
    const std::string word(40000, 'm');
    const float word_width = text_width(word, 14, false);
    EXPECT_EQ(wrap_text(word + " i", 14, false, 1e9f).size(), 1u);
    EXPECT_EQ(wrap_text(word + " i", 14, false, word_width), (std::vector<std::string>{word, "i"}));
}

// Kerning at the seams of candidate lines: a line measures as the text it is.
TEST(WrapTextWithFace, KernedLinesMeasureAsTheirText) {
    const FontFace* dejavu = nullptr;
    const FontBytes bytes = read_all(font_file_path("DejaVu Sans", FontWeight::Regular));
    const auto parsed = FontFace::parse(bytes);
    ASSERT_TRUE(parsed && parsed->has_kerning());
    dejavu = &*parsed;
    const std::string text = "AVATAR Tower VAT LTA Yvonne WAVY To AV AW Ty LT";
    const float full = text_width_with(dejavu, text, 14, false);
    EXPECT_EQ(wrap_text_with(dejavu, text, 14, false, full), (std::vector<std::string>{text}));
    EXPECT_GT(wrap_text_with(dejavu, text, 14, false, std::nextafter(full, 0.0f)).size(), 1u);
    for (float width : {30.0f, 61.0f, 90.0f, 150.0f}) {
        const auto lines = wrap_text_with(dejavu, text, 14, false, width);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(text_width_with(dejavu, lines[i], 14, false), width) << lines[i];
            if (i + 1 < lines.size() && lines[i + 1].find(' ') != std::string::npos) {
                const std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
                EXPECT_GT(text_width_with(dejavu, lines[i] + " " + next, 14, false), width) << lines[i];
            }
        }
    }
    // A kerned word broken between characters: every piece is as long as fits.
    const std::string word = "AVAVAVAVAVAVAVAVTo";
    for (float width = 14.0f; width < 90.0f; width += 0.25f) {
        const auto pieces = wrap_text_with(dejavu, word, 14, false, width);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_LE(text_width_with(dejavu, pieces[i], 14, false), width) << width << ' ' << pieces[i];
            if (i + 1 < pieces.size()) {
                EXPECT_GT(text_width_with(dejavu, pieces[i] + pieces[i + 1].substr(0, 1), 14, false), width)
                    << width << ' ' << pieces[i];
            }
        }
    }
}

}  // namespace
}  // namespace corv
