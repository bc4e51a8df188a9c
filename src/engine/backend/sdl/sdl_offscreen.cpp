/*
 * Draws the engine's UI into an in-memory SDL surface instead of a window, and converts between
 * surfaces and PNG files. Create builds a chain in which the UI system draws through a renderer
 * that draws into the surface. Render refreshes those pixels and Screenshot does so before saving,
 * while PixelAt reads whatever the last drawing left there.
 */
#include "engine/backend/sdl/sdl_offscreen.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/core/log.h"
#include "engine/ui/ui_system.h"

namespace engine::sdl {

std::unique_ptr<OffscreenTarget> OffscreenTarget::Create(Engine& engine, int width, int height,
                                                         std::string* error) {
    // Takes its reason from SDL_GetError(), so it must run before another SDL call can replace
    // that text.
    auto fail = [&](const std::string& what) -> std::unique_ptr<OffscreenTarget> {
        std::string msg = "offscreen: " + what + ": " + SDL_GetError();
        LogError(msg);
        if (error) *error = msg;
        return nullptr;
    };
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        // Sets SDL's error text by hand, since no SDL call has failed here and the lambda would
        // otherwise report a stale or empty reason.
        SDL_SetError("bad size %dx%d", width, height);
        return fail("cannot make the surface");
    }
    std::unique_ptr<OffscreenTarget> t(new OffscreenTarget());
    t->engine_ = &engine;
    t->width_ = width;
    t->height_ = height;
    t->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!t->surface_) return fail("cannot make the surface");
    t->renderer_ = std::make_unique<SdlRenderer>(t->surface_);
    t->ui_ = std::make_unique<ui::UiSystem>(engine, t->renderer_.get());
    t->ui_->SetDrawEveryFrame(false);
    t->ui_->Install();
    return t;
}

OffscreenTarget::~OffscreenTarget() {
    // Teardown runs against the order of creation: the UI holds a raw pointer to the renderer, and
    // the renderer was given the surface.
    ui_.reset();
    renderer_.reset();
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenTarget::Render() {
    ui_->Render();
}

bool OffscreenTarget::Screenshot(const std::filesystem::path& file) {
    Render();
    return SavePng(surface_, file);
}

bool OffscreenTarget::Dump(const std::filesystem::path& file) {
    return ui_->Dump(file);
}

std::optional<Vec2> OffscreenTarget::FindTappable(const std::string& name) {
    std::string why;
    auto at = ui_->FindTappable(name, &why);
    if (!at) LogInfo("tap: " + why);
    return at;
}

Color OffscreenTarget::PixelAt(int x, int y) const {
    // Outside the surface the answer is transparent black, not an error.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    // Rows are pitch bytes apart, which may be more than width * 4.
    auto* row = static_cast<const uint8_t*>(surface_->pixels) + size_t(y) * size_t(surface_->pitch);
    uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    // ARGB8888 keeps alpha in the top byte: 0xFF204060 gives red 0x20, green 0x40, blue 0x60,
    // alpha 0xFF.
    return {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)};
}

bool SavePng(SDL_Surface* surface, const std::filesystem::path& file) {
    // Opaque RGB: the frame has no meaningful transparency.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
    if (!rgb) {
        LogError(std::string("screenshot: ") + SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(rgb, file.string().c_str()) == 0;
    if (!ok) LogError("screenshot: cannot write " + file.string() + ": " + IMG_GetError());
    SDL_FreeSurface(rgb);
    return ok;
}

std::optional<RgbaImage> LoadPng(const std::filesystem::path& file) {
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (!s) return std::nullopt;
    // RGBA32 means bytes in the order R, G, B, A on either endianness.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return std::nullopt;
    RgbaImage img;
    img.width = rgba->w;
    img.height = rgba->h;
    img.pixels.resize(size_t(img.width) * size_t(img.height) * 4);
    // Copied row by row to drop any padding, leaving the pixels tightly packed.
    for (int y = 0; y < img.height; ++y)
        std::memcpy(img.pixels.data() + size_t(y) * size_t(img.width) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(img.width) * 4);
    SDL_FreeSurface(rgba);
    return img;
}

} // namespace engine::sdl
