#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {
class FontResolver;
}

namespace engine::sdl {

class MaskImage;
class RasterTarget;
struct IRect;

// The UI renderer, onto a window's SDL_Renderer (hardware or software) or straight into a memory
// surface (headless). Rounded rectangles are pixel-snapped and drawn from solid fills plus cached,
// anti-aliased corner masks; borders and soft shadows likewise; turned shapes and icons are
// rasterised whole into cached masks. Text goes through SDL_ttf with a cache of coverage masks per
// (font, size, text); colours are applied at draw time, so a colour tween renders nothing new.
// Caches have LRU bounds.
class SdlRenderer : public ui::Renderer {
  public:
    explicit SdlRenderer(SDL_Renderer* renderer); // not owned; must outlive this
    // ARGB8888; not owned; must outlive this. keepFrame: the surface keeps the last frame and each
    // frame draws only where it differs (see MakeSurfaceTarget).
    explicit SdlRenderer(SDL_Surface* surface, bool keepFrame = false);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    int Width() const override;
    int Height() const override;
    void BeginFrame(Color clear) override;
    void EndFrame() override;
    void PushClip(Rect pixels) override;
    void PopClip() override;
    void DrawShape(const ui::PixelQuad& quad, const ui::ShapeStyle& style, float alpha) override;
    void DrawIcon(ui::Icon icon, const ui::PixelQuad& quad, Color color, float alpha) override;
    void DrawTextLine(const ui::FontSpec& font, int pixelSize, std::string_view text,
                      const ui::PixelQuad& line, Color color, float alpha) override;

    float TextWidth(const ui::FontSpec& font, int pixelSize, std::string_view text) override;
    float FontHeight(const ui::FontSpec& font, int pixelSize) override;
    float LineSkip(const ui::FontSpec& font, int pixelSize) override;

    // Cache sizes and limits (textures of shapes and icons; rendered text lines; open fonts).
    size_t ShapeTextureCount() const { return shapes_.Size(); }
    size_t TextTextureCount() const { return texts_.Size(); }
    size_t FontCount() const { return fonts_.size(); }
    void SetCacheLimits(size_t shapeBytes, size_t textBytes, size_t fontCount);
    void ClearCaches();

    // Draws queued work (a window's renderer batches it).
    void Flush();
    // Draws into another ARGB8888 surface from now on (a window's frame after a resize); the
    // caches stay, their masks do not depend on the surface. Its first frame is drawn whole.
    void SetSurface(SDL_Surface* surface);
    // With keepFrame: adds to `out` where the frames since the last call changed the surface. False
    // when that is not known (anywhere).
    bool TakeChanged(std::vector<IRect>& out);

  private:
    // A mask cache with a byte budget; the least recently used entries go first.
    class TextureCache {
      public:
        using Entry = MaskImage;
        ~TextureCache();
        const Entry* Find(const std::string& key);
        const Entry* Put(const std::string& key, std::unique_ptr<MaskImage> e);
        void Clear();
        size_t Size() const { return map_.size(); }
        size_t budget = 64u << 20;
        // While a frame is being drawn nothing is evicted (deferred drawing still refers to it).
        void Hold(bool on) {
            held_ = on;
            if (!on) Evict();
        }

      private:
        struct Item {
            std::string key;
            std::unique_ptr<MaskImage> e;
        };
        void Evict();
        std::list<Item> lru_;
        std::unordered_map<std::string, std::list<Item>::iterator> map_;
        size_t bytes_ = 0;
        bool held_ = false;
    };
    struct Font {
        TTF_Font* font = nullptr;
        int id = 0;
        uint64_t lastUse = 0;
    };
    struct Face {
        std::string file;
        int index = 0;
        bool synthBold = false;
    };

    void Init();
    void FlushClear(const Rect& bounds, bool opaqueCover);
    bool Visible(const Rect& bounds) const;
    void FillRect(int x, int y, int w, int h, Color c);
    void Blit(const TextureCache::Entry* e, int x, int y, Color c);
    void BlitStretched(const TextureCache::Entry* e, int x, int y, int w, int h, Color c);
    const TextureCache::Entry* Mask(const std::string& key, int w, int h, std::vector<uint8_t> mask);
    void ApplyClip();
    bool DrawShapeSnapped(int x, int y, int w, int h, const ui::ShapeStyle& s, float alpha);
    void DrawShapeGeneric(const ui::PixelQuad& q, const ui::ShapeStyle& s, float alpha);
    void DrawShadowSnapped(int x, int y, int w, int h, const int r[4], int soft, Color c,
                           const Rect* opaqueCore, bool opaqueFill, int ox, int oy);
    void DrawCornerMasks(char kind, int x, int y, int w, int h, const int r[4], int param, Color c);
    const Face& FaceFor(const ui::FontSpec& spec);
    Font* FontFor(const ui::FontSpec& spec, int pixelSize);

    std::unique_ptr<RasterTarget> target_;
    bool keepFrame_ = false;
    std::unique_ptr<FontResolver> resolver_;
    TextureCache shapes_;
    TextureCache texts_;
    std::map<std::string, Face> faces_;  // by "language|bold"
    std::map<std::string, Font> fonts_;  // by "file|index|px|bold"
    std::map<std::string, int> fontIds_; // stable ids of font keys
    size_t fontLimit_ = 48;
    int nextFontId_ = 1;
    uint64_t useClock_ = 0;
    std::vector<Rect> clips_;
    bool clipEmpty_ = false;
    bool pendingClear_ = false;
    Color clear_{};
};

} // namespace engine::sdl
