#pragma once
// Finding the selected elements of the document: each id names the first
// node carrying it; ids that name nothing are skipped.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/types.h"

namespace corv {

// Position in doc.nodes of the node the first naming id of `selection`
// names. Looks the first id up directly, so a frame with a large selection
// costs no more than one pass over the nodes.
std::optional<std::size_t> first_selected_node(const Doc& doc, std::span<const Id> selection);

// Positions in doc.nodes of the nodes the ids name, in selection order (an
// id selected twice comes twice). One pass over the nodes and one over
// the ids.
std::vector<std::uint32_t> selected_node_positions(const Doc& doc, std::span<const Id> selection);

// Position in doc.edges of the first connector with the id.
std::optional<std::size_t> edge_position(const Doc& doc, Id id);

}  // namespace corv
