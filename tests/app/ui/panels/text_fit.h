#pragma once
// Whether the texts of the last frame show whole: read from what was drawn.
//
// The toolkit clips in two ways. A glyph that crosses the clip rectangle of
// its draw command is cut by the scissor; one that starts beyond its right
// edge is not drawn at all. So three readings together:
// - every glyph of the font atlas lies inside the clip rectangle of its command;
// - no window's content reaches past the right edge of its clip rectangle
//   (toolkit widgets book the width of their texts);
// - a text we know (a logged caption) is drawn with every one of its glyphs,
//   and those inside the clip rectangles of their commands.

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corv::text_fit {

inline constexpr float TOLERANCE = 0.5f;

inline std::string describe(ImVec2 min, ImVec2 max, const ImVec4& clip) {
    auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    return "[" + n(min.x) + "," + n(min.y) + " – " + n(max.x) + "," + n(max.y) + "] clip x " + n(clip.x) + "–" +
           n(clip.z);
}

// The clip rectangle each vertex was drawn under; none for vertices that no
// command of the list uses.
inline std::vector<std::optional<ImVec4>> clip_of_vertices(const ImDrawList* list) {
    std::vector<std::optional<ImVec4>> clip(static_cast<std::size_t>(list->VtxBuffer.Size));
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
        if (cmd.UserCallback) continue;
        for (unsigned i = 0; i < cmd.ElemCount; ++i) {
            const unsigned v = cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)];
            if (v < clip.size()) clip[v] = cmd.ClipRect;
        }
    }
    return clip;
}

inline bool inside_x(float left, float right, const ImVec4& clip) {
    return left >= clip.x - TOLERANCE && right <= clip.z + TOLERANCE;
}

// Triangles of the font atlas that are glyphs (not its white pixel, not its
// baked lines) and cross the left or right edge of their clip rectangle.
inline std::vector<std::string> glyphs_cut_by_their_clip(const ImDrawData* data) {
    const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    const ImVec2 white = atlas->TexUvWhitePixel;
    ImVec2 lines_min(1e9f, 1e9f), lines_max(-1e9f, -1e9f);
    for (const ImVec4& uv : atlas->TexUvLines) {
        lines_min = ImMin(lines_min, ImVec2(uv.x, uv.y));
        lines_max = ImMax(lines_max, ImVec2(uv.z, uv.w));
    }
    auto is_glyph_uv = [&](ImVec2 uv) {
        if (uv.x == white.x && uv.y == white.y) return false;
        return !(uv.x >= lines_min.x && uv.x <= lines_max.x && uv.y >= lines_min.y && uv.y <= lines_max.y);
    };
    std::vector<std::string> faults;
    for (int l = 0; data && l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback || cmd.TextureId != atlas->TexID) continue;
            for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
                const ImDrawVert* v[3];
                bool glyph = true;
                for (int k = 0; k < 3; ++k) {
                    v[k] = &list->VtxBuffer[static_cast<int>(
                        cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i + static_cast<unsigned>(k))])];
                    glyph = glyph && is_glyph_uv(v[k]->uv);
                }
                if (!glyph) continue;
                const ImVec2 min = ImMin(v[0]->pos, ImMin(v[1]->pos, v[2]->pos));
                const ImVec2 max = ImMax(v[0]->pos, ImMax(v[1]->pos, v[2]->pos));
                if (!inside_x(min.x, max.x, cmd.ClipRect))
                    faults.push_back(std::string(list->_OwnerName ? list->_OwnerName : "?") + ": glyph " +
                                     describe(min, max, cmd.ClipRect));
            }
        }
    }
    return faults;
}

// The node editor's multi-line text box ("##text"): the toolkit's child
// window that scrolls its text itself and books its frame width as content.
// Its glyphs are checked like all others.
inline bool is_text_box(const ImGuiWindow* w) {
    return (w->Flags & ImGuiWindowFlags_ChildWindow) && std::string_view(w->Name).find("/##text_") != std::string_view::npos;
}

