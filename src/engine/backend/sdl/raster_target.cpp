/*
 * Draws fills and tinted coverage masks, either by passing them to an SDL_Renderer at once or by
 * software into a 32-bit surface. The software target only records drawings as they arrive; Flush
 * then drops what later opaque fills hide and blends the rest in order. When frames are kept,
 * Flush also compares the list with the last frame's and redraws only the rectangles that differ,
 * which TakeChanged hands out. Masks must come from the kind of target they are drawn on and, for
 * the surface, stay alive until Flush.
 */
#include "engine/backend/sdl/raster_target.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/log.h"

#if defined(__GNUC__) && !defined(__clang__)
// Turns on GCC's loop vectorizer for the marked functions, whatever the optimisation level of the
// build. Clang also defines __GNUC__, hence the second test.
#define SPAN_LOOP __attribute__((optimize("tree-vectorize")))
#else
#define SPAN_LOOP
#endif

namespace engine::sdl {
namespace {

// Rectangles that merely touch do not intersect. On false, out is left as it was, so callers must
// not read it then.
inline bool Intersect(const IRect& a, const IRect& b, IRect& out) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return false;
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// ---- through an SDL_Renderer ----

class TextureMask : public MaskImage {
  public:
    // The mask owns its texture. SDL destroys a renderer's textures along with the renderer, so
    // masks have to go first.
    ~TextureMask() override {
        if (texture) SDL_DestroyTexture(texture);
    }
    // Stays null for an empty mask or when SDL cannot create the texture; both draw methods then
    // do nothing.
    SDL_Texture* texture = nullptr;
};

// Keeps no list of its own: calls go on to SDL in the order they come. The renderer is borrowed
// and must outlive this object.
class RendererTarget : public RasterTarget {
  public:
    explicit RendererTarget(SDL_Renderer* r) : r_(r) {}
    int Width() const override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r_, &w, &h);
        return w;
    }
    int Height() const override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r_, &w, &h);
        return h;
    }
    void Clear(Color c) override {
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
        SDL_RenderClear(r_);
    }
    void SetClip(const IRect* clip) override {
        if (!clip) {
            SDL_RenderSetClipRect(r_, nullptr);
            return;
        }
        SDL_Rect rc{clip->x, clip->y, clip->w, clip->h};
        SDL_RenderSetClipRect(r_, &rc);
    }
    void Fill(const IRect& r, Color c) override {
        if (r.w <= 0 || r.h <= 0 || c.a == 0) return;
        // The blend mode is renderer state that Clear changes too, so it is set for each fill.
        // Opaque colours need no blending and simply overwrite.
        SDL_SetRenderDrawBlendMode(r_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
        SDL_Rect rc{r.x, r.y, r.w, r.h};
        SDL_RenderFillRect(r_, &rc);
    }
    std::unique_ptr<MaskImage> MakeMask(int w, int h, std::vector<uint8_t> cov) override {
        auto m = std::make_unique<TextureMask>();
        m->w = w;
        m->h = h;
        if (w <= 0 || h <= 0) return m;
        std::vector<uint32_t> px(size_t(w) * size_t(h));
        // White pixels with the coverage as alpha: 128 becomes 0x80FFFFFF. Draw multiplies the
        // white by the wanted colour and the alpha by the colour's alpha, so one texture serves
        // all colours. cov must hold at least w * h bytes.
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = (uint32_t(cov[i]) << 24) | 0x00FFFFFFu;
        m->texture = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!m->texture) {
            LogError(std::string("sdl: cannot make a texture: ") + SDL_GetError());
            return m;
        }
        // The pitch is in bytes, four to a pixel.
        SDL_UpdateTexture(m->texture, nullptr, px.data(), w * 4);
        SDL_SetTextureBlendMode(m->texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(m->texture, SDL_ScaleModeLinear);
        return m;
    }
    void Draw(const MaskImage& mi, const IRect& dst, Color c) override {
        auto& m = static_cast<const TextureMask&>(mi);
        if (!m.texture || c.a == 0 || dst.w <= 0 || dst.h <= 0) return;
        // Colour and alpha modulation stay on the texture after the copy, so both have to be set
        // again before each use.
        SDL_SetTextureColorMod(m.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(m.texture, c.a);
        SDL_Rect rc{dst.x, dst.y, dst.w, dst.h};
        SDL_RenderCopy(r_, m.texture, nullptr, &rc);
    }
    void DrawTransformed(const MaskImage& mi, float cx, float cy, float scale, float angle,
                         Color c) override {
        auto& m = static_cast<const TextureMask&>(mi);
        if (!m.texture || c.a == 0) return;
        SDL_SetTextureColorMod(m.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(m.texture, c.a);
        // The rectangle is laid around (cx, cy), and a null centre makes SDL turn it about its own
        // middle, so that point stays fixed at any angle.
        SDL_FRect dst{cx - float(m.w) * scale / 2, cy - float(m.h) * scale / 2, float(m.w) * scale,
                      float(m.h) * scale};
        if (std::fabs(angle) < 0.01f)
            SDL_RenderCopyF(r_, m.texture, nullptr, &dst);
        else
            SDL_RenderCopyExF(r_, m.texture, nullptr, &dst, double(angle), nullptr, SDL_FLIP_NONE);
    }
    // Hands SDL's queued commands to the graphics API; it does not present the frame.
    void Flush() override { SDL_RenderFlush(r_); }

  private:
    SDL_Renderer* r_;
};

// ---- straight into a surface ----

std::atomic<uint64_t> nextMaskId{1};

// A mask kept in memory. The per-row spans let DoMask pass over the empty margins of corners and
// glyph-like shapes without reading them.
class ByteMask : public MaskImage {
  public:
    // Never reused, unlike an address: the last frame's drawings are told apart by it.
    const uint64_t id = nextMaskId++;
    std::vector<uint8_t> a;
    std::vector<int> first, last; // per row: the span that is not zero (first > last when empty)
};

// Coverage 0..255 and colour alpha to a blend weight 0..256.
inline uint32_t Weight(uint32_t cov, uint32_t alpha) {
    // Divides by 255 with rounding, without a division, then stretches 0..255 to 0..256 so that
    // full weight replaces the pixel exactly. 255 * 255 gives 255, then 256; 128 * 255 gives 128,
    // then 129.
    uint32_t t = cov * alpha;
    uint32_t a = (t + 128 + (t >> 8)) >> 8;
    return a + (a >> 7);
}

inline uint32_t Blend(uint32_t p, uint32_t crb, uint32_t cg, uint32_t w) {
    // Red and blue share one multiplication: they sit 16 bits apart and neither product exceeds
    // 255 * 256, so blue cannot spill into red. Green is done apart, because it lies between them.
    // The result is always opaque.
    uint32_t rb = ((crb * w + (p & 0xFF00FFu) * (256 - w)) >> 8) & 0xFF00FFu;
    uint32_t g = ((cg * w + (p & 0x00FF00u) * (256 - w)) >> 8) & 0x00FF00u;
    return 0xFF000000u | rb | g;
}

SPAN_LOOP void FillSpan(uint32_t* d, int n, uint32_t c) {
    std::fill_n(d, n, c);
}

// One weight for the whole run, as translucent fills and one-pixel-wide stretched masks need.
SPAN_LOOP void BlendSpan(uint32_t* d, int n, uint32_t crb, uint32_t cg, uint32_t w) {
    for (int i = 0; i < n; ++i)
        d[i] = Blend(d[i], crb, cg, w);
}

// Blends colour (crb, cg) into n pixels with per-pixel coverage m, scaled by the colour's alpha.
void MaskSpan(uint32_t* d, const uint8_t* m, int n, uint32_t crb, uint32_t cg, uint32_t alpha) {
    // Shared by both loops: the vector loop takes groups of four and the plain loop finishes. With
    // n = 10, the first stops at i = 8 and the second does the last two.
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes: out = (c * w + d * (256 - w)) >> 8.
    const uint32_t solid = 0xFF000000u | crb | cg;
    const __m128i zero = _mm_setzero_si128();
    const __m128i c16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(solid)), zero);
    const __m128i c2 = _mm_unpacklo_epi64(c16, c16);
    const __m128i k256 = _mm_set1_epi16(256), k128 = _mm_set1_epi16(128), a16 = _mm_set1_epi16(short(alpha));
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        uint32_t m4;
        // memcpy reads four bytes at any alignment, where a cast pointer would need an aligned
        // address.
        std::memcpy(&m4, m + i, 4);
        // Empty groups and, below, fully covered opaque ones are the bulk of many masks, and
        // neither needs the old pixels to be read.
        if (m4 == 0) continue;
        if (m4 == 0xFFFFFFFFu && alpha == 255) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_set1_epi32(int(solid)));
            continue;
        }
        __m128i w = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(m4)), zero); // m0..m3 as 16 bits
        if (alpha != 255) {
            // The same rounding as in Weight. The largest sum, 65025 + 128 + 254 = 65407, still
            // fits an unsigned 16-bit lane.
            __m128i t = _mm_mullo_epi16(w, a16);
            w = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, k128), _mm_srli_epi16(t, 8)), 8);
        }
        w = _mm_add_epi16(w, _mm_srli_epi16(w, 7)); // 0..256
        __m128i ww = _mm_unpacklo_epi16(w, w);      // w0 w0 w1 w1 w2 w2 w3 w3
        // Each weight is now repeated over the four channels of its pixel: wlo serves pixels 0 and
        // 1, whi pixels 2 and 3.
        __m128i wlo = _mm_unpacklo_epi32(ww, ww), whi = _mm_unpackhi_epi32(ww, ww);
        __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i lo = _mm_unpacklo_epi8(px, zero), hi = _mm_unpackhi_epi8(px, zero);
        // Both factors add up to 256, so a lane holds at most 255 * 256 = 65280 and does not
        // overflow.
        lo = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(c2, wlo), _mm_mullo_epi16(lo, _mm_sub_epi16(k256, wlo))), 8);
        hi = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(c2, whi), _mm_mullo_epi16(hi, _mm_sub_epi16(k256, whi))), 8);
        // The surface stays opaque whatever the blend left in the alpha lanes, as Blend does for
        // single pixels.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
