/*
 * Turns shapes, shadows, icons and lines of text into plain fills and coloured coverage masks on a
 * RasterTarget. A frame runs from BeginFrame to EndFrame; each draw call first rejects what the
 * clip hides, then runs the pending clear, then looks up or rasterizes its masks and hands them
 * over. Masks hold coverage without colour, so one mask serves every colour and opacity. Upright
 * shapes are snapped to whole pixels and assembled from small reusable pieces, while turned ones
 * get a mask of their own. Because the target may defer drawing until Flush, cached masks have to
 * outlive the frame that uses them.
 */
#include "engine/backend/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/backend/sdl/coverage.h"
#include "engine/backend/sdl/raster_target.h"
#include "engine/core/log.h"
#include "engine/localization/font_resolver.h"

namespace engine::sdl {
namespace {

using ui::PixelQuad;
using ui::ShapeStyle;

// Compact binary cache keys.
std::string Key(char kind, std::initializer_list<int> values) {
    // The key is the kind letter followed by the raw bytes of each int, so three values give 13
    // bytes. It can contain zero bytes and must be handled as a sized string, never as a C string.
    std::string s(1, kind);
    s.reserve(1 + 4 * values.size());
    for (int v : values)
        s.append(reinterpret_cast<const char*>(&v), sizeof v);
    return s;
}

// Rounds to quarter steps for cache keys: 10.05 and 10.1 both become 40 and share a mask, while
// 10.2 becomes 41.
int Quarter(float v) {
    return int(std::lround(v * 4));
}

uint8_t Scaled(uint8_t a, float alpha) {
    return uint8_t(std::lround(std::clamp(alpha, 0.f, 1.f) * float(a)));
}

// The rectangle minus its four corner squares (sizes per corner: TL, TR, BR, BL), as bands.
int MinusCorners(int x, int y, int w, int h, const int c[4], IRect out[5]) {
    // The rectangle is sliced at every height where a corner square starts or ends, and the middle
    // of each slice tells which corners narrow it. For 100x50 with corners of 10 the slices are
    // 0-10 (80 wide), 10-40 (100 wide) and 40-50 (80 wide). Six cuts leave at most five bands,
    // which is the size of out.
    int ys[6] = {0, c[0], c[1], h - c[2], h - c[3], h};
    std::sort(ys, ys + 6);
    int n = 0;
    for (int i = 0; i < 5; ++i) {
        int y0 = ys[i], y1 = ys[i + 1];
        if (y1 <= y0) continue;
        float mid = (float(y0) + float(y1)) / 2;
        int left = std::max(mid < float(c[0]) ? c[0] : 0, mid >= float(h - c[3]) ? c[3] : 0);
        int right = std::max(mid < float(c[1]) ? c[1] : 0, mid >= float(h - c[2]) ? c[2] : 0);
        if (w - left - right <= 0) continue;
        IRect r{x + left, y + y0, w - left - right, y1 - y0};
        // Neighbouring bands of equal extent are joined: at height 20 with corners of 10, the
        // slices 0-10 and 10-20 become one fill.
        if (n > 0 && out[n - 1].x == r.x && out[n - 1].w == r.w && out[n - 1].y + out[n - 1].h == r.y)
            out[n - 1].h += r.h;
        else
            out[n++] = r;
    }
    return n;
}

// a minus b: up to four rectangles.
int Minus(const IRect& a, const IRect& b, IRect out[4]) {
    int ax1 = a.x + a.w, ay1 = a.y + a.h, bx1 = b.x + b.w, by1 = b.y + b.h;
    // An empty b, or one that misses a, leaves a whole. DrawShadowSnapped relies on this when it
    // has no hole to cut.
    if (b.w <= 0 || b.h <= 0 || bx1 <= a.x || by1 <= a.y || b.x >= ax1 || b.y >= ay1) {
        out[0] = a;
        return 1;
    }
    int n = 0;
    int iy0 = std::max(a.y, b.y), iy1 = std::min(ay1, by1);
    // Top and bottom pieces take the full width, left and right only the rows in between, so no
    // pixel is in two pieces. Taking {2,3,4,4} from {0,0,10,10} gives {0,0,10,3}, {0,7,10,3},
    // {0,3,2,4} and {6,3,4,4}.
    if (b.y > a.y) out[n++] = {a.x, a.y, a.w, b.y - a.y};
    if (by1 < ay1) out[n++] = {a.x, by1, a.w, ay1 - by1};
    if (b.x > a.x) out[n++] = {a.x, iy0, b.x - a.x, iy1 - iy0};
    if (bx1 < ax1) out[n++] = {bx1, iy0, ax1 - bx1, iy1 - iy0};
    return n;
}

// Integer corner radii that fit the rectangle.
void FitRadii(const std::array<float, 4>& radii, int w, int h, int r[4]) {
    // One factor shrinks all four radii, which keeps their proportions: radii of 20 on a 100x30
    // rectangle need 40 along the height, so f is 0.75 and each becomes 15.
    float f = 1;
    auto fit = [&](float a, float b, float len) {
        if (a + b > len && a + b > 0) f = std::min(f, len / (a + b));
    };
    fit(radii[0], radii[1], float(w));
    fit(radii[3], radii[2], float(w));
    fit(radii[0], radii[3], float(h));
    fit(radii[1], radii[2], float(h));
    for (int k = 0; k < 4; ++k)
        r[k] = std::max(0, int(std::floor(radii[size_t(k)] * f + 0.5f)));
    // Rounding can overshoot by a pixel: at height 15 the same radii scale to 7.5 and round to 8 +
    // 8, so the larger one, or the first on a tie, is lowered until the side fits.
    auto trim = [](int& a, int& b, int len) {
        while (a + b > len)
            (a >= b ? a : b)--;
    };
    trim(r[0], r[1], w);
    trim(r[3], r[2], w);
    trim(r[0], r[3], h);
    trim(r[1], r[2], h);
}

} // namespace

// ---- mask cache ----

SdlRenderer::TextureCache::~TextureCache() {
    Clear();
}

// A hit moves the entry to the front of the list. Splicing relinks the node without moving it, so
// the iterators stored in map_ stay valid. The returned pointer lasts until the entry is evicted
// or the cache is cleared.
const SdlRenderer::TextureCache::Entry* SdlRenderer::TextureCache::Find(const std::string& key) {
    auto it = map_.find(key);
    if (it == map_.end()) return nullptr;
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->e.get();
}

const SdlRenderer::TextureCache::Entry* SdlRenderer::TextureCache::Put(const std::string& key,
                                                                       std::unique_ptr<MaskImage> e) {
    // Each mask is charged four bytes a pixel, so 100x50 counts as 20000. Evict and Clear must
    // keep the same sum, or bytes_ drifts.
    bytes_ += size_t(e->w) * size_t(e->h) * 4;
    lru_.push_front({key, std::move(e)});
    map_[key] = lru_.begin();
    Evict();
    return lru_.front().e.get();
}

void SdlRenderer::TextureCache::Evict() {
    // Keep the newest entry even when it alone is over the budget.
    while (!held_ && bytes_ > budget && lru_.size() > 1) {
        // old refers into the list node, so its size and key are used before pop_back destroys it.
        Item& old = lru_.back();
        bytes_ -= size_t(old.e->w) * size_t(old.e->h) * 4;
        map_.erase(old.key);
        lru_.pop_back();
    }
}

void SdlRenderer::TextureCache::Clear() {
    lru_.clear();
    map_.clear();
    bytes_ = 0;
}

// ---- renderer ----

SdlRenderer::SdlRenderer(SDL_Renderer* r) : target_(MakeRendererTarget(r)) {
    Init();
}
SdlRenderer::SdlRenderer(SDL_Surface* s, bool keepFrame)
    : target_(MakeSurfaceTarget(s, keepFrame)), keepFrame_(keepFrame) {
    Init();
}

void SdlRenderer::Init() {
    resolver_ = std::make_unique<FontResolver>();
    // A failure here is only logged: fonts then do not open, text is not drawn, and the measuring
    // functions return their fallbacks.
    if (TTF_Init() != 0) LogError(std::string("sdl: TTF_Init failed: ") + TTF_GetError());
    shapes_.budget = 32u << 20;
    texts_.budget = 48u << 20;
}

SdlRenderer::~SdlRenderer() {
    // Masks are released while target_ still exists, and fonts are closed before TTF_Quit shuts
    // their library down.
    shapes_.Clear();
    texts_.Clear();
    for (auto& [k, f] : fonts_)
        TTF_CloseFont(f.font);
    fonts_.clear();
    TTF_Quit();
}

// New limits take effect when the next mask is stored or the next font opened. At least one font
// is allowed, because FontFor looks for the oldest font once the limit is reached and needs the
// map to hold one.
void SdlRenderer::SetCacheLimits(size_t shapeBytes, size_t textBytes, size_t fontCount) {
    shapes_.budget = shapeBytes;
    texts_.budget = textBytes;
    fontLimit_ = std::max<size_t>(1, fontCount);
}

// Not for use between BeginFrame and EndFrame, since drawing still waiting for Flush refers to
// these masks. Open fonts are kept.
void SdlRenderer::ClearCaches() {
    shapes_.Clear();
    texts_.Clear();
}

int SdlRenderer::Width() const {
    return target_ ? target_->Width() : 0;
}
int SdlRenderer::Height() const {
    return target_ ? target_->Height() : 0;
}
void SdlRenderer::Flush() {
    if (target_) target_->Flush();
}

// The new target gets the keepFrame choice made at construction. The old target's clip goes with
// it; BeginFrame sets the clip afresh.
void SdlRenderer::SetSurface(SDL_Surface* s) {
    target_ = MakeSurfaceTarget(s, keepFrame_);
}

bool SdlRenderer::TakeChanged(std::vector<IRect>& out) {
    return target_ && target_->TakeChanged(out);
}

void SdlRenderer::BeginFrame(Color clear) {
    clips_.clear();
    clipEmpty_ = false;
    ApplyClip();
    // The clear is only noted here, so that FlushClear can drop it when the first drawing hides
    // it.
    clear_ = clear;
    pendingClear_ = true;
    shapes_.Hold(true);
    texts_.Hold(true);
}

void SdlRenderer::EndFrame() {
    // A frame in which nothing was drawn still has its clear pending, so it is run here.
    FlushClear({}, false);
    clips_.clear();
    ApplyClip();
    Flush();
    // The hold ends after Flush, because until then queued drawing may still point at masks that
    // eviction would free.
    shapes_.Hold(false);
    texts_.Hold(false);
}

// Runs the frame's clear before the first drawing, unless that drawing covers the whole target
// with an opaque fill anyway.
void SdlRenderer::FlushClear(const Rect& b, bool opaqueCover) {
    if (!pendingClear_) return;
    pendingClear_ = false;
    // With a clip set, even a fill of full size would leave pixels of the previous frame outside
    // it, so skipping the clear needs an empty clip stack as well.
    if (opaqueCover && clips_.empty() && b.x <= 0 && b.y <= 0 && b.x + b.w >= float(Width()) &&
        b.y + b.h >= float(Height()))
        return;
    target_->Clear(clear_);
}

void SdlRenderer::ApplyClip() {
    if (!target_) return;
    if (clips_.empty()) {
        target_->SetClip(nullptr);
        return;
    }
    const Rect& n = clips_.back();
    IRect r{int(n.x), int(n.y), int(n.w), int(n.h)};
    target_->SetClip(&r);
}

void SdlRenderer::PushClip(Rect p) {
    Rect cur = clips_.empty() ? Rect{0, 0, float(Width()), float(Height())} : clips_.back();
    // Edges are rounded, not the size, so clips that share an edge still meet: x 10.4 with width
    // 20.3 covers 10 to 31. The result is cut to the current clip, so the top of the stack alone
    // describes the whole nesting.
    float x0 = std::max(cur.x, std::round(p.x)), y0 = std::max(cur.y, std::round(p.y));
    float x1 = std::min(cur.x + cur.w, std::round(p.x + p.w)),
          y1 = std::min(cur.y + cur.h, std::round(p.y + p.h));
    Rect n{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    // An empty intersection is pushed too, which keeps every PushClip matched by one PopClip;
    // clipEmpty_ then makes the draw calls return early.
    clips_.push_back(n);
    clipEmpty_ = n.w <= 0 || n.h <= 0;
    ApplyClip();
}

void SdlRenderer::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
    // The enclosing clip may itself be empty, so the flag is worked out again instead of being
    // reset.
    clipEmpty_ = !clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0);
    ApplyClip();
}

