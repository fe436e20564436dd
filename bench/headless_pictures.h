#pragma once
// Canvas pictures for headless benchmarks: textures that cost nothing and
// render nothing, so that frames take the path the window's frames take and
// measure its processor side (the window's rendering of a new picture is
// not part of it).

#include <cstdint>

#include "app/ui/canvas/canvas_picture.h"

namespace corv::bench {

inline void no_blend(const ImDrawList*, const ImDrawCmd*) {}

inline OffscreenPictures headless_pictures() {
    OffscreenPictures p;
    p.create = [](int, int) { return reinterpret_cast<ImTextureID>(std::uintptr_t{7}); };
    p.render = [](ImTextureID, const ImDrawList&, ImVec2, int, int, float) { return true; };
    p.destroy = [](ImTextureID) {};
    p.premultiplied_blend = no_blend;
    p.max_size = 8192;
    return p;
}

// Installed for one benchmark's lifetime.
struct HeadlessPictures {
    HeadlessPictures() { set_canvas_pictures(headless_pictures()); }
    ~HeadlessPictures() { set_canvas_pictures({}); }
    HeadlessPictures(const HeadlessPictures&) = delete;
    HeadlessPictures& operator=(const HeadlessPictures&) = delete;
};

}  // namespace corv::bench
