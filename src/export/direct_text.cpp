#include "export/direct_text.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <deque>
#include <mutex>
#include <span>

#include "model/font_face.h"
#include "model/fonts.h"
#include "model/utf8.h"

namespace corv {

namespace {

using Files = FaceFiles;

const Files& files_of(bool bold) { return bold ? BOLD_FACE_FILES() : REGULAR_FACE_FILES(); }

// Characters that the renderer's shaping draws as one glyph each, from the
// glyph the character maps to, with no mark, join or direction of its own.
bool drawn_one_to_one(char32_t c) {
    // Both ends of a range are included. The gaps matter as much as the ranges: combining marks
    // from U+0300 and direction controls such as U+202E fall outside, so a precomposed é (U+00E9)
    // passes while e followed by U+0301 does not. A TAB is refused too.
    constexpr std::array<std::pair<char32_t, char32_t>, 11> ranges{{
        {0x20, 0x7E},      // ASCII
        {0xA0, 0xAC},      // Latin-1 without the soft hyphen
        {0xAE, 0x2AF},     // Latin-1, Latin Extended-A and -B, IPA
        {0x370, 0x377},    // Greek
        {0x37A, 0x3FF},
        {0x400, 0x482},    // Cyrillic without its combining marks
        {0x48A, 0x52F},
        {0x1E00, 0x1EFF},  // Latin Extended Additional
        {0x2010, 0x2027},  // dashes, quotes, bullets
        {0x2030, 0x205E},
        {0x20A0, 0x20BF},  // currency
    }};
    return std::any_of(ranges.begin(), ranges.end(), [c](const auto& r) { return c >= r.first && c <= r.second; });
}

// Characters the renderer draws as nothing when no font has them.
bool default_ignorable(char32_t c) {
    constexpr std::array<std::pair<char32_t, char32_t>, 17> ranges{{
        {0xAD, 0xAD}, {0x34F, 0x34F}, {0x61C, 0x61C}, {0x115F, 0x1160}, {0x17B4, 0x17B5}, {0x180B, 0x180F},
        {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x206F}, {0x3164, 0x3164}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF},
        {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    }};
    return c < 0x20 || std::any_of(ranges.begin(), ranges.end(), [c](const auto& r) { return c >= r.first && c <= r.second; });
}

// A font file's glyph box in ems (y up), from its header.
struct EmBox {
    double x_min, y_min, x_max, y_max;
};

// Opens the file just long enough to read its header. Dividing by the file's own units per em
// makes boxes of different files comparable: an xMax of 1024 in a 2048-unit font is 0.5 em. Gives
// none for a face without units per em, which also avoids a division by zero.
std::optional<EmBox> em_box(FT_Library library, std::span<const std::uint8_t> bytes) {
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) != 0) return std::nullopt;
    std::optional<EmBox> box;
    if (face->units_per_EM > 0) {
        const double em = face->units_per_EM;
        box = EmBox{face->bbox.xMin / em, face->bbox.yMin / em, face->bbox.xMax / em, face->bbox.yMax / em};
    }
    FT_Done_Face(face);
    return box;
}

// Per file of both chains: its box, or none when FreeType cannot open it;
// read when a text first needs it (the chains grow).
class ChainBoxes {
public:
    const std::optional<EmBox>& get(bool bold, std::size_t file) {
        std::lock_guard lock(mutex_);
        std::deque<std::optional<EmBox>>& boxes = bold ? bold_ : regular_;
        const Files& files = files_of(bold);
        if (!library_ && FT_Init_FreeType(&library_) != 0) library_ = nullptr;
        while (boxes.size() < files.size())
            boxes.push_back(library_ ? em_box(library_, files[boxes.size()]) : std::nullopt);
        return file < boxes.size() ? boxes[file] : none_;
    }

private:
    std::mutex mutex_;
    FT_Library library_ = nullptr;
    std::deque<std::optional<EmBox>> regular_, bold_;  // entries stay in place
    const std::optional<EmBox> none_;
};

ChainBoxes& chain_boxes() {
    static ChainBoxes* boxes = new ChainBoxes();
    return *boxes;
}

