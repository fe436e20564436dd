#pragma once
// How the columns of an imported table become a diagram.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "model/types.h"

namespace corv {

using ColumnIndex = std::size_t;

struct ImportMapping {
    std::optional<ColumnIndex> sub;     // second line of each node's text
    std::optional<ColumnIndex> date;    // Timeline
    std::optional<ColumnIndex> parent;  // Org, Mind
    std::optional<ColumnIndex> next;    // Flow, Block, Free
    std::optional<ColumnIndex> typ;     // shape type: Flow, Block, Free
    ColumnIndex text = 0;
    std::uint64_t theme = 0;
    std::uint8_t header_rows = 0;  // 0 or 1
    bool by_indent = false;
    DiagramKind kind = DiagramKind::Flow;
    bool operator==(const ImportMapping&) const = default;
};

}  // namespace corv
