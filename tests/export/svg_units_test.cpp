/*
 * Checks how an SVG text is cut into elements and which rows an element can touch. split_svg_units
 * gives the root tag, the definitions and the drawn elements, or no value for a text of another
 * form; unit_rows then answers for one element at a time. The tests share no state, and the second
 * uses elements written by hand.
 */
#include "export/svg_units.h"

#include <gtest/gtest.h>

#include <string>

namespace corv {
namespace {

TEST(SvgUnits, SplitKeepsRootDefinitionsAndElementsInOrder) {
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">\n"
        "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
        "<defs><filter id=\"sh\"/></defs>\n"
        "<path d=\"M1.00 2.00 L3.00 4.00 \" fill=\"none\" stroke=\"none\"/>\n"
        "<text font-size=\"10.0\"><tspan x=\"1.00\" y=\"2.00\">a\nb</tspan></text>\n"
        "</svg>\n";
    const std::optional<SvgUnits> split = split_svg_units(svg);
    ASSERT_TRUE(split);
    EXPECT_EQ(split->root.substr(0, 5), "<svg ");
    ASSERT_EQ(split->defs.size(), 1u);
    ASSERT_EQ(split->units.size(), 3u);
    // A line break inside a text block does not end the block.
    EXPECT_EQ(split->units[2], "<text font-size=\"10.0\"><tspan x=\"1.00\" y=\"2.00\">a\nb</tspan></text>\n");

    // The first text lacks the closing root tag, the second starts before the root, the third goes
    // on after it; each gives no value rather than a partial split.
    for (const char* other : {"<svg width=\"1\">\n<path d=\"M0 0\"/>\n", "<?xml version=\"1.0\"?>\n<svg>\n</svg>\n",
                              "<svg a=\"1\">\n</svg>\n<rect/>\n"})
        EXPECT_FALSE(split_svg_units(other)) << other;
}

TEST(SvgUnits, RowsAnElementCanPaint) {
    // In the text case the one unit of room is added too: 40.5 - 30 - 1 gives 9.5, and 53.5 + 30 +
    // 1 gives 84.5.
    struct Case {
        const char* unit;
        bool known;
        double top, bottom;
    } cases[] = {
        // Half the stroke and one unit of room beyond the points.
        {"<path d=\"M10.00 20.00 L30.00 -5.50 Z\" fill=\"#fff\" stroke=\"#000\" stroke-width=\"4.00\"/>\n", true, -8.5, 23},
        {"<path d=\"M1.00 2.00 L3.00 4.00 \" fill=\"#000\"/>\n", true, 1, 5},
        {"<rect x=\"1.00\" y=\"5.00\" width=\"8.00\" height=\"10.00\" rx=\"4\"/>\n", true, 4, 16},
        // Three font sizes around the first and the last baseline.
        {"<text font-size=\"10.0\"><tspan x=\"0\" y=\"40.50\">a</tspan><tspan x=\"0\" y=\"53.50\">b</tspan></text>\n",
         true, 9.5, 84.5},
        {"<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n", false, 0, 0},
        {"<path d=\"M0 0 C1 1 2 2 3 3\"/>\n", false, 0, 0},
        {"<circle cx=\"1\" cy=\"1\" r=\"1\"/>\n", false, 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<UnitRows> rows = unit_rows(c.unit);
        // A percentage size, a curve and a circle have no known rows, and an empty optional must
        // not be read below.
        ASSERT_EQ(rows.has_value(), c.known) << c.unit;
        if (!rows) continue;
        EXPECT_DOUBLE_EQ(rows->top, c.top) << c.unit;
        EXPECT_DOUBLE_EQ(rows->bottom, c.bottom) << c.unit;
    }
}

}  // namespace
}  // namespace corv
