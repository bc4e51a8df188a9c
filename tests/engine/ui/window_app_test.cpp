// The window backend on SDL's dummy video driver: no display needed.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/backend/sdl/sdl_offscreen.h"
#include "engine/backend/sdl/sdl_window_app.h"
#include "ui_test_support.h"

using namespace uitest;

namespace {

// Records what reaches a component: Update counts the frames in which a key went down, and the two
// callbacks append a word each, so a test can check their order as well as their number.
struct Watcher : Component {
    int escapes = 0, fives = 0;
    std::vector<std::string> app;
    void Update() override {
        escapes += Input::GetKeyDown(Key::Escape);
        fives += Input::GetKeyDown(Key::Digit5);
    }
    void OnApplicationPause(bool p) override { app.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { app.push_back(f ? "focus" : "blur"); }
};

// SDL copies the event into its queue, so passing a local copy is enough, and callers can hand
// over temporaries.
void Push(SDL_Event e) {
    SDL_PushEvent(&e);
}

SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    // Device 0 is an ordinary mouse; SDL marks mouse events it makes from touches with
    // SDL_TOUCH_MOUSEID instead.
    e.button.which = 0;
    return e;
}

// Only the keycode is filled in, so the key has to be recognised without a scancode.
SDL_Event SdlKey(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}

SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// A window of SDL's dummy video driver (no display needed), drawn without waiting for vsync;
// nullptr and the reason in `error` when it cannot be made.
std::unique_ptr<engine::sdl::SdlWindowApp> DummyWindow(Engine& engine, int width, int height,
                                                       std::string& error, const std::string& title = {}) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::sdl::WindowOptions options;
    options.width = width;
    options.height = height;
    if (!title.empty()) options.title = title;
    options.vsync = false;
    return engine::sdl::SdlWindowApp::Create(engine, options, &error);
}

} // namespace

TEST(UiWindow, ParsesWindowSizes) {
    int w = 0, h = 0;
    EXPECT_TRUE(engine::sdl::ParseWindowSize("540x960", w, h));
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // The rejected forms are a missing separator, an empty height, a width that is too small
    // although the form is right, and extra text after the height.
    EXPECT_FALSE(engine::sdl::ParseWindowSize("540", w, h));
    EXPECT_FALSE(engine::sdl::ParseWindowSize("540x", w, h));
    EXPECT_FALSE(engine::sdl::ParseWindowSize("12x960", w, h));
    EXPECT_FALSE(engine::sdl::ParseWindowSize("540x960x2", w, h));
}

TEST(UiWindow, PointerKeysAndWindowEventsReachTheEngine) {
    Engine engine;
    std::string error;
    auto app = DummyWindow(engine, 540, 960, error, "test");
    ASSERT_TRUE(app) << error;
    EXPECT_EQ(engine.Platform(), app.get());
    EXPECT_EQ(app->ScreenWidth(), 540);
    EXPECT_EQ(app->ScreenHeight(), 960);
    EXPECT_GT(app->Dpi(), 0);

    GameObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    canvas->AddComponent<CanvasScaler>();
    GameObject* btn = Child(canvas, "BtnPlayClick", {0, 0}, {400, 200});
    AddImage(btn, {40, 90, 230, 255});
    int clicks = 0;
    btn->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
    auto* watch = canvas->AddComponent<Watcher>();
    app->Frame();

    Push(Mouse(SDL_MOUSEBUTTONDOWN, 270, 480));
    Push(Mouse(SDL_MOUSEBUTTONUP, 272, 482));
    EXPECT_TRUE(app->PumpEvents(0));
    app->Frame();
    EXPECT_EQ(clicks, 1);

    Push(SdlKey(SDLK_ESCAPE));
    Push(SdlKey(SDLK_5));
    app->PumpEvents(0);
    app->Frame();
    EXPECT_EQ(watch->escapes, 1);
    EXPECT_EQ(watch->fives, 1);

    // Minimised or hidden is the background, once per trip however many events say so; a window
    // in sight that loses focus is still in play.
    Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(Window(SDL_WINDOWEVENT_MINIMIZED));
    Push(Window(SDL_WINDOWEVENT_HIDDEN));
    Push(Window(SDL_WINDOWEVENT_SHOWN));
    Push(Window(SDL_WINDOWEVENT_RESTORED));
    Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(Window(SDL_WINDOWEVENT_HIDDEN));
    Push(Window(SDL_WINDOWEVENT_SHOWN));
    Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    app->PumpEvents(0);
    app->Frame();
    EXPECT_EQ(watch->app, (std::vector<std::string>{"pause", "resume", "pause", "resume"}));

    // The drawn frame is the scene: the button's colour at its centre.
    auto dir = std::filesystem::temp_directory_path() / "sudoku_ui_window.png";
    ASSERT_TRUE(app->Screenshot(dir));
    auto img = engine::sdl::LoadPng(dir);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 540);
    EXPECT_EQ(img->At(270, 480), (Color{40, 90, 230, 255}));
    EXPECT_TRUE(app->FindTappable("BtnPlayClick"));

    // Closing the window ends the loop.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    app->Run();
    EXPECT_TRUE(engine.QuitRequested());
}

