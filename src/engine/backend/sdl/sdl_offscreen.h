#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/automation/script_driver.h"
#include "engine/core/engine.h"

struct SDL_Surface;

namespace engine::ui {
class UiSystem;
}

namespace engine::sdl {

class SdlRenderer;

// Headless drawing into a memory surface (no video subsystem, no display). Owns the UI system and
// installs it as the engine's hooks. Frames are not drawn unless a screenshot is asked for; then the
// current state is laid out and drawn by the same renderer code the window uses, onto the surface.
class OffscreenTarget : public DriverTarget {
  public:
    // width x height pixels, normally the headless platform's screen. Null (with error) on failure.
    static std::unique_ptr<OffscreenTarget> Create(Engine& engine, int width, int height,
                                                   std::string* error = nullptr);
    ~OffscreenTarget() override;

    ui::UiSystem& Ui() { return *ui_; }
    SdlRenderer& Renderer() { return *renderer_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Draws the current state into the surface.
    void Render();
    // Draws the current state and writes it as PNG.
    bool Screenshot(const std::filesystem::path& file) override;
    bool Dump(const std::filesystem::path& file) override;
    std::optional<Vec2> FindTappable(const std::string& name) override;

    // A pixel of the surface as it was last drawn.
    Color PixelAt(int x, int y) const;

  private:
    OffscreenTarget() = default;
    Engine* engine_ = nullptr;
    int width_ = 0, height_ = 0;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<ui::UiSystem> ui_;
};

// An image read from a PNG file, RGBA bytes row by row.
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    Color At(int x, int y) const {
        size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
};
std::optional<RgbaImage> LoadPng(const std::filesystem::path& file);

// Writes a surface as PNG (what the window and the offscreen target use).
bool SavePng(SDL_Surface* surface, const std::filesystem::path& file);

} // namespace engine::sdl
