#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace engine::sdl {

// Coverage masks (0..255 per pixel, row-major) for the textures the renderer caches. Corners are
// generated for the top-left corner and flipped for the others. Anti-aliasing is analytic: the
// coverage of a pixel is its centre's signed distance to the outline, clamped to one pixel.

// Signed distance (negative inside) of a point to a corner of radius r, in coordinates that grow
// inwards from the corner's two edges.
float CornerDistance(float u, float v, float r);

// A filled corner of radius r: r x r pixels.
std::vector<uint8_t> FillCorner(int r);
// A border corner of outer radius r and width bw: max(r, bw) pixels square.
std::vector<uint8_t> RingCorner(int r, int bw);
// A shadow corner for a shape corner of radius r and shadow softness s: (s + max(r, s)) square;
// the shape's edges are s pixels from the patch's outer sides. With cut, pixels that an opaque
// fill of the same corner, offset by (du, dv) inwards from the shadow's, covers entirely are left
// out (the fill is drawn over them anyway).
std::vector<uint8_t> ShadowCorner(int r, int s, int du = 0, int dv = 0, bool cut = false);
// The shadow's falloff across a straight edge: 2s values from outside to inside; with cut, the
// values under an opaque fill whose edge is dv further in are left out.
std::vector<uint8_t> ShadowEdge(int s, int dv = 0, bool cut = false);
// Shadow falloff for a signed distance.
float ShadowAlpha(float d, float softness);

// A whole rounded rectangle of size w x h (radii per corner: TL, TR, BR, BL), turned by angle
// degrees about its centre, which sits at (cx, cy) in a width x height mask. With bw > 0 the
// border ring; with softness > 0 a shadow falloff instead of a crisp edge.
enum class ShapeLayer { Fill, Border, Shadow };
std::vector<uint8_t> RasterizeShape(int width, int height, float cx, float cy, float w, float h,
                                    const std::array<float, 4>& radii, float angle, ShapeLayer layer,
                                    float bw, float softness);

// Flips a square or rectangular mask in place horizontally and/or vertically.
void Flip(std::vector<uint8_t>& mask, int width, int height, bool horizontal, bool vertical);

} // namespace engine::sdl
