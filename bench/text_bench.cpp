// wrap_text and fit_node_to_text over 100,000 nodes whose texts run from 1 to
// 60 characters, measured with the installed stand-in for the UI font.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "model/doc_ops.h"
#include "model/fonts.h"
#include "model/shape_geometry.h"
#include "model/text_measure.h"

namespace corv {
namespace {

constexpr std::size_t NODE_COUNT = 100'000;

// Texts of 1 to 60 characters built from everyday German and English words,
// cut at their length.
std::vector<Node> make_nodes() {
    std::mt19937_64 rng(20240611);
    const auto below = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    static const char* const WORDS[] = {
        "Start", "Ende", "Pr\xC3\xBC" "fung", "Freigabe", "Kunde", "Auftrag", "Rechnung",
        "Lager", "Versand", "Gesch\xC3\xA4" "ftsf\xC3\xBChrung", "Vertrieb", "und", "oder", "der",
        "die", "das", "f\xC3\xBCr", "mit", "Daten", "pr\xC3\xBC" "fen", "Approve", "request",
        "the", "of", "to", "Customer", "Order", "Invoice", "Warehouse", "shipping", "Marketing",
        "Entwicklung", "Qualit\xC3\xA4t", "Budget", "Q3", "2024", "Review", "Team", "Meeting",
        "Onboarding", "Personalabteilung", "Stra\xC3\x9F" "e", "Gr\xC3\xB6\xC3\x9F" "e", "x"};
    const Shape shapes[] = {Shape::Rect, Shape::Rounded, Shape::Ellipse, Shape::Diamond,
                            Shape::Document, Shape::Person, Shape::Text, Shape::Hexagon};
    std::vector<Node> nodes(NODE_COUNT);
    for (Node& n : nodes) {
        const std::size_t length = 1 + below(60);
        std::string text;
        while (text.size() < 4 * length) {
            if (!text.empty()) text += ' ';
            text += WORDS[below(std::size(WORDS))];
        }
        // Cut after `length` characters (not bytes).
        std::size_t pos = 0;
        for (std::size_t c = 0; c < length; ++c) {
            ++pos;
            while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
        }
        n.text = text.substr(0, pos);
        n.shape = shapes[below(std::size(shapes))];
        n.w = n.shape == Shape::Text ? 60.0f : 140.0f;
        n.h = 64.0f;
        n.style.font_size = 12.0f + static_cast<float>(below(5));
        n.style.bold = below(4) == 0;
    }
    return nodes;
}

void BM_WrapAndFit100k(benchmark::State& state) {
    REGULAR_FACE();
    BOLD_FACE();
    std::vector<Node> nodes = make_nodes();
    std::size_t lines = 0;
    // Fitting grows the nodes on the first pass only; later passes measure
    // the same texts again, which is the per-frame cost.
    for (auto _ : state) {
        for (Node& n : nodes) {
            const Rect box = shape_text_box(n.shape, node_box(n));
            lines += wrap_text(n.text, n.style.font_size, n.style.bold, box.width()).size();
            fit_node_to_text(n);
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * NODE_COUNT));
}
BENCHMARK(BM_WrapAndFit100k)->Unit(benchmark::kMillisecond);

void BM_TextWidth100k(benchmark::State& state) {
    REGULAR_FACE();
    const std::vector<Node> nodes = make_nodes();
    for (auto _ : state) {
        float sum = 0;
        for (const Node& n : nodes) sum += text_width(n.text, n.style.font_size, n.style.bold);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TextWidth100k)->Unit(benchmark::kMillisecond);

// One long paragraph of everyday words, `bytes` long.
std::string long_text(std::size_t bytes) {
    static const char* const WORDS[] = {"Start", "Ende", "Pr\xC3\xBC" "fung", "Kunde", "Auftrag", "und",
                                        "Rechnung", "Approve", "request", "the", "Warehouse", "x"};
    std::mt19937_64 rng(7);
    std::string text;
    while (text.size() < bytes) {
        if (!text.empty()) text += ' ';
        text += WORDS[rng() % std::size(WORDS)];
    }
    return text;
}

// A box far wider than any line's exact integer sum: every candidate line
// past 2^24 font units is measured by the float rule.
void BM_WrapLongTextHugeWidth(benchmark::State& state) {
    REGULAR_FACE();
    const std::string text = long_text(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(wrap_text(text, 14.0f, false, 1'000'000.0f));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_WrapLongTextHugeWidth)->RangeMultiplier(10)->Range(1'000, 1'000'000)->Unit(benchmark::kMillisecond);

// The same at a size whose widths overflow to infinity for long stretches.
void BM_WrapHugeSize(benchmark::State& state) {
    REGULAR_FACE();
    for (auto _ : state) benchmark::DoNotOptimize(wrap_text("Hello world", 1e33f, false, 1e38f));
}
BENCHMARK(BM_WrapHugeSize)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corv

BENCHMARK_MAIN();
