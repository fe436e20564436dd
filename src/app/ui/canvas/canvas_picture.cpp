/*
 * Paints a scene through a texture kept for each slot, and falls back to paint_scene when that
 * texture cannot serve. A paint call first compares the scene with the slot's last signature, then
 * tries the kept texture moved by the pan. Failing that, if the signature had not changed, it
 * records the scene into a pending draw list and at once places the still unfilled texture in the
 * painter's list. render_canvas_picture fills the texture from the pending list afterwards, so it
 * has to run before the painter's list is drawn. All of this state lives in one static array.
 */
#include "app/ui/canvas/canvas_picture.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace corv {

namespace {

// What a picture shows: the document lists (held, so that their chunk
// identities stay meaningful) and what else paint_scene paints by.
struct Content {
    ChunkedVector<Node> nodes;
    ChunkedVector<Edge> edges;
    float zoom = 0.0f;
    float ppp = 0.0f;
    std::optional<Id> text_skipped, label_skipped;
};

// Compares identities, not values: a chunk that was copied without a change counts as different,
// which costs a repaint but never shows stale content.
template <class T>
bool same_chunks(const ChunkedVector<T>& a, const ChunkedVector<T>& b) {
    if (a.size() != b.size() || a.chunk_count() != b.chunk_count()) return false;
    for (std::size_t k = 0; k < a.chunk_count(); ++k)
        if (a.chunk_id(k) != b.chunk_id(k)) return false;
    return true;
}

// The previous frame's content by identity only: it decides when a picture
// is worth making, never what it shows, so chunks freed and reused since
// cost at most one picture too many.
struct Signature {
    // Node chunks first, then edge chunks; the pointers are only compared, never followed.
    std::vector<const void*> chunks;
    std::size_t nodes = 0, edges = 0;
    float zoom = 0.0f, ppp = 0.0f;
    std::optional<Id> text_skipped, label_skipped;
};

// Updates `sig` to the frame's content; true when it was the same already.
bool update_signature(Signature& sig, const CanvasScene& scene, float zoom, float ppp, std::optional<Id> text_skipped,
                      std::optional<Id> label_skipped) {
    const Doc& d = scene.doc;
    bool same = sig.nodes == d.nodes.size() && sig.edges == d.edges.size() && sig.zoom == zoom && sig.ppp == ppp &&
                sig.text_skipped == text_skipped && sig.label_skipped == label_skipped &&
                sig.chunks.size() == d.nodes.chunk_count() + d.edges.chunk_count();
    // The chunk total matched above, so i stays inside sig.chunks: 3 node chunks and 2 edge chunks
    // read entries 0 to 4.
    if (same) {
        std::size_t i = 0;
        for (std::size_t k = 0; same && k < d.nodes.chunk_count(); ++k) same = sig.chunks[i++] == d.nodes.chunk_id(k);
        for (std::size_t k = 0; same && k < d.edges.chunk_count(); ++k) same = sig.chunks[i++] == d.edges.chunk_id(k);
    }
    if (same) return true;
    sig.chunks.clear();
    for (std::size_t k = 0; k < d.nodes.chunk_count(); ++k) sig.chunks.push_back(d.nodes.chunk_id(k));
    for (std::size_t k = 0; k < d.edges.chunk_count(); ++k) sig.chunks.push_back(d.edges.chunk_id(k));
    sig.nodes = d.nodes.size();
    sig.edges = d.edges.size();
    sig.zoom = zoom;
    sig.ppp = ppp;
    sig.text_skipped = text_skipped;
    sig.label_skipped = label_skipped;
    return false;
}

// Content is set only while there is a texture, but the texture may outlive it, to be reused by
// the next picture of the same size.
struct PictureState {
    OffscreenPictures pictures;
    std::optional<Content> content;  // what the texture shows, when it shows anything
    ImTextureID texture = nullptr;
    int width = 0, height = 0;  // of the texture, pixels
    Vec2 origin;                // the view origin the picture was painted with
    Rect rect;                  // the screen points it covers at that origin
    Signature last_frame;
    std::optional<ImDrawList> pending;  // painted this frame, to be rendered
    // Counts on through releases and changes of the picture functions.
    std::size_t made = 0;
};

std::array<PictureState, PICTURE_SLOTS>& states() {
    static std::array<PictureState, PICTURE_SLOTS> s;
    return s;
}

// The index is not checked, so a new PictureSlot value needs PICTURE_SLOTS raised with it.
PictureState& state(PictureSlot slot) { return states()[static_cast<std::size_t>(slot)]; }

// Leaves `pending` alone; callers that drop the picture for good reset it themselves.
void free_texture(PictureState& s) {
    if (s.texture && s.pictures.destroy) s.pictures.destroy(s.texture);
    s.texture = nullptr;
    s.width = s.height = 0;
    s.content.reset();
}

// The view origin is left out on purpose, since a pan is met by shifting the image.
bool shows(const Content& c, const CanvasScene& scene, float zoom, float ppp, std::optional<Id> text_skipped,
           std::optional<Id> label_skipped) {
    return c.zoom == zoom && c.ppp == ppp && c.text_skipped == text_skipped && c.label_skipped == label_skipped &&
           same_chunks(c.nodes, scene.doc.nodes) && same_chunks(c.edges, scene.doc.edges);
}

// The tolerance absorbs float rounding in the shift: 12.0004 pixels passes as whole, 12.01 does
// not.
bool whole_pixels(float v) { return std::isfinite(v) && std::abs(v - std::round(v)) < 1e-3f; }

bool covers(const Rect& outer, const Rect& inner) {
    return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.max.x >= inner.max.x &&
           outer.max.y >= inner.max.y;
}

void draw_picture(const PictureState& s, ImDrawList& list, Vec2 shift) {
    const Vec2 a = s.rect.min + shift, b = s.rect.max + shift;
    // Callbacks run when the list is rendered, so the blend change applies to the image alone and
    // the reset restores the state for whatever is drawn after it.
    list.AddCallback(s.pictures.premultiplied_blend, nullptr);
    // Rows are bottom up.
    list.AddImage(s.texture, {a.x, a.y}, {b.x, b.y}, {0.0f, 1.0f}, {1.0f, 0.0f});
    list.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

// The screen points a new picture covers: the clip with room to pan half
// of it each way, on whole pixels, no larger than a texture may be.
Rect picture_rect(const Rect& clip, float ppp, int max_size) {
    const float max_points = static_cast<float>(max_size) / ppp;
    const auto side = [&](float lo, float hi, float& out_lo, float& out_hi) {
        const float size = hi - lo;
        float margin = 0.5f * size;
        // With a clip from 0 to 800 at 2 pixels per point, the margin is 400. If textures end at
        // 2048 pixels (1024 points), it shrinks to 112, giving -112 to 912. A clip that is itself
        // too large gets no margin and is turned down by the caller's size check.
        if (size + 2.0f * margin > max_points) margin = std::max(0.0f, 0.5f * (max_points - size));
        out_lo = std::floor((lo - margin) * ppp) / ppp;
        out_hi = std::ceil((hi + margin) * ppp) / ppp;
    };
    Rect r;
    side(clip.min.x, clip.max.x, r.min.x, r.max.x);
    side(clip.min.y, clip.max.y, r.min.y, r.max.y);
    return r;
}

}  // namespace

// The old textures must go before `pictures` is replaced, because free_texture calls the old
// destroy function.
void set_canvas_pictures(OffscreenPictures pictures) {
    for (PictureState& s : states()) {
        free_texture(s);
        s.pending.reset();
        s.last_frame = {};
        s.pictures = pictures.usable() ? pictures : OffscreenPictures{};
    }
}

void release_picture(PictureSlot slot) {
    PictureState& s = state(slot);
    free_texture(s);
    s.pending.reset();
    s.last_frame = {};
}

std::size_t canvas_pictures_made(PictureSlot slot) { return state(slot).made; }

void paint_scene_pictured(Painter& painter, const CanvasScene& scene, const ViewTransform& view,
                          std::optional<Id> text_skipped, std::optional<Id> label_skipped, PictureSlot slot) {
    PictureState& s = state(slot);
    const float ppp = painter.pixels_per_point;
    if (!s.pictures.usable() || !view.usable() || !finite(view.origin)) {
        paint_scene(painter, scene, view, text_skipped, label_skipped);
        return;
    }
    const Rect clip = painter.clip();
    // Runs before the kept picture is tried, so the signature stays current while the picture
    // serves. "Last frame" really means the slot's previous call that got this far.
    const bool stable = update_signature(s.last_frame, scene, view.zoom, ppp, text_skipped, label_skipped);

    if (s.content && !shows(*s.content, scene, view.zoom, ppp, text_skipped, label_skipped))
        s.content.reset();  // the document it held is let go at once
    if (s.content && !s.pending) {
        const Vec2 shift = view.origin - s.origin;
        // At 2 pixels per point, a pan of 3.5 points is 7 pixels and can reuse the picture; 3.25
        // points is 6.5 pixels and cannot, as the image would be resampled.
        if (whole_pixels(shift.x * ppp) && whole_pixels(shift.y * ppp)) {
            const Vec2 snapped{std::round(shift.x * ppp) / ppp, std::round(shift.y * ppp) / ppp};
            if (covers({s.rect.min + snapped, s.rect.max + snapped}, clip)) {
                draw_picture(s, *painter.list, snapped);
                return;
            }
        }
    }
    // The negated comparisons also turn away sizes that are not numbers.
    if (!stable || s.pending || !finite(clip) || !(clip.width() > 0.0f) || !(clip.height() > 0.0f)) {
        paint_scene(painter, scene, view, text_skipped, label_skipped);
        return;
    }

    const Rect rect = picture_rect(clip, ppp, s.pictures.max_size);
    // Rounded, not truncated: the edges are whole pixels divided by ppp, and multiplying back may
    // land just below the integer.
    const int width = static_cast<int>(std::lround(rect.width() * ppp));
    const int height = static_cast<int>(std::lround(rect.height() * ppp));
    if (width <= 0 || height <= 0 || width > s.pictures.max_size || height > s.pictures.max_size) {
        paint_scene(painter, scene, view, text_skipped, label_skipped);
        return;
    }
    if (!s.texture || s.width != width || s.height != height) {
        free_texture(s);
        s.texture = s.pictures.create(width, height);
        if (!s.texture) {
            set_canvas_pictures({});  // none can be made: paint directly from now on
            paint_scene(painter, scene, view, text_skipped, label_skipped);
            return;
        }
        s.width = width;
        s.height = height;
    }

    ImDrawList& list = s.pending.emplace(ImGui::GetDrawListSharedData());
    // The reset gives the list its first draw command, which the pushes below need, and sets Flags
    // itself, so the painter's flags are copied after it.
    list._ResetForNewFrame();
    list.Flags = painter.list->Flags;
    list._FringeScale = painter.list->_FringeScale;
    list.PushTextureID(ImGui::GetIO().Fonts->TexID);
    // Clips to the whole picture, not the painter's clip, so that the margin for panning is
    // painted too.
    list.PushClipRect({rect.min.x, rect.min.y}, {rect.max.x, rect.max.y}, false);
    Painter into{&list, painter.glyphs, ppp};
    paint_scene(into, scene, view, text_skipped, label_skipped);

    // Copying the lists keeps their chunks alive, so a later chunk with the same identity is truly
    // the same one.
    s.content = Content{scene.doc.nodes, scene.doc.edges, view.zoom, ppp, text_skipped, label_skipped};
    s.origin = view.origin;
    s.rect = rect;
    ++s.made;
    draw_picture(s, *painter.list, {0.0f, 0.0f});
}

void render_canvas_picture() {
    for (PictureState& s : states()) {
        if (!s.pending) continue;
        const bool rendered = s.texture && s.pictures.render(s.texture, *s.pending, {s.rect.min.x, s.rect.min.y},
                                                             s.width, s.height, s.content ? s.content->ppp : 1.0f);
        s.pending.reset();
        if (!rendered) {
            // One failed render turns pictures off for every slot and clears their pending lists,
            // so nothing is left to loop over.
            set_canvas_pictures({});
            return;
        }
    }
}

}  // namespace corv
