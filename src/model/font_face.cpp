/*
 * Turns font bytes into lookup tables and answers glyph, advance and kerning queries from them,
 * with FreeType used only during parsing. Glyph numbers form consecutive ranges: the face's own,
 * then those with_fallbacks borrows, then those late_metrics numbers when a character is first
 * met. with_late_fallbacks therefore belongs last, since its range begins where advances_ ends and
 * growing advances_ afterwards would overlap it. A built face keeps its own tables fixed; late
 * glyphs live in a shared LateGlyphs, whose writers hold a mutex and whose readers rely on atomic
 * entries.
 */
#include "model/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <numeric>

namespace corv {

namespace {

// Big-endian reads; the caller checks the bounds.
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{u16(b, at)} << 16 | u16(b, at + 2);
}

// The pairs of a format-0 body at `at` (nPairs, three search fields, pairs).
// Returns the subtable and the end of its pairs. Fonts do not always sort
// their pairs; a repeated pair keeps its first value.
std::pair<KernSubtable, std::size_t> read_format0(std::span<const std::uint8_t> b, std::size_t at) {
    KernSubtable sub;
    // Too short even for the count and search fields: the end of the data is returned as the end
    // of the pairs, which stops the caller's loop.
    if (at + 8 > b.size()) return {std::move(sub), b.size()};
    const std::size_t declared = u16(b, at);
    const std::size_t first = at + 8;
    // A pair takes six bytes (left, right, value), so a declared count larger than the data is cut
    // to the whole pairs present.
    const std::size_t count = std::min(declared, (b.size() - first) / 6);
    // Left glyph in the high half and right glyph in the low half, so comparing keys as numbers
    // orders by left glyph, then by right.
    const auto key_at = [&](std::size_t i) { return u32(b, first + 6 * i); };
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stability keeps equal keys in file order, which lets the loop below keep the first value by
    // skipping the rest.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t l, std::size_t r) { return key_at(l) < key_at(r); });
    sub.rights.reserve(count);
    sub.values.reserve(count);
    std::uint32_t previous_key = 0;
    for (std::size_t i : order) {
        const std::uint32_t key = key_at(i);
        // The emptiness test matters because the pair (0, 0) has key 0, the same as the initial
        // previous_key.
        if (!sub.rights.empty() && key == previous_key) continue;
        previous_key = key;
        // Left glyphs without pairs get empty rows. Pairs (2, 5), (2, 9), (4, 1) give row_start 0,
        // 0, 0, 2, 2 and a closing 3: row 2 spans [0, 2), row 3 is empty and row 4 spans [2, 3).
        const GlyphId left = static_cast<GlyphId>(key >> 16);
        // Close the rows of every left glyph up to this one.
        while (sub.row_start.size() <= left) sub.row_start.push_back(static_cast<std::uint32_t>(sub.rights.size()));
        sub.rights.push_back(static_cast<GlyphId>(key & 0xFFFF));
        sub.values.push_back(static_cast<std::int16_t>(u16(b, first + 6 * i + 4)));
    }
    sub.row_start.push_back(static_cast<std::uint32_t>(sub.rights.size()));
    // The end follows from the declared count, not the number of pairs kept, so for a table cut
    // short it lies past the data and the caller stops there.
    return {std::move(sub), first + 6 * declared};
}

struct LibraryDeleter {
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct FaceDeleter {
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};

}  // namespace

std::optional<std::int16_t> KernSubtable::find(GlyphId left, GlyphId right) const {
    // A row needs its end as well as its start, so the last entry of row_start names no glyph. An
    // empty subtable has at most that one entry and ends here for any glyph.
    if (std::size_t{left} + 1 >= row_start.size()) return std::nullopt;
    const auto begin = rights.begin() + row_start[left];
    const auto end = rights.begin() + row_start[left + 1];
    const auto it = std::lower_bound(begin, end, right);
    if (it == end || *it != right) return std::nullopt;
    return values[static_cast<std::size_t>(it - rights.begin())];
}

std::vector<KernSubtable> parse_kern_table(std::span<const std::uint8_t> b) {
    std::vector<KernSubtable> result;
    if (b.size() < 4) return result;
    // The first four bytes tell the headers apart: Apple has a 32-bit version and count, Microsoft
    // a 16-bit version and count.
    const bool apple = u32(b, 0) == 0x00010000u;
    if (!apple && u16(b, 0) != 0) return result;
    const std::size_t header = apple ? 8 : 6;  // subtable header size
    std::size_t count = apple ? (b.size() >= 8 ? u32(b, 4) : 0) : u16(b, 2);
    std::size_t at = apple ? 8 : 4;
    // Bounded by the data as well as by the count, so an absurd count costs no more than the bytes
    // present.
    for (; count > 0 && at + header <= b.size(); --count) {
        // Microsoft: version, length, coverage (format in the high byte).
        // Apple: 32-bit length, coverage byte, format byte, tuple index.
        const std::size_t length = apple ? u32(b, at) : u16(b, at + 2);
        const unsigned format = apple ? b[at + 5] : b[at + 4];
        std::size_t next = at + length;
        if (format == 0) {
            auto [sub, end] = read_format0(b, at + header);
            result.push_back(std::move(sub));
            // A 16-bit length overflows for large subtables; the pair count does not.
            if (!apple) next = end;
        }  // other formats hold no glyph pairs this reader can use
        // A length of zero would read the same subtable again until the count ran out.
        if (next <= at) break;
        at = next;
    }
    return result;
}

std::optional<FontFace> FontFace::parse(std::span<const std::uint8_t> bytes) {
    FT_Library raw_library = nullptr;
    if (FT_Init_FreeType(&raw_library) != 0) return std::nullopt;
    // Declared before the face so that it is destroyed after it: FreeType requires the library to
    // outlive its faces. The memory face also reads from the caller's bytes without copying them,
    // which is fine because it is gone when parse returns.
    std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library(raw_library);
    FT_Face raw_face = nullptr;
    if (FT_New_Memory_Face(raw_library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0,
                           &raw_face) != 0)
        return std::nullopt;
    std::unique_ptr<FT_FaceRec_, FaceDeleter> face(raw_face);
    if (raw_face->units_per_EM == 0) return std::nullopt;  // bitmap-only or broken

    std::vector<std::pair<char32_t, GlyphId>> char_map;
    // Without a Unicode charmap the map stays empty and every character resolves to glyph 0.
    if (FT_Select_Charmap(raw_face, FT_ENCODING_UNICODE) == 0) {
        FT_UInt glyph = 0;
        // FreeType reports the end of the charmap by setting glyph to 0, not through the returned
        // character, since 0 is a valid code.
        for (FT_ULong c = FT_Get_First_Char(raw_face, &glyph); glyph != 0;
             c = FT_Get_Next_Char(raw_face, c, &glyph)) {
            if (glyph <= 0xFFFF) char_map.emplace_back(static_cast<char32_t>(c), static_cast<GlyphId>(glyph));
        }
    }

    // At most 65536 glyphs, as many as a 16-bit GlyphId can number.
    const auto glyph_count = static_cast<std::size_t>(std::clamp<FT_Long>(raw_face->num_glyphs, 0, 0x10000));
    // Unscaled loading gives advances in font units and needs no size set on the face. If the call
    // fails, all advances become zero rather than a partly filled list.
    std::vector<FT_Fixed> raw_advances(glyph_count, 0);
    if (glyph_count > 0 &&
        FT_Get_Advances(raw_face, 0, static_cast<FT_UInt>(glyph_count), FT_LOAD_NO_SCALE,
                        raw_advances.data()) != 0)
        std::fill(raw_advances.begin(), raw_advances.end(), 0);
    std::vector<std::uint16_t> advances(glyph_count);
    std::transform(raw_advances.begin(), raw_advances.end(), advances.begin(), [](FT_Fixed a) {
        return static_cast<std::uint16_t>(std::clamp<FT_Fixed>(a, 0, 0xFFFF));
    });

    std::vector<KernSubtable> kern;
    FT_ULong kern_size = 0;
    // The first call passes no buffer and only learns the table's size; the second fills the
    // buffer. A font without the table simply has no kerning.
    if (FT_Load_Sfnt_Table(raw_face, TTAG_kern, 0, nullptr, &kern_size) == 0 && kern_size > 0) {
        std::vector<std::uint8_t> table(kern_size);
        if (FT_Load_Sfnt_Table(raw_face, TTAG_kern, 0, table.data(), &kern_size) == 0)
            kern = parse_kern_table(table);
    }

    return FontFace(raw_face->units_per_EM, raw_face->ascender, raw_face->descender,
                    std::move(char_map), std::move(advances), std::move(kern));
}

FontFace::FontFace(std::uint16_t units_per_em, std::int16_t ascender, std::int16_t descender,
                   std::vector<std::pair<char32_t, GlyphId>> char_map,
                   std::vector<std::uint16_t> advances, std::vector<KernSubtable> kern)
    : units_per_em_(units_per_em), ascender_(ascender), descender_(descender),
      direct_(DIRECT_LIMIT, 0), advances_(std::move(advances)), kern_(std::move(kern)) {
    for (const auto& [c, g] : char_map) {
        if (c < DIRECT_LIMIT) direct_[c] = g;
        else astral_.emplace_back(c, g);
    }
    std::stable_sort(astral_.begin(), astral_.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    hot_.reserve(HOT_LIMIT);
    // A copy of direct_ and advances_ for the common scripts, so it must be filled after both and
    // refilled whenever either changes below HOT_LIMIT.
    for (char32_t c = 0; c < HOT_LIMIT; ++c) hot_.push_back({direct_[c], advance(direct_[c])});
}

GlyphId FontFace::own_glyph(char32_t c) const {
    if (c < DIRECT_LIMIT) return direct_[c];
    const auto it = std::lower_bound(astral_.begin(), astral_.end(), c,
                                     [](const auto& entry, char32_t v) { return entry.first < v; });
    return it != astral_.end() && it->first == c ? it->second : GlyphId{0};
}

FontFace FontFace::with_fallbacks(std::span<const FontFace* const> fallbacks) const {
    FontFace out = *this;
    // Borrowed glyphs follow every glyph this face's tables name, so none of
    // its kerning pairs can reach them.
    std::size_t first = advances_.size();
    for (GlyphId g : direct_) first = std::max<std::size_t>(first, std::size_t{g} + 1);
    for (const auto& entry : astral_) first = std::max<std::size_t>(first, std::size_t{entry.second} + 1);
    for (const KernSubtable& sub : kern_) {
        // row_start has one entry more than its rows, so its size already lies above the largest
        // left glyph.
        first = std::max(first, sub.row_start.size());
        for (GlyphId r : sub.rights) first = std::max<std::size_t>(first, std::size_t{r} + 1);
    }
    constexpr std::size_t GLYPH_LIMIT = 0x10000;
    // No glyph number is left to hand out, so the face is returned as it was.
    if (first >= GLYPH_LIMIT) return out;
    out.first_borrowed_ = static_cast<GlyphId>(first);
    // Fills any gap with zero advances so that the next push lands on index first: a borrowed
    // glyph's number is its index in advances_.
    out.advances_.resize(first, 0);

    const auto is_control = [](char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); };
    for (std::size_t file = 0; file < fallbacks.size(); ++file) {
        const FontFace* fb = fallbacks[file];
        // A skipped entry still uses up its position, so file numbers keep matching the caller's
        // list.
        if (!fb || fb->units_per_em_ == 0) continue;
        // The glyph given to each glyph of the fallback, once it is taken.
        std::vector<GlyphId> taken(GLYPH_LIMIT, 0);
        // For example, an advance of 1024 in a fallback of 2048 units becomes 500 in a face of
        // 1000 units.
        const double scale = static_cast<double>(units_per_em_) / fb->units_per_em_;
        const auto borrow = [&](GlyphId g) -> GlyphId {
            // Characters that share a glyph in the fallback share one here too. Zero can mean not
            // taken because borrowed numbers start at 1 or above.
            if (taken[g] != 0) return taken[g];
            if (out.advances_.size() >= GLYPH_LIMIT) return 0;
            const auto id = static_cast<GlyphId>(out.advances_.size());
            const double units = std::round(fb->advance(g) * scale);
            out.advances_.push_back(static_cast<std::uint16_t>(std::clamp(units, 0.0, 65535.0)));
            // Grows in step with advances_, which is how source() finds the entry at g -
            // first_borrowed_. File 0 is the face itself, hence the + 1.
            out.borrowed_.push_back({file + 1, g});
            return taken[g] = id;
        };
        for (char32_t c = 0; c < DIRECT_LIMIT; ++c) {
            const GlyphId g = fb->direct_[c];
            // Tests the face built so far, so an earlier fallback's glyph is not replaced by a
            // later one's.
            if (g != 0 && out.direct_[c] == 0 && !is_control(c)) out.direct_[c] = borrow(g);
        }
        // Collected apart because own_glyph searches out.astral_ by bisection, which needs it
        // sorted throughout the loop.
        std::vector<std::pair<char32_t, GlyphId>> added;
        for (const auto& [c, g] : fb->astral_) {
            if (g != 0 && out.own_glyph(c) == 0) {
                if (const GlyphId id = borrow(g)) added.emplace_back(c, id);
            }
        }
        out.astral_.insert(out.astral_.end(), added.begin(), added.end());
        std::stable_sort(out.astral_.begin(), out.astral_.end(),
                         [](const auto& l, const auto& r) { return l.first < r.first; });
    }
    // direct_ may have gained borrowed glyphs, which metrics() would miss if the copy in hot_
    // stayed stale.
    for (char32_t c = 0; c < HOT_LIMIT; ++c) out.hot_[c] = {out.direct_[c], out.advance(out.direct_[c])};
    return out;
}

// Tables written once per entry under the lock and read without it: pages
// of atomic entries, made when first written.
template <class T, T EMPTY, std::size_t PAGES>
class AtomicPages {
public:
    ~AtomicPages() {
        for (auto& p : pages_) delete p.load(std::memory_order_relaxed);
    }
    // Takes no lock. The high bits choose the page and the low eight the entry, so index 0x1234 is
    // entry 0x34 of page 0x12. A page not yet made, or an index out of range, reads as EMPTY.
    T load(std::size_t i) const {
        const Page* p = (i >> 8) < PAGES ? pages_[i >> 8].load(std::memory_order_acquire) : nullptr;
        return p ? p->entries[i & 255].load(std::memory_order_acquire) : EMPTY;
    }
    // Callers must hold the lock: two threads that both found the page absent would each make one,
    // and one would be lost with its entries.
    void store(std::size_t i, T value) {
        if ((i >> 8) >= PAGES) return;
        Page* p = pages_[i >> 8].load(std::memory_order_relaxed);
        if (!p) {
            p = new Page;
            // Every entry is set before the release store publishes the page, so a reader that
            // sees the pointer never sees an unset entry.
            for (auto& e : p->entries) e.store(EMPTY, std::memory_order_relaxed);
            pages_[i >> 8].store(p, std::memory_order_release);
        }
        p->entries[i & 255].store(value, std::memory_order_release);
    }

private:
    struct Page {
        std::array<std::atomic<T>, 256> entries;
    };
    std::array<std::atomic<Page*>, PAGES> pages_{};
};

// State shared by all copies of a face. finder and next are used only under the mutex once the
// face is built; the unit, advance and first fields are set before sharing and then only read.
struct LateGlyphs {
    static constexpr std::uint32_t UNKNOWN = 0xFFFFFFFFu;
    std::shared_ptr<LateFallbacks> finder;
    std::uint16_t units_per_em = 0;
    std::uint16_t missing_advance = 0;  // of glyph 0
    std::size_t first = 0;              // the first late glyph
    std::mutex mutex;                   // serialises lookups and numbering
    std::size_t next = 0;
    // Per character: glyph << 16 | advance, UNKNOWN until looked up.
    AtomicPages<std::uint32_t, UNKNOWN, (0x110000 >> 8)> chars;
    // Per late glyph (from `first`): file << 32 | glyph << 16 | advance.
    AtomicPages<std::uint64_t, 0, 256> glyphs;
};

namespace {

bool never_borrowed(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xD800 && c < 0xE000) ||  // controls, surrogates
           (c >= 0xE000 && c < 0xF900) || c >= 0xF0000;  // private use: its meaning is the font's own
}

}  // namespace

