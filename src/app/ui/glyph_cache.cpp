#include "app/ui/glyph_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "model/fonts.h"
#include "model/utf8.h"

namespace corv {

namespace {

constexpr int PAGE_SIZE = 1024;
constexpr std::size_t MAX_PAGES = 6;   // beyond this the atlas starts afresh next frame
constexpr float MAX_RASTER_PX = 512;   // larger text scales these glyphs up
constexpr float QUARTER_PX_BELOW = 32; // finer size steps for small text
constexpr float SUBPIXEL_BELOW = 64;   // horizontal quarter-pixel phases below this size
constexpr int PADDING = 1;

// Filled in rows from the top: x and y are the next free spot, and shelf is the height of the
// tallest glyph in the current row. A new page starts dirty so that its transparent pixels are
// uploaded as well.
struct Page {
    std::vector<std::uint8_t> rgba;
    ImTextureID texture = nullptr;
    bool dirty = true;
    int x = PADDING, y = PADDING, shelf = 0;
};

struct Glyph {
    int page = -1;  // -1: nothing to draw (a space)
    float left = 0, top = 0, width = 0, height = 0;  // pixels, relative to the pen on the baseline
    ImVec2 uv0, uv1;
};

// The rasterized size for a drawn size in pixels.
float raster_size(float px) {
    // Rounds to quarter pixels, so 13.3 becomes 13.25, and never below 1. From 32 on it rounds to
    // whole pixels, so 40.6 becomes 41 and 700 is held at 512.
    if (px < QUARTER_PX_BELOW) return std::max(std::round(px * 4.0f) / 4.0f, 1.0f);
    return std::min(std::round(px), MAX_RASTER_PX);
}

std::uint64_t glyph_key(bool bold, long size64, GlyphId g, int phase) {
    // The phase takes the low 8 bits, the glyph starts at bit 8, the size at bit 24 and the weight
    // is bit 63. The largest size, 512 * 64 = 32768, ends at bit 39. Glyph numbers must stay below
    // 65536 or they would run into the size.
    return (std::uint64_t{bold} << 63) | (static_cast<std::uint64_t>(size64) << 24) |
           (std::uint64_t{g} << 8) | static_cast<std::uint64_t>(phase);
}

const FontFace* measuring_face(bool bold) {
    const auto& face = bold ? BOLD_FACE() : REGULAR_FACE();
    return face ? &*face : nullptr;
}

}  // namespace

struct GlyphCache::Impl {
    // One font of a measuring face's chain, opened for rasterising.
    struct Source {
        FT_Face face = nullptr;
        // The size last set on the face, in 64ths of a pixel; it saves setting the same size again
        // for each glyph.
        long size64 = 0;
    };

    GlyphTextureHooks hooks;
    FT_Library library = nullptr;
    std::vector<Source> sources[2];  // per weight, in the face's chain order
    std::vector<Page> pages;
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    int frame = -1;

    ~Impl() {
        // Textures go first, while the destroy hook still exists. Faces must be closed before the
        // library, which would otherwise free them itself and leave these pointers dangling.
        clear();
        for (const auto& weight : sources)
            for (const Source& s : weight)
                if (s.face) FT_Done_Face(s.face);
        if (library) FT_Done_FreeType(library);
    }

    void clear() {
        if (hooks.destroy)
            for (Page& p : pages)
                if (p.texture) hooks.destroy(p.texture);
        // Glyphs refer to pages by index, so both have to be emptied together. The opened fonts
        // stay.
        pages.clear();
        glyphs.clear();
    }

