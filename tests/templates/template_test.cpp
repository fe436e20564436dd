/*
 * Builds sample diagrams with build_template and compares nodes, edges, ids, colours, texts and
 * positions with values worked out by hand. A test starts from the defaults of a diagram kind,
 * changes counts, theme, direction or language, builds a Doc for a fixed month and hands it to the
 * expect_ helpers. Content and layout are tested separately: the first tests look at ids, texts
 * and styles, the ones at the end at exact boxes. The language is the global UI_LANG, read while
 * building, so it has to be set before build_template is called.
 */
#include "templates/template.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/colors.h"
#include "model/fonts.h"
#include "model/themes.h"
#include "model/ui_lang.h"

namespace corv {
namespace {

// A fixed month keeps the timeline texts independent of the clock, and December makes the second
// milestone, two months on, fall into the next year.
constexpr YearMonth DEC_2026{2026, 12};
constexpr Rgba WHITE{255, 255, 255, 255};
constexpr Rgba hex(const char* text) { return parse_hex_color(text); }

class TemplateTest : public testing::Test {
protected:
    void SetUp() override {
        // The fallback widths (0.53 / 0.58 × size per character) make every
        // measured size, and with it every position, independent of the fonts
        // installed on the machine.
        setenv("WINDIR", "/nonexistent-windows", 1);
        set_font_substitution_enabled(false);
        UI_LANG = 0;
    }
    // UI_LANG is shared by the whole process, so a test that switched to English must not leave it
    // that way for the next one.
    void TearDown() override { UI_LANG = 0; }
};

TemplateRequest defaults(DiagramKind kind) { return template_defaults(kind); }

// The node fields that differ within one sample; sizes and strokes are checked by the tests
// themselves. The text is a borrowed pointer, so a string built at run time has to outlive the
// comparison.
struct NodeExpect {
    Id id;
    Shape shape;
    const char* text;
    Rgba fill;
    Rgba text_color;
};

// An edge is named by the ids of the nodes it joins, not by their places in doc.nodes; the two
// differ because edges draw ids from the same counter.
struct EdgeExpect {
    Id id, from, to;
    const char* label;
};

// Nodes are matched by place, so their order in the document is part of the expectation. A wrong
// count ends only this helper, before any index can run past the end; the calling test goes on.
void expect_nodes(const Doc& doc, const std::vector<NodeExpect>& expected) {
    ASSERT_EQ(doc.nodes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "node " << i);
        const Node& n = doc.nodes[i];
        EXPECT_EQ(n.id, expected[i].id);
        EXPECT_EQ(n.shape, expected[i].shape);
        EXPECT_EQ(n.text, expected[i].text);
        EXPECT_EQ(n.style.fill, expected[i].fill);
        EXPECT_EQ(n.style.text, expected[i].text_color);
    }
}

// Works like expect_nodes: the order counts, and the count is checked before the elements. The
// style is left out because it is mostly the same for a whole sample and is compared in a loop by
// the caller.
void expect_edges(const Doc& doc, const std::vector<EdgeExpect>& expected) {
    ASSERT_EQ(doc.edges.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "edge " << i);
        const Edge& e = doc.edges[i];
        EXPECT_EQ(e.id, expected[i].id);
        EXPECT_EQ(e.from, expected[i].from);
        EXPECT_EQ(e.to, expected[i].to);
        EXPECT_EQ(e.label, expected[i].label);
    }
}

// Fields not set here keep the defaults of EdgeStyle. Since whole styles are compared, a generated
// edge that changes one of those fields, or has a label size other than 12, fails too.
EdgeStyle edge_style(Rgba color, float width, bool arrow_end, Routing routing) {
    EdgeStyle s;
    s.color = color;
    s.width = width;
    s.arrow_end = arrow_end;
    s.routing = routing;
    s.font_size = 12.0f;
    return s;
}

// Kind, theme and direction must arrive in the document as requested. next_id is one past the
// highest id used by nodes and edges together, for example 17 when the last edge has id 16.
void expect_document_fields(const Doc& doc, const TemplateRequest& req, Id next_id) {
    EXPECT_EQ(doc.kind, req.kind);
    EXPECT_EQ(doc.theme, req.theme);
    EXPECT_EQ(doc.dir, req.dir);
    EXPECT_TRUE(doc.auto_layout);
    EXPECT_EQ(doc.gap, 1.0f);
    EXPECT_EQ(doc.next_id, next_id);
}

const Node& node(const Doc& doc, Id id) {
    for (const Node& n : doc.nodes)
        if (n.id == id) return n;
    // The failure is recorded without ending the test, and the first node stands in as the result
    // because a reference must be returned. The document therefore needs at least one node.
    ADD_FAILURE() << "no node " << id;
    return doc.nodes.front();
}

// Even with nothing to draw, the chosen theme and direction are kept, and the first free id is 1.
TEST_F(TemplateTest, FreeIsEmpty) {
    TemplateRequest req = defaults(DiagramKind::Free);
    req.theme = 4;
    req.dir = Dir::Right;
    const Doc doc = build_template(req, DEC_2026);
    EXPECT_TRUE(doc.nodes.empty());
    EXPECT_TRUE(doc.edges.empty());
    expect_document_fields(doc, req, 1);
}

