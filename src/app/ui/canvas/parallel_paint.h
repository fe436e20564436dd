#pragma once
// Painting contiguous pieces of one draw list on several threads: each piece
// goes into a draw list of its own, started as the target stands (shared
// data, flags, fringe scale, clip rectangle and texture stacks), and the
// pieces are then appended to the target in piece order. The target ends up
// with the triangles serial painting would give it, in the same order, with
// the same clip rectangles and textures; only where the commands split and
// how the indices count may differ.
//
// A piece may only use what is safe on several threads at once: geometry
// (AddPolyline, AddConvexPolyFilled, AddRectFilled, PrimReserve and the
// PrimWrite calls, the clip rectangle and texture stacks of its own list,
// channels) and reading ImGui::GetFontTexUvWhitePixel(). No text: the glyph
// cache and the font atlas are not thread-safe, so text is painted into the
// target itself, before or after. A piece neither reads nor changes the
// target while it paints. It should leave the clip rectangle and texture
// stacks as it found them: what it pushes does not carry over to the next
// piece, as it would when painting one piece after the other.
//
// Growing a draw list counts the allocation in the toolkit context's metrics
// without a lock; the lists kept between calls make that rare.

#include <imgui.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "model/run_pieces.h"

namespace corv {

class ParallelPainter {
public:
    // A piece list whose buffers take more than this after a call is freed
    // rather than kept for the next one.
    static constexpr std::size_t DEFAULT_KEPT_BYTES = std::size_t{64} << 20;

    explicit ParallelPainter(std::size_t kept_bytes = DEFAULT_KEPT_BYTES) : kept_limit_(kept_bytes) {}
    ParallelPainter(const ParallelPainter&) = delete;
    ParallelPainter& operator=(const ParallelPainter&) = delete;

    // Runs paint(piece, list) for every piece in [0, pieces) on up to
    // `threads` threads and appends the pieces to `target` in order. With one
    // piece or one thread each piece paints straight into `target`, in order.
    // The first exception a piece throws is thrown again once every thread
    // has stopped; `target` is then left as it was (painting straight into
    // it: as far as the pieces before got).
    template <class Paint>
    void paint(ImDrawList& target, std::size_t pieces, unsigned threads, Paint&& paint) {
        if (pieces == 0) return;
        if (pieces == 1 || threads <= 1) {
            for (std::size_t k = 0; k < pieces; ++k) paint(k, target);
            return;
        }
        prepare(pieces);
        try {
            run_pieces(pieces, threads, [&](std::size_t k) { paint(k, start_piece(target, k)); });
        } catch (...) {
            trim(pieces);
            throw;
        }
        append(target, pieces, threads);
        trim(pieces);
    }

    // Bytes the piece lists hold between calls.
    std::size_t kept_bytes() const;

private:
    // A stretch of one piece's indices and what to add to them in the target.
    struct Run {
        unsigned src, dst, count, delta;
    };
    // Threads write the header of their list with every primitive: lists
    // sharing a cache line would slow each other down.
    struct alignas(128) OwnList {
        ImDrawList list{nullptr};
    };
    struct Piece {
        std::unique_ptr<OwnList> own;
        std::vector<Run> runs;
        std::vector<unsigned> block_ends;  // per command: where its vertex block ends
        unsigned vtx_dst = 0;
        int vtx_hint = 0, idx_hint = 0;  // what it held after the last call
    };

    void prepare(std::size_t pieces);
    ImDrawList& start_piece(const ImDrawList& target, std::size_t k);
    void append(ImDrawList& target, std::size_t pieces, unsigned threads);
    void trim(std::size_t pieces);

    std::size_t kept_limit_;
    std::vector<Piece> pool_;
};

}  // namespace corv
