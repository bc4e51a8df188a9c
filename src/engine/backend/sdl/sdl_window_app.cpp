/*
 * Runs the engine in a desktop window: SDL events become engine input, the engine's steps become
 * frames, and frames reach the screen. RunUntil is the loop; it sleeps in PumpEvents, which passes
 * events through Translate, and then calls Frame to step the engine and present. There are two
 * drawing paths, told apart by sdl_: an SDL renderer when it is set, else the surface frame_, of
 * which Present copies only the changed parts to the window. The flags redraw_ and showAll_ link
 * events to drawing: the first asks for a frame, the second for a full copy. Create must have
 * succeeded before anything else is called.
 */
#include "engine/backend/sdl/sdl_window_app.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "engine/backend/sdl/raster_target.h"
#include "engine/backend/sdl/sdl_offscreen.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/core/log.h"
#include "engine/platform/color_scheme.h"
#include "engine/ui/ui_system.h"

namespace engine::sdl {
namespace {

// Seconds on the performance counter, whose zero is arbitrary, so only differences mean anything.
// Deadlines and nextTimerAt_ are on this clock and must not be mixed with wall time.
double Now() {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

// Several SDL keys may share one engine key, as with Escape and Android's back. Anything unlisted
// that is not a top-row digit becomes Key::None, which callers treat as no key.
Key KeyOf(SDL_Keycode k) {
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return Key::Escape;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_DELETE:
        return Key::Delete;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_p:
        return Key::P;
    case SDLK_n:
        return Key::N;
    case SDLK_u:
        return Key::U;
    case SDLK_e:
        return Key::E;
    case SDLK_h:
        return Key::H;
    case SDLK_z:
        return Key::Z;
    default:
        break;
    }
    // Both ranges must run without gaps: SDLK_7 is 7 past SDLK_0 and so gives Digit0 + 7.
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Digit0) + int(k - SDLK_0));
    return Key::None;
}

// Decorations are known only once the window is shown; a usual title bar until then.
constexpr WindowFrame kFrameGuess{40, 0, 0, 0};

// The usable part of each display, without taskbars and the like, in SDL's display order. Displays
// that fail or report an empty area are skipped, so the list can be shorter than the display count
// or empty; a negative count on error also gives an empty list.
std::vector<WindowRect> UsableAreas() {
    std::vector<WindowRect> areas;
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0)
            areas.push_back({r.x, r.y, r.w, r.h});
    }
    return areas;
}

// An explicit size counts only when both width and height are positive, and it then beats the
// saved placement. With no known display it opens at 0,0.
WindowRect ChoosePlacement(const WindowOptions& o) {
    const std::vector<WindowRect> areas = UsableAreas();
    if (o.width > 0 && o.height > 0) {
        // A size asked for on the command line, centred on the first display.
        WindowRect r{0, 0, o.width, o.height};
        if (!areas.empty()) {
            const WindowRect& a = areas.front();
            // For 540x960 on a 1920x1040 area at 0,0 this gives x = 690 and y = (1040 - 960 - 40)
            // / 2 = 20. The max keeps a window taller than the area from starting above its top,
            // where the title bar would be out of reach.
            r.x = a.x + (a.w - r.w) / 2;
            r.y = a.y + std::max(0, (a.h - r.h - kFrameGuess.top) / 2);
        }
        return r;
    }
    return PlaceWindow(o.saved, areas, kFrameGuess);
}

} // namespace

// The scancode is looked at first and the keycode only if it is no keypad digit or period. Keypad
// 7 is 6 past keypad 1, so it gives Digit1 + 6, the digit 7. Keypad 0 is tested apart because its
// scancode follows 9 rather than preceding 1.
KeyPress TranslateKey(int keycode, int scancode, int modifiers) {
    KeyPress press;
    // The keypad's digits by position: with Num Lock off they arrive as End, Down, ... otherwise.
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        press.key = Key(int(Key::Digit1) + (scancode - SDL_SCANCODE_KP_1));
    else if (scancode == SDL_SCANCODE_KP_0)
        press.key = Key::Digit0;
    else if (scancode == SDL_SCANCODE_KP_PERIOD)
        press.key = Key::Delete;
    else
        press.key = KeyOf(SDL_Keycode(keycode));
    // An unused key carries no modifiers, so its result stays equal to a default press.
    if (press.key == Key::None) return press;
    // KMOD_CTRL and KMOD_SHIFT each cover the left and the right key, so either one sets the bit.
    if (modifiers & KMOD_CTRL) press.mods |= KeyModCtrl;
    if (modifiers & KMOD_SHIFT) press.mods |= KeyModShift;
    return press;
}

