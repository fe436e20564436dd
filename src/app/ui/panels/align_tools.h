#pragma once
// Lining up, spacing out and sizing alike the selected nodes: nine small
// buttons, each click one undo step.

#include <array>
#include <cstdint>
#include <span>

#include "app/app_state.h"
#include "model/types.h"

namespace corv {

class WrapRow;

enum class AlignTool : std::uint8_t {
    Left, Centre, Right, Top, Middle, Bottom, DistributeHorizontally, DistributeVertically, SameSize,
};
inline constexpr std::size_t ALIGN_TOOL_COUNT = 9;

// Applies the tool to the nodes the ids name (an id naming nothing is
// skipped). Changes nothing when fewer than two nodes are named.
void apply_align_tool(Doc& doc, std::span<const Id> selection, AlignTool tool);

// Snapshot, apply_align_tool on the selection, record as one step.
void run_align_tool(AppState& app, AlignTool tool);

// The nine buttons, placed in `row`; a click runs its tool.
void align_tools(AppState& app, WrapRow& row);

}  // namespace corv
