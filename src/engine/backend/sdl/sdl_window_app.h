#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/automation/script_driver.h"
#include "engine/core/engine.h"
#include "engine/platform/window_placement.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

namespace engine::ui {
class UiSystem;
}

namespace engine::sdl {

class SdlRenderer;
struct IRect;

struct WindowOptions {
    // The window's size in points (high-dpi displays get more pixels); 0 picks one from the
    // display (see FirstWindow) or the saved placement.
    int width = 0;
    int height = 0;
    std::string title = "Sudoku";
    bool vsync = true;
    bool software = true; // drawn in software straight onto the window's pixels, no GL (see Create)
    std::optional<WindowRect> saved; // the player's last placement, kept while it fits a display
};

// An SDL key press (keycode, scancode, modifier bits) as the engine's key; Key::None for keys the
// game does not use.
KeyPress TranslateKey(int keycode, int scancode, int modifiers);

// "540x960" -> 540, 960. False for anything else (sizes 64..16384).
bool ParseWindowSize(const std::string& text, int& width, int& height);

// The game in a desktop window: SDL video, a renderer (by default the engine's own, in software
// into a frame the window keeps; with options.software off an SDL renderer, hardware else
// software), the UI system as the engine's hooks, and the engine's platform (screen size, dpi,
// opening links, minimising). Mouse and touch are the pointer; Escape (and Android's back) is the
// back key; digits, arrows, Backspace, Delete, Enter and a few letters are keys; minimising (or the
// window being hidden) pauses, focus changes of a window in sight are no trip away, closing the
// window quits.
//
// The loop does not spin: while the engine wants no frames it sleeps until an event arrives or
// the next timer is due; while it wants frames they are paced by vsync (else about 60 a second).
// A frame is drawn only when one runs; in software, only what it changed is drawn and sent.
class SdlWindowApp : public PlatformBackend, public DriverTarget {
  public:
    static std::unique_ptr<SdlWindowApp> Create(Engine& engine, const WindowOptions& options,
                                                std::string* error = nullptr);
    ~SdlWindowApp() override;

    ui::UiSystem& Ui() { return *ui_; }
    SDL_Window* NativeWindow() const { return window_; }
    SdlRenderer& Renderer() { return *renderer_; }

    // Runs until the engine quits.
    void Run();
    // Runs the same loop for `seconds` of real time, or until the engine quits.
    void RunFor(double seconds);
    // Waits up to timeoutSeconds (negative: forever) for events and feeds them to the engine;
    // true when any arrived.
    bool PumpEvents(double timeoutSeconds);
    // Runs one frame now (with the real time since the last one) and shows it.
    void Frame();
    // Input, one frame, then a wait to about 1/60 s without vsync: a script's "wait S" then takes
    // S seconds in a window as it does headless.
    void PacedFrame();

    // PlatformBackend.
    int ScreenWidth() const override;
    int ScreenHeight() const override;
    float Dpi() const override;
    bool OpenUrl(const std::string& url) override;
    void MoveTaskToBack() override;
    bool Headless() const override { return false; }
    ColorScheme PreferredColorScheme() const override;

    // The window's last normal placement (not maximised, full-screen or minimised), to open there
    // next time; nullopt until the window manager has shown it.
    std::optional<WindowRect> Placement() const { return placement_; }

    // DriverTarget.
    std::optional<Vec2> FindTappable(const std::string& name) override;
    bool Screenshot(const std::filesystem::path& file) override;
    bool Dump(const std::filesystem::path& file) override;

  private:
    SdlWindowApp() = default;
    bool Translate(const SDL_Event& e); // true when it mattered to the engine
    Vec2 WindowToPixels(float x, float y) const;
    void RunUntil(double deadline); // on the performance clock; infinity: until quit
    void NotePlacement();
    void FitFrame(); // the software frame to the window's size in pixels
    void Present();  // the frame to the screen

    Engine* engine_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;  // null when drawing in software straight to the window
    SDL_Surface* frame_ = nullptr; // the software frame, ARGB8888
    bool showAll_ = true;          // the window surface may not hold the last frame
    std::vector<IRect> changed_;   // what the frames drawn since the last one shown changed
    std::vector<SDL_Rect> sent_;   // and those rectangles as sent to the window
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<ui::UiSystem> ui_;
    bool vsync_ = false;
    bool minimized_ = false;
    bool mouseDown_ = false;
    int64_t finger_ = -1;
    bool redraw_ = true;
    uint64_t lastFrame_ = 0;
    double nextTimerAt_ = 0; // seconds on the performance clock
    bool videoInit_ = false;
    std::optional<WindowRect> placement_;
};

} // namespace engine::sdl
