/*
 * Draws a label by laying it out in pixels and mapping the lines back to canvas units. Draw picks
 * a rounded pixel size, asks LayoutFor for the lines at that scale, then places them from the top
 * down. LayoutFor keeps its last result and recomputes only when its key differs.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// 49 gives lround(24.5) = 25 and so 50, while 97 gives lround(24.25) = 24 and so 96; tiny sizes
// are raised to 1.
int QuantizedPixelSize(float px) {
    if (px <= 48) return std::max(1, int(std::lround(px)));
    if (px <= 96) return 2 * int(std::lround(px / 2));
    return 4 * int(std::lround(px / 4));
}

const TextLayout& Text::LayoutFor(TextMeasurer& measurer, float k, const std::string& language) {
    const RectTransform& rt = gameObject().rect();
    Key key{text,        language,    bold,          bestFit,       wrap, fontSize,
            minFontSize, lineSpacing, rt.rectSize.x, rt.rectSize.y, k};
    if (hasLayout_ && key == key_) return layout_;
    TextLayoutParams p;
    p.font = {language, bold};
    p.text = text;
    p.boxWidth = rt.rectSize.x * k;
    p.boxHeight = rt.rectSize.y * k;
    p.maxPixelSize = std::max(1, int(std::lround(fontSize * k)));
    // Capped by fontSize, so the size range is not inverted when minFontSize is the larger.
    p.minPixelSize = std::max(1, int(std::lround(std::min(minFontSize, fontSize) * k)));
    p.bestFit = bestFit;
    p.wrap = wrap;
    p.lineSpacing = lineSpacing;
    layout_ = LayoutText(measurer, p);
    key_ = std::move(key);
    hasLayout_ = true;
    return layout_;
}

void Text::Draw(DrawContext& ctx) {
    if (text.empty() || fontSize <= 0) return;
    const RectTransform& rt = gameObject().rect();
    if (rt.rectSize.x <= 0 || rt.rectSize.y <= 0) return;
    Color c = DrawColor();
    if (c.a == 0 || ctx.alpha <= 0) return;
    const float kTrue = PixelScaleY(ctx.toPixel);
    if (fontSize * kTrue < 2) return;
    // Lay out at a quantised scale; the renderer stretches the lines to the true scale.
    const float k = float(QuantizedPixelSize(fontSize * kTrue)) / fontSize;
    const std::string& lang =
        !fontLanguage.empty() ? fontLanguage : (ctx.language ? *ctx.language : fontLanguage);
    // A 40-unit font at 1.275 pixels per unit wants 51 px and gets 52, so k is 1.3 and the box is
    // measured at that scale too.
    const TextLayout& lay = LayoutFor(*ctx.renderer, k, lang);
    if (lay.lines.empty()) return;

    Rect local = rt.LocalRect();
    const float boxW = local.w * k, boxH = local.h * k;
    const float top = (boxH - lay.blockHeight) * VerticalFactor(alignment);
    const float hf = HorizontalFactor(alignment);
    bool clip = !lay.fits;
    if (clip) {
        PixelQuad box = QuadOf(ctx.toPixel, local);
        ctx.renderer->PushClip(box.Bounds());
    }
    FontSpec font{lang, bold};
    for (size_t i = 0; i < lay.lines.size(); ++i) {
        const TextLayoutLine& line = lay.lines[i];
        if (line.text.empty()) continue;
        float lx = (boxW - line.width) * hf;
        float ly = top + lay.lineStep * float(i);
        // Line offsets run down from the top while local y runs up, hence the subtraction;
        // dividing by k returns pixels to canvas units.
        Rect lineRect{local.x + lx / k, local.y + local.h - (ly + lay.fontHeight) / k, line.width / k,
                      lay.fontHeight / k};
        ctx.renderer->DrawTextLine(font, lay.pixelSize, line.text, QuadOf(ctx.toPixel, lineRect), c,
                                   ctx.alpha);
    }
    if (clip) ctx.renderer->PopClip();
}

} // namespace engine::ui