bool SdlRenderer::Visible(const Rect& b) const {
    if (clipEmpty_) return false;
    Rect c = clips_.empty() ? Rect{0, 0, float(Width()), float(Height())} : clips_.back();
    // The comparisons are strict: a box that merely touches the clip's edge is not visible.
    return b.x < c.x + c.w && b.y < c.y + c.h && b.x + b.w > c.x && b.y + b.h > c.y;
}

void SdlRenderer::FillRect(int x, int y, int w, int h, Color c) {
    // Callers pass strips without checking them; for example, border sides shrink to zero length
    // where two corner pieces meet.
    if (w <= 0 || h <= 0 || c.a == 0) return;
    target_->Fill({x, y, w, h}, c);
}

void SdlRenderer::Blit(const TextureCache::Entry* e, int x, int y, Color c) {
    if (e) BlitStretched(e, x, y, e->w, e->h, c);
}

void SdlRenderer::BlitStretched(const TextureCache::Entry* e, int x, int y, int w, int h, Color c) {
    if (!e || w <= 0 || h <= 0 || c.a == 0) return;
    target_->Draw(*e, {x, y, w, h}, c);
}

const SdlRenderer::TextureCache::Entry* SdlRenderer::Mask(const std::string& key, int w, int h,
                                                          std::vector<uint8_t> mask) {
    // The cache owns the mask, and callers get a pointer for drawing right away. The key must
    // cover everything that shaped the coverage, since a later Find returns the mask unchecked.
    return shapes_.Put(key, target_->MakeMask(w, h, std::move(mask)));
}

