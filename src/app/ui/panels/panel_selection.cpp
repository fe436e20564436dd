/*
 * Turns selected ids into positions in the document's arrays. The first id gets a direct search,
 * and an id index over the nodes is built when that misses or when the positions of the whole
 * selection are wanted.
 */
#include "app/ui/panels/panel_selection.h"

#include "model/doc_ops.h"
#include "model/id_index.h"

namespace corv {

std::optional<std::size_t> first_selected_node(const Doc& doc, std::span<const Id> selection) {
    if (selection.empty()) return std::nullopt;
    if (const std::optional<std::size_t> at = position_of(doc.nodes, selection.front())) return at;
    // Built only after the direct search missed, so the usual frame skips this cost; the early
    // return for an empty selection keeps subspan(1) valid.
    const IdIndex index(doc.nodes);
    for (Id id : selection.subspan(1))
        if (const std::uint32_t at = index.find(id); at != IdIndex::NONE) return at;
    return std::nullopt;
}

std::vector<std::uint32_t> selected_node_positions(const Doc& doc, std::span<const Id> selection) {
    std::vector<std::uint32_t> positions;
    if (selection.empty()) return positions;
    positions.reserve(selection.size());
    const IdIndex index(doc.nodes);
    for (Id id : selection)
        if (const std::uint32_t at = index.find(id); at != IdIndex::NONE) positions.push_back(at);
    return positions;
}

std::optional<std::size_t> edge_position(const Doc& doc, Id id) { return position_of(doc.edges, id); }

}  // namespace corv
