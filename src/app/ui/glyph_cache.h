#pragma once
// Diagram text rasterized at the pixel size it is drawn at, so that canvas
// text stays sharp at every zoom. Glyphs come from the measuring face's font
// files (a fallback's for a character the measuring font lacks) and are
// placed with the measuring face's advances and kerning, so a painted line is
// exactly as wide as text_width says (times the zoom).
//
// The cache keeps its atlas pages as CPU pixels (white RGB, coverage in
// alpha). The window layer gives it texture hooks; upload() then pushes the
// changed pages before the frame is rendered. Without hooks (headless) text
// falls back to the toolkit's font.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include <imgui.h>

#include "model/geom.h"

namespace corv {

struct GlyphTextureHooks {
    // A new RGBA texture of this size (its pixels follow through update).
    std::function<ImTextureID(int width, int height)> create;
    // Replace the texture's pixels (width × height × 4 bytes, rows top down).
    std::function<void(ImTextureID, int width, int height, const std::uint8_t* rgba)> update;
    std::function<void(ImTextureID)> destroy;
};

struct LineMetrics {
    float width = 0.0f;   // screen points
    float height = 0.0f;  // ascender to descender, screen points
    float ascent = 0.0f;  // top of the row to the baseline
};

class GlyphCache {
public:
    GlyphCache();
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    void set_texture_hooks(GlyphTextureHooks hooks);

    // Whether lines in this weight are drawn by the cache (hooks set and the
    // measuring font present); otherwise callers use the toolkit's font.
    bool available(bool bold) const;

    // One row of text at `size` screen points.
    LineMetrics measure(std::string_view line, float size, bool bold) const;

    // Draws the row with its top-left corner at `pos` (screen points), at a
    // pixel density of `pixels_per_point`.
    void draw(ImDrawList& list, std::string_view line, float size, bool bold, Vec2 pos,
              ImU32 color, float pixels_per_point);

    // Drops every glyph when the atlas grew beyond its budget; call once per
    // frame before painting (painting calls it with the toolkit's frame count).
    void begin_frame(int frame);

    // Pushes changed pages through the hooks.
    void upload();

    std::size_t page_count() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The process's cache for canvas and preview text.
GlyphCache& diagram_glyphs();

}  // namespace corv
