#pragma once
#include <array>
#include <string>

#include "engine/ui/graphic.h"

namespace engine::ui {

// A coloured rectangle with rounded corners (each corner its own radius), a border and a soft drop
// shadow; or, with a sprite name, a circle ("circle") or a built-in icon ("back", "pause", "undo",
// "eraser", "pencil", "lightbulb", "gear", "close", "check", ... see vector_icons.h) in its colour.
// All sizes are in canvas units.
class Image : public Graphic {
  public:
    std::string sprite;                  // "" for a plain (rounded) rectangle
    std::array<float, 4> cornerRadius{}; // top-left, top-right, bottom-right, bottom-left
    float borderWidth = 0;
    Color borderColor{33, 37, 41, 255};
    bool shadow = false;
    Vec2 shadowOffset{0, -6}; // y up: negative is below
    float shadowSoftness = 16;
    Color shadowColor{16, 24, 40, 46};

    void SetCornerRadius(float r) { cornerRadius = {r, r, r, r}; }
    void SetShadow(bool on) { shadow = on; }

    void Draw(DrawContext& ctx) override;
};

} // namespace engine::ui