    // The font `file` of the chain (0: the measuring font itself), opened
    // when first asked for; the chain grows as late fallbacks join it.
    Source* source(bool bold, std::size_t file) {
        const FaceFiles& files = bold ? BOLD_FACE_FILES() : REGULAR_FACE_FILES();
        std::vector<Source>& opened = sources[bold ? 1 : 0];
        if (file >= files.size()) return nullptr;
        if (!library && FT_Init_FreeType(&library) != 0) return nullptr;
        while (opened.size() < files.size()) {
            const std::span<const std::uint8_t> bytes = files[opened.size()];
            FT_Face f = nullptr;
            if (bytes.empty() ||
                FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &f) != 0)
                f = nullptr;
            opened.push_back({f, 0});
        }
        return &opened[file];
    }

    FT_Face face(bool bold) {
        Source* s = source(bold, 0);
        return s ? s->face : nullptr;
    }

    // A free spot of w × h pixels, opening a new page when the last is full.
    std::pair<int, ImVec2> place(int w, int h) {
        // Only the last page is tried; gaps in earlier ones stay unused. The caller must have
        // checked that the glyph fits an empty page.
        if (pages.empty() || !fits(pages.back(), w, h)) new_page();
        Page& p = pages.back();
        if (p.x + w + PADDING > PAGE_SIZE) {
            p.x = PADDING;
            p.y += p.shelf + PADDING;
            p.shelf = 0;
        }
        const ImVec2 at(static_cast<float>(p.x), static_cast<float>(p.y));
        p.x += w + PADDING;
        p.shelf = std::max(p.shelf, h);
        return {static_cast<int>(pages.size()) - 1, at};
    }

    static bool fits(const Page& p, int w, int h) {
        if (p.x + w + PADDING <= PAGE_SIZE && p.y + h + PADDING <= PAGE_SIZE) return true;
        // Otherwise a new row must fit. With x = 1000, y = 900 and shelf = 40, a glyph 30 wide and
        // 60 high passes the right edge, but a row below it ends at 1002 and fits; at a height of
        // 90 it would end at 1032 and needs a new page.
        return p.y + p.shelf + PADDING + h + PADDING <= PAGE_SIZE;
    }

    void new_page() {
        Page p;
        // White everywhere with alpha 0. Glyphs write only alpha, so the vertex colour tints them
        // and smoothed edges pick up no dark fringe.
        p.rgba.assign(static_cast<std::size_t>(PAGE_SIZE) * PAGE_SIZE * 4, 255);
        for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 0;
        if (hooks.create) p.texture = hooks.create(PAGE_SIZE, PAGE_SIZE);
        pages.push_back(std::move(p));
    }

    const Glyph& glyph(const FontFace& measuring, bool bold, long size64, GlyphId g, int phase, int phases) {
        const std::uint64_t key = glyph_key(bold, size64, g, phase);
        if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
        Glyph out;
        // A character the measuring font lacks is drawn from the fallback
        // whose advance the measuring counted.
        const FontFace::GlyphSource from = measuring.source(g);
        Source* src = source(bold, from.file);
        if (src && src->face && (src->size64 == size64 || FT_Set_Char_Size(src->face, 0, size64, 72, 72) == 0)) {
            src->size64 = size64;
            if (FT_Load_Glyph(src->face, from.glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) == 0) {
                FT_GlyphSlot slot = src->face->glyph;
                if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
                    FT_Outline_Translate(&slot->outline, phase * 64 / phases, 0);
                if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) == 0) copy_bitmap(slot, out);
            }
        }
        return glyphs.emplace(key, out).first->second;
    }

    void copy_bitmap(FT_GlyphSlot slot, Glyph& out) {
        const FT_Bitmap& bm = slot->bitmap;
        const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        // Empty, oversized or non-grey bitmaps leave the page at -1, so draw() skips them but
        // still counts their advance.
        if (w <= 0 || h <= 0 || w + 2 * PADDING > PAGE_SIZE || h + 2 * PADDING > PAGE_SIZE ||
            bm.pixel_mode != FT_PIXEL_MODE_GRAY)
            return;
        const auto [page, at] = place(w, h);
        // Looked up after place(), which may add a page and move the others in memory.
        Page& p = pages[static_cast<std::size_t>(page)];
        const int x0 = static_cast<int>(at.x), y0 = static_cast<int>(at.y);
        for (int row = 0; row < h; ++row) {
            // Steps by pitch because bitmap rows can be padded beyond their width.
            const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
            std::uint8_t* dst = &p.rgba[(static_cast<std::size_t>(y0 + row) * PAGE_SIZE + x0) * 4];
            for (int col = 0; col < w; ++col) dst[col * 4 + 3] = src[col];
        }
        p.dirty = true;
        out.page = page;
        out.left = static_cast<float>(slot->bitmap_left);
        // FreeType counts upwards from the baseline and the screen downwards, hence the sign: a
        // top of 12 becomes -12.
        out.top = -static_cast<float>(slot->bitmap_top);
        out.width = static_cast<float>(w);
        out.height = static_cast<float>(h);
        constexpr float inv = 1.0f / PAGE_SIZE;
        out.uv0 = ImVec2(at.x * inv, at.y * inv);
        out.uv1 = ImVec2((at.x + w) * inv, (at.y + h) * inv);
    }
};