// ---- shapes ----

void SdlRenderer::DrawShape(const PixelQuad& q, const ShapeStyle& s, float alpha) {
    if (!target_ || clipEmpty_ || alpha <= 0) return;
    Rect b = q.Bounds();
    // The visibility test has to include the shadow, or a shape just outside the clip would lose a
    // shadow reaching into it. A 50x50 box at (100, 100) with offset (0, 4) and softness 8 is
    // tested as {91, 95, 68, 72}.
    Rect vis = b;
    if (s.shadow) {
        float e = s.shadowSoftness + 1;
        vis = {std::min(b.x, b.x + s.shadowOffset.x - e), std::min(b.y, b.y + s.shadowOffset.y - e),
               b.w + std::fabs(s.shadowOffset.x) + 2 * e, b.h + std::fabs(s.shadowOffset.y) + 2 * e};
    }
    if (!Visible(vis)) return;
    bool opaque = Scaled(s.fill.a, alpha) == 255;
    // Radii under 0.5 round to zero when snapped, so such a shape fills its corners completely and
    // can stand in for the clear.
    bool square = s.radii[0] < 0.5f && s.radii[1] < 0.5f && s.radii[2] < 0.5f && s.radii[3] < 0.5f;
    FlushClear(b, opaque && square && q.AxisAligned());
    if (q.AxisAligned()) {
        // Both edges are rounded on their own, so boxes that share an edge leave neither gap nor
        // overlap: one ending at 12.8 and one starting there both use 13. A shape whose edges
        // round to the same pixel is not drawn.
        int x0 = int(std::lround(q.cx - q.w / 2)), y0 = int(std::lround(q.cy - q.h / 2));
        int x1 = int(std::lround(q.cx + q.w / 2)), y1 = int(std::lround(q.cy + q.h / 2));
        if (x1 <= x0 || y1 <= y0) return;
        if (DrawShapeSnapped(x0, y0, x1 - x0, y1 - y0, s, alpha)) return;
    }
    DrawShapeGeneric(q, s, alpha);
}

