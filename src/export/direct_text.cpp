#include "export/direct_text.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <span>

#include "model/font_face.h"
#include "model/fonts.h"
#include "model/utf8.h"

namespace corv {

namespace {

using Files = std::vector<std::span<const std::uint8_t>>;

const Files& files_of(bool bold) { return bold ? BOLD_FACE_FILES() : REGULAR_FACE_FILES(); }

// Characters that the renderer's shaping draws as one glyph each, from the
// glyph the character maps to, with no mark, join or direction of its own.
bool drawn_one_to_one(char32_t c) {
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

// A font file's glyph box in ems (y up), from its header.
struct EmBox {
    double x_min, y_min, x_max, y_max;
};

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

// Per file of both chains: its box, or none when FreeType cannot open it.
struct ChainBoxes {
    std::vector<std::optional<EmBox>> regular, bold;
};

const ChainBoxes& chain_boxes() {
    static const ChainBoxes boxes = [] {
        ChainBoxes out;
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) return out;
        for (const auto& f : REGULAR_FACE_FILES()) out.regular.push_back(em_box(library, f));
        for (const auto& f : BOLD_FACE_FILES()) out.bold.push_back(em_box(library, f));
        FT_Done_FreeType(library);
        return out;
    }();
    return boxes;
}

// Each drawing thread's own faces, so that threads never wait on each
// other's glyph caches. The render threads live as long as the process, and
// so do these.
struct ThreadFaces {
    FT_Library library = nullptr;
    bool failed = false;
    std::vector<cairo_font_face_t*> regular, bold;

    cairo_font_face_t* get(bool bold_face, std::size_t file) {
        std::vector<cairo_font_face_t*>& list = bold_face ? bold : regular;
        const Files& files = files_of(bold_face);
        if (file >= files.size()) return nullptr;
        if (list.size() < files.size()) list.resize(files.size(), nullptr);
        if (list[file]) return list[file];
        if (!library && (failed || FT_Init_FreeType(&library) != 0)) {
            failed = true;
            return nullptr;
        }
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(library, files[file].data(), static_cast<FT_Long>(files[file].size()), 0, &face) != 0)
            return nullptr;
        cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
        if (cairo_font_face_status(cf) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(cf);
            FT_Done_Face(face);
            return nullptr;
        }
        list[file] = cf;
        return cf;
    }
};

thread_local ThreadFaces thread_faces;

}  // namespace

std::optional<DirectText> lay_out_direct_text(const SvgTextBlock& block) {
    const std::optional<FontFace>& face = block.bold ? BOLD_FACE() : REGULAR_FACE();
    if (!face || face->units_per_em() == 0) return std::nullopt;
    const std::vector<std::optional<EmBox>>& boxes = block.bold ? chain_boxes().bold : chain_boxes().regular;
    const double size = block.font_size;
    const double per_unit = size / face->units_per_em();
    DirectText out;
    out.bold = block.bold;
    out.font_size = size;
    out.r = block.r / 255.0;
    out.g = block.g / 255.0;
    out.b = block.b / 255.0;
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
            if (!drawn_one_to_one(c.value)) return std::nullopt;
            const FontFace::Metrics m = face->metrics(c.value);
            if (m.glyph == 0) return std::nullopt;
            const FontFace::GlyphSource source = face->source(m.glyph);
            if (source.file >= boxes.size() || !boxes[source.file]) return std::nullopt;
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
            const EmBox& e = *boxes[p.source.file];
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

namespace {

// The renderer's own settings: outlines unhinted, advances unrounded.
void set_glyph_options(cairo_t* cr) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

bool add_outlines(cairo_t* cr, const DirectText& text) {
    cairo_set_font_size(cr, text.font_size);
    for (const GlyphRun& run : text.runs) {
        cairo_font_face_t* face = thread_faces.get(text.bold, run.file);
        if (!face) return false;
        cairo_set_font_face(cr, face);
        cairo_glyph_path(cr, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
    }
    return true;
}

}  // namespace

bool draw_direct_text(cairo_t* cr, const DirectText& text) {
    cairo_save(cr);
    cairo_set_source_rgb(cr, text.r, text.g, text.b);
    cairo_set_font_size(cr, text.font_size);
    set_glyph_options(cr);
    bool ok = true;
    for (const GlyphRun& run : text.runs) {
        cairo_font_face_t* face = thread_faces.get(text.bold, run.file);
        if (!face) {
            ok = false;
            break;
        }
        cairo_set_font_face(cr, face);
        cairo_show_text_glyphs(cr, run.utf8.data(), static_cast<int>(run.utf8.size()), run.glyphs.data(),
                               static_cast<int>(run.glyphs.size()), run.clusters.data(),
                               static_cast<int>(run.clusters.size()), cairo_text_cluster_flags_t{});
    }
    cairo_restore(cr);
    return ok && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

bool fill_direct_text_outlines(cairo_t* cr, std::span<const DirectText* const> texts) {
    cairo_save(cr);
    set_glyph_options(cr);
    bool ok = true;
    for (const DirectText* t : texts) {
        cairo_new_path(cr);
        if (!(ok = add_outlines(cr, *t))) break;
        cairo_set_source_rgb(cr, t->r, t->g, t->b);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
    return ok && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

}  // namespace corv
