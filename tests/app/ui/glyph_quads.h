#pragma once
// Which glyphs of the toolkit's fonts the last frame drew: a glyph is a quad
// whose corners carry the glyph's texture coordinates.

#include <imgui.h>

#include "app/ui/ui_fonts.h"

namespace corv::testing {

// How many quads of the last frame show `glyph`.
inline int quads_of(const ImFontGlyph& glyph) {
    int n = 0;
    ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; data && l < data->CmdListsCount; ++l) {
        const ImVector<ImDrawVert>& v = data->CmdLists[l]->VtxBuffer;
        for (int i = 0; i + 2 < v.Size; ++i)
            n += v[i].uv.x == glyph.U0 && v[i].uv.y == glyph.V0 && v[i + 2].uv.x == glyph.U1 && v[i + 2].uv.y == glyph.V1;
    }
    return n;
}

// Quads of the character's own glyph in any font.
inline int quads_of_char(ImWchar c) {
    int n = 0;
    for (ImFont* font : ImGui::GetIO().Fonts->Fonts)
        if (const ImFontGlyph* g = font->FindGlyphNoFallback(c)) n += quads_of(*g);
    return n;
}

// Quads of any font's stand-in for characters it lacks.
inline int fallback_quads() {
    int n = 0;
    for (ImFont* font : ImGui::GetIO().Fonts->Fonts)
        if (font->FallbackGlyph) n += quads_of(*font->FallbackGlyph);
    return n;
}

// Rebuilds the atlas with the characters the frames noted, as the window
// shell does between frames; false when nothing waited.
inline bool rebuild_noted_fonts() {
    if (!refresh_ui_fonts(*ImGui::GetIO().Fonts, 1.0f)) return false;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    return true;
}

}  // namespace corv::testing
