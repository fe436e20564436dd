#pragma once
// A parsed font face reduced to what measuring and glyph placement need:
// glyph of a character, advance of a glyph, kerning of a glyph pair from the
// legacy 'kern' table, and the vertical metrics. Immutable once built, so it
// may be read from any thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace corv {

using GlyphId = std::uint16_t;

// One format-0 subtable of a 'kern' table, as rows per left glyph: the pairs
// of left glyph g are rights/values[row_start[g] .. row_start[g + 1]), sorted
// by the right glyph. Values are in font units.
struct KernSubtable {
    std::vector<std::uint32_t> row_start;
    std::vector<GlyphId> rights;
    std::vector<std::int16_t> values;
    // The value when this subtable holds the pair.
    std::optional<std::int16_t> find(GlyphId left, GlyphId right) const;
};

// Reads the subtables of a legacy 'kern' table (Microsoft version 0 or Apple
// version 1 header), in table order. Only format-0 subtables are kept; a
// table cut short keeps the whole pairs read before the cut.
std::vector<KernSubtable> parse_kern_table(std::span<const std::uint8_t> table);

// Where a face finds the characters none of its own fonts holds, when they
// are first met: a further font file of the face's chain.
class LateFallbacks {
public:
    struct Found {
        std::size_t file;            // in the face's chain
        std::uint16_t glyph;         // in that file
        std::uint16_t advance;       // in that file's units
        std::uint16_t units_per_em;  // of that file
    };
    virtual ~LateFallbacks() = default;
    // Asked at most once per character and face, never for control or
    // private-use characters; the face serialises the calls.
    virtual std::optional<Found> find(char32_t c) = 0;
};

struct LateGlyphs;

class FontFace {
public:
    // Parses the first face of a font file held in memory; nothing when the
    // bytes are not a font or give no units per em.
    static std::optional<FontFace> parse(std::span<const std::uint8_t> bytes);

    // Builds a face from prepared tables (tests and synthetic faces).
    FontFace(std::uint16_t units_per_em, std::int16_t ascender, std::int16_t descender,
             std::vector<std::pair<char32_t, GlyphId>> char_map,
             std::vector<std::uint16_t> advances, std::vector<KernSubtable> kern);

    struct Metrics {
        GlyphId glyph;
        std::uint16_t advance;
    };

    // Where a glyph of this face is drawn from: the file in the face's chain
    // (0: the face's own font, 1 on: its fallbacks in order) and the glyph
    // there.
    struct GlyphSource {
        std::size_t file;
        GlyphId glyph;
    };

    // This face with the characters it lacks taken from `fallbacks`: each
    // from the first fallback that has it, as a glyph of its own whose
    // advance is the fallback's, converted to this face's units per em and
    // rounded to a whole unit. Kerning stays this face's own, so text in
    // this face alone measures as before; control characters are not taken.
    FontFace with_fallbacks(std::span<const FontFace* const> fallbacks) const;

    // This face with the characters that neither it nor its fallbacks hold
    // looked up through `late` when first met, each cached for good as a
    // glyph of its own (numbered after every other glyph, so no kerning pair
    // reaches it), its advance converted as for the fallbacks. Measuring
    // stays the same for every other character. Copies share the cache.
    FontFace with_late_fallbacks(std::shared_ptr<LateFallbacks> late) const;

    GlyphSource source(GlyphId g) const {
        if (g >= advances_.size() && late_) [[unlikely]]
            return late_source(g);
        const std::size_t i = std::size_t{g} - first_borrowed_;
        if (g < first_borrowed_ || i >= borrowed_.size()) return {0, g};
        return borrowed_[i];
    }
    // Whether the glyph came from a late fallback.
    bool is_late(GlyphId g) const { return late_ && g >= advances_.size(); }

    // Glyph 0 (the missing glyph) when no font has one for the character.
    GlyphId glyph(char32_t c) const {
        const GlyphId g = own_glyph(c);
        if (g == 0 && late_) [[unlikely]]
            return late_metrics(c).glyph;
        return g;
    }
    // The glyph of a character with its advance, in one lookup for the
    // common scripts.
    Metrics metrics(char32_t c) const {
        if (c < ASCII_LIMIT) return hot_[c];  // with its late fallback, if any, already in place
        if (c < HOT_LIMIT) {
            const Metrics m = hot_[c];
            if (m.glyph != 0 || !late_) [[likely]]
                return m;
            return late_metrics(c);
        }
        const GlyphId g = own_glyph(c);
        if (g == 0 && late_) [[unlikely]]
            return late_metrics(c);
        return {g, advance(g)};
    }
    // Horizontal advance in font units, 0 for a glyph the font does not have.
    std::uint16_t advance(GlyphId g) const {
        if (g < advances_.size()) [[likely]]
            return advances_[g];
        return late_ ? late_advance(g) : 0;
    }
    // Kerning of the pair from the first subtable that holds it, else 0.
    std::int32_t kerning(GlyphId left, GlyphId right) const {
        return kern_.empty() ? 0 : kerning_from_tables(left, right);
    }
    bool has_kerning() const { return !kern_.empty(); }

    std::uint16_t units_per_em() const { return units_per_em_; }
    std::int16_t ascender() const { return ascender_; }
    std::int16_t descender() const { return descender_; }

private:
    std::int32_t kerning_from_tables(GlyphId left, GlyphId right) const;
    GlyphId own_glyph(char32_t c) const;
    Metrics late_metrics(char32_t c) const;
    std::uint16_t late_advance(GlyphId g) const;
    GlyphSource late_source(GlyphId g) const;

    static constexpr char32_t DIRECT_LIMIT = 0x10000;  // the Basic Multilingual Plane
    static constexpr char32_t HOT_LIMIT = 0x800;       // Latin, Greek, Cyrillic, ...: 8 KiB
    static constexpr char32_t ASCII_LIMIT = 0x80;
    std::uint16_t units_per_em_;
    std::int16_t ascender_, descender_;
    std::vector<GlyphId> direct_;                       // glyph per BMP code point
    std::vector<Metrics> hot_;                          // glyph and advance below HOT_LIMIT
    std::vector<std::pair<char32_t, GlyphId>> astral_;  // sorted, above the BMP
    std::vector<std::uint16_t> advances_;               // per glyph
    std::vector<KernSubtable> kern_;
    GlyphId first_borrowed_ = 0;           // the first glyph taken from a fallback
    std::vector<GlyphSource> borrowed_;    // per glyph from first_borrowed_ on
    std::shared_ptr<LateGlyphs> late_;     // glyphs from advances_.size() on
};

}  // namespace corv
