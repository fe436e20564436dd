#pragma once
// The program's private copy of copied elements.

#include <vector>

#include "model/types.h"

namespace corv {

struct ClipboardContent {
    std::vector<Node> nodes;  // in document order, with their ids and positions
    std::vector<Edge> edges;  // the connectors between copied nodes, in document order
    bool operator==(const ClipboardContent&) const = default;
};

}  // namespace corv