// The outputs are written only on success, so a caller's defaults survive a bad string.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    auto a = std::from_chars(text.data(), text.data() + x, w);
    auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    // Both numbers must use up their whole part: "540x960px" fails because parsing stops before
    // the end, and "540x" because there is no second number. from_chars also takes no leading
    // space or plus sign.
    if (a.ec != std::errc() || a.ptr != text.data() + x || b.ec != std::errc() ||
        b.ptr != text.data() + text.size())
        return false;
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

// Builds the app in order of dependence: video, window, frame or SDL renderer, our renderer, UI,
// platform. On any failure the half-built app is dropped, and the destructor undoes just the steps
// that were reached. The engine must outlive the result.
std::unique_ptr<SdlWindowApp> SdlWindowApp::Create(Engine& engine, const WindowOptions& o,
                                                   std::string* error) {
    std::unique_ptr<SdlWindowApp> app(new SdlWindowApp());
    // The message is put together while SDL's error is still the one that caused the failure; the
    // app's cleanup runs afterwards and may make SDL calls of its own.
    auto fail = [&](const std::string& what) -> std::unique_ptr<SdlWindowApp> {
        std::string msg = "window: " + what + ": " + SDL_GetError();
        LogError(msg);
        if (error) *error = msg;
        return nullptr;
    };
    // Touch is the pointer on its own; no synthetic mouse events from it, nor touches from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The click that brings the window back is a click like any other: it selects what it lands
    // on. (By default SDL drops it, and the key that follows lands on the old selection.)
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // In software, our own span loops straight into a frame whose changed pixels are copied onto
    // the window's surface: no GL driver (tens of megabytes resident, and with a software GL a JIT
    // and a pool of threads), none of SDL's slower generic blitters, and a frame that changes
    // nothing sends nothing to the display. The environment's SDL_RENDER_DRIVER still wins: it
    // picks an SDL renderer.
    const bool straight = o.software && !SDL_getenv("SDL_RENDER_DRIVER");
    // Keeps SDL from backing the window's surface with a GL texture. It has to be set before the
    // surface is first fetched in Present.
    if (straight) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot start SDL video");
    // Set only once the start succeeded, so the destructor's quit matches exactly one init.
    app->videoInit_ = true;
    app->engine_ = &engine;
    const WindowRect place = ChoosePlacement(o);
    app->window_ = SDL_CreateWindow(o.title.c_str(), place.x, place.y, place.w, place.h,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!app->window_) return fail("cannot open the window");
    SDL_SetWindowMinimumSize(app->window_, 240, 320);
    LogInfo("window: " + std::to_string(place.w) + "x" + std::to_string(place.h) + " at " +
            std::to_string(place.x) + "," + std::to_string(place.y));
    if (straight) {
        // No renderer exists yet, so this only makes the surface; the renderer then gets it in its
        // constructor. FitFrame returns nothing, and a null frame_ is the sign of failure.
        app->FitFrame();
        if (!app->frame_) return fail("cannot make the frame");
        app->renderer_ = std::make_unique<SdlRenderer>(app->frame_, true);
        LogInfo("window: drawing in software");
    } else {
        Uint32 flags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        app->sdl_ = SDL_CreateRenderer(app->window_, -1, flags);
        if (!app->sdl_) {
            LogWarning(std::string("window: no accelerated renderer (") + SDL_GetError() +
                       "); drawing in software");
            app->sdl_ = SDL_CreateRenderer(app->window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!app->sdl_) return fail("cannot make a renderer");
        SDL_RendererInfo info{};
        // If the query fails, vsync_ stays false and the loop paces itself with delays.
        if (SDL_GetRendererInfo(app->sdl_, &info) == 0) {
            // The software renderer lists vsync among its flags but does not wait for it.
            app->vsync_ =
                o.vsync && (info.flags & SDL_RENDERER_PRESENTVSYNC) && !(info.flags & SDL_RENDERER_SOFTWARE);
            LogInfo(std::string("window: renderer ") + info.name + (app->vsync_ ? " with vsync" : ""));
        }
        app->renderer_ = std::make_unique<SdlRenderer>(app->sdl_);
    }
    // The UI holds a pointer to the renderer, so the renderer is made first and destroyed last.
    app->ui_ = std::make_unique<ui::UiSystem>(engine, app->renderer_.get());
    // Frame never asks the UI to draw, so the drawing has to come out of the engine's own step.
    app->ui_->SetDrawEveryFrame(true);
    app->ui_->Install();
    engine.SetPlatform(app.get());
    app->lastFrame_ = SDL_GetPerformanceCounter();
    return app;
}

// Takes things down in reverse: the UI draws through the renderer, the renderer uses sdl_ or
// frame_, and those belong to the window. Each handle is checked because Create may have failed
// partway.
SdlWindowApp::~SdlWindowApp() {
    // Another platform may have been installed since; only our own pointer is withdrawn.
    if (engine_ && engine_->Platform() == this) engine_->SetPlatform(nullptr);
    ui_.reset();
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (frame_) SDL_FreeSurface(frame_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// In pixels, not window points: on a high-dpi display a window 540 points wide may report 1080.
int SdlWindowApp::ScreenWidth() const {
    int w = 0, h = 0;
    if (sdl_)
        SDL_GetRendererOutputSize(sdl_, &w, &h);
    else
        SDL_GetWindowSizeInPixels(window_, &w, &h);
    return w;
}

int SdlWindowApp::ScreenHeight() const {
    int w = 0, h = 0;
    if (sdl_)
        SDL_GetRendererOutputSize(sdl_, &w, &h);
    else
        SDL_GetWindowSizeInPixels(window_, &w, &h);
    return h;
}

// Does nothing while the size fits, which keeps the last frame's pixels for drawing only the
// differences. If a new surface cannot be made, the old one stays in use and the next call tries
// again.
void SdlWindowApp::FitFrame() {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    // A window may report a zero size; the frame keeps at least one pixel each way.
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (frame_ && frame_->w == w && frame_->h == h) return;
    SDL_Surface* next = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!next) {
        LogError(std::string("window: cannot make the frame: ") + SDL_GetError());
        return;
    }
    SDL_SetSurfaceBlendMode(next, SDL_BLENDMODE_NONE); // copied as it is, never blended
    // The renderer must move to the new surface before the old one is freed, since it holds a bare
    // pointer to it.
    if (renderer_) renderer_->SetSurface(next);
    if (frame_) SDL_FreeSurface(frame_);
    frame_ = next;
    showAll_ = true;
}

// Shows the last drawn frame. With an SDL renderer that is a plain present; otherwise frame_ is
// copied to the window's surface, whole or by changed rectangles.
void SdlWindowApp::Present() {
    if (sdl_) {
        SDL_RenderPresent(sdl_);
        return;
    }
    // Fetched anew each time, since SDL invalidates the window's surface when the window is
    // resized.
    SDL_Surface* ws = frame_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!ws) return;
    // The window's surface holds the last frame shown: only what the frames since changed is copied
    // and sent.
    changed_.clear();
    // Asked even when everything will be copied: the answer covers the time since the last call,
    // so skipping it would leave old changes for the next frame.
    const bool known = renderer_->TakeChanged(changed_);
    if (showAll_ || !known || ws->w != frame_->w || ws->h != frame_->h) {
        // The flag clears only if both the copy and the update worked; otherwise the next call
        // sends the whole frame again.
        showAll_ =
            !(SDL_BlitSurface(frame_, nullptr, ws, nullptr) == 0 && SDL_UpdateWindowSurface(window_) == 0);
        return;
    }
    if (changed_.empty()) return;
    // RGB888 here is 32 bits a pixel with the same colour order as ARGB8888 and an unused top
    // byte, so rows can be copied as bytes.
    const bool sameLayout =
        ws->format->format == SDL_PIXELFORMAT_RGB888 || ws->format->format == SDL_PIXELFORMAT_ARGB8888;
    sent_.clear();
    for (const IRect& c : changed_) {
        SDL_Rect r{c.x, c.y, c.w, c.h};
        if (sameLayout) {
            // Row by row because the two pitches may differ. memcpy clips nothing, so the
            // rectangles have to lie within the frame; the sizes were found equal above.
            for (int y = r.y; y < r.y + r.h; ++y)
                std::memcpy(static_cast<uint8_t*>(ws->pixels) + size_t(y) * size_t(ws->pitch) +
                                size_t(r.x) * 4,
                            static_cast<const uint8_t*>(frame_->pixels) + size_t(y) * size_t(frame_->pitch) +
                                size_t(r.x) * 4,
                            size_t(r.w) * 4);
        } else {
            // The blit writes the clipped rectangle back into its destination argument, so it gets
            // a copy and r stays as it is for sending.
            SDL_Rect d = r;
            if (SDL_BlitSurface(frame_, &r, ws, &d) != 0) {
                // Some rectangles may already be copied but none sent, so the next call starts
                // over with the whole frame.
                showAll_ = true;
                return;
            }
        }
        sent_.push_back(r);
    }
    if (SDL_UpdateWindowSurfaceRects(window_, sent_.data(), int(sent_.size())) != 0) showAll_ = true;
}

// Falls back to kDesktopDpi when the display is unknown, the query fails or the value is not
// positive; the negated test also catches NaN.
float SdlWindowApp::Dpi() const {
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0 || !(ddpi > 0))
        return kDesktopDpi;
    return ddpi;
}

