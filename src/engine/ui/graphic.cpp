#include "engine/ui/graphic.h"

#include <cmath>

namespace engine::ui {

PixelQuad QuadOf(const Affine& m, Rect local) {
    PixelQuad q;
    Vec2 c = m.Apply(local.Center());
    q.cx = c.x;
    q.cy = c.y;
    // Image of the local x axis and of the local (upward) y axis.
    Vec2 ex{m.a, m.b}, ey{m.c, m.d};
    float sx = std::hypot(ex.x, ex.y), sy = std::hypot(ey.x, ey.y);
    q.w = local.w * sx;
    q.h = local.h * sy;
    // Local up is screen up turned by the angle: ey = R(angle) (0, -sy).
    float angle = sy > 0 ? std::atan2(ey.x, -ey.y) : (sx > 0 ? std::atan2(ex.y, ex.x) : 0.f);
    float deg = angle * 180.f / 3.14159265358979f;
    if (std::fabs(deg) < 0.01f) deg = 0;
    q.angle = deg;
    // Mirrored when the local x axis points against the turned screen x axis.
    q.mirrored = ex.x * std::cos(angle) + ex.y * std::sin(angle) < 0;
    return q;
}

} // namespace engine::ui
