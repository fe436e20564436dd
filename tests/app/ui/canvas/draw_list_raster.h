#pragma once
// A small software rasterizer for painting tests: the triangles of a draw
// list as the GL renderer draws them (per-vertex colour interpolated,
// the font atlas sampled bilinearly, blended over what is there with the
// source alpha, clipped to each command's rectangle), at n × n samples per
// pixel averaged; with one sample a pixel is sampled at its centre, as GL
// does.

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace corv::testing {

class RasterImage {
public:
    // `background` straight RGB 0..255.
    RasterImage(int width, int height, int samples, std::array<float, 3> background)
        : w_(width), h_(height), n_(samples), s_(static_cast<std::size_t>(width) * height * samples * samples) {
        for (std::size_t i = 0; i < s_.size(); ++i) s_[i] = {background[0] / 255.0f, background[1] / 255.0f,
                                                            background[2] / 255.0f};
    }

    void draw(const ImDrawList& list) {
        const ImGuiIO& io = ImGui::GetIO();
        unsigned char* tex = nullptr;
        int tw = 0, th = 0;
        io.Fonts->GetTexDataAsRGBA32(&tex, &tw, &th);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            for (unsigned int k = 0; k + 2 < cmd.ElemCount; k += 3) {
                const ImDrawVert* v[3];
                for (int c = 0; c < 3; ++c)
                    v[c] = &list.VtxBuffer[static_cast<int>(cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + k) + c])];
                triangle(v, cmd.ClipRect, tex, tw, th);
            }
        }
    }

    // Pixel (x, y), straight RGB 0..255, the mean of its samples.
    std::array<float, 3> pixel(int x, int y) const {
        std::array<float, 3> sum{0, 0, 0};
        for (int k = 0; k < n_ * n_; ++k) {
            const auto& s = s_[(static_cast<std::size_t>(y) * w_ + x) * n_ * n_ + k];
            for (int c = 0; c < 3; ++c) sum[c] += s[c];
        }
        for (float& c : sum) c = c * 255.0f / static_cast<float>(n_ * n_);
        return sum;
    }

    int width() const { return w_; }
    int height() const { return h_; }