TEST_F(TemplateTest, FlowDefaults) {
    const TemplateRequest req = defaults(DiagramKind::Flow);
    const Doc doc = build_template(req, DEC_2026);
    // Nodes and edges share one counter: Start takes 1, then a new node and the edge leading to it
    // take two ids in turn (2 and 3, 4 and 5). The edge from the rework step back to step 4 comes
    // last with 16, which leaves 17 free.
    expect_document_fields(doc, req, 17);
    const Rgba terminator = hex("#455a64"), step = hex("#b0bec5"), decision = hex("#78909c");
    expect_nodes(doc, {
                          {1, Shape::Terminator, "Start", terminator, WHITE},
                          {2, Shape::Rect, "Schritt 1", step, TEXT_DARK},
                          {4, Shape::Rect, "Schritt 2", step, TEXT_DARK},
                          {6, Shape::Rect, "Schritt 3", step, TEXT_DARK},
                          {8, Shape::Rect, "Schritt 4", step, TEXT_DARK},
                          {10, Shape::Diamond, "Prüfung 1?", decision, WHITE},
                          {12, Shape::Terminator, "Ende", terminator, WHITE},
                          {14, Shape::Rect, "Nacharbeit 1", step, TEXT_DARK},
                      });
    // The check at 10 has two ways out: "Ja" goes on to the end, "Nein" to the rework step, which
    // leads back to step 8, the one being checked, and not to the check itself.
    expect_edges(doc, {
                          {3, 1, 2, ""},
                          {5, 2, 4, ""},
                          {7, 4, 6, ""},
                          {9, 6, 8, ""},
                          {11, 8, 10, ""},
                          {13, 10, 12, "Ja"},
                          {15, 10, 14, "Nein"},
                          {16, 14, 8, ""},
                      });
    for (const Node& n : doc.nodes) {
        EXPECT_EQ(n.style.stroke, hex("#37474f"));
        EXPECT_EQ(n.style.stroke_width, 1.5f);
        EXPECT_EQ(n.style.font_size, 14.0f);
        EXPECT_FALSE(n.style.bold);
        EXPECT_EQ(n.role, Role::Normal);
    }
    for (const Edge& e : doc.edges)
        EXPECT_EQ(e.style, edge_style(hex("#607d8b"), 1.6f, true, Routing::Orthogonal));
}

// The step each decision follows, in decision order.
std::vector<std::string> steps_before_decisions(const Doc& doc) {
    std::vector<std::string> result;
    // Only edges that end in a diamond count. A rework step leads back to a step, so it does not
    // show up here and each decision is listed once.
    for (const Edge& e : doc.edges)
        if (node(doc, e.to).shape == Shape::Diamond) result.push_back(node(doc, e.from).text);
    return result;
}