// Draws the four corner pieces of a fill ('F') or of a border ring ('R', with param as its width).
// A ring piece is at least as large as the border is wide, so a square corner with a border of 2
// still gets a 2x2 piece. The shape's size is not in the key, so boxes of different sizes share
// their corners.
void SdlRenderer::DrawCornerMasks(char kind, int x, int y, int w, int h, const int r[4], int param, Color c) {
    for (int k = 0; k < 4; ++k) {
        int p = kind == 'F' ? r[k] : std::max(r[k], param);
        if (p <= 0) continue;
        std::string key = Key(kind, {k, r[k], param});
        const TextureCache::Entry* e = shapes_.Find(key);
        if (!e) {
            std::vector<uint8_t> m = kind == 'F' ? FillCorner(r[k]) : RingCorner(r[k], param);
            // The corner is rasterized as a top-left one and mirrored for the others; the mirrored
            // pixels are what is cached, hence k in the key.
            Flip(m, p, p, k == ui::kTopRight || k == ui::kBottomRight,
                 k == ui::kBottomRight || k == ui::kBottomLeft);
            e = Mask(key, p, p, m);
        }
        int px = (k == ui::kTopLeft || k == ui::kBottomLeft) ? x : x + w - p;
        int py = (k == ui::kTopLeft || k == ui::kTopRight) ? y : y + h - p;
        Blit(e, px, py, c);
    }
}

