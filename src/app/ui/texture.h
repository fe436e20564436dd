#pragma once
// A texture loaded into the toolkit, with its size in pixels.

#include <imgui.h>

namespace corv {

struct UiTexture {
    ImTextureID id = nullptr;
    int width = 0;
    int height = 0;
};

}  // namespace corv
