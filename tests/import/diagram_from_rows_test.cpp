// Diagrams of every kind from the same kinds of rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "import/diagram_from_rows.h"
#include "model/themes.h"
#include "model/ui_lang.h"

namespace corv {
namespace {

// Builds a Doc from literal rows, an ImportMapping and a title, then checks its shapes, edges,
// sizes and ids. The mapping says which column holds text, type, parent, next step or date, and
// its kind decides how rows become nodes and edges. Nodes are looked up by their text and edges
// compared through node ids, so the checks do not depend on how ids are handed out. The mind map
// test also switches the global UI_LANG and restores it.
std::vector<Shape> shapes(const Doc& doc) {
    std::vector<Shape> out;
    for (const Node& n : doc.nodes) out.push_back(n.shape);
    return out;
}

// Returns the first match. A missing text records a failure and yields a static empty node, so the
// returned reference stays valid and the test can go on.
const Node& node_with_text(const Doc& doc, std::string_view text) {
    for (const Node& n : doc.nodes)
        if (n.text == text) return n;
    static const Node none;
    ADD_FAILURE() << "no node " << text;
    return none;
}

// Direction and label both count: without a label argument the edge must be unlabelled. A misspelt
// node text fails the test even inside EXPECT_FALSE, because the lookup records its own failure.
bool connected(const Doc& doc, std::string_view from, std::string_view to, std::string_view label = {}) {
    const Id a = node_with_text(doc, from).id, b = node_with_text(doc, to).id;
    return std::any_of(doc.edges.begin(), doc.edges.end(),
                       [&](const Edge& e) { return e.from == a && e.to == b && e.label == label; });
}

ImportMapping flow() {
    ImportMapping m;
    m.kind = DiagramKind::Flow;
    return m;
}

TEST(DiagramFromRows, FlowChainsEndsAndQuestions) {
    // In a chain of three the first and last rows become terminators; the chain of two below keeps
    // plain rectangles.
    const Doc three = build_diagram_from_rows({{"a"}, {"b"}, {"c"}}, flow(), "");
    EXPECT_EQ(shapes(three), (std::vector<Shape>{Shape::Terminator, Shape::Rect, Shape::Terminator}));
    EXPECT_EQ(three.edges.size(), 2u);
    EXPECT_EQ(three.edges[0].style.routing, Routing::Orthogonal);
    EXPECT_TRUE(three.edges[0].style.arrow_end);
    const Doc two = build_diagram_from_rows({{"a"}, {"b"}}, flow(), "");
    EXPECT_EQ(shapes(two), (std::vector<Shape>{Shape::Rect, Shape::Rect}));
    EXPECT_EQ(two.edges.size(), 1u);
    // The question mark at the end of "ok?" makes the diamond. The chain still runs downwards
    // only, with no edge back from "d".
    const Doc question = build_diagram_from_rows({{"a"}, {"b"}, {"ok?"}, {"d"}}, flow(), "");
    EXPECT_EQ(question.nodes[2].shape, Shape::Diamond);
    EXPECT_TRUE(connected(question, "ok?", "d"));
    EXPECT_FALSE(connected(question, "d", "ok?"));
}

TEST(DiagramFromRows, TypeCellsPickShapesInTableOrder) {
    ImportMapping m = flow();
    m.typ = 1;
    // "Datenbank prüfen" speaks of both a database and a check, and the check wins, giving a
    // diamond where "DB" alone gives a cylinder. "h?" has an empty type and falls back to the
    // question mark rule. The last row has an unmatched type and stays a rectangle instead of
    // becoming a terminator.
    const Doc doc = build_diagram_from_rows(
        {{"a", "Start/Ende"}, {"b", "Datenbank prüfen"}, {"c", "Bericht"}, {"d", "DB"}, {"e", "Eingabe"},
         {"f", "Teilprozess"}, {"g", "manuell"}, {"h?", ""}, {"i", "other"}},
        m, "");
    EXPECT_EQ(shapes(doc), (std::vector<Shape>{Shape::Terminator, Shape::Diamond, Shape::Document, Shape::Cylinder,
                                              Shape::Parallelogram, Shape::Subprocess, Shape::ManualInput,
                                              Shape::Diamond, Shape::Rect}));
    // A terminator in the first row does not end the chain.
    EXPECT_TRUE(connected(doc, "a", "b"));
}

TEST(DiagramFromRows, NextColumnReferencesByNameAndNumber) {
    ImportMapping m = flow();
    m.next = 1;
    // References are split at commas and semicolons, and text before a colon is the edge label. No
    // row is called "2", so it means the second row. "Prüfung: ok" is itself a row's text, so the
    // whole reference is matched before any label is split off. "nowhere" matches nothing and is
    // dropped.
    const Doc doc = build_diagram_from_rows({{"Schritt 1", "Ja: Schritt 4, Nein: 2"},
                                             {"Schritt 2", ""},
                                             {"4", "Prüfung: ok; nowhere;"},
                                             {"Schritt 4", "1"},
                                             {"Prüfung: ok", "Ja:"}},
                                            m, "");
    EXPECT_TRUE(connected(doc, "Schritt 1", "Schritt 4", "Ja"));
    EXPECT_TRUE(connected(doc, "Schritt 1", "Schritt 2", "Nein"));
    EXPECT_TRUE(connected(doc, "4", "Prüfung: ok"));
    EXPECT_TRUE(connected(doc, "Schritt 4", "Schritt 1"));
    // The empty next cell and the empty reference give nothing; four in all.
    EXPECT_EQ(doc.edges.size(), 4u);
}

TEST(DiagramFromRows, BlockTerminatorStopsTheChain) {
    ImportMapping m = flow();
    m.kind = DiagramKind::Block;
    m.typ = 1;
    // The rows without a second cell count as untyped. "end" in the third row cuts the link to
    // "d", and the chain starts again from there.
    const Doc doc = build_diagram_from_rows({{"a", "start"}, {"b"}, {"c", "end"}, {"d"}, {"e"}}, m, "");
    EXPECT_TRUE(connected(doc, "a", "b"));
    EXPECT_TRUE(connected(doc, "b", "c"));
    EXPECT_FALSE(connected(doc, "c", "d"));
    EXPECT_TRUE(connected(doc, "d", "e"));
}

TEST(DiagramFromRows, ParentColumnNamesBeforeNumbers) {
    ImportMapping m;
    m.kind = DiagramKind::Org;
    m.parent = 1;
    // "anna" finds Anna regardless of case, and "+2" is read as row 2, which is Ben. Eve naming
    // herself, row 0 and row -1 give no edge, which leaves three.
    const Doc doc = build_diagram_from_rows(
        {{"Anna", ""}, {"Ben", "anna"}, {"3", "+2"}, {"Dora", "3"}, {"Eve", "Eve"}, {"Finn", "0"}, {"Gus", "-1"}}, m, "");
    EXPECT_TRUE(connected(doc, "Anna", "Ben"));
    EXPECT_TRUE(connected(doc, "Ben", "3"));
    EXPECT_TRUE(connected(doc, "3", "Dora"));
    EXPECT_EQ(doc.edges.size(), 3u);
    EXPECT_EQ(node_with_text(doc, "Anna").w, ORG_NODE_WIDTH);
    EXPECT_EQ(doc.edges[0].style.arrow_end, false);
}

TEST(DiagramFromRows, MindMapsGetOneCentre) {
    ImportMapping m;
    m.kind = DiagramKind::Mind;
    m.parent = 1;
    m.theme = 6;
    // Both "a" and "b" lack a parent, so a centre node carrying the title is put before them and
    // linked to each.
    const Doc two_roots = build_diagram_from_rows({{"a"}, {"b"}, {"c", "a"}}, m, "Projekt");
    EXPECT_EQ(two_roots.nodes[0].text, "Projekt");
    EXPECT_EQ(two_roots.nodes[0].shape, Shape::Ellipse);
    EXPECT_EQ(two_roots.nodes[0].w, 180.0f);
    EXPECT_TRUE(connected(two_roots, "Projekt", "a"));
    EXPECT_TRUE(connected(two_roots, "Projekt", "b"));
    EXPECT_EQ(two_roots.edges[0].style.routing, Routing::Curved);
    // An empty title takes its text from the interface language. The checks in between do not
    // leave the test early, so the saved value is put back even when one fails.
    const std::uint8_t saved = UI_LANG;
    UI_LANG = 1;
    EXPECT_EQ(build_diagram_from_rows({{"a"}, {"b"}}, m, "").nodes[0].text, "Topic");
    UI_LANG = 0;
    EXPECT_EQ(build_diagram_from_rows({{"a"}, {"b"}}, m, "").nodes[0].text, "Thema");
    UI_LANG = saved;
    // A single root becomes the centre itself: no node is added, the title "T" does not appear,
    // and the root is enlarged to at least 170 by 76.
    const Doc one_root = build_diagram_from_rows({{"a"}, {"b", "a"}}, m, "T");
    EXPECT_EQ(one_root.nodes.size(), 2u);
    EXPECT_EQ(one_root.nodes[0].shape, Shape::Ellipse);
    EXPECT_GE(one_root.nodes[0].w, 170.0f);
    EXPECT_GE(one_root.nodes[0].h, 76.0f);
}

TEST(DiagramFromRows, IndentationLevels) {
    ImportMapping m;
    m.kind = DiagramKind::Org;
    m.by_indent = true;
    // The level is the column of the first filled cell. "A" and "B" share a row and become one
    // node of two lines at level 0, with "C" at level 1 below it.
    const Doc org = build_diagram_from_rows({{"A", "B"}, {"", "C"}}, m, "");
    EXPECT_TRUE(connected(org, "A\nB", "C"));
    m.kind = DiagramKind::Mind;
    // "deep" is at level 2 and "mid" at level 1. Each hangs on the nearest earlier row with a
    // lower level, which is "root" for both, although level 1 is skipped on the way to "deep".
    const Doc mind = build_diagram_from_rows({{"root"}, {"", "", "deep"}, {"", "mid"}}, m, "");
    EXPECT_TRUE(connected(mind, "root", "deep"));
    EXPECT_TRUE(connected(mind, "root", "mid"));
    EXPECT_FALSE(connected(mind, "deep", "mid"));
}

TEST(DiagramFromRows, TimelineAxisMilestonesAndLabels) {
    ImportMapping m;
    m.kind = DiagramKind::Timeline;
    m.date = 0;
    m.text = 1;
    m.header_rows = 1;
    // The heading row is left out, so three data rows give three milestones. A label joins date
    // and title with a line break, and a missing part leaves no empty line behind.
    const Doc doc = build_diagram_from_rows({{"Datum", "Titel"}, {"2024", "Start"}, {"2025"}, {"", "Later"}}, m, "");
    ASSERT_GE(doc.nodes.size(), 1u);
    EXPECT_EQ(doc.nodes[0].role, Role::Axis);
    std::size_t milestones = 0;
    for (const Node& n : doc.nodes) milestones += n.role == Role::Milestone;
    EXPECT_EQ(milestones, 3u);
    EXPECT_EQ(node_with_text(doc, "2024\nStart").role, Role::Normal);
    EXPECT_EQ(node_with_text(doc, "2025").role, Role::Normal);
    EXPECT_EQ(node_with_text(doc, "Later").role, Role::Normal);
    // With the heading taken away no data remains, and the axis stands alone.
    const Doc header_only = build_diagram_from_rows({{"Datum", "Titel"}}, m, "");
    ASSERT_EQ(header_only.nodes.size(), 1u);
    EXPECT_EQ(header_only.nodes[0].role, Role::Axis);
}

TEST(DiagramFromRows, SameRowsEveryKindThemedAndLaidOut) {
    const TableRows rows = {{"Name", "Parent"}, {"a", ""}, {"b", "a"}, {"c", "a"}};
    for (const DiagramKind kind : {DiagramKind::Free, DiagramKind::Flow, DiagramKind::Org, DiagramKind::Timeline,
                                   DiagramKind::Mind, DiagramKind::Block}) {
        ImportMapping m;
        m.kind = kind;
        m.header_rows = 1;
        m.parent = 1;
        m.theme = 2;
        const Doc doc = build_diagram_from_rows(rows, m, "t");
        EXPECT_EQ(doc.kind, kind);
        EXPECT_EQ(doc.theme, 2u);
        EXPECT_FALSE(doc.nodes.size() == 0);
        for (const Node& n : doc.nodes) {
            // Comparing with the rounded value checks that the layout leaves nodes on whole
            // coordinates.
            EXPECT_EQ(n.x, std::round(n.x));
            EXPECT_EQ(n.y, std::round(n.y));
        }
        for (const Edge& e : doc.edges) EXPECT_EQ(e.style.color, THEMES[2].connector);
        // Nodes and edges share one id sequence starting at 1 without gaps. Three nodes and two
        // edges, as in the org chart, use ids 1 to 5 and leave 6 as the next.
        EXPECT_EQ(doc.next_id, doc.nodes.size() + doc.edges.size() + 1);
    }
}

}  // namespace
}  // namespace corv
