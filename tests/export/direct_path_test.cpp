// The writer's plain paths are drawn straight onto the surface; they must
// come out as the renderer drew them.
#include "export/direct_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "export/export_format.h"
#include "export/render_plan.h"
#include "export/svg_render.h"
#include "export/svg_writer.h"
#include "tests/export/export_test_support.h"

namespace corv {
namespace {

using namespace export_test;

// Joins the path data, taken at offset zero, to a ready-made string of paint attributes. The
// result keeps to the form the tests feed to the reader and the planner: one blank after "path", a
// self-closing tag and a newline at the end.
std::string path_unit(std::span<const Vec2> points, bool closed, std::string_view paint) {
    return "<path d=\"" + svg_path_data(points, closed, Vec2{0, 0}) + "\" " + std::string(paint) + "/>\n";
}

TEST(DirectPath, TheWritersPathsReadBack) {
    // The coordinates are exact both in binary and as short decimals, so the values read back from
    // the text can be compared with EXPECT_EQ rather than within a tolerance.
    const Vec2 tri[3] = {{1.5f, 2}, {10, 2.25f}, {5, 8}};
    struct Case {
        std::string paint;
        bool closed;
        bool fill, stroke;
        // Opacities are what the text says, not the exact byte fraction: alpha 128 is 128 / 255 =
        // 0.50196, but the path must read back as 0.502. An opacity the paint does not mention is
        // expected as 1, even where that paint is off.
        double fill_alpha, stroke_alpha, width, dash_on;
    } cases[] = {
        {"fill=\"#cfd8dc\" " + svg_stroke_attrs(Rgba{0x60, 0x7d, 0x8b, 255}, 1.5f, false), true, true, true, 1, 1, 1.5, 0},
        {"fill=\"none\" " + svg_stroke_attrs(Rgba{0, 0, 0, 128}, 2.0f, true), false, false, true, 1, 0.502, 2, 8},
        {"fill=\"#123456\"", true, true, false, 1, 1, 0, 0},
        {"fill=\"#123456\" fill-opacity=\"0.85\"", true, true, false, 0.85, 1, 0, 0},
        {"fill=\"#123456\" fill-opacity=\"0.502\" stroke=\"none\"", true, true, false, 0.502, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string unit = path_unit(tri, c.closed, c.paint);
        const std::optional<DirectPath> p = read_direct_path(unit);
        ASSERT_TRUE(p) << unit;
        ASSERT_EQ(p->points.size(), 3u);
        EXPECT_EQ(p->points[1].x, 10.0);
        EXPECT_EQ(p->points[1].y, 2.25);
        EXPECT_EQ(p->closed, c.closed) << unit;
        EXPECT_EQ(p->fill.on, c.fill) << unit;
        EXPECT_EQ(p->stroke.on, c.stroke) << unit;
        EXPECT_NEAR(p->fill.a, c.fill_alpha, 1e-9) << unit;
        EXPECT_NEAR(p->stroke.a, c.stroke_alpha, 1e-9) << unit;
        EXPECT_EQ(p->stroke_width, c.width) << unit;
        EXPECT_EQ(p->dash_on, c.dash_on) << unit;
        // The box reaches half the stroke width beyond the points. With width 1.5 the least x is
        // 1.5 - 0.75 = 0.75 and the greatest y is 8 + 0.75 = 8.75; without a stroke the box ends
        // at the points themselves.
        const double half = c.width / 2.0;
        EXPECT_EQ(p->box.x0, 1.5 - half);
        EXPECT_EQ(p->box.y1, 8.0 + half);
    }
    if (const std::optional<DirectPath> p = read_direct_path(path_unit(tri, true, "fill=\"#102030\""))) {
        EXPECT_DOUBLE_EQ(p->fill.r, 0x10 / 255.0);
        EXPECT_DOUBLE_EQ(p->fill.b, 0x30 / 255.0);
    }
}

// A path with anything the reader does not know must be refused whole, never read in part, or it
// would be painted without its curve, transform or filter. The last entry differs only by a second
// blank after "path"; with_renderer_paths depends on that refusal.
TEST(DirectPath, OtherPathsAreNotRead) {
    for (const char* unit : {
             "<path d=\"M0 0 C1 1 2 2 3 3 \" fill=\"#000000\"/>\n",
             "<path d=\"M0 0 L1 1 \" fill=\"#000000\" transform=\"scale(2)\"/>\n",
             "<path d=\"M0 0 L1 1 \" fill=\"#000000\" filter=\"url(#sh)\"/>\n",
             "<path d=\"M0 0 L1 1 \" fill=\"red\"/>\n",
             "<path d=\"\" fill=\"#000000\"/>\n",
             "<path d=\"M0 0 L1 1 \" fill=\"#000000\" fill-opacity=\"2\"/>\n",
             "<path d=\"M0 0 L1 1 \" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.00\" stroke-linejoin=\"miter\" stroke-linecap=\"round\"/>\n",
             "<path  d=\"M0 0 L1 1 \" fill=\"#000000\"/>\n",
         })
        EXPECT_FALSE(read_direct_path(unit)) << unit;
}

// Shapes of every kind with dashed, see-through and shadowed outlines,
// connectors with arrowheads and labels.
Doc shapes_doc() {
    Doc d;
    d.kind = DiagramKind::Flow;
    const Shape shapes[] = {Shape::Rounded, Shape::Diamond, Shape::Ellipse, Shape::Person, Shape::Document,
                            Shape::Cylinder, Shape::Rect};
    Id id = 1;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 6; ++c) {
            const Id this_id = id++;
            // The steps of 3.3 and 7.3 put outlines between whole pixels, where smoothing matters:
            // r = 1, c = 2 lies at x 303.3, y 104.6. The grid is still wide enough that no two
            // nodes overlap.
            Node n = node(this_id, shapes[(r + c) % 7], c * 150.0f + r * 3.3f, r * 90.0f + (c % 3) * 7.3f, 120.0f, 60.0f);
            // The differing divisors mix the features. The node at r = 3, c = 5 has r + c = 8, so
            // it gets a shadow, an outline of width 3 with alpha 100 and an invisible fill. The
            // two fill rules never meet, as one needs an odd sum and the other an even one.
            n.style.shadow = (r + c) % 4 == 0;
            n.style.dashed = (r + 2 * c) % 5 == 0;
            n.style.stroke_width = 1.0f + float((r + c) % 3);
            if ((r + c) % 4 == 1) n.style.fill.a = 128;
            if ((r + c) % 6 == 2) n.style.fill.a = 0;
            if ((r + c) % 5 == 3) n.style.stroke.a = 100;
            d.nodes.push_back(std::move(n));
        }
    }
    // One past the last node id, here 31, fixed before the edges go on counting with the same id.
    // The loop then stops at a = 23, so a + 7 is at most 30 and each edge ends at an existing
    // node.
    const Id nodes = id;
    for (Id a = 1; a + 7 < nodes; ++a) {
        Edge e = edge(id++, a, a % 2 ? a + 7 : a + 1);
        e.style.dashed = a % 4 == 0;
        e.style.arrow_start = a % 3 == 0;
        e.style.routing = a % 2 ? Routing::Orthogonal : Routing::Straight;
        d.edges.push_back(std::move(e));
    }
    d.next_id = id;
    return d;
}

// The same SVG with every path in a form that only the renderer reads.
std::string with_renderer_paths(std::string svg) {
    const std::string from = "<path d=", to = "<path  d=";
    // The search resumes behind the replacement, which is one character longer than the text it
    // replaces. Blanks between attributes mean nothing in XML, so the picture stays the same while
    // read_direct_path turns each path down.
    for (std::size_t p = svg.find(from); p != std::string::npos; p = svg.find(from, p + to.size()))
        svg.replace(p, from.size(), to);
    return svg;
}

TEST(DirectPath, PicturesMatchTheRenderersOwnExactly) {
    const Doc d = shapes_doc();
    for (bool transparent : {false, true}) {
        const SvgImage svg = diagram_to_svg(d, std::nullopt, !transparent, EXPORT_MARGIN);
        const RenderPlan plan = plan_render(split_svg_units(svg.svg)->units, 1.0);
        // Without this the comparison could pass emptily: if the plan drew next to nothing itself,
        // both images would come from the renderer.
        ASSERT_GT(plan.items.size(), 40u) << plan.items.size();
        for (float scale : {1.0f, 1.37f, 2.0f}) {
            for (std::size_t parts : {1, 7}) {
                const Result<RasterImage> ours = render_svg_raster(svg.svg, scale, transparent, parts);
                const Result<RasterImage> theirs = render_svg_raster(with_renderer_paths(svg.svg), scale, transparent, parts);
                ASSERT_TRUE(ours.ok()) << ours.error();
                ASSERT_TRUE(theirs.ok()) << theirs.error();
                ASSERT_EQ(ours->size_bytes(), theirs->size_bytes());
                int largest = 0;
                std::size_t differ = 0;
                for (std::size_t i = 0; i < ours->size_bytes(); ++i) {
                    // Widened to int before subtracting, so that the difference can be negative.
                    // Every byte is visited and the result reported once per combination, with the
                    // count of differing bytes in the message.
                    const int diff = std::abs(int(ours->bytes()[i]) - int(theirs->bytes()[i]));
                    largest = std::max(largest, diff);
                    differ += diff != 0;
                }
                EXPECT_EQ(largest, 0) << "scale " << scale << " transparent " << transparent << " parts " << parts
                                      << ": " << differ << " bytes differ";
            }
        }
    }
}

std::string rect_unit(int x) {
    return "<rect x=\"" + std::to_string(x) + "\" y=\"0\" width=\"5\" height=\"5\" rx=\"4\" fill=\"#ffffff\"/>\n";
}

std::string line_unit(int x) {
    const Vec2 points[2] = {{float(x), 0.0f}, {float(x), 5.0f}};
    return path_unit(points, false, "fill=\"none\" " + svg_stroke_attrs(Rgba{0, 0, 0, 255}, 1.0f, false));
}

// Steps keep the paint order: runs of straight-drawn elements between the
// renderer's ones, short runs left to the renderer, and the texts nothing
// later reaches in one last step.
TEST(RenderPlan, StepsKeepThePaintOrder) {
    std::vector<std::string> owned;
    for (int i = 0; i < 20; ++i) owned.push_back(line_unit(i * 10));  // 0..19: a long run
    owned.push_back(rect_unit(500));                                   // 20: the renderer's
    for (int i = 0; i < 3; ++i) owned.push_back(line_unit(600 + i * 10));  // 21..23: a short run
    owned.push_back(rect_unit(700));                                   // 24
    std::string text;
    write_svg_text(text, "Apart", Rect{{900, 0}, {1000, 20}}, 12.0f, false, Rgba{0, 0, 0, 255}, false, Vec2{0, 0});
    owned.push_back(text);                                             // 25: reached by nothing later
    owned.push_back(line_unit(800));                                   // 26
    // The views are taken only when owned is complete, since a push_back that reallocates could
    // leave earlier views dangling.
    const std::vector<std::string_view> units(owned.begin(), owned.end());
    const RenderPlan plan = plan_render(units, 1.0);
    ASSERT_EQ(plan.steps.size(), 4u);
    EXPECT_EQ(plan.steps[0].items.size(), 20u);
    EXPECT_TRUE(plan.steps[0].units.empty());
    const std::vector<std::string_view> renderer(units.begin() + 20, units.begin() + 25);
    EXPECT_EQ(plan.steps[1].units, renderer);
    EXPECT_TRUE(plan.steps[1].items.empty());
    ASSERT_EQ(plan.steps[2].items.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<DirectPath>(plan.steps[2].items[0]->shape));
    ASSERT_EQ(plan.steps[3].items.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<DirectText>(plan.steps[3].items[0]->shape));
    // The lines were added from left to right, ten apart, so rising left edges show that the order
    // within the step was kept.
    for (std::size_t i = 1; i < plan.steps[0].items.size(); ++i)
        EXPECT_LT(plan.steps[0].items[i - 1]->box.x0, plan.steps[0].items[i]->box.x0);
}

// Paths drawn straight reach the page as vectors, never as pictures.
TEST(RenderPlan, PdfKeepsPathsAsVectors) {
    ASSERT_TRUE(have_tool("pdfimages"));
    Doc d = shapes_doc();
    // The check below allows no picture at all, so the shadows that shapes_doc gives to some nodes
    // are taken off first.
    for (std::size_t i = 0; i < d.nodes.size(); ++i) d.nodes[i].style.shadow = false;
    const Result<std::string> pdf = render_svg_pdf(diagram_to_svg(d, std::nullopt, true, EXPORT_MARGIN).svg);
    ASSERT_TRUE(pdf.ok()) << pdf.error();
    TempFolder dir;
    write_all(dir / "p.pdf", *pdf);
    // With -list the tool prints one line per picture and extracts nothing, so a single picture
    // would raise the count of newlines from 2 to 3.
    const ToolRun images = run_tool("pdfimages -list '" + (dir / "p.pdf").string() + "'");
    EXPECT_EQ(images.status, 0);
    // Only the header lines: no picture on the page.
    EXPECT_EQ(std::count(images.output.begin(), images.output.end(), '\n'), 2) << images.output;
}

}  // namespace
}  // namespace corv
