#pragma once
// The pointer gesture in progress on the canvas.

#include <variant>
#include <vector>

#include "app/ui/canvas/resize_handle.h"
#include "model/geom.h"
#include "model/routes.h"
#include "model/types.h"

namespace corv {

// One node taking part in a move, with its box at the press.
struct MovedNode {
    Id id = 0;
    Rect start;
    bool operator==(const MovedNode&) const = default;
};

namespace drag {

struct None {
    bool operator==(const None&) const = default;
};
// The view follows the pointer.
struct Pan {
    bool operator==(const Pan&) const = default;
};
struct Move {
    std::vector<MovedNode> items;
    Vec2 grab;           // the press point in document units
    bool moved = false;  // the latest motion left the nodes away from their start
    bool operator==(const Move&) const = default;
};
struct Resize {
    Rect start;  // the node's box at the press; empty when the node was not found
    Id node = 0;
    ResizeHandle handle = ResizeHandle::TopLeft;
    bool operator==(const Resize&) const = default;
};
struct RubberBand {
    Vec2 start;  // document point of the press
    bool operator==(const RubberBand&) const = default;
};
struct Connect {
    Id from = 0;
    Side side = Side::Top;
    bool operator==(const Connect&) const = default;
};

}  // namespace drag

using DragState = std::variant<drag::None, drag::Pan, drag::Move, drag::Resize, drag::RubberBand, drag::Connect>;

}  // namespace corv
