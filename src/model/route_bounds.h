#pragma once
// Measurements built on connector routes: the box of a whole drawing (or of
// some nodes with the connectors among them) and the box of a connector label.

#include <optional>
#include <span>
#include <string_view>

#include "model/geom.h"
#include "model/types.h"

namespace corv {

// Every node and every routed connector; none for a document without nodes.
std::optional<Rect> diagram_bounds(const Doc& doc);

// Only the nodes whose id is listed and the connectors with both ends listed;
// none when no node is listed (an empty list included).
std::optional<Rect> diagram_bounds(const Doc& doc, std::span<const Id> ids);

// The box of a connector label centred on `centre`: the widest line plus
// 12, and 1.3 x font size per line plus 2.
Rect edge_label_box(std::string_view label, float font_size, Vec2 centre);

}  // namespace corv