bool SdlRenderer::DrawShapeSnapped(int x, int y, int w, int h, const ShapeStyle& s, float alpha) {
    int r[4];
    FitRadii(s.radii, w, h, r);
    // Borders up to 0.3 are dropped and thinner ones than a pixel are raised to one, so 0.4 draws
    // 1 pixel. Half the shorter side is the limit, which keeps opposite sides from overlapping.
    int bw = s.borderWidth > 0.3f ? std::max(1, int(std::lround(s.borderWidth))) : 0;
    bw = std::min(bw, std::min(w, h) / 2);
    Color border = s.border;
    border.a = Scaled(border.a, alpha);
    if (bw > 0 && border.a > 0) {
        int p[4];
        for (int k = 0; k < 4; ++k)
            p[k] = std::max(r[k], bw);
        // Corner pieces that would overlap send the shape to DrawShapeGeneric: 20 wide with top
        // radii 16 and 0 and a border of 6 needs 16 + 6 = 22. This is decided before anything is
        // drawn, otherwise the shape would be drawn twice.
        if (p[0] + p[1] > w || p[3] + p[2] > w || p[0] + p[3] > h || p[1] + p[2] > h) return false;
    }
    Color fill = s.fill;
    fill.a = Scaled(fill.a, alpha);

    if (s.shadow) {
        Color sc = s.shadowColor;
        sc.a = Scaled(sc.a, alpha);
        if (sc.a > 0) {
            int soft = std::max(1, int(std::lround(s.shadowSoftness)));
            int ox = int(std::lround(s.shadowOffset.x)), oy = int(std::lround(s.shadowOffset.y));
            Rect core;
            bool haveCore = false;
            if (fill.a == 255) {
                // The core is the rectangle inside all four corners, placed at the shape and not
                // at its shadow. For 100x50 with radii of 10 it is 80x30, and an opaque fill is
                // sure to hide the shadow there.
                int l = std::max(r[0], r[3]), t = std::max(r[0], r[1]), rr = std::max(r[1], r[2]),
                    bb = std::max(r[3], r[2]);
                core = {float(x + l), float(y + t), float(w - l - rr), float(h - t - bb)};
                haveCore = core.w > 0 && core.h > 0;
            }
            DrawShadowSnapped(x + ox, y + oy, w, h, r, soft, sc, haveCore ? &core : nullptr, fill.a == 255,
                              ox, oy);
        }
    }
    if (fill.a > 0) {
        IRect bands[5];
        // Bands and corner masks do not overlap, so a translucent fill blends once on each pixel.
        int n = MinusCorners(x, y, w, h, r, bands);
        for (int i = 0; i < n; ++i)
            FillRect(bands[i].x, bands[i].y, bands[i].w, bands[i].h, fill);
        DrawCornerMasks('F', x, y, w, h, r, 0, fill);
    }
    if (bw > 0 && border.a > 0) {
        int p[4];
        for (int k = 0; k < 4; ++k)
            p[k] = std::max(r[k], bw);
        // The four sides run between the corner pieces, p[k] away from each end, so a translucent
        // border does not darken where they meet.
        FillRect(x + p[0], y, w - p[0] - p[1], bw, border);
        FillRect(x + p[3], y + h - bw, w - p[3] - p[2], bw, border);
        FillRect(x, y + p[0], bw, h - p[0] - p[3], border);
        FillRect(x + w - bw, y + p[1], bw, h - p[1] - p[2], border);
        DrawCornerMasks('R', x, y, w, h, r, bw, border);
    }
    return true;
}