GlyphCache::GlyphCache() : impl_(std::make_unique<Impl>()) {}
GlyphCache::~GlyphCache() = default;

void GlyphCache::set_texture_hooks(GlyphTextureHooks hooks) {
    // Runs before the new hooks are stored, so old textures are released by the hook that belongs
    // to them.
    impl_->clear();
    impl_->hooks = std::move(hooks);
}

bool GlyphCache::available(bool bold) const {
    return impl_->hooks.create && measuring_face(bold) && impl_->face(bold);
}

// Needs neither hooks nor FreeType. Advances are summed in font units and scaled once at the end,
// so no rounding builds up: a sum of 2500 at 1000 units per em and size 12 gives 30. The loop must
// stay in step with the one in draw(), or painted lines would differ from their measured width.
LineMetrics GlyphCache::measure(std::string_view line, float size, bool bold) const {
    const FontFace* face = measuring_face(bold);
    if (!face) return {};
    const float upem = static_cast<float>(face->units_per_em());
    const bool kerns = face->has_kerning();
    std::int64_t sum = 0;  // font units; a long line overflows 32 bits
    GlyphId prev = 0;
    for (std::size_t pos = 0, k = 0; pos < line.size(); ++k) {
        const Utf8Char c = decode_utf8(line, pos);
        pos += c.size;
        const FontFace::Metrics gm = face->metrics(c.value);
        if (k > 0 && kerns) sum += face->kerning(prev, gm.glyph);
        sum += gm.advance;
        prev = gm.glyph;
    }
    LineMetrics m;
    m.width = size * static_cast<float>(sum) / upem;
    m.ascent = size * static_cast<float>(face->ascender()) / upem;
    m.height = size * static_cast<float>(face->ascender() - face->descender()) / upem;
    return m;
}

