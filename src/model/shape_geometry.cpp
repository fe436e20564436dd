/*
 * Turns a shape and its box into point lists for the outline, extra lines and person figure, and
 * into corner radii, a label box and a display name. Each geometry function first unpacks the box
 * into a Frame and places its points by fractions of the signed width and height, so a mirrored
 * box needs no case of its own. Curved outlines scale cosine and sine tables that are filled on
 * first use and then only read; they are the only state kept between calls, and no order of calls
 * is needed. Sizes that must agree between outline, decorations and label box come from one shared
 * function each.
 */
#include "model/shape_geometry.h"

#include <array>
#include <cmath>
#include <numbers>

#include "model/ui_lang.h"

namespace corv {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float TAU = 2.0f * PI;
constexpr float HALF_PI = PI / 2.0f;

// Smallest / largest of the values; a NaN argument gives way to a number.
float min_of(float a, float b) { return std::fmin(a, b); }
float min_of(float a, float b, float c) { return std::fmin(std::fmin(a, b), c); }

// The named corners and sizes of a box, as every construction below uses them.
struct Frame {
    // The initialisers run in this order of declaration: w, h, cx and cy are computed from the
    // four edges, so the edges must stay in front of them.
    float x0, y0, x1, y1, w, h, cx, cy;
    explicit Frame(const Rect& b)
        : x0(b.min.x), y0(b.min.y), x1(b.max.x), y1(b.max.y), w(x1 - x0), h(y1 - y0),
          cx((x0 + x1) / 2.0f), cy((y0 + y1) / 2.0f) {}
};

// Cosine and sine of one angle. The outlines use fixed angles, so each
// computes its table once (the same float angle, hence the same values) and
// only scales it per box.
struct CosSin {
    float cos, sin;
};

// The angle passes through a volatile so that the compiler cannot fold the
// functions at build time, rounded otherwise than the run-time library does.
float run_time_sin(float t) {
    const volatile float angle = t;
    return std::sin(angle);
}
// The volatile is read once into a, so both functions work on the same value.
CosSin run_time_cos_sin(float t) {
    const volatile float angle = t;
    const float a = angle;
    return {std::cos(a), std::sin(a)};
}

// Calls angle with 0 to N - 1. Callers keep the result in a function-local static, whose
// initialisation C++ runs once even when several threads arrive together.
template <std::size_t N, class Angle>
std::array<CosSin, N> cos_sin_table(Angle angle) {
    std::array<CosSin, N> table{};
    for (std::size_t i = 0; i < N; ++i) table[i] = run_time_cos_sin(angle(static_cast<int>(i)));
    return table;
}

// Since y grows downwards, a growing angle runs clockwise on the screen: 0 is the right end, π/2
// the bottom, π the left end and -π/2 the top.
Vec2 arc_point(float ex, float ey, float rx, float ry, CosSin a) {
    return {ex + rx * a.cos, ey + ry * a.sin};
}

Polygon ellipse_outline(const Frame& f) {
    // Starts at the top and steps by 5.625°, so entry 16 is the right end. Entry 63 stops one step
    // short of the top, because the polygon closes itself.
    static const auto angles = cos_sin_table<64>(
        [](int i) { return static_cast<float>(i) * TAU * (1.0f / 64.0f) - HALF_PI; });
    Polygon p;
    p.reserve(64);
    for (const CosSin& a : angles) p.push_back(arc_point(f.cx, f.cy, f.w / 2.0f, f.h / 2.0f, a));
    return p;
}

// The two top corners are followed by 25 points along the bottom edge from right to left, one full
// sine wave around 88 % of the height. In a 100 × 100 box at the origin the wave starts at (100,
// 88), dips to y = 95 at x = 75, rises to y = 81 at x = 25 and ends at (0, 88).
Polygon document_outline(const Frame& f) {
    static const auto waves = cos_sin_table<25>(
        [](int k) { return TAU * (static_cast<float>(k) / 24.0f); });
    Polygon p;
    p.reserve(27);
    p.push_back({f.x0, f.y0});
    p.push_back({f.x1, f.y0});
    for (int k = 0; k <= 24; ++k) {
        const float t = static_cast<float>(k) / 24.0f;
        p.push_back({f.x1 - t * f.w, f.y0 + 0.88f * f.h + 0.07f * f.h * waves[k].sin});
    }
    return p;
}

// Half of the cap ellipse: 25 points over π, from the left end (`from_left`)
// over the top, or from the right end under the bottom.
void append_cap(Polygon& p, const Frame& f, float ey, float ry, bool from_left) {
    // 24 steps of 7.5° with both ends included, so neighbouring lines can join at the ends of the
    // cap.
    const auto half_turn = [](float start) {
        return cos_sin_table<25>(
            [start](int k) { return start + static_cast<float>(k) * PI / 24.0f; });
    };
    static const auto from_left_end = half_turn(PI);
    static const auto from_right_end = half_turn(0.0f);
    for (const CosSin& a : from_left ? from_left_end : from_right_end)
        p.push_back(arc_point(f.cx, ey, f.w / 2.0f, ry, a));
}

// The cap centres lie ry inside the box, so the caps just touch its top and bottom. The straight
// sides need no points of their own: one is the step from the first cap to the second, the other
// the implicit closing line.
Polygon cylinder_outline(const Frame& f, float ry) {
    Polygon p;
    p.reserve(50);
    append_cap(p, f, f.y0 + ry, ry, true);    // left end, over the top, right end
    append_cap(p, f, f.y1 - ry, ry, false);  // right end, under the bottom, left end
    return p;
}

Polygon cloud_outline(const Frame& f) {
    // Per point: the bump factor and the direction.
    struct Lobe {
        float k;
        CosSin a;
    };
    // The factor swings between 0.86 and 1, which keeps the cloud within the ellipse of its box.
    // The absolute sine of 4t has eight arches per turn, hence eight bumps. Nothing here depends
    // on the box, so one table serves all sizes.
    static const auto lobes = [] {
        std::array<Lobe, 120> table{};
        for (int i = 0; i < 120; ++i) {
            const float t = static_cast<float>(i) * TAU / 120.0f - HALF_PI;
            const float k = 0.86f + 0.14f * std::fabs(run_time_sin(4.0f * t + 0.4f));
            table[i] = {k, run_time_cos_sin(t)};
        }
        return table;
    }();
    Polygon p;
    p.reserve(120);
    for (const Lobe& l : lobes)
        p.push_back({f.cx + l.k * (f.w / 2.0f) * l.a.cos, f.cy + l.k * (f.h / 2.0f) * l.a.sin});
    return p;
}

Polygon star_outline(const Frame& f) {
    Polygon p;
    p.reserve(10);
    static const auto tips = cos_sin_table<10>(
        [](int j) { return (static_cast<float>(j) * 36.0f - 90.0f) * (PI / 180.0f); });
    // Centre and outer radius are both 0.53 of the height, which puts the upper tip on the top
    // edge. The two lowest tips, at 54° and 126°, reach about 0.96 of the height.
    const float ey = f.y0 + 0.53f * f.h;
    for (int j = 0; j < 10; ++j) {
        // Even entries are outer tips, odd ones the notches at 45 % of the outer radius.
        if (j % 2 == 0) p.push_back(arc_point(f.cx, ey, f.w / 2.0f, 0.53f * f.h, tips[j]));
        else p.push_back(arc_point(f.cx, ey, 0.45f * f.w / 2.0f, 0.45f * 0.53f * f.h, tips[j]));
    }
    return p;
}

}  // namespace

