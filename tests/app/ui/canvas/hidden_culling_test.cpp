// Leaving out what later nodes hide changes no pixel: dense random
// drawings painted with and without it, rasterized as the renderer does.

#include <gtest/gtest.h>
#include <imgui.h>

#include <random>
#include <string>

#include "app/ui/canvas/canvas_paint.h"
#include "app/ui/canvas/canvas_scene.h"
#include "tests/app/ui/headless_imgui.h"
#include "model/colors.h"
#include "model/doc_ops.h"
#include "tests/app/ui/canvas/draw_list_raster.h"

namespace corv {
namespace {

constexpr int WIDTH = 360, HEIGHT = 240;

// Nodes of every shape piled over a small square, with opaque and
// translucent fills, shadows, dashes, thin and thick outlines, and texts
// that are drawn as bars or in glyphs; connectors of every routing with
// arrowheads, dashes and labels.
Doc pile(unsigned seed, int count) {
    std::mt19937 rng(seed);
    const auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    Doc d;
    for (int i = 0; i < count; ++i) {
        Style st = default_style();
        st.fill = {static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                   static_cast<std::uint8_t>(rng() % 5 == 0 ? rng() % 255 : 255)};
        st.stroke_width = rng() % 6 == 0 ? 0.0f : uniform(0.5f, 12.0f);
        st.shadow = rng() % 4 == 0;
        st.dashed = rng() % 7 == 0;
        st.font_size = rng() % 10 == 0 ? 60.0f : 6.0f;
        const Shape shape = static_cast<Shape>(rng() % SHAPE_COUNT);
        const std::string text = rng() % 3 == 0 ? "" : "Knoten " + std::to_string(i);
        add_node(d, shape, uniform(0.0f, 1500.0f), uniform(0.0f, 1000.0f), text, st);
        Node& n = d.nodes.back();
        n.w = uniform(20.0f, 260.0f);
        n.h = uniform(20.0f, 160.0f);
    }
    const auto n = static_cast<unsigned>(count);
    for (int i = 0; i < count / 2; ++i) {
        Edge e;
        e.id = d.next_id++;
        e.from = d.nodes[rng() % n].id;
        e.to = d.nodes[rng() % n].id;
        e.label = i % 5 == 0 ? "ja" : "";
        e.style.color = DEFAULT_STROKE;
        e.style.width = uniform(0.5f, 6.0f);
        e.style.arrow_end = rng() % 2 == 0;
        e.style.arrow_start = rng() % 5 == 0;
        e.style.dashed = rng() % 6 == 0;
        e.style.routing = static_cast<Routing>(rng() % 3);
        e.style.font_size = 12.0f;
        d.edges.push_back(e);
    }
    return d;
}

struct Painted {
    testing::RasterImage image;
    int vertices;
};

Painted paint(const CanvasScene& scene, const ViewTransform& view, float ppp, bool cull) {
    ImGui::NewFrame();
    ImDrawList& list = *corv::testing::begin_full_window(cull ? "culled" : "whole");
    list.PushClipRect(ImVec2(0, 0), ImVec2(WIDTH, HEIGHT), false);
    Painter painter{&list, nullptr, ppp};
    paint_scene(painter, scene, view, std::nullopt, std::nullopt, cull);
    list.PopClipRect();
    const int samples = ppp > 1.0f ? 2 : 1;  // the pixel centres of a doubled framebuffer
    Painted out{testing::RasterImage(WIDTH, HEIGHT, samples, {255, 255, 255}), list.VtxBuffer.Size};
    out.image.draw(list);
    ImGui::End();
    ImGui::EndFrame();
    return out;
}

TEST(HiddenCulling, LeavesOutWhatLaterNodesHideWithoutChangingAPixel) {
    corv::testing::create_headless_context(ImVec2(WIDTH, HEIGHT));
    for (const unsigned seed : {1u, 3u}) {
        const CanvasScene scene = build_scene(pile(seed, 2500));
        struct Case {
            ViewTransform view;
            float ppp;
        };
        for (const Case c : {Case{{{0, 0}, 0.22f}, 1.0f}, Case{{{-40, -25}, 0.3f}, 1.0f}, Case{{{-5, -3}, 0.17f}, 2.0f},
                             Case{{{-150.5f, -120.25f}, 0.5f}, 1.0f}}) {
            const Painted whole = paint(scene, c.view, c.ppp, false);
            const Painted culled = paint(scene, c.view, c.ppp, true);
            // An opaque fill's colour is interpolated between equal vertex
            // colours, which leaves a residue far below one step of 255.
            EXPECT_LT(testing::max_difference(whole.image, culled.image), 0.25f)
                << "seed " << seed << " zoom " << c.view.zoom << " ppp " << c.ppp;
            EXPECT_LT(culled.vertices, whole.vertices * 9 / 10) << "seed " << seed << " zoom " << c.view.zoom;
        }
    }
    ImGui::DestroyContext();
}

TEST(HiddenCulling, KeepsEverythingWhereNodesDoNotPileUp) {
    corv::testing::create_headless_context(ImVec2(WIDTH, HEIGHT));
    const CanvasScene scene = build_scene(pile(4, 2500));
    // At this zoom the nodes cover less than twice the view.
    const ViewTransform view{{0, 0}, 0.02f};
    EXPECT_EQ(paint(scene, view, 1.0f, true).vertices, paint(scene, view, 1.0f, false).vertices);
    ImGui::DestroyContext();
}

}  // namespace
}  // namespace corv
