#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;

enum class Key {
    None,
    Escape,
    Backspace,
    Delete,
    Enter,
    Up,
    Down,
    Left,
    Right,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    P,
    N,
    U,
    E,
    H,
    Space,
    Tab,
    Z
};

// Modifier keys held with a key press (bits).
enum KeyMod : int { KeyModNone = 0, KeyModCtrl = 1, KeyModShift = 2 };

// One key press as it arrived, with the modifiers held.
struct KeyPress {
    Key key = Key::None;
    int mods = KeyModNone;
    bool operator==(const KeyPress&) const = default;
};

Key KeyFromName(const std::string& name); // "Escape", "5", "Left", "Backspace", ...
// A key with modifiers: "Ctrl+Z", "Shift+Tab", or a plain key name. Key::None when unknown.
KeyPress KeyPressFromName(const std::string& name);
int DigitOf(Key k); // 0..9 for digit keys, -1 otherwise

// Pointer event as the handlers see it. Positions are in canvas units (y up).
struct PointerEventData {
    Vec2 position{};
    Vec2 pressPosition{};
    GameObject* pointerCurrentRaycast = nullptr; // the object under the pointer now
    GameObject* pointerPress = nullptr;          // the object the press went to
    bool used = false;
};

// What the backends feed into a frame.
struct InputEvent {
    // Focus and Pause come from the platform (the window, the system); Cover from a view of an
    // outside service that covers the whole game as another activity would (a full-screen ad).
    // KeyUp lets `key` go; with Key::None every key held (the keyboard went elsewhere).
    enum class Type {
        PointerDown,
        PointerMove,
        PointerUp,
        KeyDown,
        KeyUp,
        Focus,
        Pause,
        Quit,
        Scroll,
        Cover
    } type;
    Vec2 screen{}; // window pixels, y down
    Key key = Key::None;
    bool flag = false;     // focus gained / paused / covered
    Vec2 scroll{};         // Scroll: wheel notches at `screen`, positive y away from the user
    int mods = KeyModNone; // KeyDown: the modifiers held
};

// Polled keyboard state for the current frame.
class Input {
  public:
    // True when k was pressed this frame without Ctrl (Shift does not matter).
    static bool GetKeyDown(Key k);
    // True when k was pressed this frame with exactly these modifiers.
    static bool GetKeyDown(Key k, int mods);
    // This frame's presses in the order they arrived: handlers that act on several keys read
    // them in order, so "P then 7" typed within one frame toggles first and enters second.
    static const std::vector<KeyPress>& KeysDown();
    // True while k is held down: pressed and not yet let go. The application going away (focus,
    // pause, a cover) lets every key go, as no release would reach it.
    static bool GetKey(Key k);
    // The keys held down, the earliest pressed first.
    static const std::vector<Key>& KeysHeld();
};

} // namespace engine