#endif
    for (; i < n; ++i) {
        if (!m[i]) continue;
        // For alpha 255 the division in Weight gives back m[i] itself, so the shortcut yields the
        // same weight as the long way and the two loops agree.
        uint32_t w = alpha == 255 ? m[i] + (m[i] >> 7) : Weight(m[i], alpha);
        d[i] = Blend(d[i], crb, cg, w);
    }
}

// Touching edges do not count, in line with Intersect. Cull relies on this: pieces that Subtract
// leaves beside a cover must not seem to overlap it again.
inline bool Overlaps(const IRect& a, const IRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// a minus b, appended to out (up to four pieces).
void Subtract(const IRect& a, const IRect& b, std::vector<IRect>& out) {
    IRect i;
    if (!Intersect(a, b, i)) {
        out.push_back(a);
        return;
    }
    // Full-width strips above and below, then the sides at the height of the overlap. {0,0,10,10}
    // minus {2,3,4,5} leaves {0,0,10,3}, {0,8,10,2}, {0,3,2,5} and {6,3,4,5}. The pieces do not
    // overlap, so a translucent fill cut this way blends each pixel once.
    if (i.y > a.y) out.push_back({a.x, a.y, a.w, i.y - a.y});
    if (i.y + i.h < a.y + a.h) out.push_back({a.x, i.y + i.h, a.w, a.y + a.h - i.y - i.h});
    if (i.x > a.x) out.push_back({a.x, i.y, i.x - a.x, i.h});
    if (i.x + i.w < a.x + a.w) out.push_back({i.x + i.w, i.y, a.x + a.w - i.x - i.w, i.h});
}

bool Contains(const IRect& outer, const IRect& r) {
    return r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w &&
           r.y + r.h <= outer.y + outer.h;
}

int64_t Area(const IRect& r) {
    // Widened before multiplying, so large sides do not overflow an int.
    return int64_t(r.w) * int64_t(r.h);
}

IRect Union(const IRect& a, const IRect& b) {
    // The smallest rectangle around both, which may take in area that belongs to neither.
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// A few rectangles that hold all of `rects`: two are joined when the rectangle around both is not
// much bigger than the two, or when there would be too many.
void Coalesce(const std::vector<IRect>& rects, std::vector<IRect>& out) {
    // out is cleared before rects is read, so the two must be different vectors.
    constexpr size_t kMaxRects = 8;
    constexpr int64_t kSlack = 64 * 64;
    out.clear();
    for (const IRect& r : rects) {
        if (r.w <= 0 || r.h <= 0) continue;
        // An index equal to out.size() means that no candidate has been found yet.
        size_t best = out.size();
        int64_t growth = std::numeric_limits<int64_t>::max();
        for (size_t k = 0; k < out.size() && growth > 0; ++k) {
            // The area gained by taking r into out[k]. Zero means r already lies inside, and the
            // search ends there.
            int64_t g = Area(Union(out[k], r)) - Area(out[k]);
            if (g < growth) {
                growth = g;
                best = k;
            }
        }
        // Two 100 x 100 squares side by side grow by 10000, under 10000 + 4096, and are joined;
        // with a gap of 200 between them the growth is 30000 and they stay apart. At the limit r
        // joins the cheapest one at any cost.
        if (best < out.size() && (growth <= Area(r) + kSlack || out.size() >= kMaxRects))
            out[best] = Union(out[best], r);
        else
            out.push_back(r);
    }
    // Grown rectangles may have come close to each other, so pairs are tried again. A join shifts
    // the indices, hence the fresh start; each one removes a rectangle, so the loop ends.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < out.size() && !joined; ++i)
            for (size_t j = i + 1; j < out.size() && !joined; ++j)
                if (Area(Union(out[i], out[j])) <= Area(out[i]) + Area(out[j]) + kSlack) {
                    out[i] = Union(out[i], out[j]);
                    out.erase(out.begin() + std::ptrdiff_t(j));
                    joined = true;
                }
    }
}

// Records drawings and rasterizes them in Flush: Cull marks what need not be drawn, FindChanged
// narrows the area, DrawWithin does the blending. Clips are applied while recording, so a later
// SetClip does not affect earlier drawings.
class SurfaceTarget : public RasterTarget {
  public:
    SurfaceTarget(SDL_Surface* s, bool keepFrame) : s_(s), keep_(keepFrame) { clip_ = Full(); }
    int Width() const override { return s_->w; }
    int Height() const override { return s_->h; }
    // Covers the whole surface whatever the clip, and takes its place in the list like any other
    // fill.
    void Clear(Color c) override { Push({Op::Kind::Fill, Full(), Full(), c.WithAlpha(1), nullptr}); }
    void SetClip(const IRect* clip) override {
        if (!clip)
            clip_ = Full();
        else if (!Intersect(*clip, Full(), clip_))
            clip_ = {0, 0, 0, 0};
    }
    void Fill(const IRect& r, Color c) override {
        IRect i;
        if (c.a == 0 || !Intersect(r, clip_, i)) return;
        Push({Op::Kind::Fill, i, i, c, nullptr});
    }
    void Draw(const MaskImage& mi, const IRect& dst, Color c) override {
        IRect i;
        if (c.a == 0 || mi.w <= 0 || mi.h <= 0 || !Intersect(dst, clip_, i)) return;
        const auto& m = static_cast<const ByteMask&>(mi);
        // The full dst is kept beside the clipped part, because sampling positions are counted
        // from dst's corner, not from the visible part's.
        Op op{Op::Kind::Mask, dst, i, c, &m};
        op.maskId = m.id;
        Push(op);
    }
    void DrawTransformed(const MaskImage& mi, float cx, float cy, float scale, float angle,
                         Color c) override {
        if (c.a == 0 || mi.w <= 0 || mi.h <= 0 || scale <= 0) return;
        float rad = angle * 3.14159265358979f / 180.f;
        float cs = std::cos(rad), sn = std::sin(rad);
        float hw = float(mi.w) * scale / 2, hh = float(mi.h) * scale / 2;
        // Half the extent of the turned rectangle along each axis. The box adds a margin for the
        // soft fringe of the bilinear sample: a 20 x 10 mask at (50, 50), scale 1 and angle 0,
        // covers x 40..59 and gets the box {39, 44, 23, 13}.
        float bw = std::fabs(cs) * hw + std::fabs(sn) * hh, bh = std::fabs(sn) * hw + std::fabs(cs) * hh;
        IRect box{int(std::floor(cx - bw)) - 1, int(std::floor(cy - bh)) - 1, int(2 * bw) + 3,
                  int(2 * bh) + 3};
        IRect i;
        if (!Intersect(box, clip_, i)) return;
        const auto& m = static_cast<const ByteMask&>(mi);
        Op op{Op::Kind::Transformed, box, i, c, &m};
        op.maskId = m.id;
        op.cx = cx;
        op.cy = cy;
        op.scale = scale;
        op.angle = angle;
        Push(op);
    }
    std::unique_ptr<MaskImage> MakeMask(int w, int h, std::vector<uint8_t> cov) override {
        auto m = std::make_unique<ByteMask>();
        m->w = w;
        m->h = h;
        m->a = std::move(cov);
        m->first.assign(size_t(std::max(h, 0)), w);
        m->last.assign(size_t(std::max(h, 0)), -1);
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = m->a.data() + size_t(y) * size_t(w);
            int f = 0, l = w - 1;
            // A row 0 0 9 5 0 gives first = 2, last = 3. An empty row ends with first = w, and the
            // second loop stops at once, leaving last = w - 1.
            while (f < w && row[f] == 0)
                ++f;
            while (l >= f && row[l] == 0)
                --l;
            m->first[size_t(y)] = f;
            m->last[size_t(y)] = l;
        }
        return m;
    }
    void Flush() override {
        // Runs before any drawing, since DrawWithin reads the hidden flags and parts that it sets.
        Cull();
        if (!keep_) {
            DrawWithin(Full());
        } else {
            // Changed areas still hold the last frame's pixels and are drawn over from the first
            // drawing on. A frame therefore has to begin with something opaque there, or
            // translucent drawings would add to the old picture.
            FindChanged();
            for (const IRect& r : changed_)
                DrawWithin(r);
            // This frame becomes the one to compare with; the older list lands in ops_ and is
            // cleared below, which keeps its memory for reuse.
            last_.swap(ops_);
            if (!changed_.empty()) {
                // Changes pile up over several flushes until TakeChanged fetches them. They are
                // gathered in found_ first, because Coalesce cannot read from the vector it writes
                // to.
                found_.assign(untaken_.begin(), untaken_.end());
                found_.insert(found_.end(), changed_.begin(), changed_.end());
                Coalesce(found_, untaken_);
            }
        }
        ops_.clear();
        parts_.clear();
    }
    // False means changes are not tracked and out is untouched. True with nothing appended means
    // that nothing changed since the last call.
    bool TakeChanged(std::vector<IRect>& out) override {
        if (!keep_) return false;
        out.insert(out.end(), untaken_.begin(), untaken_.end());
        untaken_.clear();
        return true;
    }

  private:
    struct Op {
        enum class Kind { Fill, Mask, Transformed } kind;
        IRect rect; // destination
        IRect clip; // destination within the clip: what it may touch
        Color c;
        // Borrowed, and read only until the end of Flush. After that only maskId speaks for the
        // mask.
        const ByteMask* mask;
        // Fills keep 0, which no mask has, as ids are counted from 1.
        uint64_t maskId = 0;
        float cx = 0, cy = 0, scale = 1, angle = 0;
        // The fields from here on are filled in by Cull; partsBegin and partsEnd delimit the
        // drawing's pieces in parts_ and count only when split is set.
        bool hidden = false;
        bool split = false;
        size_t partsBegin = 0, partsEnd = 0;
    };

    void Push(const Op& op) { ops_.push_back(op); }

    // The same drawing lands the same pixels on the same pixels below (masks by id: the last
    // frame's may be gone).
    static bool SameDrawing(const Op& a, const Op& b) {
        auto same = [](const IRect& p, const IRect& q) {
            return p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h;
        };
        // hidden and split are left out: they follow from what lies above a drawing, not from the
        // drawing itself.
        return a.kind == b.kind && a.c == b.c && a.maskId == b.maskId && same(a.rect, b.rect) &&
               same(a.clip, b.clip) && a.cx == b.cx && a.cy == b.cy && a.scale == b.scale &&
               a.angle == b.angle;
    }
    static uint64_t HashOf(const Op& op) {
        // Position, scale and angle of transformed masks are not mixed in, so equal hashes only
        // name candidates and SameDrawing decides. Equal drawings do hash alike, as nothing is
        // mixed in that SameDrawing ignores.
        uint64_t h = 1469598103934665603ull;
        auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
        mix(uint64_t(op.kind));
        mix((uint64_t(op.c.r) << 24) | (uint64_t(op.c.g) << 16) | (uint64_t(op.c.b) << 8) | op.c.a);
        mix(op.maskId);
        for (int v : {op.rect.x, op.rect.y, op.rect.w, op.rect.h, op.clip.x, op.clip.y, op.clip.w, op.clip.h})
            mix(uint32_t(v));
        return h;
    }

    // Where this frame differs from the last: around every drawing of either frame that the other
    // lacks. The rest are matched in the order both frames draw them, so every pixel outside gets
    // the same drawings in the same order as last time, and keeps its colour.
    void FindChanged() {
        std::vector<IRect>& rects = found_;
        rects.clear();
        // Before the first flush there is no frame to compare with, so the whole surface counts as
        // changed.
        if (!primed_) {
            rects.push_back(Full());
        } else {
            index_.clear();
            for (size_t j = 0; j < last_.size(); ++j)
                index_.emplace_back(HashOf(last_[j]), j);
            // Sorting by hash, then position, puts repeated drawings in the order they were made,
            // which the search below depends on.
            std::sort(index_.begin(), index_.end());
            matched_.assign(last_.size(), false);
            size_t next = 0; // the first drawing of the last frame still free to match
            for (const Op& op : ops_) {
                const uint64_t h = HashOf(op);
                // Finds the first equal hash at position next or later. If the last frame drew A,
                // B, C and this one draws A, C, B, then A matches 0, C matches 2, and B finds
                // nothing from 3 on. B's area is redrawn, as it now lies above C.
                auto it =
                    std::lower_bound(index_.begin(), index_.end(), std::pair<uint64_t, size_t>{h, next});
                while (it != index_.end() && it->first == h && !SameDrawing(last_[it->second], op))
                    ++it;
                if (it != index_.end() && it->first == h) {
                    matched_[it->second] = true;
                    next = it->second + 1;
                } else {
                    rects.push_back(op.clip);
                }
            }
            // Drawings that are gone must be painted over too, or their pixels would stay on the
            // surface.
            for (size_t j = 0; j < last_.size(); ++j)
                if (!matched_[j]) rects.push_back(last_[j].clip);
        }
        Coalesce(rects, changed_);
        primed_ = true;
    }

    // The frame's drawings, only where they meet `area`.
    void DrawWithin(const IRect& area) {
        IRect i;
        // Goes from first to last, since later drawings blend over earlier ones.
        for (const Op& op : ops_) {
            if (op.hidden) continue;
            switch (op.kind) {
            case Op::Kind::Fill:
                if (op.split) {
                    for (size_t p = op.partsBegin; p < op.partsEnd; ++p)
                        if (Intersect(parts_[p], area, i)) DoFill(i, op.c);
                } else if (Intersect(op.clip, area, i)) {
                    DoFill(i, op.c);
                }
                break;
            case Op::Kind::Mask:
                if (Intersect(op.clip, area, i)) DoMask(*op.mask, op.rect, i, op.c);
                break;
            case Op::Kind::Transformed:
                if (Intersect(op.clip, area, i)) DoTransformed(*op.mask, op, i);
                break;
            }
        }
    }

    // From the last drawing back to the first: what an opaque fill covers, earlier drawings need not
    // touch. Only large fills count as covers, only large drawings are checked, and the pieces a
    // fill may be cut into are bounded.
    void Cull() {
        constexpr int kMinCover = 48 * 48, kMinChecked = 128 * 128;
        constexpr size_t kMaxCovers = 256, kMaxPieces = 512;
        std::vector<IRect> covers, pieces;
        // Walking backwards means covers holds only fills drawn after this one. The
        // test-then-decrement form lets an unsigned index reach 0 and stop.
        for (size_t k = ops_.size(); k-- > 0;) {
            Op& op = ops_[k];
            const IRect& area = op.clip;
            const int size = area.w * area.h;
            bool opaqueFill = op.kind == Op::Kind::Fill && op.c.a == 255;
            if (size >= kMinChecked && !covers.empty()) {
                // One cover has to contain the drawing whole. This holds for masks as well, while
                // cutting into pieces below is for fills alone.
                for (const IRect& c : covers)
                    if (Contains(c, area)) {
                        op.hidden = true;
                        break;
                    }
                // A hidden fill need not become a cover: a cover already on the list contains its
                // area.
                if (op.hidden) continue;
                if (op.kind == Op::Kind::Fill) {
                    // Starts with the whole area and takes away one cover after another. A 400 x
                    // 300 background under an opaque panel {100,100,200,100} ends as four pieces,
                    // 100000 pixels instead of 120000.
                    pieces.assign(1, area);
                    bool cut = false, gaveUp = false;
                    for (const IRect& c : covers) {
                        if (!Overlaps(c, area)) continue;
                        for (size_t p = 0; p < pieces.size();) {
                            if (!Overlaps(pieces[p], c)) {
                                ++p;
                                continue;
                            }
                            IRect piece = pieces[p];
                            // The last piece fills the gap, so p stays put to check it next.
                            pieces[p] = pieces.back();
                            pieces.pop_back();
                            Subtract(piece, c, pieces); // the new pieces miss c: skipped when reached
                            cut = true;
                        }
                        if (pieces.size() > kMaxPieces) {
                            // Giving up costs only speed: the fill is then drawn whole and the
                            // later fills still paint over it.
                            gaveUp = true;
                            break;
                        }
                    }
                    if (cut && !gaveUp) {
                        op.split = true;
                        op.partsBegin = parts_.size();
                        parts_.insert(parts_.end(), pieces.begin(), pieces.end());
                        op.partsEnd = parts_.size();
                        // Several covers together can hide a fill that none of them contains
                        // alone.
                        if (pieces.empty()) op.hidden = true;
                    }
                }
            }
            // Added after its own checks, so a fill cannot hide itself. The whole area counts even
            // if it was cut, since the missing parts lie under later opaque fills.
            if (opaqueFill && size >= kMinCover && covers.size() < kMaxCovers) covers.push_back(area);
        }
    }

    void DoFill(const IRect& i, Color c) {
        if (i.w <= 0 || i.h <= 0) return;
        if (c.a == 255) {
            uint32_t p = Pack(c);
            for (int y = i.y; y < i.y + i.h; ++y)
                FillSpan(Row(y) + i.x, i.w, p);
            return;
        }
        // A plain fill is full coverage, so its weight depends on alpha alone and is worked out
        // once.
        uint32_t w = Weight(255, c.a), crb = RB(c), cg = G(c);
        for (int y = i.y; y < i.y + i.h; ++y)
            BlendSpan(Row(y) + i.x, i.w, crb, cg, w);
    }

    void DoMask(const ByteMask& m, const IRect& dst, const IRect& i, Color c) {
        uint32_t crb = RB(c), cg = G(c);
        // At the mask's own size, mask and surface pixels match one to one, and the row spans trim
        // the work further.
        if (dst.w == m.w && dst.h == m.h) {
            for (int y = i.y; y < i.y + i.h; ++y) {
                int sy = y - dst.y;
                int x0 = std::max(i.x, dst.x + m.first[size_t(sy)]);
                int x1 = std::min(i.x + i.w, dst.x + m.last[size_t(sy)] + 1);
                if (x1 <= x0) continue;
                MaskSpan(Row(y) + x0, m.a.data() + size_t(sy) * size_t(m.w) + (x0 - dst.x), x1 - x0, crb, cg,
                         c.a);
            }
            return;
        }
        // Stretched, nearest sample: the shadow strips (one pixel across, stretched along).
        for (int y = i.y; y < i.y + i.h; ++y) {
            // Scales the row offset down to a mask row: with 4 rows stretched over 8, offset 5
            // gives 20 / 8 = 2. i lies within dst, so the result stays below m.h; 64 bits keep the
            // product from overflowing.
            int sy = int((int64_t(y - dst.y) * m.h) / dst.h);
            const uint8_t* src = m.a.data() + size_t(sy) * size_t(m.w);
            uint32_t* d = Row(y);
            // A single column gives the whole row one weight, so the row is blended in one run.
            if (m.w == 1) {
                uint32_t w = Weight(src[0], c.a);
                if (w) BlendSpan(d + i.x, i.w, crb, cg, w);
                continue;
            }
            // Stretched only downwards: columns still match, so the row can be used as it is.
            if (m.w == dst.w) {
                MaskSpan(d + i.x, src + (i.x - dst.x), i.w, crb, cg, c.a);
                continue;
            }
            for (int x = i.x; x < i.x + i.w; ++x) {
                int sx = int((int64_t(x - dst.x) * m.w) / dst.w);
                uint32_t w = Weight(src[sx], c.a);
                if (w) d[x] = Blend(d[x], crb, cg, w);
            }
        }
    }

    void DoTransformed(const ByteMask& m, const Op& op, const IRect& i) {
        float rad = op.angle * 3.14159265358979f / 180.f;
        float cs = std::cos(rad), sn = std::sin(rad);
        uint32_t crb = RB(op.c), cg = G(op.c);
        const float inv = 1.f / op.scale;
        for (int y = i.y; y < i.y + i.h; ++y) {
            uint32_t* d = Row(y);
            for (int x = i.x; x < i.x + i.w; ++x) {
                // Back into the mask: undo the turn, then the scale; bilinear sample.
                float px = float(x) + 0.5f - op.cx, py = float(y) + 0.5f - op.cy;
                // Mask pixel centres lie at half positions, so taking off 0.5 makes whole numbers
                // mean pixel centres. The middle of a 20-wide mask gives u = 9.5, halfway between
                // columns 9 and 10.
                float u = (px * cs + py * sn) * inv + float(m.w) / 2 - 0.5f;
                float v = (-px * sn + py * cs) * inv + float(m.h) / 2 - 0.5f;
                int u0 = int(std::floor(u)), v0 = int(std::floor(v));
                // Index -1 is let through because its right or lower neighbour may still lie in
                // the mask; with zeros outside, this fades the edges smoothly.
                if (u0 < -1 || v0 < -1 || u0 >= m.w || v0 >= m.h) continue;
                float fu = u - float(u0), fv = v - float(v0);
                auto at = [&](int uu, int vv) -> float {
                    if (uu < 0 || vv < 0 || uu >= m.w || vv >= m.h) return 0.f;
                    return float(m.a[size_t(vv) * size_t(m.w) + size_t(uu)]);
                };
                // Mixes along x in both rows, then between the rows along y.
                float s = (at(u0, v0) * (1 - fu) + at(u0 + 1, v0) * fu) * (1 - fv) +
                          (at(u0, v0 + 1) * (1 - fu) + at(u0 + 1, v0 + 1) * fu) * fv;
                uint32_t w = Weight(uint32_t(std::lround(s)), op.c.a);
                if (w) d[x] = Blend(d[x], crb, cg, w);
            }
        }
    }

    IRect Full() const { return {0, 0, s_->w, s_->h}; }
    uint32_t* Row(int y) {
        // The pitch is in bytes and may include padding, so the step is made on a byte pointer.
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s_->pixels) + size_t(y) * size_t(s_->pitch));
    }
    static uint32_t Pack(Color c) {
        return (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
    }
    // RB and G leave the channels where Blend's masks expect them.
    static uint32_t RB(Color c) { return (uint32_t(c.r) << 16) | c.b; }
    static uint32_t G(Color c) { return uint32_t(c.g) << 8; }
    // Borrowed: it is never freed here and has to outlive the target.
    SDL_Surface* s_;
    const bool keep_;
    IRect clip_;
    std::vector<Op> ops_;
    // Pieces of all split fills in one vector; emptied only after drawing, as drawings refer to it
    // by index.
    std::vector<IRect> parts_;
    // Kept frames: the last frame's drawings (their masks never read), and where this one differs.
    bool primed_ = false;
    std::vector<Op> last_;
    // changed_ is this flush's result, while untaken_ holds what TakeChanged has not yet handed
    // out.
    std::vector<IRect> found_, changed_, untaken_; // found_: scratch
    std::vector<std::pair<uint64_t, size_t>> index_;
    std::vector<bool> matched_;
};

} // namespace

std::unique_ptr<RasterTarget> MakeRendererTarget(SDL_Renderer* r) {
    return std::make_unique<RendererTarget>(r);
}

std::unique_ptr<RasterTarget> MakeSurfaceTarget(SDL_Surface* s, bool keepFrame) {
    // Row and Pack take pixels as 32-bit ARGB words, so other formats are refused. Callers must be
    // ready for a null result.
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        LogError("sdl: the surface target needs an ARGB8888 surface");
        return nullptr;
    }
    return std::make_unique<SurfaceTarget>(s, keepFrame);
}

} // namespace engine::sdl
