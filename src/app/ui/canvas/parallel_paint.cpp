#include "app/ui/canvas/parallel_paint.h"

#include <algorithm>
#include <cstring>

namespace corv {

namespace {

// Starting a thread costs about what copying this much does.
constexpr std::size_t COPY_BYTES_PER_THREAD = std::size_t{2} << 20;
// A kept list may hold this much beyond what it used before it is shrunk.
constexpr std::size_t SLACK_BYTES = std::size_t{1} << 20;

std::size_t held_bytes(const ImDrawList& l) {
    return static_cast<std::size_t>(l.VtxBuffer.Capacity) * sizeof(ImDrawVert) +
           static_cast<std::size_t>(l.IdxBuffer.Capacity) * sizeof(ImDrawIdx) +
           static_cast<std::size_t>(l.CmdBuffer.Capacity) * sizeof(ImDrawCmd);
}

std::size_t used_bytes(const ImDrawList& l) {
    return static_cast<std::size_t>(l.VtxBuffer.Size) * sizeof(ImDrawVert) +
           static_cast<std::size_t>(l.IdxBuffer.Size) * sizeof(ImDrawIdx) +
           static_cast<std::size_t>(l.CmdBuffer.Size) * sizeof(ImDrawCmd);
}

bool same_header(const ImDrawCmd& c, const ImVec4& clip, ImTextureID tex, unsigned vtx_offset) {
    return std::memcmp(&c.ClipRect, &clip, sizeof(ImVec4)) == 0 && c.TextureId == tex && c.VtxOffset == vtx_offset;
}

template <class T>
void copy_into(ImVector<T>& to, const ImVector<T>& from) {
    to.resize(from.Size);
    if (from.Size > 0) std::memcpy(to.Data, from.Data, static_cast<std::size_t>(from.Size) * sizeof(T));
}

// Places `count` indices with this header after the target's commands: into
// its last one where that draws with the same header and ends where they
// begin, else in place of an unused last one (joining the one before where
// that matches, as the list itself does when its clip rectangle changes),
// else into a new command. A callback is never joined.
void place(ImDrawList& target, const ImDrawCmd& from, unsigned vtx_offset, unsigned idx_offset, unsigned count) {
    ImVector<ImDrawCmd>& cmds = target.CmdBuffer;
    const auto joins = [&](const ImDrawCmd& c) {
        return c.UserCallback == nullptr && same_header(c, from.ClipRect, from.TextureId, vtx_offset) &&
               c.IdxOffset + c.ElemCount == idx_offset;
    };
    const bool callback = from.UserCallback != nullptr;
    if (cmds.Size > 0) {
        ImDrawCmd& last = cmds.back();
        if (!callback && joins(last)) {
            last.ElemCount += count;
            return;
        }
        if (last.ElemCount == 0 && last.UserCallback == nullptr) {
            if (!callback && cmds.Size > 1 && joins(cmds[cmds.Size - 2])) {
                cmds.pop_back();
                cmds.back().ElemCount += count;
                return;
            }
            cmds.pop_back();
        }
    }
    ImDrawCmd cmd;
    cmd.ClipRect = from.ClipRect;
    cmd.TextureId = from.TextureId;
    cmd.VtxOffset = vtx_offset;
    cmd.IdxOffset = idx_offset;
    cmd.ElemCount = count;
    cmd.UserCallback = from.UserCallback;
    cmd.UserCallbackData = from.UserCallbackData;
    cmds.push_back(cmd);
}

}  // namespace

std::size_t ParallelPainter::kept_bytes() const {
    std::size_t sum = 0;
    for (const Piece& p : pool_)
        if (p.own) sum += held_bytes(p.own->list);
    return sum;
}

void ParallelPainter::prepare(std::size_t pieces) {
    if (pool_.size() < pieces) pool_.resize(pieces);
    for (std::size_t k = 0; k < pieces; ++k) {
        Piece& p = pool_[k];
        if (!p.own) p.own = std::make_unique<OwnList>();
    }
}

ImDrawList& ParallelPainter::start_piece(const ImDrawList& target, std::size_t k) {
    Piece& p = pool_[k];
    ImDrawList& l = p.own->list;
    l._Data = target._Data;
    l._ResetForNewFrame();
    // Reserved where it paints, so that a big piece neither grows step by
    // step nor keeps its buffers between calls.
    l.VtxBuffer.reserve(p.vtx_hint);
    l.IdxBuffer.reserve(p.idx_hint);
    l.Flags = target.Flags;
    l._FringeScale = target._FringeScale;
    copy_into(l._ClipRectStack, target._ClipRectStack);
    copy_into(l._TextureIdStack, target._TextureIdStack);
    l._CmdHeader.ClipRect = target._CmdHeader.ClipRect;
    l._CmdHeader.TextureId = target._CmdHeader.TextureId;
    l.CmdBuffer.back().ClipRect = l._CmdHeader.ClipRect;
    l.CmdBuffer.back().TextureId = l._CmdHeader.TextureId;
    return l;
}

void ParallelPainter::append(ImDrawList& target, std::size_t pieces, unsigned threads) {
    // What may throw comes first, so that a failure leaves the target as it was.
    for (std::size_t k = 0; k < pieces; ++k) {
        Piece& p = pool_[k];
        ImDrawList& l = p.own->list;
        if (l._Splitter._Count > 1) l.ChannelsMerge();
        p.runs.clear();
        p.runs.reserve(static_cast<std::size_t>(l.CmdBuffer.Size));
        // The commands of one vertex block share its VtxOffset; their indices
        // reach no further than where the next block begins.
        p.block_ends.resize(static_cast<std::size_t>(l.CmdBuffer.Size));
        unsigned end = static_cast<unsigned>(l.VtxBuffer.Size);
        for (int i = l.CmdBuffer.Size - 1; i >= 0; --i) {
            const unsigned offset = l.CmdBuffer[i].VtxOffset;
            p.block_ends[static_cast<std::size_t>(i)] = end;
            if (i > 0 && l.CmdBuffer[i - 1].VtxOffset != offset) end = offset;
        }
    }

    const bool split = sizeof(ImDrawIdx) == 2 && (target.Flags & ImDrawListFlags_AllowVtxOffset);
    const ImDrawCmdHeader header = target._CmdHeader;
    unsigned base = header.VtxOffset;  // the VtxOffset the target's indices count from
    unsigned vtx = static_cast<unsigned>(target.VtxBuffer.Size);
    unsigned idx = static_cast<unsigned>(target.IdxBuffer.Size);
    bool placed = false;
    for (std::size_t k = 0; k < pieces; ++k) {
        Piece& p = pool_[k];
        const ImDrawList& l = p.own->list;
        p.vtx_dst = vtx;
        for (int i = 0; i < l.CmdBuffer.Size; ++i) {
            const ImDrawCmd& c = l.CmdBuffer[i];
            if (c.UserCallback != nullptr) {
                place(target, c, base, idx, 0);
                placed = true;
                continue;
            }
            if (c.ElemCount == 0) continue;
            if (split && vtx + p.block_ends[static_cast<std::size_t>(i)] - base >= (1u << 16))
                base = vtx + c.VtxOffset;
            const unsigned delta = vtx + c.VtxOffset - base;
            place(target, c, base, idx, c.ElemCount);
            placed = true;
            if (!p.runs.empty() && p.runs.back().delta == delta &&
                p.runs.back().src + p.runs.back().count == c.IdxOffset &&
                p.runs.back().dst + p.runs.back().count == idx)
                p.runs.back().count += c.ElemCount;
            else
                p.runs.push_back({c.IdxOffset, idx, c.ElemCount, delta});
            idx += c.ElemCount;
        }
        vtx += static_cast<unsigned>(l.VtxBuffer.Size);
    }
    if (!placed) return;

    std::size_t bytes = 0;
    bytes += (vtx - static_cast<unsigned>(target.VtxBuffer.Size)) * sizeof(ImDrawVert);
    bytes += (idx - static_cast<unsigned>(target.IdxBuffer.Size)) * sizeof(ImDrawIdx);
    target.VtxBuffer.resize(static_cast<int>(vtx));
    target.IdxBuffer.resize(static_cast<int>(idx));
    const auto copy = [&](std::size_t k) {
        const Piece& p = pool_[k];
        const ImDrawList& l = p.own->list;
        if (l.VtxBuffer.Size > 0)
            std::memcpy(target.VtxBuffer.Data + p.vtx_dst, l.VtxBuffer.Data,
                        static_cast<std::size_t>(l.VtxBuffer.Size) * sizeof(ImDrawVert));
        for (const Run& r : p.runs) {
            const ImDrawIdx* from = l.IdxBuffer.Data + r.src;
            ImDrawIdx* to = target.IdxBuffer.Data + r.dst;
            if (r.delta == 0) {
                std::memcpy(to, from, static_cast<std::size_t>(r.count) * sizeof(ImDrawIdx));
            } else {
                const auto d = static_cast<ImDrawIdx>(r.delta);
                for (unsigned i = 0; i < r.count; ++i) to[i] = static_cast<ImDrawIdx>(from[i] + d);
            }
        }
    };
    const std::size_t copiers = std::min<std::size_t>(threads, bytes / COPY_BYTES_PER_THREAD);
    if (copiers > 1)
        run_pieces(pieces, static_cast<unsigned>(copiers), copy);
    else
        for (std::size_t k = 0; k < pieces; ++k) copy(k);

    // Leave the target as its own calls would: the header it paints with
    // counting from the last VtxOffset, and a last command that matches it.
    target._CmdHeader.VtxOffset = base;
    target._VtxCurrentIdx = vtx - base;
    const ImDrawCmd* last = target.CmdBuffer.Size > 0 ? &target.CmdBuffer.back() : nullptr;
    if (last == nullptr || last->UserCallback != nullptr ||
        !same_header(*last, header.ClipRect, header.TextureId, base))
        target.AddDrawCmd();
    target._VtxWritePtr = target.VtxBuffer.Data + target.VtxBuffer.Size;
    target._IdxWritePtr = target.IdxBuffer.Data + target.IdxBuffer.Size;
}

void ParallelPainter::trim(std::size_t pieces) {
    for (std::size_t k = 0; k < pool_.size(); ++k) {
        Piece& p = pool_[k];
        if (!p.own) continue;
        ImDrawList& l = p.own->list;
        if (k >= pieces) {
            l.CmdBuffer.resize(0);
            l.IdxBuffer.resize(0);
            l.VtxBuffer.resize(0);
        }
        p.vtx_hint = l.VtxBuffer.Size;
        p.idx_hint = l.IdxBuffer.Size;
        const std::size_t held = held_bytes(l);
        if (held > kept_limit_) {
            l._ClearFreeMemory();
        } else if (held > 4 * used_bytes(l) + SLACK_BYTES) {
            l.VtxBuffer.clear();
            l.IdxBuffer.clear();
            l.VtxBuffer.reserve(p.vtx_hint);
            l.IdxBuffer.reserve(p.idx_hint);
        }
    }
}

}  // namespace corv
