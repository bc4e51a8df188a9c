#pragma once
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine::ui {

// A text label. Sizes are in canvas units. With best fit (the default) the text is drawn at the
// largest size from fontSize down to minFontSize at which it fits its rectangle, so no label
// overflows; lines wrap at spaces and between CJK characters. The font is the one for the
// interface language, or for fontLanguage when set (a language list shows each name in its own
// script). Labels are not pointer targets unless raycastTarget is set.
class Text : public Graphic {
  public:
    Text() {
        raycastTarget = false;
        color = {33, 37, 41, 255};
    }

    std::string text;
    float fontSize = 40;
    float minFontSize = 14;
    bool bestFit = true;
    bool wrap = true;
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float lineSpacing = 1;
    std::string fontLanguage; // BCP 47 code; "" for the interface language

    void Draw(DrawContext& ctx) override;

    // Lays the text out for its current rectangle at pixelsPerUnit (cached until an input changes).
    const TextLayout& LayoutFor(TextMeasurer& measurer, float pixelsPerUnit, const std::string& language);
    // From the last draw: whether the text fit its rectangle, and the pixel size it was drawn at.
    bool Fits() const { return layout_.fits; }
    int LastPixelSize() const { return layout_.pixelSize; }
    const TextLayout& LastLayout() const { return layout_; }

  private:
    struct Key {
        std::string text, language;
        bool bold = false, bestFit = false, wrap = false;
        float fontSize = 0, minFontSize = 0, lineSpacing = 0, w = 0, h = 0, scale = 0;
        bool operator==(const Key&) const = default;
    };
    Key key_;
    bool hasLayout_ = false;
    TextLayout layout_;
};

// The pixel size text is rendered at for a wanted size: exact up to 48 px, then in steps of 2 and 4,
// so a label being scaled by an animation needs few distinct renderings.
int QuantizedPixelSize(float pixels);

} // namespace engine::ui
