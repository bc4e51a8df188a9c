#pragma once
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

// The platform without a window: a virtual screen of a fixed size. Opened addresses and requests
// to go to the background are recorded (and logged), not acted on.
class HeadlessPlatform : public PlatformBackend {
  public:
    explicit HeadlessPlatform(int width = 1080, int height = 1920, float dpi = 160.f)
        : width_(width), height_(height), dpi_(dpi) {}

    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    float Dpi() const override { return dpi_; }
    Rect SafeArea() const override {
        return safeArea_.w > 0 ? safeArea_ : Rect{0, 0, float(width_), float(height_)};
    }
    bool OpenUrl(const std::string& url) override;
    void MoveTaskToBack() override;
    bool Headless() const override { return true; }

    void SetScreen(int width, int height, float dpi) {
        width_ = width;
        height_ = height;
        dpi_ = dpi;
    }
    void SetSafeArea(Rect r) { safeArea_ = r; }

    const std::vector<std::string>& openedUrls() const { return urls_; }
    int moveTaskToBackCount() const { return movedToBack_; }

  private:
    int width_, height_;
    float dpi_;
    Rect safeArea_{};
    std::vector<std::string> urls_;
    int movedToBack_ = 0;
};

} // namespace engine
