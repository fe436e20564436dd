// Characters no measuring face or fallback holds are measured with the
// installed font the font matcher picks for each (Thai from Noto Sans Thai,
// which comes with the Noto core fonts; CJK where such a font is installed).
// Each character is looked up once, and only a bounded number of fonts is
// ever loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "model/font_face.h"
#include "model/fonts.h"
#include "model/text_measure.h"
#include "model/utf8.h"
#include "platform/font_lookup.h"

namespace corv {
namespace {

FontBytes read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return FontBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The file of the first font of the matcher's fallback list that covers `c`.
std::string matchers_pick(char32_t c, FontWeight weight) {
    const auto list = fallback_font_list("Noto Sans", weight);
    for (std::size_t i = 0; i < list->size(); ++i)
        if (list->covers(i, c)) return list->file(i);
    return {};
}

TEST(LateFallbacks, CharactersMeasureWithTheMatchersPick) {
    struct Case {
        const char* text;
        char32_t c;
        bool must_be_installed;
    };
    const Case cases[] = {{"\xE0\xB8\x81", U'\u0E01', true},    // ก, Noto Sans Thai
                          {"\xE4\xB8\xAD", U'\u4E2D', false}};  // 中, a CJK font when installed
    bool skipped = false;
    for (const bool bold : {false, true}) {
        const FontWeight weight = bold ? FontWeight::Bold : FontWeight::Regular;
        const FontFace& face = *(bold ? BOLD_FACE() : REGULAR_FACE());
        const FaceFiles& files = bold ? BOLD_FACE_FILES() : REGULAR_FACE_FILES();
        for (const Case& k : cases) {
            const std::string file = matchers_pick(k.c, weight);
            if (file.empty()) {
                ASSERT_FALSE(k.must_be_installed) << k.text;
                skipped = true;
                continue;
            }
            const FontBytes bytes = read_all(file);
            const std::optional<FontFace> pick = FontFace::parse(bytes);
            ASSERT_TRUE(pick) << file;
            const GlyphId g = face.glyph(k.c);
            ASSERT_NE(g, 0) << k.text;
            EXPECT_TRUE(face.is_late(g));
            // Drawn from the picked file's bytes, its glyph for the character.
            const FontFace::GlyphSource from = face.source(g);
            ASSERT_LT(from.file, files.size());
            EXPECT_TRUE(std::equal(files[from.file].begin(), files[from.file].end(), bytes.begin(), bytes.end())) << file;
            EXPECT_EQ(from.glyph, pick->glyph(k.c));
            // Its advance in the measuring font's units, as for the fallbacks.
            const auto units = static_cast<std::uint16_t>(std::lround(
                pick->advance(pick->glyph(k.c)) * double(face.units_per_em()) / pick->units_per_em()));
            EXPECT_EQ(face.metrics(k.c).advance, units);
            const float a = face.advance(face.glyph(U'a'));
            EXPECT_EQ(text_width(std::string("a") + k.text + "a", 10.0f, bold),
                      10.0f * (2 * a + units) / face.units_per_em());
        }
    }
    if (skipped) GTEST_SKIP() << "no installed font covers CJK; Thai was checked";
}

// A face that counts its late questions, with a synthetic fallback.
class CountingFallbacks : public LateFallbacks {
public:
    std::optional<Found> find(char32_t c) override {
        ++asked;
        if (c >= 0x4E00 && c < 0x4E10) return Found{1, static_cast<std::uint16_t>(c - 0x4E00 + 1), 2000, 2000};
        return std::nullopt;
    }
    std::atomic<int> asked{0};
};

TEST(LateFallbacks, EachCharacterIsLookedUpOnceAndControlsNever) {
    const FontFace base(1000, 800, -200, {{U'a', 1}}, {500, 600}, {});
    auto counting = std::make_shared<CountingFallbacks>();
    const FontFace face = base.with_late_fallbacks(counting);
    // ASCII the face lacks is looked up at once (here: all of it but "a").
    const int ascii = counting->asked.load();
    EXPECT_EQ(ascii, 0x7F - 0x20 - 1);
    const std::string text = "a\xE4\xB8\x80\xE4\xB8\x81?\t\xEE\x80\x80\xF3\xB0\x80\x80";  // a 一 丁 ? tab, private use
    std::vector<std::thread> threads;
    std::vector<float> widths(8);
    for (std::size_t t = 0; t < widths.size(); ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) widths[t] = text_width_with(&face, text, 10.0f, false);
        });
    for (std::thread& t : threads) t.join();
    // a 6, 一 10, 丁 10; ?, the tab and both private-use characters missing, 5 each.
    for (float w : widths) EXPECT_FLOAT_EQ(w, 10.0f * (600 + 1000 + 1000 + 4 * 500) / 1000.0f);
    EXPECT_EQ(counting->asked.load(), ascii + 2);  // 一 and 丁; never the tab or private use
    EXPECT_EQ(face.source(face.glyph(U'\u4E01')).file, 1u);
    EXPECT_EQ(face.source(face.glyph(U'\u4E01')).glyph, 2u);
    // Glyphs numbered after the face's own: no kerning pair reaches them.
    EXPECT_GE(face.glyph(U'\u4E00'), 2u);
    EXPECT_FALSE(face.is_late(1));
}

// A text of characters from every block: the chain loads at most
// MAX_LATE_FONTS further fonts, and measuring stays the same on a second run.
TEST(LateFallbacks, ATextOfEveryBlockLoadsBoundedFonts) {
    std::string text;
    for (char32_t c = 0x800; c < 0x30000; c += 97) append_utf8(text, c);
    const std::size_t before = REGULAR_FACE_FILES().size();
    const float first = text_width(text, 12.0f, false);
    EXPECT_LE(REGULAR_FACE_FILES().size(), before + MAX_LATE_FONTS);
    EXPECT_GT(REGULAR_FACE_FILES().size(), before);
    EXPECT_EQ(text_width(text, 12.0f, false), first);
    EXPECT_EQ(wrap_text(text, 12.0f, false, 200.0f), wrap_text(text, 12.0f, false, 200.0f));
}

}  // namespace
}  // namespace corv