Rect node_box(const Node& n) { return {{n.x, n.y}, {n.x + n.w, n.y + n.h}}; }

// The terminator's H/2 makes semicircular ends if the box is at least as wide as high; in a 20 ×
// 40 box the 20 asked for is later clamped to 10.
float shape_corner_radius(Shape shape, const Rect& box) {
    const Frame f(box);
    switch (shape) {
    case Shape::Rounded:
    case Shape::Person: return min_of(0.3f * f.h, 10.0f);
    case Shape::Terminator: return f.h / 2.0f;
    default: return 0.0f;
    }
}

// The bound min(W/2, H/2) is negative for a mirrored box; the radius then
// becomes 0 rather than a negative value that would turn the arcs inside out.
float clamp_corner_radius(float r, const Rect& box) {
    const Frame f(box);
    // A NaN radius drops out of the minimum and leaves half the shorter side.
    return std::fmax(0.0f, min_of(r, f.w / 2.0f, f.h / 2.0f));
}

Polygon rounded_rect_outline(const Rect& box, float radius) {
    const Frame f(box);
    const float r = clamp_corner_radius(radius, box);
    // The order is top right, bottom right, bottom left, top left and must match the start angles
    // below.
    const Vec2 centres[4] = {
        {f.x1 - r, f.y0 + r}, {f.x1 - r, f.y1 - r}, {f.x0 + r, f.y1 - r}, {f.x0 + r, f.y0 + r}};
    // The quotient picks the corner and the remainder the step within it. Entry 13 is corner 1,
    // step 4: 0 + 4 × π/16 = 45°. Eight steps make the quarter turn, both ends included.
    static const auto corners = cos_sin_table<ROUNDED_RECT_POINTS>([](int n) {
        const float starts[4] = {-HALF_PI, 0.0f, HALF_PI, PI};
        return starts[n / ROUNDED_ARC_POINTS] +
               static_cast<float>(n % ROUNDED_ARC_POINTS) * (PI / 16.0f);
    });
    // The count stays 36 even for radius 0, where each corner is nine equal points.
    Polygon p(ROUNDED_RECT_POINTS);
    Vec2* out = p.data();
    for (int a = 0, n = 0; a < 4; ++a)
        for (int i = 0; i < ROUNDED_ARC_POINTS; ++i, ++n)
            out[n] = arc_point(centres[a].x, centres[a].y, r, r, corners[n]);
    return p;
}