// One font face per file for the whole process; cairo guards the FreeType
// face behind it. Faces live as long as the process.
class SharedFaces {
public:
    // Returns a borrowed face that the table keeps; callers must not destroy it. The lock is held
    // through creation, so two threads asking for the same file get one face. Null means the file
    // number is outside the chain or the face could not be made.
    cairo_font_face_t* get(bool bold, std::size_t file) {
        std::lock_guard lock(mutex_);
        std::vector<cairo_font_face_t*>& list = bold ? bold_ : regular_;
        const Files& files = files_of(bold);
        if (file >= files.size()) return nullptr;
        if (list.size() < files.size()) list.resize(files.size(), nullptr);
        if (list[file]) return list[file];
        // A failed library start is remembered and not tried again, unlike a file that fails to
        // open, which is tried again on the next request.
        if (!library_ && (failed_ || FT_Init_FreeType(&library_) != 0)) {
            failed_ = true;
            return nullptr;
        }
        FT_Face face = nullptr;
        // FreeType reads from these bytes for as long as the face exists and takes no copy, so the
        // chain's data must outlive the table.
        if (FT_New_Memory_Face(library_, files[file].data(), static_cast<FT_Long>(files[file].size()), 0, &face) != 0)
            return nullptr;
        cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
        if (cairo_font_face_status(cf) != CAIRO_STATUS_SUCCESS) {
            // The cairo face goes first because it still refers to the FreeType face.
            cairo_font_face_destroy(cf);
            FT_Done_Face(face);
            return nullptr;
        }
        list[file] = cf;
        return cf;
    }

private:
    std::mutex mutex_;
    FT_Library library_ = nullptr;
    bool failed_ = false;
    std::vector<cairo_font_face_t*> regular_, bold_;
};

SharedFaces& shared_faces() {
    // Allocated once and not deleted, so no destructor takes the faces away while some thread's
    // sized fonts still depend on them.
    static SharedFaces* faces = new SharedFaces();
    return *faces;
}

// Each drawing thread keeps a reference to every sized font it used. Cairo
// 1.16 can trip over a font whose last reference goes while another thread
// works with it; a font held here never loses its last reference.
class HeldFonts {
public:
    ~HeldFonts() {
        for (const Held& h : held_) cairo_scaled_font_destroy(h.font);
    }

    // The font for the text's face and size under the context's transform
    // and the options its surface gives, as cairo itself would make it.
    cairo_scaled_font_t* get(cairo_t* cr, bool bold, std::size_t file, double size) {
        cairo_matrix_t ctm;
        cairo_get_matrix(cr, &ctm);
        // Glyph shapes do not depend on the translation. Clearing it lets text at different places
        // share one font instead of adding an entry per position.
        ctm.x0 = ctm.y0 = 0.0;
        // The match is exact, doubles included, so a slightly different scale makes another font.
        // Entries stay until the thread ends.
        for (const Held& h : held_) {
            if (h.bold == bold && h.file == file && h.size == size && h.ctm.xx == ctm.xx && h.ctm.yx == ctm.yx &&
                h.ctm.xy == ctm.xy && h.ctm.yy == ctm.yy && h.target == cairo_surface_get_type(cairo_get_target(cr)))
                return h.font;
        }
        cairo_font_face_t* face = shared_faces().get(bold, file);
        if (!face) return nullptr;
        cairo_matrix_t font_matrix;
        cairo_matrix_init_scale(&font_matrix, size, size);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_surface_get_font_options(cairo_get_target(cr), options);
        // The renderer's own settings: outlines unhinted, advances unrounded.
        cairo_font_options_t* ours = cairo_font_options_create();
        cairo_font_options_set_hint_style(ours, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(ours, CAIRO_HINT_METRICS_OFF);
        // Merging this way round lets the two hinting settings override the surface's, while its
        // other options, such as antialiasing, remain.
        cairo_font_options_merge(options, ours);
        cairo_font_options_destroy(ours);
        cairo_scaled_font_t* font = cairo_scaled_font_create(face, &font_matrix, &ctm, options);
        cairo_font_options_destroy(options);
        // Cairo reports failure through the returned object's status, not through a null pointer,
        // and even a failed object is released.
        if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) {
            cairo_scaled_font_destroy(font);
            return nullptr;
        }
        // The list takes over the reference from creation; the caller only borrows the pointer.
        held_.push_back({bold, file, size, ctm, cairo_surface_get_type(cairo_get_target(cr)), font});
        return font;
    }

private:
    struct Held {
        bool bold;
        std::size_t file;
        double size;
        cairo_matrix_t ctm;
        cairo_surface_type_t target;
        cairo_scaled_font_t* font;
    };
    std::vector<Held> held_;
};

// One list per thread, so its lookups need no lock; its destructor releases the fonts when the
// thread ends.
thread_local HeldFonts held_fonts;

}  // namespace