// (x, y, w, h) is the shadow's shape. With an opaque fill, the shape itself sits (ox, oy) back and
// covers part of the shadow (its core rectangle, and more at the corners and edges): that part is
// not drawn.
void SdlRenderer::DrawShadowSnapped(int x, int y, int w, int h, const int r[4], int e, Color c,
                                    const Rect* core, bool cut, int ox, int oy) {
    // The falloff reaches e pixels to both sides of the shadow's edge, so a corner piece has to
    // span the radius or e, whichever is larger, plus e outside. The corners, edge strips and
    // inside then tile the shadow without overlap, as a translucent colour requires.
    int q[4];
    for (int k = 0; k < 4; ++k)
        q[k] = std::max(r[k], e);
    if (q[0] + q[1] > w || q[3] + q[2] > w || q[0] + q[3] > h || q[1] + q[2] > h) {
        // Too small for the pieces: one whole mask.
        std::string key = Key('W', {w, h, r[0], r[1], r[2], r[3], e});
        const TextureCache::Entry* t = shapes_.Find(key);
        int mw = w + 2 * e, mh = h + 2 * e;
        if (!t) {
            std::array<float, 4> radii{float(r[0]), float(r[1]), float(r[2]), float(r[3])};
            t = Mask(key, mw, mh,
                     RasterizeShape(mw, mh, float(mw) / 2, float(mh) / 2, float(w), float(h), radii, 0,
                                    ShapeLayer::Shadow, 0, float(e)));
        }
        Blit(t, x - e, y - e, c);
        return;
    }
    // Corners.
    for (int k = 0; k < 4; ++k) {
        int p = e + q[k];
        // The fill's corner, seen from this shadow corner, inwards along both edges.
        bool right = k == ui::kTopRight || k == ui::kBottomRight,
             bottom = k == ui::kBottomRight || k == ui::kBottomLeft;
        // The offset is mirrored along with the corner, because masks are made in top-left
        // orientation: with oy of 4 the top corners get 4 and the bottom ones -4. Without a cut it
        // is zero, so shadows with different offsets share masks.
        int du = cut ? (right ? -ox : ox) : 0, dv = cut ? (bottom ? -oy : oy) : 0;
        std::string key = Key('S', {k, r[k], e, du, dv, cut ? 1 : 0});
        const TextureCache::Entry* t = shapes_.Find(key);
        if (!t) {
            std::vector<uint8_t> m = ShadowCorner(r[k], e, du, dv, cut);
            Flip(m, p, p, k == ui::kTopRight || k == ui::kBottomRight,
                 k == ui::kBottomRight || k == ui::kBottomLeft);
            t = Mask(key, p, p, m);
        }
        int px = (k == ui::kTopLeft || k == ui::kBottomLeft) ? x - e : x + w - q[k];
        int py = (k == ui::kTopLeft || k == ui::kTopRight) ? y - e : y + h - q[k];
        Blit(t, px, py, c);
    }
    // Edges: one falloff strip per side, stretched along it.
    for (int side = 0; side < 4; ++side) {
        bool vertical = side == 0 || side == 2; // top, bottom: the falloff runs down the strip
        // Cut only where the fill's straight edge spans the whole strip.
        int along = vertical ? ox : oy;
        // lo and hi are how far the fill's straight edge extends past the strip at its start and
        // end when there is no offset. With radii of 4 and e of 12 both are 8, so the strip can be
        // cut for shifts along it from -8 to 8; at 10 it is drawn whole.
        int lo = vertical ? (side == 0 ? q[0] - r[0] : q[3] - r[3]) : (side == 1 ? q[1] - r[1] : q[0] - r[0]);
        int hi = vertical ? (side == 0 ? q[1] - r[1] : q[2] - r[2]) : (side == 1 ? q[2] - r[2] : q[3] - r[3]);
        bool edgeCut = cut && -along <= lo && along <= hi;
        // The shift across the edge, counted inwards from each side, so that one ShadowEdge
        // profile serves all four.
        int dv = !edgeCut ? 0 : side == 0 ? oy : side == 2 ? -oy : side == 3 ? ox : -ox;
        std::string key = Key('E', {side, e, dv, edgeCut ? 1 : 0});
        const TextureCache::Entry* t = shapes_.Find(key);
        if (!t) {
            std::vector<uint8_t> m = ShadowEdge(e, dv, edgeCut);
            if (side == 2 || side == 1) std::reverse(m.begin(), m.end()); // bottom, right: inside first
            t = vertical ? Mask(key, 1, 2 * e, m) : Mask(key, 2 * e, 1, m);
        }
        switch (side) {
        case 0:
            BlitStretched(t, x + q[0], y - e, w - q[0] - q[1], 2 * e, c);
            break;
        case 1:
            BlitStretched(t, x + w - e, y + q[1], 2 * e, h - q[1] - q[2], c);
            break;
        case 2:
            BlitStretched(t, x + q[3], y + h - e, w - q[3] - q[2], 2 * e, c);
            break;
        case 3:
            BlitStretched(t, x - e, y + q[0], 2 * e, h - q[0] - q[3], c);
            break;
        }
    }
    // Inside: solid, except where an opaque fill will cover it anyway.
    int inner[4];
    // The inside begins e pixels in from the edge, so only q[k] - e of each corner piece is still
    // left to avoid: a radius of 20 with e of 8 leaves 12, and a radius up to e leaves nothing.
    for (int k = 0; k < 4; ++k)
        inner[k] = q[k] - e;
    IRect bands[5];
    int n = MinusCorners(x + e, y + e, w - 2 * e, h - 2 * e, inner, bands);
    IRect hole{0, 0, 0, 0};
    if (core) hole = {int(core->x), int(core->y), int(core->w), int(core->h)};
    for (int i = 0; i < n; ++i) {
        IRect parts[4];
        int m = Minus(bands[i], hole, parts);
        for (int j = 0; j < m; ++j)
            FillRect(parts[j].x, parts[j].y, parts[j].w, parts[j].h, c);
    }
}

void SdlRenderer::DrawShapeGeneric(const PixelQuad& q, const ShapeStyle& s, float alpha) {
    std::array<float, 4> radii = s.radii;
    // Each radius is limited to half the shorter side on its own, unlike the common factor in
    // FitRadii.
    float lim = std::min(q.w, q.h) / 2;
    for (auto& r : radii)
        r = std::clamp(r, 0.f, lim);
    float bw = std::min(s.borderWidth, lim);
    auto layer = [&](ShapeLayer kind, Vec2 offset, float pad, float soft, Color c) {
        c.a = Scaled(c.a, alpha);
        if (c.a == 0) return;
        Rect b = q.Bounds();
        // The mask's box is widened to whole pixels around the turned bounds plus pad, and the
        // shape's centre is then given relative to that box. A layer that needs more than 4096
        // pixels on a side is not drawn.
        int ox = int(std::floor(b.x + offset.x - pad)), oy = int(std::floor(b.y + offset.y - pad));
        int mw = int(std::ceil(b.x + offset.x + b.w + pad)) - ox,
            mh = int(std::ceil(b.y + offset.y + b.h + pad)) - oy;
        if (mw <= 0 || mh <= 0 || mw > 4096 || mh > 4096) return;
        float cx = q.cx + offset.x - float(ox), cy = q.cy + offset.y - float(oy);
        // cx and cy carry the position within a pixel, so a quad moved by exactly one pixel finds
        // its mask again. The box size is in the key too, because shapes that round to the same
        // quarters can still need different boxes.
        std::string key = Key('G', {int(kind), Quarter(q.w), Quarter(q.h), Quarter(radii[0]),
                                    Quarter(radii[1]), Quarter(radii[2]), Quarter(radii[3]), Quarter(q.angle),
                                    Quarter(cx), Quarter(cy), Quarter(bw), Quarter(soft), mw, mh});
        const TextureCache::Entry* t = shapes_.Find(key);
        if (!t)
            t = Mask(key, mw, mh, RasterizeShape(mw, mh, cx, cy, q.w, q.h, radii, q.angle, kind, bw, soft));
        Blit(t, ox, oy, c);
    };
    // Shadow, fill and border are layered back to front, as in DrawShapeSnapped. The fill and
    // border get one pixel of padding for their soft edges.
    if (s.shadow)
        layer(ShapeLayer::Shadow, s.shadowOffset, s.shadowSoftness + 2, std::max(1.f, s.shadowSoftness),
              s.shadowColor);
    layer(ShapeLayer::Fill, {}, 1, 0, s.fill);
    if (bw > 0.3f) layer(ShapeLayer::Border, {}, 1, 0, s.border);
}

