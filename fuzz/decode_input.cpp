/*
 * Turns raw fuzzer bytes into documents and single values for the harnesses. decode_doc first
 * tries the bytes as a diagram file and falls back to decode_compact_doc, which draws nodes and
 * then edges from one FuzzInput. Every draw moves the same read position, so the order of the
 * reads is the input format: changing it gives stored inputs another meaning. Small value ranges
 * are favoured on purpose, so that ids meet and awkward numbers turn up often.
 */
#include "fuzz/decode_input.h"

#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "model/file_format.h"

namespace corv::fuzz {

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();
constexpr float FLOAT_MAX = std::numeric_limits<float>::max();

constexpr std::array<float, 24> SPECIAL_NUMBERS = {
    0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 14.0f, 64.0f, 140.0f, 1e3f, 1e6f, -1e8f, 1e20f,
    1e33f, 2e38f, 3e38f, FLOAT_MAX, -FLOAT_MAX, std::numeric_limits<float>::quiet_NaN(),
    INF, -INF, std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
    16777217.0f, -2e38f,
};

// Ids 1..6 most of the time, so that connectors find their ends and ids repeat.
Id small_or_any_id(FuzzInput& in) {
    // Bytes 240 to 247 give the largest id or the one below it, to provoke overflow in id
    // arithmetic; from 248 on, eight more bytes form any id.
    const std::uint8_t b = in.byte();
    if (b < 224) return 1 + b % 6;
    if (b < 240) return 0;
    return b < 248 ? std::numeric_limits<Id>::max() - (b & 1) : in.u64();
}

Rgba colour(FuzzInput& in) {
    // One byte gives all four channels, the products wrapping at 256: byte 10 becomes 114, 142,
    // 130 with alpha 10. Odd bytes are opaque.
    const std::uint8_t b = in.byte();
    return Rgba{static_cast<std::uint8_t>(b * 37), static_cast<std::uint8_t>(b * 91),
                static_cast<std::uint8_t>(b * 13), static_cast<std::uint8_t>(b & 1 ? 255 : b)};
}

Node decode_node(FuzzInput& in) {
    Node n;
    n.id = small_or_any_id(in);
    n.shape = static_cast<Shape>(in.below(SHAPE_COUNT));
    const std::uint8_t role = in.byte();
    // Bytes 200 to 227 give an axis and 228 to 255 a milestone, so about one node in five is
    // special.
    n.role = role < 200 ? Role::Normal : role < 228 ? Role::Axis : Role::Milestone;
    n.x = in.number();
    n.y = in.number();
    n.w = in.number();
    n.h = in.number();
    n.text = in.text(48);
    n.style.fill = colour(in);
    n.style.stroke = colour(in);
    n.style.text = colour(in);
    n.style.stroke_width = in.number();
    n.style.font_size = in.number();
    const std::uint8_t flags = in.byte();
    n.style.bold = flags & 1;
    n.style.dashed = flags & 2;
    n.style.shadow = flags & 4;
    return n;
}

Edge decode_edge(FuzzInput& in, Id id) {
    Edge e;
    e.id = id;
    e.from = small_or_any_id(in);
    e.to = in.byte() < 32 ? e.from : small_or_any_id(in);  // self-loops often
    e.label = in.text(32);
    e.style.color = colour(in);
    e.style.width = in.number();
    const std::uint8_t flags = in.byte();
    e.style.dashed = flags & 1;
    e.style.arrow_end = flags & 2;
    e.style.arrow_start = flags & 4;
    // The five bits left above the three flags choose the routing; the modulo keeps the cast
    // within 0 to 2.
    e.style.routing = static_cast<Routing>((flags >> 3) % 3);
    e.style.font_size = in.number();
    return e;
}

}  // namespace

std::uint64_t FuzzInput::u64() {
    std::uint64_t v = 0;
    // The first byte ends up highest. If the input runs out, the remaining low bytes are zero.
    for (int i = 0; i < 8; ++i) v = v << 8 | byte();
    return v;
}

float FuzzInput::number() {
    const std::uint8_t choice = byte();
    // Two byte values lead to each special number, so 0 to 47 land in the table. From 48 to 223
    // the next byte gives a multiple of 8 from -512 to 1528, and the rest take four raw bytes as a
    // float.
    if (choice < 2 * SPECIAL_NUMBERS.size()) return SPECIAL_NUMBERS[choice / 2];
    if (choice < 224) return static_cast<float>(static_cast<int>(byte()) * 8 - 512);
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = bits << 8 | byte();
    return std::bit_cast<float>(bits);
}

std::string FuzzInput::text(std::size_t max_bytes) {
    // The + 1 makes max_bytes itself reachable. The loop also stops at the end of the input, so
    // the text is not padded with zero bytes.
    const std::size_t n = below(max_bytes + 1);
    std::string s;
    for (std::size_t i = 0; i < n && !empty(); ++i) s.push_back(static_cast<char>(byte()));
    return s;
}

std::string_view FuzzInput::rest() {
    // The view points into the caller's buffer and must not outlive it. A second call returns an
    // empty view.
    const std::size_t from = pos_ < size_ ? pos_ : size_;
    pos_ = size_;
    return std::string_view(reinterpret_cast<const char*>(data_) + from, size_ - from);
}

Doc decode_compact_doc(FuzzInput& in) {
    Doc d;
    // One byte sets three fields: its whole value modulo the number of kinds, its top bit and the
    // bit below.
    const std::uint8_t head = in.byte();
    d.kind = static_cast<DiagramKind>(head % KIND_NAMES.size());
    d.dir = head & 0x80 ? Dir::Right : Dir::Down;
    d.auto_layout = head & 0x40;
    d.gap = in.byte() < 192 ? 1.0f : in.number();
    d.theme = in.byte() % 8;
    const std::size_t nodes = in.below(17);
    for (std::size_t i = 0; i < nodes && !in.empty(); ++i) d.nodes.push_back(decode_node(in));
    const std::size_t edges = in.below(17);
    // At most 16 edges, with ids from 100 up in list order, so edge ids never repeat among
    // themselves.
    for (std::size_t i = 0; i < edges && !in.empty(); ++i) d.edges.push_back(decode_edge(in, 100 + i));
    Id largest = 0;
    for (const Node& n : d.nodes) largest = std::max(largest, n.id);
    constexpr Id SPARE = 101;
    // Compares before adding, so that an id near the maximum cannot wrap next_id round to a small
    // number.
    d.next_id = largest > std::numeric_limits<Id>::max() - SPARE ? std::numeric_limits<Id>::max() : largest + SPARE;
    return d;
}

Doc decode_doc(const std::uint8_t* data, std::size_t size, bool as_file) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (Result<Doc> read = doc_from_json(bytes); read.ok()) return std::move(read.value());
    FuzzInput in(data, size);
    Doc doc = decode_compact_doc(in);
    if (!as_file) return doc;
    // Saving and reopening reduces the compact document to what a file can hold; a refusal here
    // ends the run as a failed check.
    Result<Doc> reopened = doc_from_json(doc_to_json(doc));
    check(reopened.ok(), "a saved document does not open");
    return std::move(reopened.value());
}

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace corv::fuzz
