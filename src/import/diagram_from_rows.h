#pragma once
// A laid-out, themed diagram of any kind from the rows of a table and a
// column mapping. Pure: nothing but the returned document changes.

#include <string_view>

#include "import/import_mapping.h"
#include "import/import_table.h"
#include "model/types.h"

namespace corv {

inline constexpr float ORG_NODE_WIDTH = 160.0f;
inline constexpr float ORG_NODE_HEIGHT = 58.0f;
inline constexpr float MILESTONE_STEP = 100.0f;

// The text column's cell, with the second-line cell under it when that is set.
std::string row_node_text(const ImportMapping& mapping, const TableRow& row);

// Gives a mind map one centre: a single root becomes the central ellipse,
// several roots get a new central topic (the title, else "Thema"/"Topic").
void ensure_central_topic(Doc& doc, std::string_view title, const EdgeStyle& style);

// The connector style the import gives a kind of diagram.
EdgeStyle import_edge_style(DiagramKind kind, std::uint64_t theme);

// The shape a type cell asks for, when one of the type keywords matches.
std::optional<Shape> shape_from_type(std::string_view lowered_type, bool first_tables_only);

Doc build_diagram_from_rows(const TableRows& rows, const ImportMapping& mapping, std::string_view title);

}  // namespace corv