bool SdlWindowApp::OpenUrl(const std::string& url) {
    // The desktop's opener, with the address as one argument; never a shell.
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    LogWarning("window: cannot open " + url + ": " + SDL_GetError());
    return false;
}

// Remembers where the window stands in its normal state. In the other states it returns early, so
// the last normal placement survives being maximised or minimised.
void SdlWindowApp::NotePlacement() {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_HIDDEN))
        return;
    WindowRect r;
    SDL_GetWindowPosition(window_, &r.x, &r.y);
    SDL_GetWindowSize(window_, &r.w, &r.h);
    // The frame's corner, where the window manager puts a window asked for at that position.
    int top = 0, left = 0;
    // SDL reports the corner of the content. With a 40-pixel title bar, content at 100,140 is
    // noted as 100,100; without this, the window would creep down by the bar's height at each
    // reopening. If the borders are unknown, the content's corner is kept.
    if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
        r.x -= left;
        r.y -= top;
    }
    if (r.w > 0 && r.h > 0) placement_ = r;
}

ColorScheme SdlWindowApp::PreferredColorScheme() const {
    return DesktopColorScheme();
}

void SdlWindowApp::MoveTaskToBack() {
    SDL_MinimizeWindow(window_);
}

// Mouse positions come in window points, while the engine works in pixels. In a window 540 points
// and 1080 pixels wide, x = 100 becomes 200. A zero window size leaves the value unscaled.
Vec2 SdlWindowApp::WindowToPixels(float x, float y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    float sx = ww > 0 ? float(ScreenWidth()) / float(ww) : 1.f,
          sy = wh > 0 ? float(ScreenHeight()) / float(wh) : 1.f;
    return {x * sx, y * sy};
}

