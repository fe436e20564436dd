#pragma once
// The parameters of one sample diagram, the starting request of each kind,
// and the count sliders the new-diagram dialog offers for them.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "model/types.h"

namespace corv {

struct TemplateRequest {
    std::uint64_t theme = 0;  // row of THEMES; values above 6 colour like 6
    // Flow: steps, decisions. Org: departments, teams per department, people
    // per team. Timeline: milestones. Mind: branches, ideas per branch.
    // Block: layers, blocks per layer. Unused counts are ignored.
    std::array<std::uint32_t, 3> counts{};
    DiagramKind kind = DiagramKind::Free;
    Dir dir = Dir::Down;
    bool person_cards = false;  // org charts only
    bool operator==(const TemplateRequest&) const = default;
};

namespace detail {
constexpr TemplateRequest template_default(DiagramKind kind, std::uint64_t theme, std::uint32_t c0,
                                           std::uint32_t c1) {
    TemplateRequest r;
    r.theme = theme;
    r.counts = {c0, c1, 0};
    r.kind = kind;
    return r;
}
}  // namespace detail

// Indexed by DiagramKind.
inline constexpr std::array<TemplateRequest, 6> TEMPLATE_DEFAULTS = {
    detail::template_default(DiagramKind::Free, 0, 0, 0),
    detail::template_default(DiagramKind::Flow, 0, 4, 1),
    detail::template_default(DiagramKind::Org, 0, 3, 2),
    detail::template_default(DiagramKind::Timeline, 0, 6, 0),
    detail::template_default(DiagramKind::Mind, 6, 5, 3),
    detail::template_default(DiagramKind::Block, 2, 3, 3),
};

inline constexpr const TemplateRequest& template_defaults(DiagramKind kind) {
    return TEMPLATE_DEFAULTS[static_cast<std::size_t>(kind)];
}

// One count slider of the new-diagram dialog; row i of a kind edits counts[i].
struct TemplateParam {
    std::string_view label_de;
    std::string_view label_en;
    std::uint32_t min = 0;
    std::uint32_t max = 0;  // inclusive
};

namespace detail {
inline constexpr std::array<TemplateParam, 2> FLOW_PARAMS = {{
    {"Prozessschritte", "Process steps", 1, 30},
    {"Entscheidungen", "Decisions", 0, 8},
}};
inline constexpr std::array<TemplateParam, 3> ORG_PARAMS = {{
    {"Bereiche unter der Leitung", "Departments under the head", 1, 12},
    {"Teams je Bereich", "Teams per department", 0, 10},
    {"Personen je Team", "People per team", 0, 8},
}};
inline constexpr std::array<TemplateParam, 1> TIMELINE_PARAMS = {{
    {"Meilensteine", "Milestones", 2, 30},
}};
inline constexpr std::array<TemplateParam, 2> MIND_PARAMS = {{
    {"Hauptäste", "Main branches", 1, 14},
    {"Ideen je Ast", "Ideas per branch", 0, 10},
}};
inline constexpr std::array<TemplateParam, 2> BLOCK_PARAMS = {{
    {"Ebenen", "Layers", 1, 8},
    {"Blöcke je Ebene", "Blocks per layer", 1, 10},
}};
}  // namespace detail

// Indexed by DiagramKind; Free has no rows.
inline constexpr std::array<std::span<const TemplateParam>, 6> TEMPLATE_PARAMS = {
    std::span<const TemplateParam>{},
    std::span<const TemplateParam>{detail::FLOW_PARAMS},
    std::span<const TemplateParam>{detail::ORG_PARAMS},
    std::span<const TemplateParam>{detail::TIMELINE_PARAMS},
    std::span<const TemplateParam>{detail::MIND_PARAMS},
    std::span<const TemplateParam>{detail::BLOCK_PARAMS},
};

// Adds a milestone dot at x on the timeline axis, its label node (fitted to
// the text) and the connector dot -> label; returns the dot's id. The
// add-element commands and the table import make milestones this way too.
Id add_milestone(Doc& doc, float x, std::string_view label, const EdgeStyle& style);

}  // namespace corv
