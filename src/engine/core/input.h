#pragma once
#include <string>

#include "engine/core/math.h"

namespace engine {

class GameObject;

enum class Key { None, Escape, Backspace, Delete, Enter, Up, Down, Left, Right, Digit0, Digit1, Digit2,
                 Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, P, N, U, E, H, Space };

Key KeyFromName(const std::string& name); // "Escape", "5", "Left", "Backspace", ...
int DigitOf(Key k);                       // 0..9 for digit keys, -1 otherwise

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
    enum class Type { PointerDown, PointerMove, PointerUp, KeyDown, Focus, Pause, Quit, Scroll } type;
    Vec2 screen{}; // window pixels, y down
    Key key = Key::None;
    bool flag = false; // focus gained / paused
    Vec2 scroll{};     // Scroll: wheel notches at `screen`, positive y away from the user
};

// Polled keyboard state for the current frame.
class Input {
  public:
    static bool GetKeyDown(Key k);
};

} // namespace engine
