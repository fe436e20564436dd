// The fitted preview painted from a scene of its own: for previews of small
// tables it draws what paint_doc_fitted draws, triangle for triangle where
// every shape is above the level of detail and to the eye where one is not;
// it keeps its own picture and leaves the canvas's scene and picture alone.

#include "app/ui/canvas/fitted_preview.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/ui/canvas/paint_doc.h"
#include "import/table_import.h"
#include "model/doc_ops.h"
#include "model/ui_lang.h"
#include "tests/app/ui/canvas/draw_list_raster.h"
#include "tests/app/ui/headless_imgui.h"

namespace corv {
namespace {

constexpr float W = 900.0f, H = 500.0f;
const Rect AREA{{40.0f, 30.0f}, {650.0f, 296.0f}};  // the dialog's preview area, shrunk by 12

Doc preview_of(const std::string& table, DiagramKind kind) {
    AppState app;
    start_table_import(app, ClipboardTable{table});
    EXPECT_TRUE(app.import_dialog);
    if (!app.import_dialog) return {};
    EXPECT_EQ(app.import_dialog->preview.kind, kind) << table;
    return app.import_dialog->preview;
}

struct Drawn {
    std::vector<ImDrawVert> vertices;
    std::vector<ImDrawIdx> indices;
    std::vector<ImVec4> clips;
    std::optional<testing::RasterImage> image;  // 4 × 4 samples a pixel
};

template <class Paint>
Drawn draw(const char* window, Paint paint) {
    ImGui::NewFrame();
    ImDrawList* list = testing::begin_full_window(window);
    const int vertices = list->VtxBuffer.Size, indices = list->IdxBuffer.Size, commands = list->CmdBuffer.Size;
    Painter painter{list, nullptr, 1.0f};
    paint(painter);
    Drawn d;
    d.vertices.assign(list->VtxBuffer.begin() + vertices, list->VtxBuffer.end());
    d.indices.assign(list->IdxBuffer.begin() + indices, list->IdxBuffer.end());
    for (int c = commands - 1; c < list->CmdBuffer.Size; ++c)
        if (list->CmdBuffer[c].ElemCount > 0) d.clips.push_back(list->CmdBuffer[c].ClipRect);
    d.image.emplace(static_cast<int>(W), static_cast<int>(H), 4, std::array<float, 3>{252, 252, 253});
    d.image->draw(*list);
    ImGui::End();
    ImGui::Render();
    return d;
}

class FittedPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::create_headless_context(ImVec2(W, H));
        saved_lang = UI_LANG;
        UI_LANG = 1;
    }
    void TearDown() override {
        UI_LANG = saved_lang;
        set_canvas_pictures({});
        ImGui::DestroyContext();
    }
    std::uint8_t saved_lang = 0;
};

TEST_F(FittedPreviewTest, SmallTablesLookAsPaintDocFittedPaintsThem) {
    struct Case {
        std::string table;
        DiagramKind kind;
        bool above_detail;  // every shape large enough to be drawn in full
    };
    const Case cases[] = {
        {"Schritt\tTyp\tNächster\nStart\tStart\tPrüfen\nPrüfen\tEntscheidung\tJa: Ende, Nein: Start\nEnde\tEnde\t",
         DiagramKind::Flow, true},
        {"Name\tFunktion\tChef\nAnna\tLeitung\t\nBen\tTechnik\tAnna\nCleo\tVertrieb\tAnna\nDan\tSupport\tBen",
         DiagramKind::Org, true},
        // The milestones' circles are small enough to be drawn with fewer points.
        {"Datum\tTitel\n01.02.2024\tStart\n01.06.2024\tMitte\n01.12.2024\tEnde", DiagramKind::Timeline, false},
    };
    for (const Case& c : cases) {
        const Doc doc = preview_of(c.table, c.kind);
        ASSERT_GT(doc.nodes.size(), 2u);
        FittedPreview preview(PictureSlot::Preview);
        const Drawn expected = draw("a", [&](Painter& p) { paint_doc_fitted(p, doc, AREA, 1.0f); });
        ASSERT_GT(expected.vertices.size(), 100u);
        // The first frame builds the scene, the second finds it up to date.
        for (int frame = 0; frame < 2; ++frame) {
            const Drawn got = draw("b", [&](Painter& p) { preview.paint(p, doc, AREA, 1.0f); });
            // Less than one step of 255 anywhere.
            EXPECT_LT(testing::max_difference(*got.image, *expected.image), 0.5f) << c.table;
            EXPECT_LT(testing::mean_difference(*got.image, *expected.image, {252, 252, 253}), 0.01f) << c.table;
            ASSERT_EQ(got.clips.size(), expected.clips.size());
            for (std::size_t k = 0; k < got.clips.size(); ++k) {
                EXPECT_EQ(got.clips[k].x, expected.clips[k].x);
                EXPECT_EQ(got.clips[k].w, expected.clips[k].w);
            }
            if (!c.above_detail) continue;
            ASSERT_EQ(got.vertices.size(), expected.vertices.size()) << c.table;
            for (std::size_t i = 0; i < got.vertices.size(); ++i) {
                const ImDrawVert &a = expected.vertices[i], &b = got.vertices[i];
                ASSERT_TRUE(a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.uv.x == b.uv.x && a.uv.y == b.uv.y &&
                            a.col == b.col)
                    << c.table << " vertex " << i;
            }
            EXPECT_EQ(got.indices, expected.indices) << c.table;
        }
    }
}