// Turns one SDL event into at most one engine event. The result tells the loop whether a frame is
// worth running, so ignored events, such as a hovering mouse, cost no drawing. One pointer exists
// at a time: mouseDown_ and finger_ shut each other out.
bool SdlWindowApp::Translate(const SDL_Event& e) {
    // Returns true in every case, so that a case can feed and return in one statement.
    auto feed = [&](InputEvent::Type t, Vec2 at = {}, bool flag = false, Key key = Key::None) {
        InputEvent ie{t};
        ie.screen = at;
        ie.flag = flag;
        ie.key = key;
        engine_->Feed(ie);
        return true;
    };
    switch (e.type) {
    case SDL_QUIT:
        return feed(InputEvent::Type::Quit);
    case SDL_APP_WILLENTERBACKGROUND:
        return feed(InputEvent::Type::Pause, {}, true);
    case SDL_APP_DIDENTERFOREGROUND:
        return feed(InputEvent::Type::Pause, {}, false);
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // Hiding and minimising can both be reported for one trip away; the flag lets only the
            // first feed a pause.
            if (minimized_) return false;
            minimized_ = true;
            return feed(InputEvent::Type::Pause, {}, true);
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            NotePlacement();
            redraw_ = true;
            showAll_ = true;
            // Still true without a resume, because the window's content has to be shown again.
            if (!minimized_) return true;
            minimized_ = false;
            return feed(InputEvent::Type::Pause, {}, false);
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A window in sight is in play, focused or not: the player may glance at it beside
            // another window, and its clock runs on. Only a minimised or hidden window is in the
            // background (pauses the game, may bring an ad on its return).
            // The keys held as the keyboard goes elsewhere are let go: their releases go there.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) return feed(InputEvent::Type::KeyUp);
            return false;
        case SDL_WINDOWEVENT_MOVED:
            NotePlacement();
            return false;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            NotePlacement();
            [[fallthrough]];
        case SDL_WINDOWEVENT_EXPOSED:
            redraw_ = true;
            showAll_ = true;
            return true;
        default:
            return false;
        }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The device's textures may be gone, so the cached masks are dropped and get built again
        // as they are drawn.
        renderer_->ClearCaches();
        redraw_ = true;
        return true;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_ >= 0)
            return false;
        mouseDown_ = true;
        return feed(InputEvent::Type::PointerDown, WindowToPixels(float(e.button.x), float(e.button.y)));
    case SDL_MOUSEMOTION:
        // Moves count only during a drag that began with an accepted press.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
        return feed(InputEvent::Type::PointerMove, WindowToPixels(float(e.motion.x), float(e.motion.y)));
    case SDL_MOUSEBUTTONUP:
        // A release whose press was refused, for instance while a finger was down, is dropped too,
        // so presses and releases stay paired.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
            return false;
        mouseDown_ = false;
        return feed(InputEvent::Type::PointerUp, WindowToPixels(float(e.button.x), float(e.button.y)));
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        // A flipped wheel reports its values negated; this turns them back to one direction.
        float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
        InputEvent ie{InputEvent::Type::Scroll};
        ie.screen = WindowToPixels(float(mx), float(my));
        ie.scroll = {e.wheel.preciseX * flip, e.wheel.preciseY * flip};
        engine_->Feed(ie);
        return true;
    }
    case SDL_FINGERDOWN:
        // The first finger becomes the pointer, and others are ignored until it lifts.
        if (finger_ >= 0 || mouseDown_) return false;
        finger_ = int64_t(e.tfinger.fingerId);
        // Touch positions are fractions of the window, so they scale by pixels directly: 0.5
        // across 1080 pixels is 540.
        return feed(InputEvent::Type::PointerDown,
                    {e.tfinger.x * float(ScreenWidth()), e.tfinger.y * float(ScreenHeight())});
    case SDL_FINGERMOTION:
        if (int64_t(e.tfinger.fingerId) != finger_) return false;
        return feed(InputEvent::Type::PointerMove,
                    {e.tfinger.x * float(ScreenWidth()), e.tfinger.y * float(ScreenHeight())});
    case SDL_FINGERUP:
        if (int64_t(e.tfinger.fingerId) != finger_) return false;
        finger_ = -1;
        return feed(InputEvent::Type::PointerUp,
                    {e.tfinger.x * float(ScreenWidth()), e.tfinger.y * float(ScreenHeight())});
    case SDL_KEYDOWN: {
        // Holding a key down feeds a single KeyDown, not SDL's auto-repeats.
        if (e.key.repeat) return false;
        const KeyPress press = TranslateKey(e.key.keysym.sym, e.key.keysym.scancode, e.key.keysym.mod);
        if (press.key == Key::None) return false;
        InputEvent ie{InputEvent::Type::KeyDown};
        ie.key = press.key;
        ie.mods = press.mods;
        engine_->Feed(ie);
        return true;
    }
    case SDL_KEYUP: {
        // The release goes through the same mapping as the press, so both name the same key;
        // modifiers play no part in it.
        const Key key = TranslateKey(e.key.keysym.sym, e.key.keysym.scancode, KMOD_NONE).key;
        return key != Key::None && feed(InputEvent::Type::KeyUp, {}, false, key);
    }
    default:
        return false;
    }
}

