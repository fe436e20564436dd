#include "app/ui/canvas/parallel_paint.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/app/ui/headless_imgui.h"

namespace corv {
namespace {

// One index of a draw command as the GPU sees it: the command's state and
// the vertex it names. A callback shows as an entry of its own.
struct Drawn {
    ImVec4 clip;
    ImTextureID tex;
    ImDrawVert vtx;
    ImDrawCallback callback;
    void* callback_data;

    bool operator==(const Drawn& o) const {
        return std::memcmp(&clip, &o.clip, sizeof clip) == 0 && tex == o.tex && callback == o.callback &&
               callback_data == o.callback_data && std::memcmp(&vtx.pos, &o.vtx.pos, sizeof vtx.pos) == 0 &&
               std::memcmp(&vtx.uv, &o.vtx.uv, sizeof vtx.uv) == 0 && vtx.col == o.vtx.col;
    }
};

std::string describe(const Drawn& d) {
    return "clip (" + std::to_string(d.clip.x) + "," + std::to_string(d.clip.y) + "," + std::to_string(d.clip.z) +
           "," + std::to_string(d.clip.w) + ") tex " + std::to_string(reinterpret_cast<std::uintptr_t>(d.tex)) +
           " pos (" + std::to_string(d.vtx.pos.x) + "," + std::to_string(d.vtx.pos.y) + ") col " +
           std::to_string(d.vtx.col) + (d.callback ? " callback" : "");
}

// Every command of `l` expanded into what it draws; fails the test where a
// command reaches outside the buffers or its indices do not follow on.
std::vector<Drawn> drawn(const ImDrawList& l) {
    std::vector<Drawn> out;
    unsigned next_idx = 0;
    for (const ImDrawCmd& c : l.CmdBuffer) {
        EXPECT_EQ(c.IdxOffset, next_idx) << "commands must take the indices in order";
        next_idx = c.IdxOffset + c.ElemCount;
        if (c.UserCallback) {
            out.push_back({c.ClipRect, c.TextureId, {}, c.UserCallback, c.UserCallbackData});
            continue;
        }
        EXPECT_EQ(c.ElemCount % 3, 0u);
        EXPECT_LE(c.IdxOffset + c.ElemCount, static_cast<unsigned>(l.IdxBuffer.Size));
        for (unsigned i = c.IdxOffset; i < c.IdxOffset + c.ElemCount && i < unsigned(l.IdxBuffer.Size); ++i) {
            const unsigned v = c.VtxOffset + l.IdxBuffer[static_cast<int>(i)];
            EXPECT_LT(v, static_cast<unsigned>(l.VtxBuffer.Size));
            if (v >= static_cast<unsigned>(l.VtxBuffer.Size)) return out;
            out.push_back({c.ClipRect, c.TextureId, l.VtxBuffer[static_cast<int>(v)], nullptr, nullptr});
        }
    }
    EXPECT_EQ(next_idx, static_cast<unsigned>(l.IdxBuffer.Size));
    return out;
}

void expect_same_drawing(const ImDrawList& serial, const ImDrawList& parallel) {
    const std::vector<Drawn> a = drawn(serial), b = drawn(parallel);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_TRUE(a[i] == b[i]) << "index " << i << ": serial " << describe(a[i]) << ", parallel " << describe(b[i]);
}

// Deterministic shapes for a piece: small anti-aliased outlines and fills
// spread over the display.
struct Shapes {
    std::uint32_t seed;
    float next() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    }
    ImU32 color() { return IM_COL32(40 + int(next() * 200), 40 + int(next() * 200), 90, 255); }

