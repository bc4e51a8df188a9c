#pragma once
#include "engine/core/game_object.h"

namespace engine::ui {

// How a canvas maps window pixels to canvas units. With ScaleWithScreenSize, the canvas keeps the
// reference resolution's units: the scale is the width ratio, the height ratio, or (for a match
// weight between 0 and 1) their geometric blend.
class CanvasScaler : public Component {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0; // 0 width, 1 height
    float scaleFactor = 1;        // for ConstantPixelSize
    // With ScaleWithScreenSize: the whole reference always fits (the smaller of the two ratios)
    // and the canvas is never wider than the reference. A wider screen shows the portrait layout
    // whole, centred, with the sides left to objects that fill the screen (FillScreen); a taller
    // one gets the extra height.
    bool letterbox = false;

    // Window pixels per canvas unit for a screen of that size.
    float ScaleFor(float screenWidth, float screenHeight) const;
};

} // namespace engine::ui
