/*
 * Computes 8-bit coverage masks for rounded corners, border rings, soft shadows and whole turned
 * shapes. Pixel centres become signed distances, distances become a coverage through Cover or
 * ShadowAlpha, and Byte turns that into the stored value. Nothing is kept between calls, so a
 * result depends on the arguments alone and can be cached by them.
 */
#include "engine/backend/sdl/coverage.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {
namespace {

uint8_t Byte(float cov) {
    return uint8_t(std::lround(std::clamp(cov, 0.f, 1.f) * 255.f));
}
// A centre right on the outline gives 0.5; half a pixel inside gives 1, half a pixel outside gives
// 0.
float Cover(float sd) {
    return std::clamp(0.5f - sd, 0.f, 1.f);
}

// Rounded box with a radius per quadrant, centred at the origin, y down.
float BoxDistance(float x, float y, float hw, float hh, const std::array<float, 4>& radii) {
    float r = x < 0 ? (y < 0 ? radii[0] : radii[3]) : (y < 0 ? radii[1] : radii[2]);
    // The radius is cut to the shorter half side: 30 on a 40 x 20 box becomes 10.
    r = std::min(r, std::min(hw, hh));
    float qx = std::fabs(x) - hw + r, qy = std::fabs(y) - hh + r;
    return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}

} // namespace

// The hypot term measures points in the curve's quadrant or outside, the min term those deeper in.
// With r = 10, the point (-2, 20) gives 12 + 0 - 10 = 2: two pixels outside.
float CornerDistance(float u, float v, float r) {
    float du = r - u, dv = r - v;
    return std::hypot(std::max(du, 0.f), std::max(dv, 0.f)) + std::min(std::max(du, dv), 0.f) - r;
}

float ShadowAlpha(float d, float softness) {
    // Zero softness would divide by zero below, so it gets the crisp edge instead.
    if (softness <= 0) return Cover(d);
    // Gaussian-blurred edge with sigma = softness / 2.5: about 1% left at one softness out.
    return 0.5f * std::erfc(d * 2.5f / (softness * 1.41421356f));
}

std::vector<uint8_t> FillCorner(int r) {
    std::vector<uint8_t> m(size_t(r) * size_t(r));
    for (int j = 0; j < r; ++j)
        for (int i = 0; i < r; ++i)
            m[size_t(j * r + i)] = Byte(Cover(CornerDistance(i + 0.5f, j + 0.5f, float(r))));
    return m;
}

std::vector<uint8_t> RingCorner(int r, int bw) {
    int p = std::max(r, bw);
    // A border wider than the radius leaves a square inner corner: r = 4, bw = 6 gives p = 6, ri =
    // 0.
    float ri = float(std::max(0, r - bw));
    std::vector<uint8_t> m(size_t(p) * size_t(p));
    for (int j = 0; j < p; ++j)
        for (int i = 0; i < p; ++i) {
            float u = i + 0.5f, v = j + 0.5f;
            float outer = Cover(CornerDistance(u, v, float(r)));
            float inner = Cover(CornerDistance(u - float(bw), v - float(bw), ri));
            m[size_t(j * p + i)] = Byte(outer * (1 - inner));
        }
    return m;
}

std::vector<uint8_t> ShadowCorner(int r, int s, int du, int dv, bool cut) {
    int p = s + std::max(r, s);
    std::vector<uint8_t> m(size_t(p) * size_t(p));
    for (int j = 0; j < p; ++j)
        for (int i = 0; i < p; ++i) {
            float u = i + 0.5f - float(s), v = j + 0.5f - float(s);
            // Fill coverage reaches 1 at a distance of -0.5, so partly covered pixels keep their
            // shadow and no gap shows along the fill's smoothed edge.
            bool covered = cut && CornerDistance(u + float(du), v + float(dv), float(r)) <= -0.5f;
            m[size_t(j * p + i)] = covered ? 0 : Byte(ShadowAlpha(CornerDistance(u, v, float(r)), float(s)));
        }
    return m;
}

std::vector<uint8_t> ShadowEdge(int s, int dv, bool cut) {
    std::vector<uint8_t> m(size_t(2 * s));
    for (int j = 0; j < 2 * s; ++j) {
        // With s = 4, v runs from -3.5 to 3.5, and the signed distance is -v.
        float v = j + 0.5f - float(s);
        bool covered = cut && v + float(dv) >= 0.5f;
        m[size_t(j)] = covered ? 0 : Byte(ShadowAlpha(-v, float(s)));
    }
    return m;
}

std::vector<uint8_t> RasterizeShape(int width, int height, float cx, float cy, float w, float h,
                                    const std::array<float, 4>& radii, float angle, ShapeLayer layer,
                                    float bw, float softness) {
    std::vector<uint8_t> m(size_t(width) * size_t(height));
    float a = -angle * 3.14159265358979f / 180.f;
    float cs = std::cos(a), sn = std::sin(a);
    float hw = w / 2, hh = h / 2;
    std::array<float, 4> inner;
    for (int k = 0; k < 4; ++k)
        inner[size_t(k)] = std::max(0.f, radii[size_t(k)] - bw);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            float px = i + 0.5f - cx, py = j + 0.5f - cy;
            float x = px * cs - py * sn, y = px * sn + py * cs; // into the unturned frame
            float d = BoxDistance(x, y, hw, hh, radii);
            float cov;
            if (layer == ShapeLayer::Shadow)
                cov = ShadowAlpha(d, softness);
            else if (layer == ShapeLayer::Fill)
                cov = Cover(d);
            else
                cov = Cover(d) * (1 - Cover(BoxDistance(x, y, hw - bw, hh - bw, inner)));
            m[size_t(j * width + i)] = Byte(cov);
        }
    return m;
}

void Flip(std::vector<uint8_t>& m, int w, int h, bool horizontal, bool vertical) {
    if (horizontal)
        for (int j = 0; j < h; ++j)
            std::reverse(m.begin() + j * w, m.begin() + (j + 1) * w);
    // Swapping stops at the middle, or rows would be swapped back; an odd height leaves the middle
    // row alone.
    if (vertical)
        for (int j = 0; j < h / 2; ++j)
            std::swap_ranges(m.begin() + j * w, m.begin() + (j + 1) * w, m.begin() + (h - 1 - j) * w);
}

} // namespace engine::sdl