void GlyphCache::draw(ImDrawList& list, std::string_view line, float size, bool bold, Vec2 pos,
                      ImU32 color, float ppp) {
    const FontFace* face = measuring_face(bold);
    const float px = size * ppp;
    // A size that is not a number, not positive or beyond every float in
    // pixels draws nothing; the raster size and pen phases below turn floats
    // into integers and need finite values.
    if (!face || !(size > 0.0f) || !(ppp > 0.0f) || !std::isfinite(px)) return;
    const float upem = static_cast<float>(face->units_per_em());
    const float raster = raster_size(px);
    // Glyphs rasterized at a quantised size are placed unscaled (at most an
    // eighth of a pixel off); only text beyond the largest raster is scaled.
    const float scale = px > MAX_RASTER_PX ? px / raster : 1.0f;
    const long size64 = std::lround(raster * 64.0f);
    const int phases = raster < SUBPIXEL_BELOW ? 4 : 1;
    // Baseline on a whole pixel keeps the rows crisp.
    const float baseline = std::round((pos.y + size * static_cast<float>(face->ascender()) / upem) * ppp);
    if (!std::isfinite(baseline) || !std::isfinite(pos.x * ppp)) return;

    ImTextureID bound = nullptr;
    bool pushed = false;
    const bool kerns = face->has_kerning();
    std::int64_t sum = 0;  // font units; a long line overflows 32 bits
    GlyphId prev = 0;
    for (std::size_t at = 0, k = 0; at < line.size(); ++k) {
        const Utf8Char c = decode_utf8(line, at);
        at += c.size;
        const FontFace::Metrics gm = face->metrics(c.value);
        const GlyphId g = gm.glyph;
        if (k > 0 && kerns) sum += face->kerning(prev, g);
        // Worked out from the whole sum each time, so the rounding of one glyph's position does
        // not shift the next.
        const float pen = (pos.x + size * static_cast<float>(sum) / upem) * ppp;
        if (!std::isfinite(pen)) break;  // the rest of the line lies beyond every float
        sum += gm.advance;
        prev = g;

        float whole = std::floor(pen);
        // With four phases, a pen at 10.3 gives phase 1, and 10.9 rounds to 4, which becomes phase
        // 0 of pixel 11. With one phase this is plain rounding to the nearest pixel.
        int phase = static_cast<int>(std::round((pen - whole) * static_cast<float>(phases)));
        if (phase >= phases) {
            phase = 0;
            whole += 1.0f;
        }
        const Glyph& gl = impl_->glyph(*face, bold, size64, g, phase, phases);
        if (gl.page < 0) continue;
        // Read after glyph(), which may have opened the page just now. The texture is pushed only
        // when it changes, so neighbours on one page share a draw command.
        const ImTextureID tex = impl_->pages[static_cast<std::size_t>(gl.page)].texture;
        if (!pushed || tex != bound) {
            if (pushed) list.PopTextureID();
            list.PushTextureID(tex);
            bound = tex;
            pushed = true;
        }
        // The corners are computed in pixels and then divided by the density, since the draw list
        // works in points. At 1024 pixels the glyph comes from the 512 raster and scale is 2.
        const float x0 = whole + gl.left * scale, y0 = baseline + gl.top * scale;
        const ImVec2 a(x0 / ppp, y0 / ppp);
        const ImVec2 b((x0 + gl.width * scale) / ppp, (y0 + gl.height * scale) / ppp);
        if (!std::isfinite(b.x) || !std::isfinite(b.y)) break;
        list.PrimReserve(6, 4);
        list.PrimRectUV(a, b, gl.uv0, gl.uv1, color);
    }
    if (pushed) list.PopTextureID();
}

void GlyphCache::begin_frame(int frame) {
    // Repeated calls with the same frame number do nothing, so a second painter cannot drop pages
    // the first has already used. Within a frame the atlas may grow past its limit; it is emptied
    // at the next new frame.
    if (frame == impl_->frame) return;
    impl_->frame = frame;
    if (impl_->pages.size() > MAX_PAGES) impl_->clear();
}

void GlyphCache::upload() {
    if (!impl_->hooks.update) return;
    for (Page& p : impl_->pages) {
        // A page without a texture stays dirty. A changed page is sent whole, even for a single
        // new glyph.
        if (!p.dirty || !p.texture) continue;
        impl_->hooks.update(p.texture, PAGE_SIZE, PAGE_SIZE, p.rgba.data());
        p.dirty = false;
    }
}

std::size_t GlyphCache::page_count() const { return impl_->pages.size(); }

GlyphCache& diagram_glyphs() {
    // Created on first use and destroyed at program exit, when its destructor calls the destroy
    // hook for remaining textures. Setting empty hooks earlier releases them while the renderer
    // still exists.
    static GlyphCache cache;
    return cache;
}

}  // namespace corv
