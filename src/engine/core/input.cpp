/*
 * Turns the text name of a key, with optional modifier prefixes, into Key and KeyPress values.
 * KeyPressFromName strips the prefixes and hands what is left to KeyFromName, whose table decides
 * which names exist. Unknown text ends up as Key::None, and DigitOf goes from a digit key to its
 * number.
 */
#include "engine/core/input.h"

#include <map>

namespace engine {

// Matching is exact and case-sensitive: "P" gives Key::P, while "p" gives Key::None.
Key KeyFromName(const std::string& name) {
    static const std::map<std::string, Key> names = {{"Escape", Key::Escape},
                                                     {"Backspace", Key::Backspace},
                                                     {"Delete", Key::Delete},
                                                     {"Enter", Key::Enter},
                                                     {"Return", Key::Enter},
                                                     {"Up", Key::Up},
                                                     {"Down", Key::Down},
                                                     {"Left", Key::Left},
                                                     {"Right", Key::Right},
                                                     {"0", Key::Digit0},
                                                     {"1", Key::Digit1},
                                                     {"2", Key::Digit2},
                                                     {"3", Key::Digit3},
                                                     {"4", Key::Digit4},
                                                     {"5", Key::Digit5},
                                                     {"6", Key::Digit6},
                                                     {"7", Key::Digit7},
                                                     {"8", Key::Digit8},
                                                     {"9", Key::Digit9},
                                                     {"P", Key::P},
                                                     {"N", Key::N},
                                                     {"U", Key::U},
                                                     {"E", Key::E},
                                                     {"H", Key::H},
                                                     {"Space", Key::Space},
                                                     {"Tab", Key::Tab},
                                                     {"Z", Key::Z}};
    auto it = names.find(name);
    return it == names.end() ? Key::None : it->second;
}

KeyPress KeyPressFromName(const std::string& name) {
    KeyPress press;
    std::string rest = name;
    for (;;) {
        // Searching from position 0 makes rfind test only the start of the string. Each turn
        // removes one prefix, so "Ctrl+Shift+Tab" sets both bits (1 | 2 = 3) and leaves "Tab". The
        // order of prefixes does not matter, and a repeated one changes nothing.
        if (rest.rfind("Ctrl+", 0) == 0) {
            press.mods |= KeyModCtrl;
            rest = rest.substr(5);
        } else if (rest.rfind("Shift+", 0) == 0) {
            press.mods |= KeyModShift;
            rest = rest.substr(6);
        } else {
            break;
        }
    }
    press.key = KeyFromName(rest);
    // Dropping the modifiers makes a failed parse equal to a default KeyPress, so "Ctrl+Foo" and
    // "Foo" give the same result.
    if (press.key == Key::None) press.mods = KeyModNone;
    return press;
}

int DigitOf(Key k) {
    // Relies on Digit0 to Digit9 standing next to each other in ascending order in Key.
    if (k >= Key::Digit0 && k <= Key::Digit9) return int(k) - int(Key::Digit0);
    return -1;
}

} // namespace engine
