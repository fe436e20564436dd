// Starts the real program with a document from the command line or a demo
// sample and checks from outside that the canvas shows it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/regions.h"
#include "app/ui/ui_colors.h"
#include "model/colors.h"
#include "model/doc_ops.h"
#include "model/file_format.h"
#include "tests/app/x11_session.h"

namespace corv {
namespace {

namespace fs = std::filesystem;

// Fills no theme or default uses, so finding them means the file's nodes are painted.
constexpr Rgba PLUM = parse_hex_color("#7b2d8e");
constexpr Rgba JADE = parse_hex_color("#1b8f6a");
constexpr Rgba RUST = parse_hex_color("#c4501b");

// The canvas background, a grid dot, or a blend of the two (dots are smoothed).
bool is_canvas_backdrop(Rgba p) {
    // The direction from background to grid dot in RGB space. The two colours must differ, because
    // the squared length of this vector is the divisor below.
    const float dr = float(GRID_DOT.r) - float(CANVAS_BG.r), dg = float(GRID_DOT.g) - float(CANVAS_BG.g),
                db = float(GRID_DOT.b) - float(CANVAS_BG.b);
    // Projects the pixel onto the background-to-dot line: t is 0 at the background, 1 at the dot
    // and 0.5 for an even blend. The clamp keeps colours beyond either end from matching an
    // extension of the line.
    const float t = std::clamp(((float(p.r) - float(CANVAS_BG.r)) * dr + (float(p.g) - float(CANVAS_BG.g)) * dg +
                                (float(p.b) - float(CANVAS_BG.b)) * db) /
                                   (dr * dr + dg * dg + db * db),
                               0.0f, 1.0f);
    // The blend closest to the pixel. Comparing with it catches colours whose projection lies
    // between the two ends but which sit far off the line, such as a saturated node fill.
    const Rgba on_line{static_cast<std::uint8_t>(std::lround(float(CANVAS_BG.r) + t * dr)),
                       static_cast<std::uint8_t>(std::lround(float(CANVAS_BG.g) + t * dg)),
                       static_cast<std::uint8_t>(std::lround(float(CANVAS_BG.b) + t * db)), 255};
    return x11::near(p, on_line, 8);
}

// What the central area shows, counted inside it with a margin to the bars and panels.
struct CentralCounts {
    int total = 0;
    int canvas_bg = 0;   // exactly the canvas background
    int start_page = 0;  // exactly the start-page colour
    int diagram = 0;     // neither background, grid dot nor a blend of them
    // Holds hits in the order of the colours passed in, so tests read it by the same index.
    std::vector<int> colour_hits;  // per colour asked for, within a tolerance of 2
};

// Classifies the pixels of the central rectangle in one pass. The counters are not exclusive: a
// node pixel can raise both diagram and one of the colour hits, so they need not add up to total.
CentralCounts count_central(const x11::Screenshot& shot, const std::vector<Rgba>& colours = {}) {
    CentralCounts c;
    c.colour_hits.assign(colours.size(), 0);
    // The side limits come from the panels' initial widths, so the counts hold for a window whose
    // panels have not been resized.
    const int x0 = static_cast<int>(LEFT_PANEL_WIDTH.initial) + 24;
    const int x1 = shot.width() - static_cast<int>(RIGHT_PANEL_WIDTH.initial) - 24;
    const int y0 = 70, y1 = shot.height() - 60;
    // A screenshot too small for the margins leaves total at 0. The strict comparisons in the
    // tests then fail, since 0 is neither greater nor less than 0 / 2.
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Rgba p = shot.pixel(x, y);
            ++c.total;
            if (p == CANVAS_BG) ++c.canvas_bg;
            if (p == START_PAGE_BG) ++c.start_page;
            if (!is_canvas_backdrop(p)) ++c.diagram;
            for (std::size_t i = 0; i < colours.size(); ++i) {
                if (x11::near(p, colours[i], 2)) ++c.colour_hits[i];
            }
        }
    }
    return c;
}

using CanvasWindowTest = x11::Session;

// Builds a triangle of nodes with one style whose fill changes before each add, plus connectors A
// to B and B to C. The spacing keeps the three fills apart, so each can be counted separately.
Doc three_coloured_nodes() {
    Doc doc;
    Style style = default_style();
    style.fill = PLUM;
    const Id a = add_node(doc, Shape::Rounded, 0.0f, 0.0f, "A", style);
    style.fill = JADE;
    const Id b = add_node(doc, Shape::Rect, 320.0f, 0.0f, "B", style);
    style.fill = RUST;
    const Id c = add_node(doc, Shape::Ellipse, 160.0f, 220.0f, "C", style);
    EdgeStyle line;
    line.color = DEFAULT_STROKE;
    line.width = 2.0f;
    line.arrow_end = true;
    doc.edges.push_back(Edge{doc.next_id++, a, b, "", line});
    doc.edges.push_back(Edge{doc.next_id++, b, c, "", line});
    return doc;
}

