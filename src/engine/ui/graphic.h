#pragma once
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/renderer.h"

namespace engine::ui {

class UiSystem;

// What a graphic needs to draw itself: the renderer, the map from its local coordinates (canvas
// units, y up, origin at the pivot) to window pixels, and the alpha of its canvas groups.
struct DrawContext {
    Renderer* renderer = nullptr;
    Affine toPixel{};
    float alpha = 1;
    const std::string* language = nullptr; // current interface language code
};

// Multiplies two colours channel by channel (tints).
inline Color Multiply(Color a, Color b) {
    auto m = [](uint8_t x, uint8_t y) { return uint8_t((unsigned(x) * unsigned(y) + 127) / 255); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// The quad that a local rectangle lands on in window pixels.
PixelQuad QuadOf(const Affine& toPixel, Rect local);
// Pixels per local unit along the local axes.
inline float PixelScaleX(const Affine& m) {
    return m.ScaleX();
}
inline float PixelScaleY(const Affine& m) {
    return m.ScaleY();
}

// Base of everything drawn: a colour and whether the pointer can hit it.
class Graphic : public Component {
  public:
    Color color{255, 255, 255, 255};
    bool raycastTarget = true;

    // Opacity is the colour's alpha, 0..1.
    float opacity() const { return color.Alpha01(); }
    void SetOpacity(float alpha01) { color = color.WithAlpha(alpha01); }

    // Set by buttons and toggles: a colour multiplier for the pressed or disabled look, and a fade.
    Color tint{255, 255, 255, 255};
    float crossFadeAlpha = 1;
    Color DrawColor() const {
        Color c = Multiply(color, tint);
        return c.WithAlpha(c.Alpha01() * crossFadeAlpha);
    }

    virtual void Draw(DrawContext& ctx) = 0;
};

} // namespace engine::ui