std::optional<DirectText> lay_out_direct_text(const SvgTextBlock& block) {
    const std::optional<FontFace>& face = block.bold ? BOLD_FACE() : REGULAR_FACE();
    if (!face || face->units_per_em() == 0) return std::nullopt;
    // The renderer's fonts lack what the late fallbacks lent, and it sizes
    // its boxes for characters no font has differently at each scale: a
    // block with such a character is drawn here whole, one glyph per
    // character as it was measured and painted, a character no font has as
    // the missing glyph.
    bool late = false;
    for (const SvgTextLine& line : block.lines) {
        for (std::size_t pos = 0; pos < line.text.size() && !late;) {
            const Utf8Char c = decode_utf8(line.text, pos);
            const GlyphId g = face->metrics(c.value).glyph;
            late = face->is_late(g) || (g == 0 && !default_ignorable(c.value));
            pos += c.size;
        }
    }
    // The boxes of the files used, read once per block.
    std::vector<const std::optional<EmBox>*> boxes;
    const auto box_of = [&](std::size_t file) -> const std::optional<EmBox>& {
        if (boxes.size() <= file) boxes.resize(file + 1, nullptr);
        if (!boxes[file]) boxes[file] = &chain_boxes().get(block.bold, file);
        return *boxes[file];
    };
    const double size = block.font_size;
    const double per_unit = size / face->units_per_em();
    DirectText out;
    out.bold = block.bold;
    out.font_size = size;
    out.r = block.r / 255.0;
    out.g = block.g / 255.0;
    out.b = block.b / 255.0;
    out.renderer_lacks_glyphs = late;
    bool any = false;
    struct Placed {
        FontFace::GlyphSource source;
        double pen;
        std::size_t bytes;
    };
    std::vector<Placed> placed;
    for (const SvgTextLine& line : block.lines) {
        placed.clear();
        double pen = 0.0;
        GlyphId previous = 0;
        for (std::size_t pos = 0; pos < line.text.size();) {
            const Utf8Char c = decode_utf8(line.text, pos);
            if (!late && !drawn_one_to_one(c.value)) return std::nullopt;
            const FontFace::Metrics m = face->metrics(c.value);
            if (m.glyph == 0 && !late) return std::nullopt;
            const FontFace::GlyphSource source = face->source(m.glyph);
            if (!box_of(source.file)) return std::nullopt;
            if (pos > 0) pen += face->kerning(previous, m.glyph);
            placed.push_back({source, pen, c.size});
            pen += m.advance;
            previous = m.glyph;
            pos += c.size;
        }
        const double x0 = block.centred ? line.x - pen * per_unit / 2.0 : line.x;
        std::size_t byte = 0;
        for (const Placed& p : placed) {
            if (out.runs.empty() || out.runs.back().file != p.source.file || byte == 0) {
                out.runs.emplace_back();
                out.runs.back().file = p.source.file;
            }
            GlyphRun& run = out.runs.back();
            const double x = x0 + p.pen * per_unit;
            run.glyphs.push_back({p.source.glyph, x, line.y});
            run.clusters.push_back({static_cast<int>(p.bytes), 1});
            run.utf8.append(line.text, byte, p.bytes);
            byte += p.bytes;
            const EmBox& e = *box_of(p.source.file);
            const UnitBox reach{x + e.x_min * size, line.y - e.y_max * size, x + e.x_max * size, line.y - e.y_min * size};
            out.box = any ? UnitBox{std::min(out.box.x0, reach.x0), std::min(out.box.y0, reach.y0),
                                    std::max(out.box.x1, reach.x1), std::max(out.box.y1, reach.y1)}
                          : reach;
            any = true;
        }
    }
    if (!any) return std::nullopt;
    return out;
}

// Save and restore give the caller back its font and colour. After false, earlier runs may already
// be on the surface. Cairo errors stick to the context, so one status check at the end covers all
// the calls.
bool draw_direct_text(cairo_t* cr, const DirectText& text) {
    cairo_save(cr);
    cairo_set_source_rgb(cr, text.r, text.g, text.b);
    bool ok = true;
    for (const GlyphRun& run : text.runs) {
        cairo_scaled_font_t* font = held_fonts.get(cr, text.bold, run.file, text.font_size);
        if (!font) {
            ok = false;
            break;
        }
        cairo_set_scaled_font(cr, font);
        cairo_show_text_glyphs(cr, run.utf8.data(), static_cast<int>(run.utf8.size()), run.glyphs.data(),
                               static_cast<int>(run.glyphs.size()), run.clusters.data(),
                               static_cast<int>(run.clusters.size()), cairo_text_cluster_flags_t{});
    }
    cairo_restore(cr);
    return ok && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

bool fill_direct_text_outlines(cairo_t* cr, std::span<const DirectText* const> texts) {
    cairo_save(cr);
    bool ok = true;
    for (const DirectText* t : texts) {
        // The path is not part of what cairo_save keeps, so anything left in it would be filled
        // along with this text. The runs of one text then gather in a single path and are filled
        // once in its colour.
        cairo_new_path(cr);
        for (const GlyphRun& run : t->runs) {
            cairo_scaled_font_t* font = held_fonts.get(cr, t->bold, run.file, t->font_size);
            if (!(ok = font != nullptr)) break;
            cairo_set_scaled_font(cr, font);
            cairo_glyph_path(cr, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
        }
        if (!ok) break;
        cairo_set_source_rgb(cr, t->r, t->g, t->b);
        cairo_fill(cr);
    }
    // Drops outlines gathered before a font lookup failed; cairo_restore would leave them in the
    // caller's path.
    cairo_new_path(cr);
    cairo_restore(cr);
    return ok && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

}  // namespace corv