// ---- icons ----

void SdlRenderer::DrawIcon(ui::Icon icon, const PixelQuad& q, Color color, float alpha) {
    color.a = Scaled(color.a, alpha);
    if (!target_ || clipEmpty_ || color.a == 0 || q.w < 1) return;
    Rect b = q.Bounds();
    if (!Visible(b)) return;
    FlushClear(b, false);
    if (q.AxisAligned()) {
        // Only the quad's width sets the size, and the square is centred on the quad.
        int size = std::max(1, int(std::lround(q.w)));
        int x0 = int(std::lround(q.cx - float(size) / 2)), y0 = int(std::lround(q.cy - float(size) / 2));
        std::string key = Key('I', {int(icon), size, q.mirrored ? 1 : 0});
        const TextureCache::Entry* t = shapes_.Find(key);
        if (!t) {
            // Maps mask pixels to the icon's 24-unit grid: at size 48 a pixel is 0.5 units.
            // Mirrored, x runs from 24 down to 0.
            float u = 24.f / float(size);
            Affine toIcon = q.mirrored ? Affine{-u, 0, 0, u, 24, 0} : Affine{u, 0, 0, u, 0, 0};
            std::vector<uint8_t> m(size_t(size) * size_t(size));
            ui::RasterizeIcon(icon, size, size, toIcon, u, m.data());
            t = Mask(key, size, size, m);
        }
        Blit(t, x0, y0, color);
        return;
    }
    int ox = int(std::floor(b.x)) - 1, oy = int(std::floor(b.y)) - 1;
    int mw = int(std::ceil(b.x + b.w)) + 1 - ox, mh = int(std::ceil(b.y + b.h)) + 1 - oy;
    if (mw > 4096 || mh > 4096) return;
    float cx = q.cx - float(ox), cy = q.cy - float(oy);
    std::string key = Key('J', {int(icon), Quarter(q.w), Quarter(q.angle), q.mirrored ? 1 : 0, Quarter(cx),
                                Quarter(cy), mw, mh});
    const TextureCache::Entry* t = shapes_.Find(key);
    if (!t) {
        float u = 24.f / q.w;
        // Read from right to left: the quad's centre goes to the origin, the turn is undone,
        // pixels become icon units, and the result is centred on (12, 12).
        Affine toIcon = Affine::Translate(12, 12) *
                        (q.mirrored ? Affine::Scale(-u, u) : Affine::Scale(u, u)) * Affine::Rotate(-q.angle) *
                        Affine::Translate(-cx, -cy);
        std::vector<uint8_t> m(size_t(mw) * size_t(mh));
        ui::RasterizeIcon(icon, mw, mh, toIcon, u, m.data());
        t = Mask(key, mw, mh, m);
    }
    Blit(t, ox, oy, color);
}

// ---- text ----

const SdlRenderer::Face& SdlRenderer::FaceFor(const ui::FontSpec& spec) {
    // The choice for each language and weight is remembered, fallback included, so the resolver is
    // not asked again for every line of text.
    std::string key = spec.language + (spec.bold ? "|b" : "|r");
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second;
    Face face;
    std::string lang = spec.language.empty() ? "en" : spec.language;
    if (auto choice = resolver_->Resolve(lang)) {
        const FontFace& f = spec.bold && choice->bold ? *choice->bold : choice->regular;
        // The last value asks FontFor to embolden the regular face when bold is wanted and the
        // family has none.
        face = {f.file.string(), f.index, spec.bold && !choice->bold};
    } else {
        face = {spec.bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                          : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                0, false};
    }
    return faces_.emplace(key, face).first->second;
}