TEST_F(FittedPreviewTest, AnEmptyDocumentDrawsNothing) {
    FittedPreview preview(PictureSlot::Preview);
    EXPECT_TRUE(draw("b", [&](Painter& p) { preview.paint(p, Doc{}, AREA, 1.0f); }).vertices.empty());
}

// Textures that cost nothing, counting what is made and freed.
struct Counts {
    int created = 0, destroyed = 0, rendered = 0;
};
void no_blend(const ImDrawList*, const ImDrawCmd*) {}
OffscreenPictures counting(Counts& c) {
    OffscreenPictures p;
    p.create = [&c](int, int) { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(1000 + ++c.created)); };
    p.render = [&c](ImTextureID, const ImDrawList&, ImVec2, int, int, float) { return ++c.rendered > 0; };
    p.destroy = [&c](ImTextureID) { ++c.destroyed; };
    p.premultiplied_blend = no_blend;
    p.max_size = 4096;
    return p;
}

Doc grid(int count, float dx) {
    Doc d;
    for (int i = 0; i < count; ++i)
        add_node(d, Shape::Rounded, dx + static_cast<float>(i % 20) * 160.0f, static_cast<float>(i / 20) * 90.0f,
                 "Node " + std::to_string(i), default_style());
    return d;
}

TEST_F(FittedPreviewTest, KeepsAPictureOfItsOwnAndLeavesTheCanvasAlone) {
    Counts counts;
    set_canvas_pictures(counting(counts));
    const Doc canvas_doc = grid(30, 0.0f);
    const CanvasScene& canvas = canvas_scene(canvas_doc);
    const std::size_t canvas_made = canvas_pictures_made(PictureSlot::Canvas);
    const std::size_t made = canvas_pictures_made(PictureSlot::Preview);

    FittedPreview preview(PictureSlot::Preview);
    Doc doc = grid(400, 5000.0f);
    const auto frame = [&] {
        const Drawn d = draw("b", [&](Painter& p) { preview.paint(p, doc, AREA, 1.0f); });
        render_canvas_picture();
        return d.vertices.size();
    };
    const std::size_t direct = frame();  // a new document paints directly
    EXPECT_GT(direct, 1000u);
    EXPECT_EQ(canvas_pictures_made(PictureSlot::Preview), made);
    EXPECT_EQ(frame(), 4u);  // the same again: one picture, drawn as one image
    EXPECT_EQ(canvas_pictures_made(PictureSlot::Preview), made + 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(frame(), 4u);
    EXPECT_EQ(canvas_pictures_made(PictureSlot::Preview), made + 1);
    EXPECT_EQ(counts.rendered, 1);

    // A changed document paints directly until it stays for a frame.
    doc.nodes[7].x += 40.0f;
    EXPECT_GT(frame(), 1000u);
    EXPECT_EQ(frame(), 4u);
    EXPECT_EQ(canvas_pictures_made(PictureSlot::Preview), made + 2);

    // The canvas's scene and pictures did not move.
    EXPECT_EQ(&canvas_scene(canvas_doc), &canvas);
    EXPECT_TRUE(same_bits(canvas.doc, canvas_doc));
    EXPECT_EQ(canvas_pictures_made(PictureSlot::Canvas), canvas_made);

    const int destroyed = counts.destroyed;
    preview.clear();
    EXPECT_EQ(counts.destroyed, destroyed + 1);
    EXPECT_GT(frame(), 1000u);  // cleared: built and painted afresh
}

}  // namespace
}  // namespace corv