private:
    using Sample = std::array<float, 3>;

    static std::array<float, 4> unpack(ImU32 c) {
        return {static_cast<float>((c >> IM_COL32_R_SHIFT) & 0xFF) / 255.0f,
                static_cast<float>((c >> IM_COL32_G_SHIFT) & 0xFF) / 255.0f,
                static_cast<float>((c >> IM_COL32_B_SHIFT) & 0xFF) / 255.0f,
                static_cast<float>((c >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f};
    }

    static std::array<float, 4> texel(const unsigned char* tex, int tw, int th, float u, float v) {
        const float x = u * tw - 0.5f, y = v * th - 0.5f;
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = x - x0, fy = y - y0;
        std::array<float, 4> out{0, 0, 0, 0};
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
                const int xx = std::clamp(x0 + dx, 0, tw - 1), yy = std::clamp(y0 + dy, 0, th - 1);
                const float wgt = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
                const unsigned char* p = tex + (static_cast<std::size_t>(yy) * tw + xx) * 4;
                for (int c = 0; c < 4; ++c) out[c] += wgt * p[c] / 255.0f;
            }
        return out;
    }

    void triangle(const ImDrawVert* const v[3], const ImVec4& clip, const unsigned char* tex, int tw, int th) {
        float x[3], y[3];
        for (int c = 0; c < 3; ++c) x[c] = v[c]->pos.x, y[c] = v[c]->pos.y;
        float area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
        if (area == 0.0f || !std::isfinite(area)) return;
        int o[3] = {0, 1, 2};
        if (area < 0.0f) std::swap(o[1], o[2]), area = -area;
        const float X[3] = {x[o[0]], x[o[1]], x[o[2]]}, Y[3] = {y[o[0]], y[o[1]], y[o[2]]};
        const float lo_x = std::max({std::min({X[0], X[1], X[2]}), clip.x, 0.0f});
        const float hi_x = std::min({std::max({X[0], X[1], X[2]}), clip.z, static_cast<float>(w_)});
        const float lo_y = std::max({std::min({Y[0], Y[1], Y[2]}), clip.y, 0.0f});
        const float hi_y = std::min({std::max({Y[0], Y[1], Y[2]}), clip.w, static_cast<float>(h_)});
        if (!(lo_x < hi_x && lo_y < hi_y)) return;
        // Scissor in whole pixels, as the renderer sets it.
        const int cx0 = static_cast<int>(clip.x), cy0 = static_cast<int>(clip.y);
        const int cx1 = static_cast<int>(clip.z), cy1 = static_cast<int>(clip.w);
        std::array<float, 4> col[3], uv[3];
        for (int c = 0; c < 3; ++c) {
            col[c] = unpack(v[o[c]]->col);
            uv[c] = {v[o[c]]->uv.x, v[o[c]]->uv.y, 0, 0};
        }
        // Edge i runs from vertex i to i + 1; a sample exactly on an edge
        // belongs to it when the edge is a top or left one.
        const auto edge = [&](int i, float px, float py) {
            const int j = (i + 1) % 3;
            return (X[j] - X[i]) * (py - Y[i]) - (Y[j] - Y[i]) * (px - X[i]);
        };
        const auto owns = [&](int i) {
            const int j = (i + 1) % 3;
            const float dx = X[j] - X[i], dy = Y[j] - Y[i];
            return (dy == 0.0f && dx > 0.0f) || dy < 0.0f;  // top (y down, clockwise) or left
        };
        const int px0 = std::max(static_cast<int>(std::floor(lo_x)), cx0), px1 = std::min(static_cast<int>(std::ceil(hi_x)), cx1);
        const int py0 = std::max(static_cast<int>(std::floor(lo_y)), cy0), py1 = std::min(static_cast<int>(std::ceil(hi_y)), cy1);
        for (int py = py0; py < py1; ++py)
            for (int px = px0; px < px1; ++px)
                for (int sy = 0; sy < n_; ++sy)
                    for (int sx = 0; sx < n_; ++sx) {
                        const float fx = px + (sx + 0.5f) / n_, fy = py + (sy + 0.5f) / n_;
                        float e[3];
                        bool in = true;
                        for (int i = 0; i < 3 && in; ++i) {
                            e[i] = edge(i, fx, fy);
                            in = e[i] > 0.0f || (e[i] == 0.0f && owns(i));
                        }
                        if (!in) continue;
                        // Weight of vertex k: the edge opposite to it.
                        const float w0 = e[1] / area, w1 = e[2] / area, w2 = e[0] / area;
                        std::array<float, 4> src{};
                        for (int c = 0; c < 4; ++c) src[c] = w0 * col[0][c] + w1 * col[1][c] + w2 * col[2][c];
                        const float u = w0 * uv[0][0] + w1 * uv[1][0] + w2 * uv[2][0];
                        const float t = w0 * uv[0][1] + w1 * uv[1][1] + w2 * uv[2][1];
                        const std::array<float, 4> k = texel(tex, tw, th, u, t);
                        for (int c = 0; c < 4; ++c) src[c] *= k[c];
                        Sample& d = s_[(static_cast<std::size_t>(py) * w_ + px) * n_ * n_ + sy * n_ + sx];
                        for (int c = 0; c < 3; ++c) d[c] = src[c] * src[3] + d[c] * (1.0f - src[3]);
                    }
    }

    int w_, h_, n_;
    std::vector<Sample> s_;
};

// The largest difference of one channel of one pixel (0..255).
inline float max_difference(const RasterImage& a, const RasterImage& b) {
    float worst = 0.0f;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const auto p = a.pixel(x, y), q = b.pixel(x, y);
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(p[c] - q[c]));
        }
    return worst;
}

// The mean difference of the channels over the pixels either image paints
// (differs from the background there), 0..255.
inline float mean_difference(const RasterImage& a, const RasterImage& b, std::array<float, 3> background) {
    double sum = 0.0;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const auto p = a.pixel(x, y), q = b.pixel(x, y);
            bool painted = false;
            for (int c = 0; c < 3; ++c)
                painted = painted || std::abs(p[c] - background[c]) > 0.5f || std::abs(q[c] - background[c]) > 0.5f;
            if (!painted) continue;
            for (int c = 0; c < 3; ++c) sum += std::abs(p[c] - q[c]);
            n += 3;
        }
    return n ? static_cast<float>(sum / n) : 0.0f;
}

}  // namespace corv::testing