    void paint(ImDrawList& l, int count) {
        for (int i = 0; i < count; ++i) {
            const ImVec2 c(10 + next() * 780, 10 + next() * 580);
            const float r = 2 + next() * 8;
            ImVec2 pts[6];
            for (int j = 0; j < 6; ++j) {
                const float a = 6.2831853f * static_cast<float>(j) / 6.0f;
                pts[j] = ImVec2(c.x + r * std::cos(a), c.y + r * std::sin(a));
            }
            switch (i % 4) {
            case 0: l.AddConvexPolyFilled(pts, 6, color()); break;
            case 1: l.AddPolyline(pts, 6, color(), ImDrawFlags_Closed, 1.5f + next() * 3); break;
            case 2: l.AddRectFilled(pts[3], pts[0], color()); break;
            default: {
                // Raw triangles as the canvas writes them for concave fills.
                l.PrimReserve(12, 6);
                const auto base = static_cast<ImDrawIdx>(l._VtxCurrentIdx);
                const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
                const ImU32 col = color();
                for (ImVec2 p : pts) l.PrimWriteVtx(p, uv, col);
                for (int t = 1; t + 1 < 6; ++t) {
                    l.PrimWriteIdx(base);
                    l.PrimWriteIdx(static_cast<ImDrawIdx>(base + t));
                    l.PrimWriteIdx(static_cast<ImDrawIdx>(base + t + 1));
                }
            }
            }
        }
    }
};

void marker(const ImDrawList*, const ImDrawCmd*) {}
int marker_data = 0;

// What one piece paints, given its index.
struct PieceContent {
    int shapes = 0;          // per piece
    int empty_every = 0;     // every n-th piece paints nothing
    bool clip = false;       // pieces push clip rectangles (intersecting and not)
    bool texture = false;    // odd pieces draw with another texture
    bool channels = false;   // pieces paint through channels of their own list
    bool callback = false;   // the middle and the last piece add a callback
    bool full_screen = false;  // pieces paint inside the full-screen clip rectangle
};

void paint_piece(const PieceContent& pc, std::size_t pieces, std::size_t k, ImDrawList& l) {
    if (pc.empty_every > 0 && k % static_cast<std::size_t>(pc.empty_every) == 0) return;
    Shapes s{static_cast<std::uint32_t>(k * 7919 + 1)};
    if (pc.full_screen) l.PushClipRectFullScreen();
    if (pc.channels) {
        l.ChannelsSplit(2);
        l.ChannelsSetCurrent(1);
        s.paint(l, pc.shapes / 2);
        l.ChannelsSetCurrent(0);
    }
    if (pc.texture && k % 2 == 1) l.PushTextureID(reinterpret_cast<ImTextureID>(std::intptr_t{7}));
    if (pc.clip) {
        l.PushClipRect(ImVec2(100, 50), ImVec2(500, 400), k % 2 == 0);
        s.paint(l, pc.shapes / 3);
        l.PushClipRect(ImVec2(0, 0), ImVec2(300.5f, 200), true);
        s.paint(l, pc.shapes / 3);
        l.PopClipRect();
        l.PopClipRect();
        s.paint(l, pc.shapes - 2 * (pc.shapes / 3));
    } else {
        s.paint(l, pc.channels ? pc.shapes - pc.shapes / 2 : pc.shapes);
    }
    if (pc.callback && (k == pieces / 2 || k == pieces - 1)) l.AddCallback(marker, &marker_data);
    if (pc.texture && k % 2 == 1) l.PopTextureID();
    if (pc.channels) l.ChannelsMerge();
    if (pc.full_screen) l.PopClipRect();
}

// How the target stands before the pieces are appended.
enum class Before { Fresh, Content, PastVtxOffset, NearLimit, ClipAndTexture, NoVtxOffset, UnusedClip, InChannel };

struct Case {
    const char* name;
    std::size_t pieces;
    unsigned threads;
    Before before;
    PieceContent content;
};

void prepare_target(ImDrawList& l, Before before) {
    // Resetting a list in the middle of a split loses the buffers of the
    // channel it is not on.
    if (l._Splitter._Count > 1) l.ChannelsMerge();
    l._ResetForNewFrame();
    // A target may paint with flags and a fringe of its own.
    if (before == Before::NoVtxOffset) l.Flags &= ~(ImDrawListFlags_AllowVtxOffset | ImDrawListFlags_AntiAliasedFill);
    if (before == Before::ClipAndTexture) l._FringeScale = 0.5f;
    l.PushClipRectFullScreen();
    Shapes s{99};
    switch (before) {
    case Before::Fresh:
    case Before::NoVtxOffset: break;
    case Before::Content: s.paint(l, 40); break;
    case Before::PastVtxOffset: s.paint(l, 4000); break;
    case Before::NearLimit:
        // Close enough to 65,536 vertices that the first piece cannot follow on.
        while (l._VtxCurrentIdx < 65400) s.paint(l, 1);
        break;
    case Before::ClipAndTexture:
        s.paint(l, 20);
        l.PushClipRect(ImVec2(20, 30), ImVec2(700, 500), false);
        l.PushTextureID(reinterpret_cast<ImTextureID>(std::intptr_t{3}));
        break;
    case Before::InChannel:
        s.paint(l, 30);
        l.ChannelsSplit(2);
        l.ChannelsSetCurrent(1);
        s.paint(l, 30);
        break;
    case Before::UnusedClip:
        // A clip rectangle pushed with nothing drawn in it yet.
        s.paint(l, 20);
        l.PushClipRect(ImVec2(50, 50), ImVec2(400, 300), false);
        break;
    }
}

// More painting into a list after the pieces: a primitive, a clip change,
// channels, and a raw block crossing the vertex limit.
void paint_after(ImDrawList& l, Before before) {
    if (before == Before::InChannel) {
        l.ChannelsSetCurrent(0);
        Shapes{11}.paint(l, 30);
        l.ChannelsMerge();
    }
    const ImVec2 pts[4] = {{10, 10}, {60, 12}, {58, 70}, {12, 66}};
    l.AddConvexPolyFilled(pts, 4, IM_COL32(200, 10, 10, 255));
    l.AddLine(ImVec2(5, 5), ImVec2(300, 200), IM_COL32(0, 0, 0, 255), 2.0f);
    l.PushClipRect(ImVec2(0, 0), ImVec2(100, 100), true);
    l.AddRectFilled(ImVec2(3, 3), ImVec2(90, 40), IM_COL32(0, 200, 0, 255));
    l.PopClipRect();
    l.ChannelsSplit(2);
    l.ChannelsSetCurrent(1);
    l.AddRectFilled(ImVec2(30, 3), ImVec2(90, 40), IM_COL32(0, 0, 200, 255));
    l.ChannelsSetCurrent(0);
    l.AddPolyline(pts, 4, IM_COL32(0, 0, 0, 255), ImDrawFlags_Closed, 1.0f);
    l.ChannelsMerge();
    if (!(l.Flags & ImDrawListFlags_AllowVtxOffset)) return;
    Shapes{5}.paint(l, 7000);
}

class ParallelPaint : public ::testing::Test {
protected:
    void SetUp() override {
        testing::create_headless_context(ImVec2(800, 600));
        ImGui::NewFrame();
    }
    void TearDown() override {
        ImGui::EndFrame();
        ImGui::DestroyContext();
    }
    ImDrawListSharedData* shared() const { return ImGui::GetDrawListSharedData(); }
};

class ParallelPaintCases : public ParallelPaint, public ::testing::WithParamInterface<Case> {};

TEST_P(ParallelPaintCases, DrawsWhatSerialPaintingDraws) {
    const Case& c = GetParam();
    const auto paint = [&](std::size_t k, ImDrawList& l) { paint_piece(c.content, c.pieces, k, l); };
    ImDrawList serial(shared()), parallel(shared());
    prepare_target(serial, c.before);
    prepare_target(parallel, c.before);
    for (std::size_t k = 0; k < c.pieces; ++k) paint(k, serial);

    ParallelPainter painter;
    // The second call reuses the lists the first one kept.
    for (int frame = 0; frame < 2; ++frame) {
        prepare_target(parallel, c.before);
        painter.paint(parallel, c.pieces, c.threads, paint);
        expect_same_drawing(serial, parallel);
        // Below the vertex limit the pieces follow on in the target's commands.
        if (serial.VtxBuffer.Size < (1 << 16)) {
            EXPECT_EQ(parallel.CmdBuffer.Size, serial.CmdBuffer.Size);
        }
    }
    EXPECT_EQ(parallel._CmdHeader.ClipRect.x, serial._CmdHeader.ClipRect.x);
    EXPECT_EQ(parallel._CmdHeader.TextureId, serial._CmdHeader.TextureId);

    paint_after(serial, c.before);
    paint_after(parallel, c.before);
    expect_same_drawing(serial, parallel);
    serial._ClearFreeMemory();
    parallel._ClearFreeMemory();
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, ParallelPaintCases,
    ::testing::Values(
        Case{"OnePiece", 1, 4, Before::Content, {200}},
        Case{"OneThread", 6, 1, Before::Content, {200}},
        Case{"FewPieces", 3, 4, Before::Fresh, {300}},
        Case{"MorePiecesThanThreads", 40, 3, Before::Fresh, {50}},
        Case{"SomePiecesEmpty", 9, 4, Before::Content, {120, 3}},
        Case{"AllPiecesEmpty", 5, 4, Before::Content, {0}},
        Case{"PiecesCrossTheVertexLimit", 4, 4, Before::Fresh, {7000}},
        Case{"AfterAVtxOffset", 6, 4, Before::PastVtxOffset, {3000}},
        Case{"NearTheVertexLimit", 5, 4, Before::NearLimit, {100, 4}},
        Case{"ClipRectsInsidePieces", 7, 4, Before::Content, {300, 0, true}},
        Case{"ClipAndTextureOfTheTarget", 5, 4, Before::ClipAndTexture, {150, 0, true, true}},
        Case{"TexturesAndCallbacks", 6, 4, Before::Content, {90, 0, false, true, false, true}},
        Case{"ChannelsInsidePieces", 4, 4, Before::Content, {200, 0, false, false, true}},
        Case{"BackToTheClipBeforeAnUnusedOne", 4, 4, Before::UnusedClip, {60, 0, false, false, false, false, true}},
        Case{"IntoAChannelOfTheTarget", 5, 4, Before::InChannel, {3000}},
        Case{"WithoutVtxOffset", 8, 4, Before::NoVtxOffset, {150, 0, true}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(ParallelPaint, FailingPieceLeavesTheTargetAsItWas) {
    ImDrawList target(shared()), expected(shared());
    prepare_target(target, Before::Content);
    prepare_target(expected, Before::Content);
    const PieceContent content{500};
    ParallelPainter painter;
    const auto failing = [&](std::size_t k, ImDrawList& l) {
        paint_piece(content, 6, k, l);
        if (k == 4) throw std::runtime_error("piece 4");
    };
    EXPECT_THROW(painter.paint(target, 6, 4, failing), std::runtime_error);
    EXPECT_EQ(target.VtxBuffer.Size, expected.VtxBuffer.Size);
    EXPECT_EQ(target.CmdBuffer.Size, expected.CmdBuffer.Size);
    expect_same_drawing(expected, target);

    // The painter still works, and the target paints on as before.
    const auto good = [&](std::size_t k, ImDrawList& l) { paint_piece(content, 6, k, l); };
    painter.paint(target, 6, 4, good);
    for (std::size_t k = 0; k < 6; ++k) good(k, expected);
    paint_after(target, Before::Content);
    paint_after(expected, Before::Content);
    expect_same_drawing(expected, target);
    target._ClearFreeMemory();
    expected._ClearFreeMemory();
}

// Allocations through the toolkit, counted.
std::atomic<long> g_allocations{0};
void* counting_alloc(std::size_t size, void*) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void plain_free(void* p, void*) { std::free(p); }

TEST_F(ParallelPaint, SteadyFramesAllocateNothing) {
    ImGui::SetAllocatorFunctions(counting_alloc, plain_free);
    ImDrawList target(shared());
    ParallelPainter painter;
    const PieceContent content{400, 4, true};
    const auto paint = [&](std::size_t k, ImDrawList& l) { paint_piece(content, 8, k, l); };
    long during_last = -1;
    for (int frame = 0; frame < 3; ++frame) {
        prepare_target(target, Before::Content);
        const long before = g_allocations.load();
        painter.paint(target, 8, 4, paint);
        during_last = g_allocations.load() - before;
    }
    EXPECT_EQ(during_last, 0);
    target._ClearFreeMemory();
    ImGui::SetAllocatorFunctions(
        [](std::size_t size, void*) { return std::malloc(size); }, plain_free);
}

TEST_F(ParallelPaint, KeepsNoBigBuffersBetweenFrames) {
    ImDrawList target(shared());
    const auto shapes = [](int n) {
        return [n](std::size_t k, ImDrawList& l) { Shapes{static_cast<std::uint32_t>(k + 1)}.paint(l, n); };
    };
    // A big frame's piece lists stay within what they hold after a small one.
    ParallelPainter painter;
    prepare_target(target, Before::Fresh);
    painter.paint(target, 8, 4, shapes(20000));
    const std::size_t after_big = painter.kept_bytes();
    prepare_target(target, Before::Fresh);
    painter.paint(target, 8, 4, shapes(20));
    const std::size_t after_small = painter.kept_bytes();
    EXPECT_GT(after_big, std::size_t{8} << 20);
    EXPECT_LT(after_small, std::size_t{8} << 20);
    // Lists no longer needed give back their memory as well.
    prepare_target(target, Before::Fresh);
    painter.paint(target, 8, 4, shapes(20000));
    prepare_target(target, Before::Fresh);
    painter.paint(target, 2, 2, shapes(20));
    EXPECT_LT(painter.kept_bytes(), std::size_t{8} << 20);

    // Above the limit nothing is kept, and the frames still come out whole.
    ParallelPainter tight(std::size_t{64} << 10);
    ImDrawList serial(shared());
    prepare_target(serial, Before::Fresh);
    for (std::size_t k = 0; k < 8; ++k) shapes(3000)(k, serial);
    for (int frame = 0; frame < 2; ++frame) {
        prepare_target(target, Before::Fresh);
        tight.paint(target, 8, 4, shapes(3000));
        EXPECT_LE(tight.kept_bytes(), std::size_t{64} << 10);
        expect_same_drawing(serial, target);
    }
    target._ClearFreeMemory();
    serial._ClearFreeMemory();
}

}  // namespace
}  // namespace corv