// Drawn in software, a frame sends only the pixels that changed to the window: what the window
// holds is still the whole frame after a small change, a move and a resize.
TEST(UiWindow, WindowHoldsTheWholeFrameAfterPartialUpdates) {
    Engine engine;
    std::string error;
    auto app = DummyWindow(engine, 300, 400, error);
    ASSERT_TRUE(app) << error;
    GameObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    GameObject* box = Child(canvas, "Box", {0, 0}, {60, 40});
    Image* image = AddImage(box, {40, 90, 230, 255});
    auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        auto file = std::filesystem::temp_directory_path() / "sudoku_ui_window_partial.png";
        ASSERT_TRUE(app->Screenshot(file));
        auto img = engine::sdl::LoadPng(file);
        ASSERT_TRUE(img);
        SDL_Surface* ws = SDL_GetWindowSurface(app->NativeWindow());
        ASSERT_TRUE(ws);
        ASSERT_EQ(ws->w, img->width);
        ASSERT_EQ(ws->h, img->height);
        int wrong = 0;
        for (int y = 0; y < ws->h; ++y)
            for (int x = 0; x < ws->w; ++x) {
                Uint8 r, g, b;
                SDL_GetRGB(
                    reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(ws->pixels) + y * ws->pitch)[x],
                    ws->format, &r, &g, &b);
                wrong += Color{r, g, b, 255} != img->At(x, y);
            }
        EXPECT_EQ(wrong, 0);
    };
    app->Frame();
    same("first frame");
    image->color = {230, 60, 40, 255};
    app->Frame();
    same("colour changed");
    box->rect().anchoredPosition = {50, -70};
    app->Frame();
    same("moved");
    app->Frame();
    same("nothing changed");
    SDL_SetWindowSize(app->NativeWindow(), 200, 500);
    app->PumpEvents(0);
    app->Frame();
    same("resized");
}

// Keypad digits by their position (Num Lock on or off), Ctrl and Shift as modifiers.
TEST(UiWindow, TranslatesKeysWithTheKeypadAndModifiers) {
    using engine::sdl::TranslateKey;
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scan;
        Uint16 mod;
        engine::KeyPress want;
    };
    // With Num Lock off, keypad 7 arrives as SDLK_HOME and keypad 0 as SDLK_INSERT, and only the
    // scancode still tells the digit. In the last row Ctrl+Q has no meaning here, and its modifier
    // is dropped along with the key.
    const Case cases[] = {
        {SDLK_7, SDL_SCANCODE_7, KMOD_NONE, {Key::Digit7, engine::KeyModNone}},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM, {Key::Digit7, engine::KeyModNone}},
        {SDLK_HOME, SDL_SCANCODE_KP_7, KMOD_NONE, {Key::Digit7, engine::KeyModNone}},
        {SDLK_INSERT, SDL_SCANCODE_KP_0, KMOD_NONE, {Key::Digit0, engine::KeyModNone}},
        {SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL, {Key::Z, engine::KeyModCtrl}},
        {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_RSHIFT, {Key::Tab, engine::KeyModShift}},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, {Key::Enter, engine::KeyModNone}},
        {SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL, {Key::None, engine::KeyModNone}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sym));
        EXPECT_EQ(TranslateKey(c.sym, c.scan, c.mod), c.want);
    }
}

// A key is held from its press to its release (the keypad's digits by position, as pressed); the
// window's repeats of a held key are no new presses, and the window losing the keyboard lets go
// of every key, as their releases go to the window that has it.
TEST(UiWindow, KeysStayHeldUntilReleasedOrTheKeyboardGoesElsewhere) {
    Engine engine;
    std::string error;
    auto app = DummyWindow(engine, 300, 400, error);
    ASSERT_TRUE(app) << error;
    auto* watch = engine.CreateObject("Watch")->AddComponent<Watcher>();
    auto key = [](Uint32 type, SDL_Keycode sym, SDL_Scancode scan, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scan;
        e.key.repeat = repeat;
        return e;
    };
    auto frame = [&] {
        app->PumpEvents(0);
        app->Frame();
    };
    frame();

    Push(key(SDL_KEYDOWN, SDLK_5, SDL_SCANCODE_5));
    Push(key(SDL_KEYDOWN, SDLK_HOME, SDL_SCANCODE_KP_7)); // the keypad's 7 with Num Lock off
    frame();
    Push(key(SDL_KEYDOWN, SDLK_5, SDL_SCANCODE_5, 1));
    frame();
    EXPECT_EQ(watch->fives, 1) << "a repeat is no press";
    EXPECT_EQ(engine.KeysHeld(), (std::vector<Key>{Key::Digit5, Key::Digit7}));

    Push(key(SDL_KEYUP, SDLK_HOME, SDL_SCANCODE_KP_7));
    frame();
    EXPECT_EQ(engine.KeysHeld(), std::vector<Key>{Key::Digit5});

    Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    frame();
    EXPECT_TRUE(engine.KeysHeld().empty());
    EXPECT_TRUE(watch->app.empty()) << "a window in sight stays in play";
}