// A negative timeout waits without limit, zero only polls. Waits are rounded up to whole
// milliseconds, so 0.0002 s sleeps 1 ms instead of turning into a poll, and the one-hour cap keeps
// the conversion to int in range.
bool SdlWindowApp::PumpEvents(double timeout) {
    SDL_Event e;
    bool any = false;
    int got = 0;
    if (timeout < 0)
        got = SDL_WaitEvent(&e);
    else if (timeout > 0)
        got = SDL_WaitEventTimeout(&e, int(std::ceil(std::min(timeout, 3600.0) * 1000)));
    else
        got = SDL_PollEvent(&e);
    // After the first event the queue is emptied without waiting, so one frame takes in all the
    // input at hand. The result is true only if some event mattered to Translate.
    while (got) {
        any |= Translate(e);
        got = SDL_PollEvent(&e);
    }
    return any;
}

void SdlWindowApp::Frame() {
    uint64_t now = SDL_GetPerformanceCounter();
    double dt = double(now - lastFrame_) / double(SDL_GetPerformanceFrequency());
    lastFrame_ = now;
    // Before the step, so that the frame drawn in it has the window's present size.
    if (!sdl_) FitFrame();
    // A long sleep waiting for a timer is real time passing; a stall beyond seconds is not replayed.
    engine_->Step(std::clamp(dt, 0.0, 5.0));
    Present();
    redraw_ = false;
    // Taken after the step, which may have started or used up timers. With no timer an infinite
    // value stays infinite, and RunUntil allows for that.
    nextTimerAt_ = Now() + engine_->SecondsUntilNextTimer();
}