// Windows whose content reaches past the right edge of their clip rectangle
// (tooltips and windows that scroll sideways are left out).
inline std::vector<std::string> windows_wider_than_their_clip() {
    std::vector<std::string> faults;
    for (ImGuiWindow* w : GImGui->Windows) {
        if (!w->Active || w->Hidden || is_text_box(w) ||
            (w->Flags & (ImGuiWindowFlags_Tooltip | ImGuiWindowFlags_HorizontalScrollbar)))
            continue;
        // The available width ends at the work rectangle; the clip may lie a
        // rounded pixel inside it, where only a full-width frame's border
        // goes, and the toolkit rounds text widths up to whole points.
        const float right = std::max(w->InnerClipRect.Max.x, w->WorkRect.Max.x);
        if (w->DC.CursorMaxPos.x > right + 1.0f)
            faults.push_back(std::string(w->Name) + ": content to x " +
                             std::to_string(static_cast<int>(w->DC.CursorMaxPos.x)) + ", available to x " +
                             std::to_string(static_cast<int>(right)));
    }
    return faults;
}

// Whether the rectangle lies, top to bottom, inside the clip of the
// innermost window that holds its centre: a control scrolled (partly) out
// of its panel is not a text cut off.
inline bool in_view_vertically(ImVec2 min, ImVec2 max) {
    const ImVec2 centre((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
    const ImGuiWindow* holder = nullptr;
    for (const ImGuiWindow* w : GImGui->Windows) {
        if (!w->Active || w->Hidden || (w->Flags & ImGuiWindowFlags_Tooltip) || !w->InnerClipRect.Contains(centre))
            continue;
        if (!holder || w->InnerClipRect.GetArea() < holder->InnerClipRect.GetArea()) holder = w;
    }
    return holder && min.y >= holder->InnerClipRect.Min.y - TOLERANCE && max.y <= holder->InnerClipRect.Max.y + TOLERANCE;
}

// Where `text` is drawn whole in one font: the glyph runs, as the first and
// last vertex index of each.
struct Run {
    const ImDrawList* list;
    int first, last;
};
inline std::vector<Run> runs_of(const ImDrawData* data, std::string_view text) {
    std::vector<Run> runs;
    for (ImFont* font : ImGui::GetIO().Fonts->Fonts) {
        std::vector<const ImFontGlyph*> glyphs;
        bool complete = true;
        for (const char* s = text.data(); s < text.data() + text.size();) {
            unsigned int c = 0;
            s += ImTextCharFromUtf8(&c, s, text.data() + text.size());
            const ImFontGlyph* g = font->FindGlyphNoFallback(static_cast<ImWchar>(c));
            if (!g) {
                complete = false;
                break;
            }
            if (g->Visible) glyphs.push_back(g);
        }
        if (!complete || glyphs.empty()) continue;
        for (int l = 0; data && l < data->CmdListsCount; ++l) {
            const ImDrawList* list = data->CmdLists[l];
            const ImDrawVert* v = list->VtxBuffer.Data;
            const int n = list->VtxBuffer.Size;
            auto quad_is = [&](int i, const ImFontGlyph* g) {
                return i + 3 < n && v[i].uv.x == g->U0 && v[i].uv.y == g->V0 && v[i + 2].uv.x == g->U1 &&
                       v[i + 2].uv.y == g->V1;
            };
            for (int i = 0; i + 3 < n; ++i) {
                bool all = true;
                for (std::size_t k = 0; k < glyphs.size() && all; ++k)
                    all = quad_is(i + 4 * static_cast<int>(k), glyphs[k]);
                if (all) runs.push_back(Run{list, i, i + 4 * static_cast<int>(glyphs.size()) - 1});
            }
        }
    }
    return runs;
}

// Empty when `text` is drawn whole somewhere inside its clip rectangles;
// otherwise what was seen.
inline std::string check_text_shown(const ImDrawData* data, std::string_view text) {
    const std::vector<Run> runs = runs_of(data, text);
    if (runs.empty()) return "\"" + std::string(text) + "\" is not drawn whole";
    std::string seen;
    for (const Run& run : runs) {
        const std::vector<std::optional<ImVec4>> clip = clip_of_vertices(run.list);
        bool inside = true;
        for (int i = run.first; i <= run.last && inside; ++i) {
            const auto& c = clip[static_cast<std::size_t>(i)];
            const float x = run.list->VtxBuffer[i].pos.x;
            inside = c && inside_x(x, x, *c);
        }
        if (inside) return {};
        const auto& c = clip[static_cast<std::size_t>(run.last)];
        seen = describe(run.list->VtxBuffer[run.first].pos, run.list->VtxBuffer[run.last].pos,
                        c.value_or(ImVec4(0, 0, 0, 0)));
    }
    return "\"" + std::string(text) + "\" crosses its clip rectangle: " + seen;
}

}  // namespace corv::text_fit