// Returns an open font, or null if the file cannot be opened. The key names the file and not the
// language, so languages resolved to the same face share one font. A later call may close the font
// to make room, so the pointer should not be kept.
SdlRenderer::Font* SdlRenderer::FontFor(const ui::FontSpec& spec, int px) {
    const Face& face = FaceFor(spec);
    px = std::clamp(px, 1, 1024);
    std::string key = face.file + "|" + std::to_string(face.index) + "|" + std::to_string(px) +
                      (face.synthBold ? "|b" : "");
    auto it = fonts_.find(key);
    if (it != fonts_.end()) {
        it->second.lastUse = ++useClock_;
        return &it->second;
    }
    TTF_Font* f = TTF_OpenFontIndex(face.file.c_str(), px, face.index);
    if (!f) {
        LogError("sdl: cannot open font " + face.file + ": " + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (face.synthBold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    // Room is made only after the new font has opened, so a failed open does not cost a cached
    // one. The font with the smallest lastUse goes.
    if (fonts_.size() >= fontLimit_) {
        auto oldest = std::min_element(fonts_.begin(), fonts_.end(),
                                       [](auto& a, auto& b) { return a.second.lastUse < b.second.lastUse; });
        TTF_CloseFont(oldest->second.font);
        fonts_.erase(oldest);
    }
    // Ids stay with the font's key, so texts cached for a font closed and opened again still match.
    auto [idIt, fresh] = fontIds_.emplace(key, nextFontId_);
    if (fresh) ++nextFontId_;
    Font& slot = fonts_[key];
    slot = {f, idIt->second, ++useClock_};
    return &slot;
}

float SdlRenderer::TextWidth(const ui::FontSpec& spec, int px, std::string_view text) {
    Font* f = FontFor(spec, px);
    if (!f || text.empty()) return 0;
    int w = 0, h = 0;
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    std::string s(text);
    if (TTF_SizeUTF8(f->font, s.c_str(), &w, &h) != 0) return 0;
    return float(w);
}

float SdlRenderer::FontHeight(const ui::FontSpec& spec, int px) {
    Font* f = FontFor(spec, px);
    return f ? float(TTF_FontHeight(f->font)) : float(px);
}

float SdlRenderer::LineSkip(const ui::FontSpec& spec, int px) {
    Font* f = FontFor(spec, px);
    // Without a font, layout still gets a usable line height: 24 for px 20.
    return f ? float(TTF_FontLineSkip(f->font)) : float(px) * 1.2f;
}

void SdlRenderer::DrawTextLine(const ui::FontSpec& spec, int px, std::string_view text, const PixelQuad& q,
                               Color color, float alpha) {
    color.a = Scaled(color.a, alpha);
    if (!target_ || clipEmpty_ || color.a == 0 || text.empty() || q.h < 1) return;
    Rect b = q.Bounds();
    if (!Visible({b.x - 2, b.y - 2, b.w + 4, b.h + 4})) return;
    FlushClear(b, false);
    Font* f = FontFor(spec, px);
    if (!f) return;
    // The id is all digits, so the line break ends it clearly and no two pairs of font and text
    // share a key. Colour is left out, as the mask holds coverage only.
    std::string key = std::to_string(f->id);
    key.push_back('\n');
    key.append(text);
    const TextureCache::Entry* e = texts_.Find(key);
    if (!e) {
        std::string str(text);
        SDL_Surface* surf = TTF_RenderUTF8_Blended(f->font, str.c_str(), SDL_Color{255, 255, 255, 255});
        if (!surf) return;
        // Keep the coverage only: the colour is applied when drawing.
        SDL_Surface* argb = surf->format->format == SDL_PIXELFORMAT_ARGB8888
                                ? surf
                                : SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!argb) {
            SDL_FreeSurface(surf);
            return;
        }
        int w = argb->w, h = argb->h;
        std::vector<uint8_t> cov(size_t(w) * size_t(h));
        SDL_LockSurface(argb);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                          size_t(y) * size_t(argb->pitch));
            for (int x = 0; x < w; ++x)
                cov[size_t(y) * size_t(w) + size_t(x)] = uint8_t(row[x] >> 24);
        }
        SDL_UnlockSurface(argb);
        // If no conversion was needed, argb and surf are the same surface and must be freed once.
        if (argb != surf) SDL_FreeSurface(argb);
        SDL_FreeSurface(surf);
        e = texts_.Put(key, target_->MakeMask(w, h, std::move(cov)));
    }
    // Text rendered 20 high for a quad of 20.5 has a scale of 1.025 and is drawn unscaled, which
    // keeps it sharp; at 21 the scale is 1.05 and the filtered path below is used.
    float scale = q.h / float(e->h);
    if (q.AxisAligned() && std::fabs(scale - 1) < 0.03f) {
        // Pixel-exact: drawn at its own size, centred where the line belongs.
        target_->Draw(
            *e,
            {int(std::lround(q.cx - float(e->w) / 2)), int(std::lround(q.cy - float(e->h) / 2)), e->w, e->h},
            color);
        return;
    }
    // Scaling and turning happen at draw time, so a line that grows or spins at the same font size
    // reuses one mask.
    target_->DrawTransformed(*e, q.cx, q.cy, scale, q.angle, color);
}

} // namespace engine::sdl