void SdlWindowApp::PacedFrame() {
    double start = Now();
    PumpEvents(0);
    Frame();
    if (!vsync_) {
        // A frame that took 5 ms leaves about 11.7 ms, cut to an 11 ms delay. Remainders up to 1
        // ms are not slept.
        double left = 1.0 / 60.0 - (Now() - start);
        if (left > 0.001) SDL_Delay(Uint32(left * 1000));
    }
}

void SdlWindowApp::Run() {
    // Time spent between Create and here, such as loading, is not handed to the first step.
    lastFrame_ = SDL_GetPerformanceCounter();
    nextTimerAt_ = Now() + engine_->SecondsUntilNextTimer();
    RunUntil(std::numeric_limits<double>::infinity());
}

// Unlike Run, this leaves lastFrame_ alone, so the next step is given the time since the previous
// frame, within Frame's limit.
void SdlWindowApp::RunFor(double seconds) {
    nextTimerAt_ = Now() + engine_->SecondsUntilNextTimer();
    RunUntil(Now() + seconds);
}

// Each round decides how long to sleep, takes input, and runs a frame only if something calls for
// one. The deadline is checked between rounds, so a frame under way is finished.
void SdlWindowApp::RunUntil(double deadline) {
    const double frameTime = 1.0 / 60.0;
    // The first frame only loads the first scene; the one that shows it follows at once.
    bool first = engine_->frameCount == 0;
    while (!engine_->QuitRequested() && Now() < deadline) {
        bool wants = engine_->WantsFrames() || redraw_;
        double wait = 0;
        if (!wants) {
            // Sleeps to the nearer of timer and deadline: a timer 2 s off and a deadline 0.5 s off
            // give 0.5 s. If both are infinite, -1 waits for an event alone. The 1 ms floor keeps
            // a time just passed from becoming a poll.
            double until = std::min(nextTimerAt_, deadline) - Now();
            wait = std::isfinite(until) ? std::max(until, 0.001) : -1.0;
        }
        bool input = PumpEvents(wait);
        // Half a millisecond of slack, so a sleep that ends a hair early still counts as the
        // timer's time.
        bool timerDue = Now() + 0.0005 >= nextTimerAt_;
        // Woken by something that did not matter, or by the deadline: go round again without
        // drawing. redraw_ is read afresh because the events just taken may have set it.
        if (!(input || wants || timerDue || redraw_)) continue;
        double start = Now();
        Frame();
        // Without vsync, keep animations to about 60 frames a second.
        if (!vsync_ && engine_->WantsFrames() && !std::exchange(first, false)) {
            double left = frameTime - (Now() - start);
            if (left > 0.001) SDL_Delay(Uint32(left * 1000));
        }
    }
}

// When nothing matches, the UI's reason goes to the log, so a script's failed tap can be
// understood.
std::optional<Vec2> SdlWindowApp::FindTappable(const std::string& name) {
    std::string why;
    auto at = ui_->FindTappable(name, &why);
    if (!at) LogInfo("tap: " + why);
    return at;
}

// Draws the present state without stepping the engine, so no game time passes.
bool SdlWindowApp::Screenshot(const std::filesystem::path& file) {
    if (!sdl_) FitFrame();
    ui_->Render();
    if (!sdl_) {
        bool ok = frame_ && SavePng(frame_, file);
        // The drawing changed the frame, so it is shown as well, whether or not the file was
        // saved.
        Present();
        return ok;
    }
    int w = ScreenWidth(), h = ScreenHeight();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    // Read before presenting, since the back buffer's content is undefined afterwards. The format
    // asked for is the surface's own, so the pixels land in it directly.
    bool ok = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    if (ok)
        ok = SavePng(s, file);
    else
        LogError(std::string("screenshot: ") + SDL_GetError());
    SDL_FreeSurface(s);
    SDL_RenderPresent(sdl_);
    return ok;
}

bool SdlWindowApp::Dump(const std::filesystem::path& file) {
    return ui_->Dump(file);
}

} // namespace engine::sdl
