// Exporting 10,000 nodes and 10,000 connectors: the SVG text, a PNG at scale 2
// (within the 16000-pixel cap), its drawing and its encoding alone, the PDF
// and the exchange XML; PNG and PDF again with a shadow on every 50th node.

#include <benchmark/benchmark.h>

#include <string>

#include "export/exchange_xml.h"
#include "export/export_fonts.h"
#include "export/export_format.h"
#include "export/image_encoders.h"
#include "export/svg_render.h"
#include "export/svg_writer.h"
#include "model/colors.h"

namespace corv {
namespace {

// Times the exporters on a square grid of nodes built by make_doc. The grid exists twice, plain in
// doc and with shadows in shadowed_doc, and the helpers png_scale2 and pdf take either, so their
// paired benchmarks differ in the shadows alone. The PNG path is timed whole and in halves:
// BM_RenderOnly stops at the raster image, BM_EncodePngOnly starts from a finished one. The PDF
// path includes writing the SVG text, which BM_SvgText times separately.
constexpr int SIDE = 100;  // 100 x 100 nodes

Doc make_doc(bool shadows) {
    Doc d;
    d.kind = DiagramKind::Flow;
    const Shape shapes[] = {Shape::Rounded, Shape::Rect, Shape::Diamond, Shape::Ellipse, Shape::Document};
    for (int r = 0; r < SIDE; ++r) {
        for (int c = 0; c < SIDE; ++c) {
            Node n;
            n.id = static_cast<Id>(r * SIDE + c + 1);
            n.shape = shapes[(r + c) % 5];
            n.x = c * 180.0f;
            n.y = r * 110.0f;
            n.w = 140.0f;
            n.h = 64.0f;
            n.text = "Element " + std::to_string(n.id) + ((r + c) % 3 == 0 ? " with a longer text" : "");
            n.style.fill = DEFAULT_FILL;
            n.style.stroke = DEFAULT_STROKE;
            n.style.text = TEXT_DARK;
            n.style.stroke_width = 1.5f;
            n.style.font_size = 13.0f;
            // The index is a multiple of 50 at c = 0 and c = 50 of each row, which gives 200
            // shadows.
            n.style.shadow = shadows && (r * SIDE + c) % 50 == 0;
            d.nodes.push_back(std::move(n));
        }
    }
    // Connector ids continue after the node ids 1 to 10,000, so no id is used twice.
    Id next = SIDE * SIDE + 1;
    const auto connect = [&](Id from, Id to, bool label) {
        Edge e;
        e.id = next++;
        e.from = from;
        e.to = to;
        e.label = label ? "yes" : "";
        e.style.color = parse_hex_color("#607d8b");
        e.style.width = 1.5f;
        e.style.arrow_end = true;
        e.style.font_size = 12.0f;
        e.style.routing = e.id % 2 ? Routing::Orthogonal : Routing::Straight;
        d.edges.push_back(std::move(e));
    };
    // Joins each node to its right-hand neighbour, 99 per row and 9,900 in all, with a label at
    // every tenth column.
    for (int r = 0; r < SIDE; ++r)
        for (int c = 0; c + 1 < SIDE; ++c) connect(r * SIDE + c + 1, r * SIDE + c + 2, c % 10 == 0);
    // Joining the first row to the second adds the last 100 connectors; the rows below stay
    // unjoined to each other.
    for (int c = 0; c < SIDE; ++c) connect(c + 1, SIDE + c + 1, false);
    d.next_id = next;
    return d;
}

const Doc& doc() {
    static const Doc d = make_doc(false);
    return d;
}

const Doc& shadowed_doc() {
    static const Doc d = make_doc(true);
    return d;
}

void BM_SvgText(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(diagram_to_svg(doc(), std::nullopt, true, EXPORT_MARGIN));
    // Written once more after the loop, so that taking the size is not timed.
    state.counters["bytes"] = static_cast<double>(diagram_to_svg(doc(), std::nullopt, true, EXPORT_MARGIN).svg.size());
}
BENCHMARK(BM_SvgText)->Unit(benchmark::kMillisecond);

void png_scale2(benchmark::State& state, const Doc& d) {
    preload_export_font_db();
    std::uint32_t w = 0, h = 0;
    for (auto _ : state) {
        Result<RasterImage> image = render_raster(d, std::nullopt, RasterOptions{2.0f, EXPORT_MARGIN, false});
        if (!image) {
            state.SkipWithError(image.error().c_str());
            // SkipWithError does not leave the loop by itself; without the break the missing image
            // would be read below.
            break;
        }
        w = image->width;
        h = image->height;
        benchmark::DoNotOptimize(encode_png(*image));
    }
    // The nodes alone would span 2 * (99 * 180 + 140) = 35,920 pixels at scale 2, beyond the cap,
    // so the counters report the size of the image actually returned.
    state.counters["width"] = w;
    state.counters["height"] = h;
}

void BM_PngScale2(benchmark::State& state) { png_scale2(state, doc()); }
BENCHMARK(BM_PngScale2)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PngScale2Shadows(benchmark::State& state) { png_scale2(state, shadowed_doc()); }
BENCHMARK(BM_PngScale2Shadows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RenderOnly(benchmark::State& state) {
    preload_export_font_db();
    for (auto _ : state)
        benchmark::DoNotOptimize(render_raster(doc(), std::nullopt, RasterOptions{2.0f, EXPORT_MARGIN, false}));
}
BENCHMARK(BM_RenderOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EncodePngOnly(benchmark::State& state) {
    preload_export_font_db();
    // Rendered once ahead of the loop, so the iterations time nothing but the encoding of this
    // same image.
    const Result<RasterImage> image = render_raster(doc(), std::nullopt, RasterOptions{2.0f, EXPORT_MARGIN, false});
    if (!image) {
        state.SkipWithError(image.error().c_str());
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        Result<std::string> png = encode_png(*image);
        // A failed encoding counts as 0 bytes, and the counter keeps the last iteration's value.
        bytes = png ? png->size() : 0;
        benchmark::DoNotOptimize(png);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodePngOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void pdf(benchmark::State& state, const Doc& d) {
    preload_export_font_db();
    for (auto _ : state)
        benchmark::DoNotOptimize(render_svg_pdf(diagram_to_svg(d, std::nullopt, true, EXPORT_MARGIN).svg));
}

void BM_Pdf(benchmark::State& state) { pdf(state, doc()); }
BENCHMARK(BM_Pdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PdfShadows(benchmark::State& state) { pdf(state, shadowed_doc()); }
// Three fixed iterations keep the slow exports from being repeated until the library's minimum
// time is reached.
BENCHMARK(BM_PdfShadows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExchangeXml(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(write_exchange_xml(doc(), std::nullopt));
}
BENCHMARK(BM_ExchangeXml)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corv

BENCHMARK_MAIN();