// At most 0.12 of the height, so the two caps never meet in an upright box. 100 × 200 gives
// min(24, 25, 16) = 16.
float cylinder_cap_radius(const Rect& box) {
    const Frame f(box);
    return min_of(0.12f * f.h, 0.25f * f.w, 16.0f);
}

float note_fold(const Rect& box) {
    const Frame f(box);
    return min_of(0.3f * f.h, 0.2f * f.w, 18.0f);
}

float subprocess_bar_inset(const Rect& box) {
    const Frame f(box);
    return min_of(0.08f * f.w, 14.0f);
}

float person_figure_size(const Rect& box) {
    const Frame f(box);
    return min_of(0.16f * f.w, 0.32f * f.h);
}

Polygon shape_outline(Shape shape, const Rect& box) {
    const Frame f(box);
    switch (shape) {
    case Shape::Rect:
    case Shape::Subprocess:
    case Shape::Text: return {{f.x0, f.y0}, {f.x1, f.y0}, {f.x1, f.y1}, {f.x0, f.y1}};
    case Shape::Rounded:
    case Shape::Person:
    case Shape::Terminator: return rounded_rect_outline(box, shape_corner_radius(shape, box));
    case Shape::Ellipse:
    case Shape::Circle: return ellipse_outline(f);
    case Shape::Diamond: return {{f.cx, f.y0}, {f.x1, f.cy}, {f.cx, f.y1}, {f.x0, f.cy}};
    case Shape::Parallelogram: {
        // The label box repeats this formula, so change both together. 100 × 50 gives min(20, 30)
        // = 20.
        const float s = min_of(0.2f * f.w, 0.6f * f.h);
        return {{f.x0 + s, f.y0}, {f.x1, f.y0}, {f.x1 - s, f.y1}, {f.x0, f.y1}};
    }
    case Shape::Document: return document_outline(f);
    case Shape::Cylinder: return cylinder_outline(f, cylinder_cap_radius(box));
    case Shape::Hexagon: {
        // Capped at half the height, so the slanted sides are never flatter than 45°.
        const float d = min_of(0.2f * f.w, 0.5f * f.h);
        return {{f.x0 + d, f.y0}, {f.x1 - d, f.y0}, {f.x1, f.cy},
                {f.x1 - d, f.y1}, {f.x0 + d, f.y1}, {f.x0, f.cy}};
    }
    case Shape::Triangle: return {{f.cx, f.y0}, {f.x1, f.y1}, {f.x0, f.y1}};
    case Shape::ManualInput:
        return {{f.x0, f.y0 + 0.28f * f.h}, {f.x1, f.y0}, {f.x1, f.y1}, {f.x0, f.y1}};
    case Shape::Note: {
        const float n = note_fold(box);
        return {{f.x0, f.y0}, {f.x1 - n, f.y0}, {f.x1, f.y0 + n}, {f.x1, f.y1}, {f.x0, f.y1}};
    }
    case Shape::Cloud: return cloud_outline(f);
    case Shape::Star: return star_outline(f);
    case Shape::Arrow: {
        const float t = 0.22f * f.h;
        // Length of the arrow head: 200 × 50 gives min(70, 40) = 40, so the head starts at x0 +
        // 160. The shaft fills the height between 22 % and 78 %.
        const float e = min_of(0.35f * f.w, 0.8f * f.h);
        return {{f.x0, f.y0 + t},     {f.x1 - e, f.y0 + t}, {f.x1 - e, f.y0}, {f.x1, f.cy},
                {f.x1 - e, f.y1},     {f.x1 - e, f.y1 - t}, {f.x0, f.y1 - t}};
    }
    case Shape::Chevron: {
        // The notch on the left is as deep as the point on the right, so equal chevrons in a row
        // fit into each other.
        const float d = min_of(0.25f * f.w, 0.5f * f.h);
        return {{f.x0, f.y0}, {f.x1 - d, f.y0}, {f.x1, f.cy},
                {f.x1 - d, f.y1}, {f.x0, f.y1}, {f.x0 + d, f.cy}};
    }
    }
    // Reached by a value without a case, which is drawn as a plain rectangle.
    return {{f.x0, f.y0}, {f.x1, f.y0}, {f.x1, f.y1}, {f.x0, f.y1}};
}

