/*
 * Computes a canvas's scale from the screen size and the scaler's settings, falling back to 1 for
 * sizes that are not positive.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

float CanvasScaler::ScaleFor(float w, float h) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    if (letterbox) return std::min(w / referenceResolution.x, h / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
    // Blending logarithms balances opposite ratios: 2 and 0.5 at weight 0.5 give 1, not the 1.25
    // of a plain average.
    return std::exp2(lw + (lh - lw) * m);
}

} // namespace engine::ui
