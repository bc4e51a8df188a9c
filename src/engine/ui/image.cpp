/*
 * Draws the rectangle either as a built-in icon or as a shape with fill, border and shadow. Draw
 * maps the rectangle to a pixel quad, leaves early when nothing would show, and converts canvas
 * units to pixels before calling the renderer.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Image::Draw(DrawContext& ctx) {
    const RectTransform& rt = gameObject().rect();
    if (rt.rectSize.x <= 0 || rt.rectSize.y <= 0) return;
    PixelQuad q = QuadOf(ctx.toPixel, rt.LocalRect());
    if (q.w < 0.01f || q.h < 0.01f) return;
    Color c = DrawColor();

    if (!sprite.empty() && sprite != "circle") {
        Icon icon = IconFromName(sprite);
        if (icon == Icon::None || c.a == 0) return;
        // Icons keep their aspect: a square centred in the rectangle.
        float side = std::min(q.w, q.h);
        q.w = q.h = side;
        ctx.renderer->DrawIcon(icon, q, c, ctx.alpha);
        return;
    }

    // The smaller axis scale serves for all lengths, so corners stay round under uneven scaling.
    float unit = std::min(PixelScaleX(ctx.toPixel), PixelScaleY(ctx.toPixel));
    ShapeStyle s;
    s.fill = c;
    if (sprite == "circle") {
        float r = std::min(q.w, q.h) / 2;
        s.radii = {r, r, r, r};
    } else {
        for (int i = 0; i < 4; ++i)
            s.radii[i] = std::max(0.f, cornerRadius[i]) * unit;
        // Radii are given in screen order, so a mirrored image swaps left and right.
        if (q.mirrored) {
            std::swap(s.radii[kTopLeft], s.radii[kTopRight]);
            std::swap(s.radii[kBottomLeft], s.radii[kBottomRight]);
        }
    }
    s.borderWidth = std::max(0.f, borderWidth) * unit;
    s.border = Multiply(borderColor, tint).WithAlpha(borderColor.Alpha01() * tint.Alpha01() * crossFadeAlpha);
    s.shadow = shadow && shadowColor.a > 0;
    if (s.shadow) {
        // The renderer's y points down: an offset of -6 at 2 pixels per unit becomes 12 pixels
        // below.
        s.shadowOffset = {shadowOffset.x * unit, -shadowOffset.y * unit};
        s.shadowSoftness = std::max(0.f, shadowSoftness) * unit;
        s.shadowColor = shadowColor.WithAlpha(shadowColor.Alpha01() * crossFadeAlpha * color.Alpha01());
    }
    // A transparent fill alone is no reason to skip, since a border or shadow may still show.
    if (s.fill.a == 0 && (s.borderWidth <= 0 || s.border.a == 0) && !s.shadow) return;
    ctx.renderer->DrawShape(q, s, ctx.alpha);
}

} // namespace engine::ui