std::vector<Polyline> shape_decorations(Shape shape, const Rect& box) {
    const Frame f(box);
    switch (shape) {
    case Shape::Cylinder: {
        // The same ry as in the outline, so the lip meets the ends of the upper cap and completes
        // its ellipse.
        const float ry = cylinder_cap_radius(box);
        Polyline lip;
        lip.reserve(25);
        append_cap(lip, f, f.y0 + ry, ry, false);  // the front half of the top ellipse
        return {std::move(lip)};
    }
    case Shape::Subprocess: {
        const float e = subprocess_bar_inset(box);
        return {{{f.x0 + e, f.y0}, {f.x0 + e, f.y1}}, {{f.x1 - e, f.y0}, {f.x1 - e, f.y1}}};
    }
    case Shape::Note: {
        const float n = note_fold(box);
        // With the outline's cut corner these two strokes form the folded triangle.
        return {{{f.x1 - n, f.y0}, {f.x1 - n, f.y0 + n}, {f.x1, f.y0 + n}}};
    }
    default: return {};
    }
}

std::vector<Polygon> person_parts(Shape shape, const Rect& box) {
    if (shape != Shape::Person) return {};
    const Frame f(box);
    const float e = person_figure_size(box);
    static const auto head_turn =
        cos_sin_table<24>([](int k) { return static_cast<float>(k) * TAU / 24.0f; });
    static const auto shoulder_arc =
        cos_sin_table<21>([](int k) { return PI + static_cast<float>(k) * PI / 20.0f; });
    // Centre line of the figure. The shoulders reach 0.72e to either side, leaving 10 + 0.28e free
    // on the left.
    const float px = f.x0 + 10.0f + e;
    Polygon head;
    head.reserve(24);
    for (const CosSin& a : head_turn)
        head.push_back(arc_point(px, f.cy - 0.32f * e, 0.38f * e, 0.38f * e, a));
    Polygon shoulders;
    shoulders.reserve(21);
    // Upper half of an ellipse; the implicit closing line is its flat base. Its top lies 0.17e
    // below the head, so the two parts do not touch.
    for (const CosSin& a : shoulder_arc)
        shoulders.push_back(arc_point(px, f.cy + 0.85f * e, 0.72f * e, 0.62f * e, a));
    return {std::move(head), std::move(shoulders)};
}