TEST_F(CanvasWindowTest, FileFromTheCommandLineIsPainted) {
    // The space in the file name has to survive as part of one argument, and the expected title is
    // the name without its extension.
    start({write_doc(three_coloured_nodes(), "Quarterly review.corv").string()});
    // A fatal assertion inside start() ends only that function, so the test has to stop itself
    // before it uses the program.
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(program_->title(), "Quarterly review \u2013 Corvanelle");
    const x11::Screenshot screen = shot("screen");
    ASSERT_GT(screen.width(), 0);
    const CentralCounts c = count_central(screen, {PLUM, JADE, RUST});
    EXPECT_GT(c.canvas_bg, c.total / 2) << "the canvas background should fill the central area";
    EXPECT_EQ(c.start_page, 0) << "the start page should be hidden";
    // The hits follow the order of the list above: index 0 is PLUM, 1 is JADE and 2 is RUST.
    EXPECT_GT(c.colour_hits[0], 2000) << "plum node";
    EXPECT_GT(c.colour_hits[1], 2000) << "jade node";
    EXPECT_GT(c.colour_hits[2], 2000) << "rust node";
}

TEST_F(CanvasWindowTest, MissingFileLeavesAnUntitledDocumentAndKeepsRunning) {
    start({(folder_ / "no such file.corv").string()});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(program_->running());
    EXPECT_EQ(program_->title(), "Untitled \u2013 Corvanelle");
}

struct DemoCase {
    const char* value;
    const char* title;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DemoCase. Failure messages then show the sample's value.
void PrintTo(const DemoCase& demo, std::ostream* out) { *out << demo.value; }

// Adds GetParam() to the existing window fixture, so parameterised and plain tests share the same
// session handling.
class DemoWindowTest : public CanvasWindowTest, public ::testing::WithParamInterface<DemoCase> {};

TEST_P(DemoWindowTest, CanvasShowsTheSample) {
    // No document is passed; the sample is chosen through the environment of the started program
    // alone.
    start({}, {std::string("CORVANELLE_DEMO=") + GetParam().value});
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(program_->title(), GetParam().title);
    const x11::Screenshot screen = shot("screen");
    ASSERT_GT(screen.width(), 0);
    const CentralCounts c = count_central(screen);
    EXPECT_GT(c.canvas_bg, c.total / 2) << "the canvas background should fill the central area";
    EXPECT_EQ(c.start_page, 0) << "the start page should be hidden";
    // Without known fills to look for, the test counts pixels that are not backdrop. An empty
    // canvas with its grid would pass the background check but fail here.
    EXPECT_GT(c.diagram, 10000) << "too little of the diagram is painted";
}

// The last case fixes the matching of values as case-sensitive: "Timeline" is not taken for
// "timeline" and gets the title of the org chart.
INSTANTIATE_TEST_SUITE_P(Samples, DemoWindowTest,
                         ::testing::Values(DemoCase{"timeline", "Project plan \u2013 Corvanelle"},
                                           DemoCase{"mind", "Project ideas \u2013 Corvanelle"},
                                           DemoCase{"flow", "Order process \u2013 Corvanelle"},
                                           DemoCase{"org", "Org chart \u2013 Corvanelle"},
                                           DemoCase{"Timeline", "Org chart \u2013 Corvanelle"}),
                         [](const ::testing::TestParamInfo<DemoCase>& info) {
                             // Turns "Timeline" into "CapitalTimeline", so two test names do not
                             // differ by case alone. The cast is needed because isupper is
                             // undefined for negative char values.
                             std::string name = info.param.value;
                             return std::isupper(static_cast<unsigned char>(name[0])) ? "Capital" + name : name;
                         });

TEST_F(CanvasWindowTest, DemoStartShowsTheStartPage) {
    start({}, {"CORVANELLE_DEMO=start"});
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(program_->title(), "Untitled \u2013 Corvanelle");
    const x11::Screenshot screen = shot("screen");
    ASSERT_GT(screen.width(), 0);
    const CentralCounts c = count_central(screen);
    // Only the cards' preview areas have the canvas colour, far less than a
    // canvas fills.
    EXPECT_LT(c.canvas_bg, c.total / 2) << "no canvas on the start page";
    // Together with the check above this tells the start page from a blank or failed window, which
    // would also show little canvas colour.
    EXPECT_GT(c.start_page, c.total / 4) << "the start page should fill the central area";
}

}  // namespace
}  // namespace corv
