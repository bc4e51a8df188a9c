#pragma once
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/vector_icons.h"

namespace engine::ui {

// A rectangle on the screen in pixels (y down): centre, size, and a turn of `angle` degrees
// clockwise about the centre. `mirrored` flips it horizontally before the turn.
struct PixelQuad {
    float cx = 0, cy = 0, w = 0, h = 0;
    float angle = 0;
    bool mirrored = false;

    bool AxisAligned() const { return std::fabs(angle) < 0.01f; }
    // The axis-aligned box that holds the turned rectangle.
    Rect Bounds() const {
        float r = angle * 3.14159265358979f / 180.f;
        float c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
        float bw = w * c + h * s, bh = w * s + h * c;
        return {cx - bw / 2, cy - bh / 2, bw, bh};
    }
};

// Corners in screen order, as seen when the quad is not turned.
enum Corner { kTopLeft = 0, kTopRight = 1, kBottomRight = 2, kBottomLeft = 3 };

// A filled rounded rectangle with an optional border and drop shadow, all sizes in pixels.
struct ShapeStyle {
    Color fill{255, 255, 255, 255};
    std::array<float, 4> radii{}; // per corner, see Corner
    float borderWidth = 0;
    Color border{0, 0, 0, 255};
    bool shadow = false;
    Vec2 shadowOffset{}; // pixels, y down
    float shadowSoftness = 0;
    Color shadowColor{0, 0, 0, 60};
};

// Which font a text is drawn in: the language's font (FontResolver) and weight.
struct FontSpec {
    std::string language; // BCP 47 code, "en", "zh-Hant"
    bool bold = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// Text measurement, in pixels, at an integer pixel size.
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    // Advance width of one line of UTF-8 text.
    virtual float TextWidth(const FontSpec& font, int pixelSize, std::string_view text) = 0;
    // Height of one line's box (ascent + descent) and the distance between baselines.
    virtual float FontHeight(const FontSpec& font, int pixelSize) = 0;
    virtual float LineSkip(const FontSpec& font, int pixelSize) = 0;
};

// What the UI draws through. Implemented by the SDL backend; tests may record calls.
class Renderer : public TextMeasurer {
  public:
    virtual int Width() const = 0; // output size in pixels
    virtual int Height() const = 0;

    virtual void BeginFrame(Color clear) = 0;
    virtual void EndFrame() = 0;

    // Clipping to axis-aligned pixel rectangles; each push intersects with the current clip.
    virtual void PushClip(Rect pixels) = 0;
    virtual void PopClip() = 0;

    // Shapes, icons and text; alpha (0..1) multiplies every colour's alpha.
    virtual void DrawShape(const PixelQuad& quad, const ShapeStyle& style, float alpha) = 0;
    virtual void DrawIcon(Icon icon, const PixelQuad& quad, Color color, float alpha) = 0;
    // One line of text at pixelSize, stretched to fill `line` (its box is TextWidth x FontHeight
    // at pixelSize, scaled by line.h / FontHeight).
    virtual void DrawTextLine(const FontSpec& font, int pixelSize, std::string_view text,
                              const PixelQuad& line, Color color, float alpha) = 0;
};

} // namespace engine::ui
