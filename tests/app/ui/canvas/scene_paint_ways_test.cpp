// The ways of painting a scene give the same picture: leaving out what
// later nodes hide changes no pixel (dense random drawings painted with and
// without it, rasterized as the renderer does), and painting on several
// threads gives the same triangles in the same order.

#include <gtest/gtest.h>
#include <imgui.h>

#include <random>
#include <cstring>
#include <string>
#include <vector>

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
Doc pile(unsigned seed, int count, bool large_text = true) {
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
        st.font_size = large_text && rng() % 10 == 0 ? 60.0f : 6.0f;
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
    paint_scene(painter, scene, view, std::nullopt, std::nullopt, {.cull_hidden = cull});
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

// Every triangle corner in draw order with its clip rectangle and texture.
struct Corner {
    ImVec4 clip;
    ImTextureID texture;
    ImDrawVert vertex;
};

std::vector<Corner> corners(const ImDrawList& list) {
    std::vector<Corner> out;
    for (const ImDrawCmd& cmd : list.CmdBuffer)
        for (unsigned k = 0; k < cmd.ElemCount; ++k)
            out.push_back({cmd.ClipRect, cmd.TextureId,
                           list.VtxBuffer[static_cast<int>(cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + k)])]});
    return out;
}

std::vector<Corner> painted_corners(const CanvasScene& scene, const ViewTransform& view, bool threads) {
    ImGui::NewFrame();
    ImDrawList& list = *corv::testing::begin_full_window(threads ? "threads" : "one");
    list.PushClipRect(ImVec2(0, 0), ImVec2(WIDTH, HEIGHT), false);
    list.AddRectFilled(ImVec2(0, 0), ImVec2(10, 10), IM_COL32(1, 2, 3, 255));  // something before
    Painter painter{&list, nullptr, 1.0f};
    paint_scene(painter, scene, view, std::nullopt, std::nullopt, {.cull_hidden = false, .threads = threads});
    list.AddRectFilled(ImVec2(5, 5), ImVec2(20, 20), IM_COL32(3, 2, 1, 255));  // and after
    list.PopClipRect();
    std::vector<Corner> out = corners(list);
    ImGui::End();
    ImGui::EndFrame();
    return out;
}

TEST(ScenePaintThreads, GiveTheSameTrianglesInTheSameOrder) {
    corv::testing::create_headless_context(ImVec2(WIDTH, HEIGHT));
    const CanvasScene scene = build_scene(pile(5, 6000, false));
    // Texts drawn as bars (painted on threads), then in glyphs (painted on
    // this thread only).
    for (const ViewTransform view : {ViewTransform{{0, 0}, 0.22f}, ViewTransform{{3.5f, -2.25f}, 0.05f},
                                     ViewTransform{{-100, -50}, 0.6f}}) {
        const std::vector<Corner> one = painted_corners(scene, view, false), threads = painted_corners(scene, view, true);
        ASSERT_EQ(one.size(), threads.size()) << view.zoom;
        ASSERT_GT(one.size(), 100'000u) << view.zoom;
        for (std::size_t k = 0; k < one.size(); ++k) {
            ASSERT_EQ(std::memcmp(&one[k].clip, &threads[k].clip, sizeof(ImVec4)), 0) << k;
            ASSERT_EQ(one[k].texture, threads[k].texture) << k;
            ASSERT_EQ(std::memcmp(&one[k].vertex.pos, &threads[k].vertex.pos, sizeof(ImVec2)), 0) << k;
            ASSERT_EQ(std::memcmp(&one[k].vertex.uv, &threads[k].vertex.uv, sizeof(ImVec2)), 0) << k;
            ASSERT_EQ(one[k].vertex.col, threads[k].vertex.col) << k;
        }
    }
    ImGui::DestroyContext();
}

}  // namespace
}  // namespace corv
