// The canvas picture without GL: a recording stand-in for the textures shows
// when pictures are made, what they hold and where they are drawn.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "app/ui/canvas/canvas_paint.h"
#include "app/ui/canvas/canvas_picture.h"
#include "app/ui/canvas/canvas_scene.h"
#include "model/doc_ops.h"
#include "tests/app/ui/headless_imgui.h"

namespace corv {
namespace {

constexpr float W = 800.0f, H = 600.0f;

struct Recorder {
    int created = 0, destroyed = 0, rendered = 0;
    std::vector<ImDrawVert> vertices;  // of the last list rendered
    ImVec2 origin;
    int width = 0, height = 0;
    bool fail_render = false;
};

void no_blend(const ImDrawList*, const ImDrawCmd*) {}

OffscreenPictures recording(Recorder& r) {
    OffscreenPictures p;
    p.create = [&r](int, int) { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(1000 + ++r.created)); };
    p.render = [&r](ImTextureID, const ImDrawList& list, ImVec2 origin, int w, int h, float) {
        ++r.rendered;
        r.vertices.assign(list.VtxBuffer.begin(), list.VtxBuffer.end());
        r.origin = origin;
        r.width = w;
        r.height = h;
        return !r.fail_render;
    };
    p.destroy = [&r](ImTextureID) { ++r.destroyed; };
    p.premultiplied_blend = no_blend;
    p.max_size = 4096;
    return p;
}

bool same_vertices(const std::vector<ImDrawVert>& a, const ImVector<ImDrawVert>& b) {
    if (a.size() != static_cast<std::size_t>(b.Size)) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const ImDrawVert &x = a[i], &y = b[static_cast<int>(i)];
        if (x.pos.x != y.pos.x || x.pos.y != y.pos.y || x.uv.x != y.uv.x || x.uv.y != y.uv.y || x.col != y.col)
            return false;
    }
    return true;
}

struct Frame {
    std::optional<ImVec2> image_min, image_max;  // where the picture was drawn
    ImVec2 uv_top_left;
    int direct_vertices = 0;  // drawn apart from the picture
};

class CanvasPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::create_headless_context(ImVec2(W, H));
        set_canvas_pictures(recording(rec));
        for (int i = 0; i < 6; ++i)
            add_node(doc, Shape::Rounded, static_cast<float>(i) * 180.0f, 40.0f, "Node " + std::to_string(i),
                     default_style());
        scene = build_scene(doc);
        base = canvas_pictures_made();
    }
    std::size_t made() const { return canvas_pictures_made() - base; }
    void TearDown() override {
        set_canvas_pictures({});
        ImGui::DestroyContext();
    }

    Frame frame(ViewTransform view, std::optional<Id> text_skipped = std::nullopt) {
        ImGui::NewFrame();
        ImDrawList* list = testing::begin_full_window("canvas");
        list->PushClipRect(ImVec2(0, 0), ImVec2(W, H), false);
        const int before = list->VtxBuffer.Size;
        Painter painter{list, nullptr, 1.0f};
        paint_scene_pictured(painter, scene, view, text_skipped, std::nullopt);
        Frame f;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (reinterpret_cast<std::uintptr_t>(cmd.TextureId) <= 1000 || cmd.ElemCount == 0) continue;
            const ImDrawVert& v0 = list->VtxBuffer[static_cast<int>(cmd.VtxOffset) + list->IdxBuffer[static_cast<int>(cmd.IdxOffset)]];
            f.image_min = v0.pos;
            f.uv_top_left = v0.uv;
            f.image_max = list->VtxBuffer[static_cast<int>(cmd.VtxOffset) + list->IdxBuffer[static_cast<int>(cmd.IdxOffset) + 2]].pos;
        }
        f.direct_vertices = list->VtxBuffer.Size - before - (f.image_min ? 4 : 0);
        list->PopClipRect();
        ImGui::End();
        ImGui::Render();
        render_canvas_picture();
        return f;
    }

    // What painting directly into a list clipped to `clip` gives.
    ImVector<ImDrawVert> direct(const ViewTransform& view, ImVec2 min, ImVec2 max) {
        ImGui::NewFrame();
        ImDrawList* list = testing::begin_full_window("direct");
        list->PushClipRect(min, max, false);
        const int before = list->VtxBuffer.Size;
        Painter painter{list, nullptr, 1.0f};
        paint_scene(painter, scene, view, std::nullopt, std::nullopt);
        ImVector<ImDrawVert> out;
        for (int i = before; i < list->VtxBuffer.Size; ++i) out.push_back(list->VtxBuffer[i]);
        list->PopClipRect();
        ImGui::End();
        ImGui::EndFrame();
        return out;
    }

    Recorder rec;
    Doc doc;
    CanvasScene scene;
    std::size_t base = 0;
};

