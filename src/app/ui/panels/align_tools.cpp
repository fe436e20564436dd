/*
 * Draws the row of alignment buttons and moves or resizes the selected nodes. A click is
 * remembered while the row is drawn and runs after it: the document is copied, the tool is
 * applied, and the copy goes to commit_panel_edit. Every tool first records the selected boxes and
 * their common bounds, then computes the new positions from those records alone, so nodes already
 * moved do not influence the others.
 */
#include "app/ui/panels/align_tools.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <imgui.h>

#include "app/ui/panels/commit_panel_edit.h"
#include "app/ui/panels/panel_layout.h"
#include "app/ui/panels/panel_selection.h"
#include "app/ui/ui_fonts.h"
#include "app/ui/widgets.h"
#include "layout/float_key_sort.h"
#include "model/ui_lang.h"

namespace corv {

namespace {

// One button: the tool it runs, the symbol it shows and its hover text in both languages.
struct Button {
    AlignTool tool;
    char32_t symbol;
    const char* de;
    const char* en;
};
// A click passes on the entry's tool, not its index, so the order here decides only the order on
// screen.
constexpr std::array<Button, ALIGN_TOOL_COUNT> BUTTONS = {{
    {AlignTool::Left, 0x21E4, "Links", "Left"},
    {AlignTool::Centre, 0x2194, "Mitte", "Centre"},
    {AlignTool::Right, 0x21E5, "Rechts", "Right"},
    {AlignTool::Top, 0x2912, "Oben", "Top"},
    {AlignTool::Middle, 0x2195, "Mitte", "Middle"},
    {AlignTool::Bottom, 0x2913, "Unten", "Bottom"},
    {AlignTool::DistributeHorizontally, 0x22EF, "Waagrecht verteilen", "Distribute horizontally"},
    {AlignTool::DistributeVertically, 0x22EE, "Senkrecht verteilen", "Distribute vertically"},
    {AlignTool::SameSize, 0x25A3, "Gleiche Gr\u00f6\u00dfe", "Same size"},
}};

const ImVec2 BUTTON_MIN{30.0f, 28.0f};
constexpr float SYMBOL_SIZE = 16.0f;

// A node's box at the moment of the click.
struct Record {
    std::uint32_t at;  // position in the node list
    float x0, y0, x1, y1;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
};

// Sorts the boxes by centre and sets them from lo to hi with equal gaps. Widths 10, 20 and 10
// between 0 and 100 leave 60 for two gaps of 30, so they start at 0, 40 and 90. Boxes that
// together exceed the span get a negative gap and overlap evenly. Needs at least two records,
// because the gap is divided by their number less one.
void distribute(NodeList& nodes, std::vector<Record> records, bool horizontal, float lo, float hi) {
    auto min_of = [horizontal](const Record& r) { return horizontal ? r.x0 : r.y0; };
    auto extent = [horizontal](const Record& r) { return horizontal ? r.width() : r.height(); };
    std::vector<Record> scratch;
    stable_sort_by_float_key(
        records, [&](const Record& r) { return (min_of(r) + (horizontal ? r.x1 : r.y1)) * 0.5f; }, scratch);
    float sum = 0.0f;
    for (const Record& r : records) sum += extent(r);
    const float gap = ((hi - lo) - sum) / static_cast<float>(records.size() - 1);
    float p = lo;
    for (const Record& r : records) {
        Node& n = nodes[r.at];
        (horizontal ? n.x : n.y) = p;
        p = p + extent(r) + gap;
    }
}

}  // namespace

void apply_align_tool(Doc& doc, std::span<const Id> selection, AlignTool tool) {
    std::vector<Record> records;
    {
        // Read through the const list, as writing access can copy chunks that another copy of the
        // document shares.
        const NodeList& nodes = std::as_const(doc).nodes;
        const std::vector<std::uint32_t> positions = selected_node_positions(doc, selection);
        records.reserve(positions.size());
        for (std::uint32_t at : positions) {
            const Node& n = nodes[at];
            records.push_back({at, n.x, n.y, n.x + n.w, n.y + n.h});
        }
    }
    // Also protects front() below and the division in distribute.
    if (records.size() < 2) return;
    // Grows into the bounds of all records; only its four coordinates count, its position in the
    // node list means nothing.
    Record u = records.front();
    for (const Record& r : records) {
        u.x0 = std::min(u.x0, r.x0);
        u.y0 = std::min(u.y0, r.y0);
        u.x1 = std::max(u.x1, r.x1);
        u.y1 = std::max(u.y1, r.y1);
    }
    NodeList& nodes = doc.nodes;
    switch (tool) {
        case AlignTool::Left:
            for (const Record& r : records) nodes[r.at].x = u.x0;
            break;
        case AlignTool::Centre:
            // The middle of the bounds less half the node's own width: bounds 0 to 100 and width
            // 20 give x = 40.
            for (const Record& r : records) nodes[r.at].x = (u.x0 + u.x1) * 0.5f - r.width() * 0.5f;
            break;
        case AlignTool::Right:
            for (const Record& r : records) nodes[r.at].x = u.x1 - r.width();
            break;
        case AlignTool::Top:
            for (const Record& r : records) nodes[r.at].y = u.y0;
            break;
        case AlignTool::Middle:
            for (const Record& r : records) nodes[r.at].y = (u.y0 + u.y1) * 0.5f - r.height() * 0.5f;
            break;
        case AlignTool::Bottom:
            for (const Record& r : records) nodes[r.at].y = u.y1 - r.height();
            break;
        case AlignTool::DistributeHorizontally: distribute(nodes, std::move(records), true, u.x0, u.x1); break;
        case AlignTool::DistributeVertically: distribute(nodes, std::move(records), false, u.y0, u.y1); break;
        case AlignTool::SameSize: {
            // The first record sets the size. Each node keeps its centre: a box from 0 to 20 that
            // becomes 10 wide starts at 5.
            const float w = records.front().width(), h = records.front().height();
            for (const Record& r : records) {
                Node& n = nodes[r.at];
                n.w = w;
                n.h = h;
                n.x = (r.x0 + r.x1) * 0.5f - w * 0.5f;
                n.y = (r.y0 + r.y1) * 0.5f - h * 0.5f;
            }
            break;
        }
    }
}

void run_align_tool(AppState& app, AlignTool tool) {
    const std::vector<Id> selection = app.selection;
    // Must be copied before the tool writes, since this is the state that undo returns to.
    Doc before = app.doc;
    apply_align_tool(app.doc, selection, tool);
    commit_panel_edit(app, std::move(before));
}

void align_tools(AppState& app, WrapRow& row) {
    std::optional<AlignTool> clicked;
    push_ui_font(FontFamily::Proportional, SYMBOL_SIZE);
    for (const Button& b : BUTTONS) {
        const std::string symbol = utf8_of(b.symbol);
        const ImVec2 text = text_button_size(symbol);
        const ImVec2 size(std::max(text.x, BUTTON_MIN.x), std::max(text.y, BUTTON_MIN.y));
        row.place(size);
        // The ID comes from the tool, so a button keeps its identity if its symbol changes.
        ImGui::PushID(static_cast<int>(b.tool));
        // At most one tool per frame: the first button clicked.
        if (ImGui::Button(symbol.c_str(), size) && !clicked) clicked = b.tool;
        ImGui::PopID();
        // The symbol font is taken off for the hover text and put back for the next button. Each
        // round thus starts and ends with it pushed, and the pop after the loop removes the last
        // one.
        ImGui::PopFont();
        item_hover_text(tr(b.de, b.en));
        push_ui_font(FontFamily::Proportional, SYMBOL_SIZE);
    }
    ImGui::PopFont();
    // Runs once all buttons are drawn and the font stack is level again.
    if (clicked) run_align_tool(app, *clicked);
}

}  // namespace corv
