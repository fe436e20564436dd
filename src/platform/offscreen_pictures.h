#pragma once
// Textures that draw lists are rendered into, so that a drawing that did not
// change can be shown again as one image. The window shell provides them;
// without a rendering context the functions are empty.

#include <imgui.h>

#include <functional>

namespace corv {

struct OffscreenPictures {
    // A texture of width × height pixels for render; 0 when none can be made.
    std::function<ImTextureID(int width, int height)> create;
    // Renders `list` (coordinates in points) into `texture`, the texel at its
    // top left showing the point `origin`, at `pixels_per_point`. The texture
    // ends up holding premultiplied colours, its rows bottom up. False when
    // the texture cannot be rendered into.
    std::function<bool(ImTextureID texture, const ImDrawList& list, ImVec2 origin, int width, int height,
                       float pixels_per_point)>
        render;
    std::function<void(ImTextureID)> destroy;
    // A draw callback after which draws blend premultiplied colours, until
    // ImDrawCallback_ResetRenderState.
    ImDrawCallback premultiplied_blend = nullptr;
    int max_size = 0;  // pixels on either side

    bool usable() const { return create && render && destroy && premultiplied_blend && max_size > 0; }
};

}  // namespace corv