Rect shape_text_box(Shape shape, const Rect& box) {
    const Frame f(box);
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    // Kept apart from the bottom inset because the document measures its lower limit from the top
    // edge.
    float bottom_edge = f.y1;
    switch (shape) {
    case Shape::Rect:
    case Shape::Rounded:
    case Shape::Terminator:
    case Shape::Note:
    case Shape::Text: break;
    case Shape::Ellipse:
    case Shape::Circle:
    case Shape::Cloud:
        left = right = 0.13f * f.w;
        top = bottom = 0.12f * f.h;
        break;
    case Shape::Diamond:
        left = right = 0.2f * f.w;
        top = bottom = 0.18f * f.h;
        break;
    case Shape::Parallelogram: left = right = 0.7f * min_of(0.2f * f.w, 0.6f * f.h); break;
    // The chevron takes the hexagon's inset, not its own outline's 0.25 × W.
    case Shape::Hexagon:
    case Shape::Chevron: left = right = 0.8f * min_of(0.2f * f.w, 0.5f * f.h); break;
    case Shape::Document: bottom_edge = f.y0 + 0.86f * f.h; break;
    // Twice the cap radius is the lowest point of the lip, so the label starts below it.
    case Shape::Cylinder: top = 2.0f * cylinder_cap_radius(box); break;
    case Shape::Triangle:
        left = right = 0.22f * f.w;
        top = 0.42f * f.h;
        break;
    case Shape::Subprocess: left = right = subprocess_bar_inset(box); break;
    case Shape::ManualInput: top = 0.18f * f.h; break;
    case Shape::Star:
        left = right = 0.28f * f.w;
        top = bottom = 0.3f * f.h;
        break;
    case Shape::Arrow: right = 0.5f * min_of(0.35f * f.w, 0.8f * f.h); break;
    // The figure ends at 10 + 1.72e. For 100 × 50, e is 16: it ends at 37.5 and the label starts
    // at 52, margin included.
    case Shape::Person: left = 2.0f * person_figure_size(box) + 14.0f; break;
    }
    constexpr float MARGIN = 6.0f;
    // Small boxes can cross over: a rectangle 10 wide gives a left edge of 6 and a right edge of
    // 4.
    return {{f.x0 + left + MARGIN, f.y0 + top + MARGIN},
            {f.x1 - right - MARGIN, bottom_edge - bottom - MARGIN}};
}

const char* shape_display_name(Shape shape) {
    switch (shape) {
    case Shape::Rect: return tr("Rechteck", "Rectangle");
    case Shape::Rounded: return tr("Abgerundet", "Rounded");
    case Shape::Ellipse: return tr("Ellipse", "Ellipse");
    case Shape::Circle: return tr("Kreis", "Circle");
    case Shape::Diamond: return tr("Entscheidung", "Decision");
    case Shape::Parallelogram: return tr("Ein-/Ausgabe", "Input/Output");
    case Shape::Terminator: return tr("Start/Ende", "Start/End");
    case Shape::Document: return tr("Dokument", "Document");
    case Shape::Cylinder: return tr("Datenbank", "Database");
    case Shape::Hexagon: return tr("Vorbereitung", "Preparation");
    case Shape::Triangle: return tr("Dreieck", "Triangle");
    case Shape::Subprocess: return tr("Unterprozess", "Subprocess");
    case Shape::ManualInput: return tr("Manuelle Eingabe", "Manual input");
    case Shape::Note: return tr("Notiz", "Note");
    case Shape::Cloud: return tr("Wolke", "Cloud");
    case Shape::Star: return tr("Stern", "Star");
    case Shape::Arrow: return tr("Blockpfeil", "Block arrow");
    case Shape::Chevron: return tr("Phase (Chevron)", "Phase (chevron)");
    case Shape::Person: return tr("Person", "Person");
    case Shape::Text: return tr("Text", "Text");
    }
    // A value without a case gets an empty name; running off the end here would be undefined
    // behaviour.
    return "";
}

}  // namespace corv
