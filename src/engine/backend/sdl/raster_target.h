#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine::sdl {

struct IRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// A coverage mask (0..255) ready to draw in any colour: a texture on the GPU, bytes on the CPU.
class MaskImage {
  public:
    virtual ~MaskImage() = default;
    int w = 0, h = 0;
};

// What the renderer draws onto: the few primitives every shape, icon and text comes down to.
// Drawing may be deferred until Flush; masks passed in must stay alive until then.
class RasterTarget {
  public:
    virtual ~RasterTarget() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void Clear(Color c) = 0;
    virtual void SetClip(const IRect* clip) = 0; // null: no clip
    // Solid (alpha 255) or blended fill.
    virtual void Fill(const IRect& r, Color c) = 0;
    virtual std::unique_ptr<MaskImage> MakeMask(int w, int h, std::vector<uint8_t> coverage) = 0;
    // The mask in colour c; stretched (nearest) when dst differs from its size.
    virtual void Draw(const MaskImage& m, const IRect& dst, Color c) = 0;
    // The mask scaled by `scale` and turned by `angle` degrees (clockwise) about its centre, which
    // lands at (cx, cy); filtered.
    virtual void DrawTransformed(const MaskImage& m, float cx, float cy, float scale, float angle,
                                 Color c) = 0;
    virtual void Flush() = 0;
    // Adds to `out` where the flushes since the last call changed the target; false when that is
    // not known (anywhere).
    virtual bool TakeChanged(std::vector<IRect>& out) {
        (void)out;
        return false;
    }
};

// Through an SDL_Renderer (a window's, hardware or software): masks are white textures whose colour
// and alpha are modulated at draw time.
std::unique_ptr<RasterTarget> MakeRendererTarget(SDL_Renderer* renderer);
// Straight into a 32-bit ARGB8888 surface with our own span loops (SDL's software blitters are
// several times slower for small fills and modulated blits). The frame's drawing is kept until
// Flush, which skips the pixels of opaque fills that later opaque fills cover, and drawings hidden
// entirely behind one. With keepFrame, the surface keeps what the last Flush drew and nothing else
// draws into it: Flush then draws only where this frame's drawing differs from the last one's, and
// TakeChanged() gives those rectangles.
std::unique_ptr<RasterTarget> MakeSurfaceTarget(SDL_Surface* surface, bool keepFrame = false);

} // namespace engine::sdl