FontFace FontFace::with_late_fallbacks(std::shared_ptr<LateFallbacks> late) const {
    FontFace out = *this;
    out.late_.reset();
    // late_metrics gives out numbers below 0xFFFF only, so a face this large has none left.
    if (!late || advances_.size() >= 0xFFFF) return out;
    auto glyphs = std::make_shared<LateGlyphs>();
    glyphs->finder = std::move(late);
    glyphs->units_per_em = units_per_em_;
    glyphs->missing_advance = advance(0);
    glyphs->first = glyphs->next = advances_.size();
    // Must be set before the loop below, since late_metrics works through late_.
    out.late_ = std::move(glyphs);
    // ASCII is read without asking for late glyphs (they are rare there).
    for (char32_t c = 0; c < ASCII_LIMIT; ++c)
        if (out.hot_[c].glyph == 0) out.hot_[c] = out.late_metrics(c);
    return out;
}

FontFace::Metrics FontFace::late_metrics(char32_t c) const {
    LateGlyphs& late = *late_;
    const Metrics none{0, late.missing_advance};
    if (c > 0x10FFFF || never_borrowed(c)) return none;
    const auto decode = [](std::uint32_t e) { return Metrics{static_cast<GlyphId>(e >> 16), static_cast<std::uint16_t>(e)}; };
    // The usual path: a character met before is answered without the lock.
    if (const std::uint32_t e = late.chars.load(c); e != LateGlyphs::UNKNOWN) return decode(e);
    std::lock_guard lock(late.mutex);
    // Another thread may have stored the character while this one waited; without the second look
    // it would be searched again and given a second glyph number.
    if (const std::uint32_t e = late.chars.load(c); e != LateGlyphs::UNKNOWN) return decode(e);
    // Starts as glyph 0 with its advance, so a failed search is cached as well and not repeated.
    std::uint32_t entry = std::uint32_t{late.missing_advance};
    if (late.next < 0xFFFF) {  // 0xFFFF stays free: UNKNOWN's glyph
        if (const std::optional<LateFallbacks::Found> found = late.finder->find(c); found && found->units_per_em > 0) {
            const double units = std::round(found->advance * static_cast<double>(late.units_per_em) / found->units_per_em);
            const auto advance = static_cast<std::uint16_t>(std::clamp(units, 0.0, 65535.0));
            const std::size_t g = late.next++;
            // Stored before the character's entry below, so a thread that learns the glyph number
            // from chars also finds its advance and source here.
            late.glyphs.store(g - late.first, std::uint64_t{found->file} << 32 | std::uint64_t{found->glyph} << 16 | advance);
            entry = static_cast<std::uint32_t>(g) << 16 | advance;
        }
    }
    late.chars.store(c, entry);
    return decode(entry);
}

// Expects g at or above late_->first, as the callers' test against advances_.size() ensures. The
// cast keeps the low 16 bits, where the advance is packed.
std::uint16_t FontFace::late_advance(GlyphId g) const {
    return static_cast<std::uint16_t>(late_->glyphs.load(std::size_t{g} - late_->first));
}

FontFace::GlyphSource FontFace::late_source(GlyphId g) const {
    const std::uint64_t e = late_->glyphs.load(std::size_t{g} - late_->first);
    // Zero is the empty entry: the number was never given out, so it maps to the face's own
    // missing glyph.
    if (e == 0) return {0, 0};
    return {static_cast<std::size_t>(e >> 32), static_cast<GlyphId>(e >> 16)};
}

std::int32_t FontFace::kerning_from_tables(GlyphId left, GlyphId right) const {
    // The first subtable holding the pair decides, even with a value of 0; values are not summed
    // across subtables.
    for (const KernSubtable& sub : kern_)
        if (const auto value = sub.find(left, right)) return *value;
    return 0;
}

}  // namespace corv
