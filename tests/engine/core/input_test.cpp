// Keys held down: presses and releases as the backends feed them, and the trips away that let
// every key go.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"

using namespace engine;

namespace {

void FeedKey(Engine& e, InputEvent::Type type, Key k) {
    InputEvent ev{type};
    ev.key = k;
    e.Feed(ev);
}

std::vector<KeyPress> Presses(std::initializer_list<Key> keys) {
    std::vector<KeyPress> out;
    for (Key k : keys)
        out.push_back({k, KeyModNone});
    return out;
}

TEST(InputTest, KeysStayHeldFromTheirPressToTheirRelease) {
    Engine engine;
    using T = InputEvent::Type;
    FeedKey(engine, T::KeyDown, Key::Digit5);
    engine.Step(1.0 / 60);
    EXPECT_EQ(engine.KeysThisFrame(), Presses({Key::Digit5}));
    EXPECT_EQ(engine.KeysHeld(), std::vector<Key>{Key::Digit5});

    // Held on: no further press, still held; a second key joins it, the later one last.
    engine.Step(1.0 / 60);
    FeedKey(engine, T::KeyDown, Key::Digit7);
    engine.Step(1.0 / 60);
    EXPECT_EQ(engine.KeysThisFrame(), Presses({Key::Digit7}));
    EXPECT_EQ(engine.KeysHeld(), (std::vector<Key>{Key::Digit5, Key::Digit7}));
    EXPECT_TRUE(Input::GetKey(Key::Digit7));

    FeedKey(engine, T::KeyUp, Key::Digit7);
    engine.Step(1.0 / 60);
    EXPECT_TRUE(engine.KeysThisFrame().empty()) << "a release is no press";
    EXPECT_EQ(engine.KeysHeld(), std::vector<Key>{Key::Digit5});
    EXPECT_FALSE(Input::GetKey(Key::Digit7));

    // Pressed and let go within one frame: pressed, never held. A key a handler takes is held too.
    engine.AddKeyHandler(0, [](Key k) { return k == Key::Escape; });
    FeedKey(engine, T::KeyDown, Key::Digit3);
    FeedKey(engine, T::KeyUp, Key::Digit3);
    FeedKey(engine, T::KeyDown, Key::Escape);
    engine.Step(1.0 / 60);
    EXPECT_EQ(engine.KeysThisFrame(), Presses({Key::Digit3}));
    EXPECT_EQ(engine.KeysHeld(), (std::vector<Key>{Key::Digit5, Key::Escape}));

    // A release of a key not held changes nothing.
    FeedKey(engine, T::KeyUp, Key::Digit9);
    engine.Step(1.0 / 60);
    EXPECT_EQ(engine.KeysHeld(), (std::vector<Key>{Key::Digit5, Key::Escape}));
}

// Away from the application no release reaches it, so every key held is let go on the way out.
TEST(InputTest, GoingAwayLetsEveryKeyGo) {
    struct Case {
        const char* what;
        InputEvent event;
    };
    const Case cases[] = {
        {"the keyboard went elsewhere", {InputEvent::Type::KeyUp}},
        {"focus lost", {InputEvent::Type::Focus, {}, Key::None, false}},
        {"paused", {InputEvent::Type::Pause, {}, Key::None, true}},
        {"covered", {InputEvent::Type::Cover, {}, Key::None, true}},
    };
    for (const Case& c : cases) {
        Engine engine;
        FeedKey(engine, InputEvent::Type::KeyDown, Key::Digit5);
        FeedKey(engine, InputEvent::Type::KeyDown, Key::Left);
        engine.Step(1.0 / 60);
        ASSERT_EQ(engine.KeysHeld().size(), 2u);
        engine.Feed(c.event);
        engine.Step(1.0 / 60);
        EXPECT_TRUE(engine.KeysHeld().empty()) << c.what;
    }
    // Coming back holds nothing until a key is pressed again.
    Engine engine;
    FeedKey(engine, InputEvent::Type::KeyDown, Key::Digit5);
    engine.Feed({InputEvent::Type::Focus, {}, Key::None, false});
    engine.Feed({InputEvent::Type::Focus, {}, Key::None, true});
    engine.Step(1.0 / 60);
    EXPECT_TRUE(engine.KeysHeld().empty());
}

} // namespace