TEST_F(TemplateTest, FlowSpreadsDecisionsEvenly) {
    struct Case {
        std::uint32_t steps, decisions;
        std::vector<std::string> after;
    };
    // The expected steps follow ceil(i * steps / decisions) for the i-th decision: 7 steps and 3
    // decisions give ceil(2.33) = 3, ceil(4.67) = 5 and 7. More decisions than steps are cut to
    // one per step, so 3 and 5 give three. The last decision comes after the last step.
    const Case cases[] = {
        {0, 0, {}},
        {3, 5, {"Schritt 1", "Schritt 2", "Schritt 3"}},
        {6, 2, {"Schritt 3", "Schritt 6"}},
        {5, 2, {"Schritt 3", "Schritt 5"}},
        {7, 3, {"Schritt 3", "Schritt 5", "Schritt 7"}},
        {4, 1, {"Schritt 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps << " steps, " << c.decisions << " decisions");
        TemplateRequest req = defaults(DiagramKind::Flow);
        req.counts = {c.steps, c.decisions, 0};
        const Doc doc = build_template(req, DEC_2026);
        EXPECT_EQ(steps_before_decisions(doc), c.after);
        // Adding a comparison result adds 0 or 1, so these are counts of matches. Each decision
        // that was placed must bring exactly one rework step, one "Ja" and one "Nein".
        std::size_t reworks = 0, yes = 0, no = 0;
        for (const Node& n : doc.nodes) reworks += n.text.starts_with("Nacharbeit ");
        for (const Edge& e : doc.edges) {
            yes += e.label == "Ja";
            no += e.label == "Nein";
        }
        EXPECT_EQ(reworks, c.after.size());
        EXPECT_EQ(yes, c.after.size());
        EXPECT_EQ(no, c.after.size());
    }
}

TEST_F(TemplateTest, FlowWithoutCountsIsStartStepEnd) {
    TemplateRequest req = defaults(DiagramKind::Flow);
    // A step count of zero is raised to one, so Start and Ende do not follow each other directly.
    // No decision is added, since none was asked for.
    req.counts = {0, 0, 0};
    const Doc doc = build_template(req, DEC_2026);
    const Rgba t = hex("#455a64");
    expect_nodes(doc, {{1, Shape::Terminator, "Start", t, WHITE},
                       {2, Shape::Rect, "Schritt 1", hex("#b0bec5"), TEXT_DARK},
                       {4, Shape::Terminator, "Ende", t, WHITE}});
    expect_edges(doc, {{3, 1, 2, ""}, {5, 2, 4, ""}});
}

TEST_F(TemplateTest, FlowThreeStepsFiveDecisionsInterleavesReworkLoops) {
    TemplateRequest req = defaults(DiagramKind::Flow);
    // Only three of the five decisions fit, one after each step. The node that "Yes" leads to is
    // created before the rework step, so after check 4 come step 6 with edge 7, rework 8 with edge
    // 9, and the way back as edge 10.
    req.counts = {3, 5, 0};
    UI_LANG = 1;
    const Doc doc = build_template(req, DEC_2026);
    expect_edges(doc, {
                          {3, 1, 2, ""},        // Start -> Step 1
                          {5, 2, 4, ""},        // Step 1 -> Check 1?
                          {7, 4, 6, "Yes"},     // Check 1? -> Step 2
                          {9, 4, 8, "No"},      // Check 1? -> Rework 1
                          {10, 8, 2, ""},       // Rework 1 -> Step 1
                          {12, 6, 11, ""},      // Step 2 -> Check 2?
                          {14, 11, 13, "Yes"},  // Check 2? -> Step 3
                          {16, 11, 15, "No"},
                          {17, 15, 6, ""},
                          {19, 13, 18, ""},     // Step 3 -> Check 3?
                          {21, 18, 20, "Yes"},  // Check 3? -> End
                          {23, 18, 22, "No"},
                          {24, 22, 13, ""},
                      });
    EXPECT_EQ(node(doc, 4).text, "Check 1?");
    EXPECT_EQ(node(doc, 8).text, "Rework 1");
    EXPECT_EQ(node(doc, 20).text, "End");
    EXPECT_EQ(node(doc, 22).text, "Rework 3");
}

TEST_F(TemplateTest, OrgDefaults) {
    const TemplateRequest req = defaults(DiagramKind::Org);
    const Doc doc = build_template(req, DEC_2026);
    // One head, three departments and two teams in each make 10 nodes and 9 edges, so 19 ids are
    // used and 20 is the next.
    expect_document_fields(doc, req, 20);
    const Rgba head = hex("#455a64"), dept = hex("#78909c"), team = hex("#b0bec5");
    // Ids run depth first: a department is followed by its own teams before the next department
    // starts, which is why department 2 has id 8. The fill gets lighter with each level, and the
    // team level switches to dark text.
    expect_nodes(doc, {
                          {1, Shape::Rounded, "Geschäftsleitung\nVorname Name", head, WHITE},
                          {2, Shape::Rounded, "Bereich 1\nLeitung", dept, WHITE},
                          {4, Shape::Rounded, "Team 1.1", team, TEXT_DARK},
                          {6, Shape::Rounded, "Team 1.2", team, TEXT_DARK},
                          {8, Shape::Rounded, "Bereich 2\nLeitung", dept, WHITE},
                          {10, Shape::Rounded, "Team 2.1", team, TEXT_DARK},
                          {12, Shape::Rounded, "Team 2.2", team, TEXT_DARK},
                          {14, Shape::Rounded, "Bereich 3\nLeitung", dept, WHITE},
                          {16, Shape::Rounded, "Team 3.1", team, TEXT_DARK},
                          {18, Shape::Rounded, "Team 3.2", team, TEXT_DARK},
                      });
    expect_edges(doc, {{3, 1, 2, ""},
                       {5, 2, 4, ""},
                       {7, 2, 6, ""},
                       {9, 1, 8, ""},
                       {11, 8, 10, ""},
                       {13, 8, 12, ""},
                       {15, 1, 14, ""},
                       {17, 14, 16, ""},
                       {19, 14, 18, ""}});
    for (const Node& n : doc.nodes) {
        EXPECT_EQ(n.w, 150.0f);
        // Only a lower bound, because a box may grow with its text; the exact heights are checked
        // in OrgDefaultsPositions.
        EXPECT_GE(n.h, 58.0f);
    }
    for (const Edge& e : doc.edges)
        EXPECT_EQ(e.style, edge_style(hex("#607d8b"), 1.6f, false, Routing::Orthogonal));
}

TEST_F(TemplateTest, OrgPeopleOnlyUnderTeamsAndPersonCards) {
    TemplateRequest req = defaults(DiagramKind::Org);
    // The counts are departments, teams per department and people per team. One, one and two give
    // a single chain down to the team with two people below it.
    req.counts = {1, 1, 2};
    req.person_cards = true;
    UI_LANG = 1;
    const Doc doc = build_template(req, DEC_2026);
    expect_nodes(doc, {
                          {1, Shape::Person, "Management\nFirst Last", hex("#455a64"), WHITE},
                          {2, Shape::Person, "Department 1\nHead", hex("#78909c"), WHITE},
                          {4, Shape::Person, "Team 1.1", hex("#b0bec5"), TEXT_DARK},
                          {6, Shape::Person, "Person 1", hex("#eceff1"), TEXT_DARK},
                          {8, Shape::Person, "Person 2", hex("#eceff1"), TEXT_DARK},
                      });
    expect_edges(doc, {{3, 1, 2, ""}, {5, 2, 4, ""}, {7, 4, 6, ""}, {9, 4, 8, ""}});
    for (const Node& n : doc.nodes) {
        EXPECT_EQ(n.w, 190.0f);
        EXPECT_GE(n.h, 64.0f);
    }

    // People hang under teams, so without teams the five people are dropped and the head with two
    // departments remains. Without departments the teams go as well, which leaves the head alone.
    req.counts = {2, 0, 5};
    EXPECT_EQ(build_template(req, DEC_2026).nodes.size(), 3u);
    req.counts = {0, 4, 5};
    const Doc alone = build_template(req, DEC_2026);
    EXPECT_EQ(alone.nodes.size(), 1u);
    EXPECT_TRUE(alone.edges.empty());
}

TEST_F(TemplateTest, TimelineDefaults) {
    const TemplateRequest req = defaults(DiagramKind::Timeline);
    const Doc doc = build_template(req, DEC_2026);
    expect_document_fields(doc, req, 20);
    // The axis plus a dot and a label for each of six milestones make 13 nodes. Only dot and label
    // are joined by an edge; the axis has none.
    ASSERT_EQ(doc.nodes.size(), 13u);
    ASSERT_EQ(doc.edges.size(), 6u);

    const Node& axis = doc.nodes[0];
    EXPECT_EQ(axis.id, 1u);
    EXPECT_EQ(axis.role, Role::Axis);
    EXPECT_EQ(axis.shape, Shape::Terminator);
    EXPECT_EQ(axis.text, "");
    EXPECT_EQ(axis.h, 10.0f);
    EXPECT_EQ(axis.style.fill, hex("#78909c"));
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(axis.style.stroke, (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(axis.style.text, TEXT_DARK);

    const char* dates[] = {"Dez 2026", "Feb 2027", "Apr 2027", "Jun 2027", "Aug 2027", "Okt 2027"};
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(testing::Message() << "milestone " << i);
        // Dots and labels alternate after the axis in doc.nodes, two places per milestone, while
        // ids advance by three because the edge takes one too. Milestone 2 (i = 1) has places 3
        // and 4 and ids 5, 6 and 7.
        const Node& dot = doc.nodes[1 + 2 * i];
        const Node& label = doc.nodes[2 + 2 * i];
        const Edge& edge = doc.edges[i];
        EXPECT_EQ(dot.id, 2 + 3 * i);
        EXPECT_EQ(label.id, 3 + 3 * i);
        EXPECT_EQ(edge.id, 4 + 3 * i);
        EXPECT_EQ(edge.from, dot.id);
        EXPECT_EQ(edge.to, label.id);
        EXPECT_EQ(edge.label, "");
        EXPECT_EQ(edge.style, edge_style(hex("#607d8b"), 1.6f, false, Routing::Straight));

        EXPECT_EQ(dot.role, Role::Milestone);
        EXPECT_EQ(dot.shape, Shape::Circle);
        EXPECT_EQ(dot.text, "");
        EXPECT_EQ(dot.w, 20.0f);
        EXPECT_EQ(dot.h, 20.0f);
        EXPECT_EQ(dot.style.fill, hex("#455a64"));
        EXPECT_EQ(dot.style.stroke, WHITE);
        EXPECT_EQ(dot.style.stroke_width, 3.0f);
        EXPECT_EQ(dot.style.text, TEXT_DARK);

        EXPECT_EQ(label.role, Role::Normal);
        EXPECT_EQ(label.shape, Shape::Rounded);
        EXPECT_EQ(label.text, std::string(dates[i]) + "\nMeilenstein " + std::to_string(i + 1));
        EXPECT_EQ(label.w, 140.0f);
        EXPECT_GE(label.h, 52.0f);
        EXPECT_EQ(label.style.fill, hex("#78909c"));  // timeline labels are level 1
        EXPECT_EQ(label.style.stroke, hex("#37474f"));
        EXPECT_EQ(label.style.text, WHITE);
        EXPECT_EQ(label.style.font_size, 13.0f);
        EXPECT_EQ(label.style.stroke_width, 1.5f);
    }
}

TEST_F(TemplateTest, TimelineDatesAndMinimumCount) {
    TemplateRequest req = defaults(DiagramKind::Timeline);
    // One milestone is raised to two, which with the axis gives 5 nodes. Zero, further down, ends
    // in the same number.
    req.counts = {1, 0, 0};
    UI_LANG = 1;
    const Doc doc = build_template(req, YearMonth{2025, 11});
    ASSERT_EQ(doc.nodes.size(), 5u);
    // Places 2 and 4 hold the labels, since each comes after its dot. Two months after November
    // 2025 the year has to change as well.
    EXPECT_EQ(doc.nodes[2].text, "Nov 2025\nMilestone 1");
    EXPECT_EQ(doc.nodes[4].text, "Jan 2026\nMilestone 2");

    req.counts = {0, 0, 0};
    UI_LANG = 0;
    const Doc german = build_template(req, YearMonth{2027, 3});
    ASSERT_EQ(german.nodes.size(), 5u);
    EXPECT_EQ(german.nodes[2].text, "Mär 2027\nMeilenstein 1");
    EXPECT_EQ(german.nodes[4].text, "Mai 2027\nMeilenstein 2");
}

TEST_F(TemplateTest, UtcYearMonthOfTheClock) {
    using namespace std::chrono;
    // sys_days is midnight UTC of the date, so the hours given are UTC too and the local time zone
    // has no influence.
    const auto at = [](int y, unsigned m, unsigned d, int hours) {
        return system_clock::time_point{sys_days{year{y} / month{m} / day{d}} + std::chrono::hours{hours}};
    };
    // The last hour of December still belongs to 2026, and the very next one to January 2027. A
    // time before 1970 is raised to January 1970.
    EXPECT_EQ(utc_year_month(at(2026, 12, 31, 23)), (YearMonth{2026, 12}));
    EXPECT_EQ(utc_year_month(at(2027, 1, 1, 0)), (YearMonth{2027, 1}));
    EXPECT_EQ(utc_year_month(system_clock::time_point{}), (YearMonth{1970, 1}));
    EXPECT_EQ(utc_year_month(at(1969, 7, 4, 12)), (YearMonth{1970, 1}));
    // The real clock gives no fixed value to compare with, so only the range is checked.
    const YearMonth now = current_utc_year_month();
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1u);
    EXPECT_LE(now.month, 12u);
}

TEST_F(TemplateTest, MindDefaults) {
    const TemplateRequest req = defaults(DiagramKind::Mind);
    const Doc doc = build_template(req, DEC_2026);
    expect_document_fields(doc, req, 42);
    std::vector<NodeExpect> nodes = {{1, Shape::Ellipse, "Zentrales Thema", hex("#37474f"), WHITE}};
    std::vector<EdgeExpect> edges;
    std::vector<std::string> texts;
    // Five branches with three ideas each add 20 strings, which stay within the reserved 32.
    // Growing would move the strings and leave the pointers in nodes dangling.
    texts.reserve(32);  // the expectations keep pointers into it
    Id id = 2;
    for (unsigned b = 1; b <= 5; ++b) {
        // A branch uses two ids and each of its three ideas two more, so a branch takes eight and
        // the branches start at 2, 10, 18, 26 and 34. The last edge gets 41.
        const Id branch = id++;
        const Style bs = theme_style(6, 1, true, b - 1);
        texts.push_back("Ast " + std::to_string(b));
        nodes.push_back({branch, Shape::Rounded, texts.back().c_str(), BRANCH_PALETTE[b - 1], bs.text});
        edges.push_back({id++, 1, branch, ""});
        for (unsigned k = 1; k <= 3; ++k) {
            const Id idea = id++;
            const Style is = theme_style(6, 2, true, b - 1);
            texts.push_back("Idee " + std::to_string(b) + "." + std::to_string(k));
            nodes.push_back({idea, Shape::Rounded, texts.back().c_str(), is.fill, is.text});
            edges.push_back({id++, branch, idea, ""});
        }
    }
    expect_nodes(doc, nodes);
    expect_edges(doc, edges);
    EXPECT_EQ(node(doc, 2).style.fill, hex("#e57373"));              // Ast 1 in the first colour...
    // The branch colour is (229, 115, 115); the idea lies about 55% of the way from there to
    // white: 229 + 0.55 * 26 = 243 and 115 + 0.55 * 140 = 192.
    EXPECT_EQ(node(doc, 4).style.fill, (Rgba{243, 192, 192, 255}));  // ...and its ideas lightened
    EXPECT_EQ(node(doc, 10).style.fill, hex("#ffb74d"));             // Ast 2
    for (const Edge& e : doc.edges) {
        // Edges leaving the centre, which has id 1, are drawn thicker than those from a branch to
        // its ideas.
        const bool to_branch = e.from == 1;
        EXPECT_EQ(e.style, edge_style(hex("#78909c"), to_branch ? 2.4f : 1.6f, false, Routing::Curved));
    }
    EXPECT_EQ(node(doc, 1).w, 180.0f);
    EXPECT_EQ(node(doc, 2).w, 130.0f);
    EXPECT_EQ(node(doc, 4).w, 110.0f);
}

TEST_F(TemplateTest, MindWithoutBranchesIsTheCentreAlone) {
    TemplateRequest req = defaults(DiagramKind::Mind);
    // Seven ideas per branch have nothing to hang from when there are no branches, so they are
    // left out.
    req.counts = {0, 7, 0};
    UI_LANG = 1;
    const Doc doc = build_template(req, DEC_2026);
    expect_nodes(doc, {{1, Shape::Ellipse, "Central topic", hex("#37474f"), WHITE}});
    EXPECT_TRUE(doc.edges.empty());
}

TEST_F(TemplateTest, BlockDefaults) {
    const TemplateRequest req = defaults(DiagramKind::Block);
    const Doc doc = build_template(req, DEC_2026);
    expect_document_fields(doc, req, 16);
    const Rgba even = hex("#42a5f5"), odd = hex("#90caf9");
    // The first layer has no edges leading to it, so its blocks take 1 to 3 in a row; from the
    // second layer on each block is followed by its edge. Colours alternate by layer, and the last
    // layer is made of cylinders.
    expect_nodes(doc, {
                          {1, Shape::Rect, "Oberfläche 1", even, WHITE},
                          {2, Shape::Rect, "Oberfläche 2", even, WHITE},
                          {3, Shape::Rect, "Oberfläche 3", even, WHITE},
                          {4, Shape::Rect, "Anwendung 1", odd, TEXT_DARK},
                          {6, Shape::Rect, "Anwendung 2", odd, TEXT_DARK},
                          {8, Shape::Rect, "Anwendung 3", odd, TEXT_DARK},
                          {10, Shape::Cylinder, "Dienste 1", even, WHITE},
                          {12, Shape::Cylinder, "Dienste 2", even, WHITE},
                          {14, Shape::Cylinder, "Dienste 3", even, WHITE},
                      });
    // A block is linked to the one directly above it in the same column, so 4 follows 1 and 10
    // follows 4, with no links across.
    expect_edges(doc, {{5, 1, 4, ""}, {7, 2, 6, ""}, {9, 3, 8, ""},
                       {11, 4, 10, ""}, {13, 6, 12, ""}, {15, 8, 14, ""}});
    for (const Node& n : doc.nodes) {
        EXPECT_EQ(n.w, n.shape == Shape::Cylinder ? 110.0f : 140.0f);
        EXPECT_EQ(n.style.stroke, hex("#0d47a1"));
    }
    for (const Edge& e : doc.edges)
        EXPECT_EQ(e.style, edge_style(hex("#5c8fc4"), 1.6f, true, Routing::Orthogonal));
}

TEST_F(TemplateTest, BlockLayerCountsAndNames) {
    TemplateRequest req = defaults(DiagramKind::Block);
    UI_LANG = 1;
    // A single layer is both first and last, and stays rectangular; cylinders appear only once
    // there is a layer above. Two blocks in one layer give no edges to check.
    req.counts = {1, 2, 0};
    const Doc one = build_template(req, DEC_2026);
    ASSERT_EQ(one.nodes.size(), 2u);
    for (const Node& n : one.nodes) EXPECT_EQ(n.shape, Shape::Rect);
    EXPECT_EQ(one.nodes[1].text, "Interface 2");

    // Layers and blocks per layer are both raised to one, so the sample is not empty.
    req.counts = {0, 0, 0};
    const Doc none = build_template(req, DEC_2026);
    ASSERT_EQ(none.nodes.size(), 1u);
    EXPECT_EQ(none.nodes[0].shape, Shape::Rect);

    req.counts = {9, 1, 0};
    const Doc nine = build_template(req, DEC_2026);
    ASSERT_EQ(nine.nodes.size(), 9u);
    EXPECT_EQ(nine.nodes[7].text, "Hardware 1");
    EXPECT_EQ(nine.nodes[8].text, "Interface 1");  // names repeat after eight layers
    EXPECT_EQ(nine.nodes[8].shape, Shape::Cylinder);
}

TEST_F(TemplateTest, ThemeBeyondTheTableColoursLikeTheColourfulOne) {
    TemplateRequest req = defaults(DiagramKind::Mind);
    req.theme = 9;
    const Doc nine = build_template(req, DEC_2026);
    req.theme = 6;
    Doc six = build_template(req, DEC_2026);
    EXPECT_EQ(nine.theme, 9u);
    // The document keeps the requested number 9 although it is coloured like theme 6. The numbers
    // have to be made equal first, because the comparison covers the whole document.
    six.theme = 9;
    EXPECT_EQ(nine, six);
}

TEST_F(TemplateTest, TextsFollowTheLanguageAtBuildTime) {
    const TemplateRequest req = defaults(DiagramKind::Flow);
    UI_LANG = 1;
    const Doc en = build_template(req, DEC_2026);
    UI_LANG = 0;
    const Doc de = build_template(req, DEC_2026);
    EXPECT_EQ(en.nodes[1].text, "Step 1");
    EXPECT_EQ(de.nodes[1].text, "Schritt 1");
    // Place 6 is the end node with id 12, and edge place 5 is the positive way out of the check
    // with id 13; places and ids differ because of the shared counter.
    EXPECT_EQ(en.nodes[6].text, "End");
    EXPECT_EQ(en.edges[5].label, "Yes");
}

TEST_F(TemplateTest, AddMilestoneOnAnExistingTimeline) {
    Doc doc = build_template(defaults(DiagramKind::Timeline), DEC_2026);
    // A copy, not a reference: add_milestone appends to doc.nodes, which may move the nodes in
    // memory.
    const Node axis = doc.nodes[0];
    const Id next = doc.next_id;
    const EdgeStyle style = edge_style(hex("#123456"), 2.0f, false, Routing::Straight);
    // The result is the id of the new dot. The label and the edge take the two ids after it, so
    // next_id advances by three.
    const Id dot = add_milestone(doc, 250.0f, "Neu", style);
    EXPECT_EQ(dot, next);
    EXPECT_EQ(doc.next_id, next + 3);
    ASSERT_EQ(doc.nodes.size(), 15u);
    const Node& d = doc.nodes[13];
    const Node& label = doc.nodes[14];
    const float cy = axis.y + axis.h / 2.0f;
    EXPECT_EQ(d.id, next);
    EXPECT_EQ(d.role, Role::Milestone);
    // The given x is the centre of both: 250 minus half the dot's 20 is 240, and 250 minus half
    // the label's 140 is 180.
    EXPECT_EQ(d.x, 240.0f);
    EXPECT_EQ(d.y, cy - 10.0f);
    EXPECT_EQ(label.id, next + 1);
    EXPECT_EQ(label.text, "Neu");
    EXPECT_EQ(label.x, 180.0f);
    // The centre of a label of the normal height 52 lies 80 above the axis line, so its top is
    // another 26 higher.
    EXPECT_EQ(label.y, cy - 80.0f - 26.0f);
    // Lighter than the #78909c of the labels that the template makes itself, and with dark text.
    // The edge, in contrast, takes the style passed in and not a theme colour.
    EXPECT_EQ(label.style.fill, hex("#b0bec5"));
    EXPECT_EQ(label.style.text, TEXT_DARK);
    EXPECT_EQ(label.style.font_size, 13.0f);
    EXPECT_EQ(doc.edges.back().id, next + 2);
    EXPECT_EQ(doc.edges.back().from, d.id);
    EXPECT_EQ(doc.edges.back().to, label.id);
    EXPECT_EQ(doc.edges.back().style, style);

    // A label that wraps to three lines grows downwards: 3 x 16.9 - 40 needs ceil(62.7).
    add_milestone(doc, 0.0f, "Ein sehr langer Meilenstein mit vielen Worten", style);
    // Three lines of 16.9 are 50.7; the 10.7 beyond 40 are added to the normal 52, and 62.7 is
    // rounded up. The top edge stays where it is for a short label.
    EXPECT_EQ(doc.nodes.back().h, 63.0f);
    EXPECT_EQ(doc.nodes.back().y, cy - 80.0f - 26.0f);

    Doc bare;  // no axis: centred on y = 0
    bare.theme = 3;
    add_milestone(bare, 0.0f, "x", style);
    // The line is taken as y = 0, so the dot starts at -10 and the label at -80 - 26 = -106. The
    // fills come from the document's theme 3.
    EXPECT_EQ(bare.nodes[0].y, -10.0f);
    EXPECT_EQ(bare.nodes[0].style.fill, hex("#bf360c"));
    EXPECT_EQ(bare.nodes[1].y, -106.0f);
    EXPECT_EQ(bare.nodes[1].style.fill, hex("#ffb74d"));
}

// Top left corner and size of a node. The expected values are whole numbers, which a float holds
// exactly, so expect_boxes can compare without a tolerance.
struct Box {
    Id id;
    float x, y, w, h;
};

void expect_boxes(const Doc& doc, const std::vector<Box>& expected) {
    ASSERT_EQ(doc.nodes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "node " << expected[i].id);
        const Node& n = doc.nodes[i];
        EXPECT_EQ(n.id, expected[i].id);
        EXPECT_EQ(n.x, expected[i].x);
        EXPECT_EQ(n.y, expected[i].y);
        EXPECT_EQ(n.w, expected[i].w);
        EXPECT_EQ(n.h, expected[i].h);
    }
}

// Every sample is laid out around its first root (or the timeline axis),
// whose centre the generator leaves at the origin.
TEST_F(TemplateTest, FlowDefaultsPositions) {
    // One column: 52 between layers; the rework step sits 44 beside the end.
    expect_boxes(build_template(defaults(DiagramKind::Flow), DEC_2026),
                 {{1, -70, -26, 140, 52},
                  {2, -70, 78, 140, 64},
                  {4, -70, 194, 140, 64},
                  {6, -70, 310, 140, 64},
                  {8, -70, 426, 140, 64},
                  {10, -75, 542, 150, 90},
                  {12, -70, 690, 140, 52},
                  {14, 114, 684, 140, 64}});
}

TEST_F(TemplateTest, FlowRightwardsPositions) {
    TemplateRequest req = defaults(DiagramKind::Flow);
    req.dir = Dir::Right;
    // The layers now run along x with the same 52 between them: 70 + 52 = 122. Rework steps sit 44
    // below their neighbour, 32 + 44 = 76 under step 3 and 26 + 44 = 70 under the end.
    req.counts = {3, 2, 0};
    expect_boxes(build_template(req, DEC_2026),
                 {{1, -70, -26, 140, 52},
                  {2, 122, -32, 140, 64},
                  {4, 314, -32, 140, 64},
                  {6, 506, -45, 150, 90},
                  {8, 708, -32, 140, 64},
                  {10, 708, 76, 140, 64},
                  {13, 900, -45, 150, 90},
                  {15, 1102, -26, 140, 52},
                  {17, 1102, 70, 140, 64}});
}

TEST_F(TemplateTest, OrgDefaultsPositions) {
    // Neighbouring teams are 32 apart, also across departments (-198 to -166), and rows 64 apart
    // (29 + 64 = 93). A department is centred over its teams: they span -530 to -198, centre -364,
    // so it starts at -439.
    expect_boxes(build_template(defaults(DiagramKind::Org), DEC_2026),
                 {{1, -75, -29, 150, 58},
                  {2, -439, 93, 150, 58},
                  {4, -530, 215, 150, 58},
                  {6, -348, 215, 150, 58},
                  {8, -75, 93, 150, 58},
                  {10, -166, 215, 150, 58},
                  {12, 16, 215, 150, 58},
                  {14, 289, 93, 150, 58},
                  {16, 198, 215, 150, 58},
                  {18, 380, 215, 150, 58}});
}

TEST_F(TemplateTest, OrgPersonCardsPositions) {
    // The cards shrink from 200 to 190 after centring, so the head's centre,
    // which the layout keeps, is at x = -5.
    TemplateRequest req = defaults(DiagramKind::Org);
    req.person_cards = true;
    req.counts = {2, 1, 1};
    // The two columns are centred at -116 and 106, and the head at their middle, -5. Rows keep 64
    // between them: 32 + 64 = 96.
    expect_boxes(build_template(req, DEC_2026),
                 {{1, -100, -32, 190, 64},
                  {2, -211, 96, 190, 64},
                  {4, -211, 224, 190, 64},
                  {6, -211, 352, 190, 64},
                  {8, 11, 96, 190, 64},
                  {10, 11, 224, 190, 64},
                  {12, 11, 352, 190, 64}});
}

TEST_F(TemplateTest, TimelineDefaultsPositions) {
    // The axis keeps its centre (200, 0) while it grows to 710.
    expect_boxes(build_template(defaults(DiagramKind::Timeline), DEC_2026),
                 {{1, -155, -5, 710, 10},
                  {2, -95, -10, 20, 20},
                  {3, -155, -94, 140, 52},
                  {5, 19, -10, 20, 20},
                  {6, -41, 42, 140, 52},
                  {8, 133, -10, 20, 20},
                  {9, 73, -94, 140, 52},
                  {11, 247, -10, 20, 20},
                  {12, 187, 42, 140, 52},
                  {14, 361, -10, 20, 20},
                  {15, 301, -94, 140, 52},
                  {17, 475, -10, 20, 20},
                  {18, 415, 42, 140, 52}});
}

TEST_F(TemplateTest, MindDefaultsPositions) {
    // Branches go right and left in turn, the first, third and fifth to the right. Columns are 56
    // apart: 90 + 56 = 146 and 276 + 56 = 332, mirrored on the left. A branch is centred on its
    // ideas: the middle one of the first has its centre at -144, so the branch starts at -166.
    expect_boxes(build_template(defaults(DiagramKind::Mind), DEC_2026),
                 {{1, -90, -42, 180, 84},    {2, 146, -166, 130, 44},  {4, 332, -209, 110, 34},
                  {6, 332, -161, 110, 34},   {8, 332, -113, 110, 34},  {10, -276, -94, 130, 44},
                  {12, -442, -137, 110, 34}, {14, -442, -89, 110, 34}, {16, -442, -41, 110, 34},
                  {18, 146, -22, 130, 44},   {20, 332, -65, 110, 34},  {22, 332, -17, 110, 34},
                  {24, 332, 31, 110, 34},    {26, -276, 50, 130, 44},  {28, -442, 7, 110, 34},
                  {30, -442, 55, 110, 34},   {32, -442, 103, 110, 34}, {34, 146, 122, 130, 44},
                  {36, 332, 79, 110, 34},    {38, 332, 127, 110, 34},  {40, 332, 175, 110, 34}});
}

TEST_F(TemplateTest, BlockDefaultsPositions) {
    // Columns are 44 apart (70 + 44 = 114) and layers 52 (32 + 52 = 84). The narrower cylinders
    // are centred under the blocks above, so the first starts at -55 and not at -70.
    expect_boxes(build_template(defaults(DiagramKind::Block), DEC_2026),
                 {{1, -70, -32, 140, 64},
                  {2, 114, -32, 140, 64},
                  {3, 298, -32, 140, 64},
                  {4, -70, 84, 140, 64},
                  {6, 114, 84, 140, 64},
                  {8, 298, 84, 140, 64},
                  {10, -55, 200, 110, 90},
                  {12, 129, 200, 110, 90},
                  {14, 313, 200, 110, 90}});
}

}  // namespace
}  // namespace corv
