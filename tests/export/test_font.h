/*
 * Builds the bytes of a complete font file for tests. square_font fills one FontWriter per table,
 * collects the results by tag, then writes the header, the table directory and the padded tables
 * behind it. The tables depend on each other: glyph count, metrics and glyph offsets must agree,
 * so a change to the glyph touches several of them.
 */
#pragma once
// A TrueType font built in memory with one glyph: a solid square for one
// character of the supplementary private use area, which no installed font
// draws.

#include <cstdint>
#include <string>
#include <vector>

namespace corv::export_test {

// The same character as a code point, for the character map, and as UTF-8, for test texts; change
// both together.
inline constexpr char32_t SQUARE_CHAR = 0xF0041;
inline constexpr const char* SQUARE_CHAR_UTF8 = "\xF3\xB0\x81\x81";
inline constexpr const char* SQUARE_FAMILY = "Corvanelle Square Test";

// Appends numbers with the high byte first, as font files need on any machine: u16 of 0x1234 adds
// 0x12, then 0x34. Negative values go in as two's complement, so -200 becomes 0xFF38.
class FontWriter {
public:
    void u8(std::uint8_t v) { bytes.push_back(v); }
    void u16(std::uint16_t v) { u8(v >> 8); u8(v & 255); }
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void u32(std::uint32_t v) { u16(v >> 16); u16(v & 0xFFFF); }
    void zeros(std::size_t n) { bytes.insert(bytes.end(), n, 0); }
    std::vector<std::uint8_t> bytes;
};

inline std::vector<std::uint8_t> square_font() {
    struct Table {
        const char* tag;
        std::vector<std::uint8_t> data;
    };
    // The tables are added in byte order of their tags, capitals first, because the directory has
    // to be sorted for readers that search it.
    std::vector<Table> tables;
    // In an em of 1000 units the square is 1000 high, from -200 to 800.
    const std::int16_t asc = 800, desc = -200;
    {  // OS/2, version 4
        FontWriter w;
        w.u16(4); w.i16(1000); w.u16(400); w.u16(5); w.u16(0);
        for (int i = 0; i < 10; ++i) w.i16(100);   // sub/superscript, strikeout
        w.i16(0);                                   // family class
        w.zeros(10);                                // panose
        w.zeros(16);                                // unicode ranges
        w.u8('C'); w.u8('O'); w.u8('R'); w.u8('V');
        // These two fields hold 16 bits, so a character beyond them is given as 0xFFFF.
        w.u16(0x40); w.u16(0xFFFF); w.u16(0xFFFF);  // regular; first/last char
        w.i16(asc); w.i16(desc); w.i16(0); w.u16(800); w.u16(200);
        w.u32(1); w.u32(0);                          // code pages
        w.i16(500); w.i16(700); w.u16(0); w.u16(32); w.u16(1);
        tables.push_back({"OS/2", w.bytes});
    }
    {  // cmap: one format-12 subtable (Windows, full Unicode)
        FontWriter w;
        w.u16(0); w.u16(1);
        // The subtable starts at byte 12, after a header of 4 bytes and one record of 8.
        w.u16(3); w.u16(10); w.u32(12);
        // Length 28 is a head of 16 bytes plus one group of 12, which maps the single character to
        // glyph 1.
        w.u16(12); w.u16(0); w.u32(28); w.u32(0); w.u32(1);
        w.u32(SQUARE_CHAR); w.u32(SQUARE_CHAR); w.u32(1);
        tables.push_back({"cmap", w.bytes});
    }
    // Declared outside the block because loca needs its size later.
    FontWriter glyf;
    {  // glyph 0 empty; glyph 1 the square from the descender to the ascender
        glyf.i16(1); glyf.i16(0); glyf.i16(desc); glyf.i16(1000); glyf.i16(asc);
        glyf.u16(3); glyf.u16(0);
        for (int i = 0; i < 4; ++i) glyf.u8(0x01);
        // Coordinates are steps from the previous point: x runs 0, 1000, 1000, 0 and y runs -200,
        // -200, 800, 800.
        glyf.i16(0); glyf.i16(1000); glyf.i16(0); glyf.i16(-1000);
        glyf.i16(desc); glyf.i16(0); glyf.i16(asc - desc); glyf.i16(0);
        tables.push_back({"glyf", glyf.bytes});
    }
    {  // head
        FontWriter w;
        w.u32(0x00010000); w.u32(0x00010000); w.u32(0); w.u32(0x5F0F3CF5);
        w.u16(0x000B); w.u16(1000); w.zeros(16);
        w.i16(0); w.i16(desc); w.i16(1000); w.i16(asc);
        // The zero before the last selects short glyph offsets and must match the way loca is
        // written.
        w.u16(0); w.u16(8); w.i16(2); w.i16(0); w.i16(0);
        tables.push_back({"head", w.bytes});
    }
    {  // hhea
        FontWriter w;
        w.u32(0x00010000); w.i16(asc); w.i16(desc); w.i16(0); w.u16(1000);
        w.i16(0); w.i16(0); w.i16(1000); w.i16(1); w.i16(0); w.i16(0);
        // The final 2 is the number of advance and bearing pairs in hmtx.
        w.zeros(8); w.i16(0); w.u16(2);
        tables.push_back({"hhea", w.bytes});
    }
    {  // hmtx
        FontWriter w;
        w.u16(1000); w.i16(0); w.u16(1000); w.i16(0);
        tables.push_back({"hmtx", w.bytes});
    }
    {  // loca, short offsets (halved)
        FontWriter w;
        // Glyph 0 starts and ends at 0, hence empty; glyph 1 has 34 bytes, stored as 17. Halving
        // needs an even size.
        w.u16(0); w.u16(0); w.u16(static_cast<std::uint16_t>(glyf.bytes.size() / 2));
        tables.push_back({"loca", w.bytes});
    }
    {  // maxp 1.0
        FontWriter w;
        w.u32(0x00010000); w.u16(2); w.u16(4); w.u16(1); w.u16(0); w.u16(0); w.u16(2);
        w.zeros(16);
        tables.push_back({"maxp", w.bytes});
    }
    {  // name: family, subfamily, full name, PostScript name (Windows, UTF-16BE)
        const std::string family = SQUARE_FAMILY;
        const std::vector<std::pair<int, std::string>> names = {
            {1, family}, {2, "Regular"}, {4, family}, {6, "CorvanelleSquareTest"}};
        FontWriter w;
        w.u16(0); w.u16(static_cast<std::uint16_t>(names.size()));
        // The texts start behind 6 header bytes and four records of 12, at byte 54; record offsets
        // count from there.
        w.u16(static_cast<std::uint16_t>(6 + 12 * names.size()));
        std::uint16_t offset = 0;
        for (const auto& [id, text] : names) {
            w.u16(3); w.u16(1); w.u16(0x409); w.u16(static_cast<std::uint16_t>(id));
            w.u16(static_cast<std::uint16_t>(text.size() * 2)); w.u16(offset);
            offset = static_cast<std::uint16_t>(offset + text.size() * 2);
        }
        // One 16-bit unit per char is right for ASCII names only.
        for (const auto& entry : names)
            for (char c : entry.second) w.u16(static_cast<std::uint16_t>(c));
        tables.push_back({"name", w.bytes});
    }
    {  // post 3.0
        FontWriter w;
        w.u32(0x00030000); w.u32(0); w.i16(-100); w.i16(50); w.zeros(20);
        tables.push_back({"post", w.bytes});
    }

    FontWriter font;
    const std::uint16_t count = static_cast<std::uint16_t>(tables.size());
    // The search fields are fixed for 8 to 15 tables: 8 is the largest power of two that fits, 8 *
    // 16 = 128, and 3 is its exponent.
    font.u32(0x00010000); font.u16(count); font.u16(128); font.u16(3); font.u16(count * 16 - 128);
    std::uint32_t offset = 12 + 16u * count;
    std::vector<std::uint32_t> offsets;
    for (const Table& t : tables) {
        offsets.push_back(offset);
        // Offsets round up to a multiple of four, 54 to 56, and must match the padding added
        // below; the directory keeps the unpadded length.
        offset += (static_cast<std::uint32_t>(t.data.size()) + 3) & ~3u;
    }
    for (std::size_t i = 0; i < tables.size(); ++i) {
        for (int k = 0; k < 4; ++k) font.u8(static_cast<std::uint8_t>(tables[i].tag[k]));
        font.u32(0);  // checksum: not checked by the readers
        font.u32(offsets[i]);
        font.u32(static_cast<std::uint32_t>(tables[i].data.size()));
    }
    for (const Table& t : tables) {
        font.bytes.insert(font.bytes.end(), t.data.begin(), t.data.end());
        while (font.bytes.size() % 4) font.u8(0);
    }
    return font.bytes;
}

}  // namespace corv::export_test
