#pragma once
// Our own layer of modal windows: the toolkit's modal popups close each other
// when a second one opens at the root. Each dialog gets a dark backdrop over
// the whole window that swallows the pointer, then its window centred on
// top; dialogs shown later in a frame lie over earlier ones.

#include <vector>

#include <imgui.h>

struct ImGuiWindow;

namespace corv {

inline constexpr ImU32 BACKDROP_COLOUR = IM_COL32(0, 0, 0, 100);

// The width a dialog's contents get between the window's paddings.
struct ContentWidth {
    float min = 0.0f;
    float max = 0.0f;  // 0: no limit
};

class ModalLayer {
public:
    // Opens the backdrop and the window `id` (the same every frame) with
    // contents `width` wide; the contents follow, then end().
    void begin(const char* id, ContentWidth width);
    void end();
    // After the last dialog of the frame: puts the layer back on top, in
    // order, when a window came between (one that appeared meanwhile).
    void keep_order();

private:
    std::vector<ImGuiWindow*> windows_;  // backdrop, dialog, backdrop, ... in host order
};

}  // namespace corv
