// Painting many small anti-aliased shapes (a filled hexagon and its outline
// each, as a fitted canvas draws its nodes) into one draw list: serially,
// in pieces on several threads appended in order, and the pieces alone
// without the append, so that the append's share shows. Steady frames: the
// target keeps its buffers between iterations, as a window's list does, and
// one untimed frame comes first.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "app/ui/canvas/parallel_paint.h"
#include "model/run_pieces.h"

namespace corv {
namespace {

struct Context {
    Context() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1280, 800);
        io.IniFilename = nullptr;
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        ImGui::NewFrame();
    }
    ~Context() {
        ImGui::EndFrame();
        ImGui::DestroyContext();
    }
};

struct Shape {
    ImVec2 pts[6];
    ImU32 fill, stroke;
};

std::vector<Shape> shapes(std::size_t count) {
    std::vector<Shape> out(count);
    const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const float step = 1200.0f / static_cast<float>(cols);
    for (std::size_t i = 0; i < count; ++i) {
        const float cx = 40 + static_cast<float>(static_cast<int>(i) % cols) * step;
        const float cy = 40 + static_cast<float>(static_cast<int>(i) / cols) * step * 0.6f;
        const float r = std::max(step * 0.35f, 0.5f);
        for (int j = 0; j < 6; ++j) {
            const float a = 6.2831853f * static_cast<float>(j) / 6.0f;
            out[i].pts[j] = ImVec2(cx + r * std::cos(a), cy + r * std::sin(a));
        }
        out[i].fill = IM_COL32(200, 220, static_cast<int>(i % 256), 255);
        out[i].stroke = IM_COL32(20, 20, 20, 255);
    }
    return out;
}

void paint_range(ImDrawList& l, const std::vector<Shape>& s, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        l.AddConvexPolyFilled(s[i].pts, 6, s[i].fill);
        l.AddPolyline(s[i].pts, 6, s[i].stroke, ImDrawFlags_Closed, 1.0f);
    }
}

void reset(ImDrawList& l) {
    l._ResetForNewFrame();
    l.PushClipRectFullScreen();
}

void BM_PaintSerial(benchmark::State& state) {
    Context ctx;
    const std::vector<Shape> s = shapes(static_cast<std::size_t>(state.range(0)));
    ImDrawList target(ImGui::GetDrawListSharedData());
    reset(target);
    paint_range(target, s, 0, s.size());
    for (auto _ : state) {
        reset(target);
        paint_range(target, s, 0, s.size());
        benchmark::DoNotOptimize(target.VtxBuffer.Data);
    }
    state.counters["vertices"] = target.VtxBuffer.Size;
    state.counters["commands"] = target.CmdBuffer.Size;
}

// Arguments: shapes, threads, and whether the piece lists keep whatever
// they grew to (1) or the default limit applies (0).
void BM_PaintParallel(benchmark::State& state) {
    Context ctx;
    const std::vector<Shape> s = shapes(static_cast<std::size_t>(state.range(0)));
    const auto threads = static_cast<unsigned>(state.range(1));
    const std::size_t pieces = threads;
    ImDrawList target(ImGui::GetDrawListSharedData());
    ParallelPainter painter(state.range(2) ? std::numeric_limits<std::size_t>::max()
                                           : ParallelPainter::DEFAULT_KEPT_BYTES);
    const auto paint = [&](std::size_t k, ImDrawList& l) {
        paint_range(l, s, s.size() * k / pieces, s.size() * (k + 1) / pieces);
    };
    reset(target);
    painter.paint(target, pieces, threads, paint);
    for (auto _ : state) {
        reset(target);
        painter.paint(target, pieces, threads, paint);
        benchmark::DoNotOptimize(target.VtxBuffer.Data);
    }
    state.counters["vertices"] = target.VtxBuffer.Size;
    state.counters["commands"] = target.CmdBuffer.Size;
    state.counters["kept_MB"] = static_cast<double>(painter.kept_bytes()) / (1 << 20);
}

// The same pieces painted into lists of their own and left there.
void BM_PaintPiecesOnly(benchmark::State& state) {
    Context ctx;
    const std::vector<Shape> s = shapes(static_cast<std::size_t>(state.range(0)));
    const auto threads = static_cast<unsigned>(state.range(1));
    const std::size_t pieces = threads;
    struct alignas(128) Own {
        ImDrawList list{ImGui::GetDrawListSharedData()};
    };
    std::vector<std::unique_ptr<Own>> lists;
    for (std::size_t k = 0; k < pieces; ++k) lists.push_back(std::make_unique<Own>());
    const auto paint = [&](std::size_t k) {
        reset(lists[k]->list);
        paint_range(lists[k]->list, s, s.size() * k / pieces, s.size() * (k + 1) / pieces);
    };
    run_pieces(pieces, threads, paint);
    for (auto _ : state) {
        run_pieces(pieces, threads, paint);
        benchmark::DoNotOptimize(lists[0]->list.VtxBuffer.Data);
    }
}

BENCHMARK(BM_PaintSerial)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintParallel)
    ->ArgsProduct({{10000}, {2, 4, 8}, {0}})
    ->Args({1000000, 4, 0})
    ->Args({1000000, 8, 0})
    ->Args({1000000, 8, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintPiecesOnly)
    ->ArgsProduct({{10000}, {2, 4, 8}})
    ->Args({1000000, 8})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corv

BENCHMARK_MAIN();
