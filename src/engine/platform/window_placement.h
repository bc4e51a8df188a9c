#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A window (x, y: the top-left of its frame, title bar included; w, h: its client area), or a
// display's usable area, in desktop coordinates (y down). Window managers place a new window's
// frame at the position asked for, so a saved frame position comes back where it was.
struct WindowRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const WindowRect&) const = default;
};

// The window manager's decorations around the client area (the title bar is `top`).
struct WindowFrame {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// The first window on a display: portrait 9:16, its frame within about 90 % of the usable
// height (and width), centred in the usable area.
WindowRect FirstWindow(const WindowRect& usable, const WindowFrame& frame);

// Where the window opens: the saved placement while its title bar lies on one of the usable areas
// (so it can be grabbed), shrunk to fit that area; otherwise the first window on usable[0].
// Without any usable area, the saved placement or 540 x 960 at 0, 0.
WindowRect PlaceWindow(const std::optional<WindowRect>& saved, const std::vector<WindowRect>& usable,
                       const WindowFrame& frame);

// The saved placement's file text ({"x":..,"y":..,"w":..,"h":..}) and back; nullopt for anything
// that is not such an object with a size of at least 64 x 64.
std::string FormatWindowRect(const WindowRect& r);
std::optional<WindowRect> ParseWindowRect(const std::string& text);

} // namespace engine