TEST_F(CanvasPictureTest, MadeOnTheSecondEqualFrameAndMovedByWholePixels) {
    const ViewTransform view{{20.0f, 30.0f}, 1.0f};
    // A first frame paints directly: the next one may differ.
    Frame f = frame(view);
    EXPECT_FALSE(f.image_min);
    EXPECT_GT(f.direct_vertices, 0);
    EXPECT_EQ(made(), 0u);

    // The second equal frame makes a picture of the canvas with half of it
    // to spare on every side, holding what direct painting gives there.
    f = frame(view);
    ASSERT_TRUE(f.image_min);
    EXPECT_EQ(f.direct_vertices, 0);
    EXPECT_EQ(made(), 1u);
    EXPECT_EQ(rec.rendered, 1);
    EXPECT_EQ(f.image_min->x, -400.0f);
    EXPECT_EQ(f.image_min->y, -300.0f);
    EXPECT_EQ(f.image_max->x, 1200.0f);
    EXPECT_EQ(f.image_max->y, 900.0f);
    EXPECT_EQ(f.uv_top_left.y, 1.0f);  // rows bottom up
    EXPECT_EQ(rec.width, 1600);
    EXPECT_EQ(rec.height, 1200);
    EXPECT_EQ(rec.origin.x, -400.0f);
    EXPECT_TRUE(same_vertices(rec.vertices, direct(view, {-400, -300}, {1200, 900})));

    // Panning by whole pixels moves the picture; nothing is painted again.
    f = frame({{27.0f, 18.0f}, 1.0f});
    ASSERT_TRUE(f.image_min);
    EXPECT_EQ(f.image_min->x, -393.0f);
    EXPECT_EQ(f.image_min->y, -312.0f);
    EXPECT_EQ(rec.rendered, 1);
    EXPECT_EQ(made(), 1u);
}

TEST_F(CanvasPictureTest, WhatMakesANewPicture) {
    const ViewTransform view{{0.0f, 0.0f}, 1.0f};
    frame(view);
    frame(view);
    ASSERT_EQ(made(), 1u);

    // A pan by part of a pixel, or beyond the room to spare: a new picture
    // at once, as the drawing itself is unchanged.
    EXPECT_TRUE(frame({{0.5f, 0.0f}, 1.0f}).image_min);
    EXPECT_EQ(made(), 2u);
    EXPECT_TRUE(frame({{-450.5f, 0.0f}, 1.0f}).image_min);
    EXPECT_EQ(made(), 3u);

    // A changed document or zoom, or a text under the editor: painted
    // directly while it changes, a picture once it stays.
    Doc moved = scene.doc;
    moved.nodes[2].x += 5.0f;
    ASSERT_TRUE(update_scene(scene, moved));
    Frame f = frame({{-450.5f, 0.0f}, 1.0f});
    EXPECT_FALSE(f.image_min);
    EXPECT_GT(f.direct_vertices, 0);
    EXPECT_TRUE(frame({{-450.5f, 0.0f}, 1.0f}).image_min);
    EXPECT_EQ(made(), 4u);

    EXPECT_FALSE(frame({{0.0f, 0.0f}, 1.25f}).image_min);
    EXPECT_TRUE(frame({{0.0f, 0.0f}, 1.25f}).image_min);
    EXPECT_FALSE(frame({{0.0f, 0.0f}, 1.25f}, scene.doc.nodes[1].id).image_min);
    EXPECT_TRUE(frame({{0.0f, 0.0f}, 1.25f}, scene.doc.nodes[1].id).image_min);
    EXPECT_EQ(made(), 6u);

    // One texture of one size is kept and reused.
    EXPECT_EQ(rec.created, 1);
    set_canvas_pictures({});
    EXPECT_EQ(rec.destroyed, 1);
}

TEST_F(CanvasPictureTest, WithoutTexturesOrAfterAFailureTheCanvasPaintsDirectly) {
    const ViewTransform view{{0.0f, 0.0f}, 1.0f};
    rec.fail_render = true;
    frame(view);
    frame(view);
    EXPECT_EQ(rec.rendered, 1);
    EXPECT_EQ(rec.destroyed, 1);  // given up at once
    for (int i = 0; i < 3; ++i) {
        const Frame f = frame(view);
        EXPECT_FALSE(f.image_min);
        EXPECT_GT(f.direct_vertices, 0);
    }
    EXPECT_EQ(rec.rendered, 1);

    set_canvas_pictures({});
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(frame(view).image_min);
}

}  // namespace
}  // namespace corv
