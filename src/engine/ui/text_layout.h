#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/renderer.h"

namespace engine::ui {

// Where text sits in its rectangle (and where a grid puts its block of cells).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
inline float HorizontalFactor(TextAnchor a) {
    return float(int(a) % 3) * 0.5f;
} // 0 left, 0.5, 1 right
inline float VerticalFactor(TextAnchor a) {
    return float(int(a) / 3) * 0.5f;
} // 0 top, 0.5, 1 bottom

struct TextLayoutParams {
    FontSpec font;
    std::string_view text;
    float boxWidth = 0, boxHeight = 0; // pixels
    int maxPixelSize = 16;
    int minPixelSize = 8;
    bool bestFit = true; // shrink from max towards min until the text fits the box
    bool wrap = true;    // break lines at spaces (and between CJK characters)
    float lineSpacing = 1;
};

struct TextLayoutLine {
    std::string text;
    float width = 0;
};

struct TextLayout {
    int pixelSize = 0;
    std::vector<TextLayoutLine> lines;
    float fontHeight = 0; // one line's box
    float lineStep = 0;   // baseline to baseline, with line spacing
    float blockHeight = 0;
    float maxWidth = 0;
    bool fits = true;
};

// Breaks and sizes text for a box: the largest size (with best fit) at which every line fits the
// width and the lines fit the height. When even the smallest size does not fit, words are broken
// between characters and `fits` is false.
TextLayout LayoutText(TextMeasurer& measurer, const TextLayoutParams& params);

} // namespace engine::ui
