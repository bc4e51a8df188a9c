/*
 * Turns an icon id into an 8-bit coverage mask of any size. Each icon is described as a few
 * strokes, polygons, discs and rounded rectangles in a y-down space centred near (12, 12). Build
 * makes that list and Finish adds bounds to it; ShapeOf keeps the result, so an icon is built
 * once. RasterizeIcon then maps each pixel centre into icon space and turns its signed distance to
 * the pieces into an antialiased value. The name table is separate and feeds IconFromName,
 * IconName and AllIcons. The shape cache is filled on first use without a lock, so rasterising
 * calls must not overlap.
 */
#include "engine/ui/vector_icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

namespace engine::ui {
namespace {

constexpr float kPi = 3.14159265358979f;
// Default line width in icon units, half of it on either side of the path. The eraser's solid part
// also uses it as its rounding, so that it lines up with the outline.
constexpr float kStroke = 2.f;

// One piece of an icon. Coverage of the icon is the union of the pieces, minus the erasing ones.
struct Prim {
    // Selects which of the fields below count; Finish and SignedDistance both switch on it, so a
    // new kind needs a case in each.
    enum class Kind { Stroke, Fill, Disc, RoundRect } kind = Kind::Stroke;
    std::vector<Vec2> pts; // Stroke: polyline; Fill: polygon
    // Joins the last point of a Stroke back to the first. A Fill is treated as closed whatever
    // this says.
    bool closed = false;
    float width = kStroke; // Stroke width; for Fill, an outline that rounds the corners
    Vec2 c{};
    float r = 0; // Disc radius, RoundRect corner radius
    Rect rect{};
    // Takes this piece out of the whole icon, wherever it stands in the list, because the
    // rasteriser gathers added and erased coverage separately.
    bool erase = false;
    // Includes half the line width. The rasteriser skips pixels outside this box, so a piece
    // changed after Finish would be cut off at its old bounds.
    Rect bounds{}; // filled in by Finish
};

using Shape = std::vector<Prim>;

Prim Stroke(std::vector<Vec2> pts, bool closed = false, float width = kStroke) {
    Prim p;
    p.kind = Prim::Kind::Stroke;
    p.pts = std::move(pts);
    p.closed = closed;
    p.width = width;
    return p;
}
// The polygon grows by round / 2 on every side, so the points must be set in by that much: Play's
// left edge at x = 8 with round 2 is drawn at x = 7.
Prim Fill(std::vector<Vec2> pts, float round = 0) {
    Prim p;
    p.kind = Prim::Kind::Fill;
    p.pts = std::move(pts);
    p.closed = true;
    p.width = round;
    return p;
}
Prim Disc(Vec2 c, float r, bool erase = false) {
    Prim p;
    p.kind = Prim::Kind::Disc;
    p.c = c;
    p.r = r;
    p.erase = erase;
    return p;
}
Prim RoundRect(float x, float y, float w, float h, float r) {
    Prim p;
    p.kind = Prim::Kind::RoundRect;
    p.rect = {x, y, w, h};
    p.r = r;
    return p;
}
// Points on a circle from a0 to a1 degrees (0 = +x, 90 = down), increasing clockwise on screen.
std::vector<Vec2> Arc(Vec2 c, float rx, float ry, float a0, float a1) {
    std::vector<Vec2> pts;
    // One segment for every 6 degrees and at least 4: a full circle gets 60, a quarter turn 15.
    // The absolute value lets a1 be smaller than a0, which walks the arc the other way.
    int n = std::max(4, int(std::fabs(a1 - a0) / 6.f));
    for (int i = 0; i <= n; ++i) {
        float a = (a0 + (a1 - a0) * float(i) / float(n)) * kPi / 180.f;
        pts.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
    return pts;
}
// Within a stroke, the end of a and the start of b become joined by a straight line, which is how
// arcs get their straight legs.
std::vector<Vec2> Join(std::vector<Vec2> a, const std::vector<Vec2>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// r runs to the middle of the line, so the outer edge is at r + kStroke / 2: a ring of 9.5 reaches
// 10.5.
Prim Ring(Vec2 c, float r) {
    return Stroke(Arc(c, r, r, 0, 360), true);
}

void Finish(Shape& s) {
    for (auto& p : s) {
        // The box starts inside out so that the first point sets all four sides.
        float minx = 1e9f, miny = 1e9f, maxx = -1e9f, maxy = -1e9f;
        auto grow = [&](Vec2 v) {
            minx = std::min(minx, v.x), miny = std::min(miny, v.y);
            maxx = std::max(maxx, v.x), maxy = std::max(maxy, v.y);
        };
        // Stays 0 for discs and rounded rectangles, whose sizes already reach their outer edge.
        float pad = 0;
        switch (p.kind) {
        case Prim::Kind::Stroke:
        case Prim::Kind::Fill:
            for (auto v : p.pts)
                grow(v);
            pad = p.width / 2;
            break;
        case Prim::Kind::Disc:
            grow({p.c.x - p.r, p.c.y - p.r});
            grow({p.c.x + p.r, p.c.y + p.r});
            break;
        case Prim::Kind::RoundRect:
            grow({p.rect.x, p.rect.y});
            grow({p.rect.x + p.rect.w, p.rect.y + p.rect.h});
            break;
        }
        // For Back's shaft from (5, 12) to (19, 12) with width 2 this gives x 4, y 11, w 16, h 2.
        p.bounds = {minx - pad, miny - pad, maxx - minx + 2 * pad, maxy - miny + 2 * pad};
    }
}

// Points along a direction pair, for the icons drawn at 45 degrees.
struct Frame45 {
    Vec2 c;
    // Positive along goes up and to the right, positive across goes down and to the right. The
    // pencil's tip, At(-10.5, 0) from (12.5, 11.5), lands near (5.1, 18.9), at the lower left.
    Vec2 At(float along, float across) const {
        const float k = 0.70710678f;
        return {c.x + (along + across) * k, c.y + (-along + across) * k};
    }
};

// Lists the pieces of one icon; their order does not matter, since coverage is combined by
// maximum. A new icon needs a case here and a row in Names. None yields an empty shape, which
// rasterises to all zeros.
Shape Build(Icon icon) {
    Shape s;
    switch (icon) {
    case Icon::None:
        break;
    case Icon::Back:
        s.push_back(Stroke({{19, 12}, {5, 12}}));
        s.push_back(Stroke({{12, 19}, {5, 12}, {12, 5}}));
        break;
    case Icon::ChevronLeft:
        s.push_back(Stroke({{15, 5}, {8, 12}, {15, 19}}));
        break;
    case Icon::ChevronRight:
        s.push_back(Stroke({{9, 5}, {16, 12}, {9, 19}}));
        break;
    case Icon::Pause:
        s.push_back(RoundRect(6, 4.5f, 4, 15, 1.2f));
        s.push_back(RoundRect(14, 4.5f, 4, 15, 1.2f));
        break;
    case Icon::Play:
        s.push_back(Fill({{8, 5}, {19, 12}, {8, 19}}, 2));
        break;
    case Icon::Undo:
        s.push_back(Stroke({{9, 14}, {4, 9}, {9, 4}}));
        // The arc runs from (15, 9) through the right side to (15, 20); the joined points add the
        // straight top line from the arrow's tip and the short tail below.
        s.push_back(Stroke(Join(Join({{4, 9}}, Arc({15, 14.5f}, 5.5f, 5.5f, -90, 90)), {{10.5f, 20}})));
        break;
    case Icon::Eraser: {
        Frame45 f{{12, 11.5f}};
        const float L = 8, W = 4.5f, cut = -1.5f;
        s.push_back(Stroke({f.At(L, -W), f.At(L, W), f.At(-L, W), f.At(-L, -W)}, true));
        // Solid lower-left part of the body, from the cut to the end. Its rounding grows it by 1,
        // the same as the outline's half width, so the two outer edges coincide.
        s.push_back(Fill({f.At(cut, -W), f.At(cut, W), f.At(-L, W), f.At(-L, -W)}, kStroke));
        s.push_back(Stroke({{13.5f, 21.5f}, {21, 21.5f}}));
        break;
    }
    case Icon::Pencil: {
        Frame45 f{{12.5f, 11.5f}};
        const float W = 2.8f;
        s.push_back(
            Stroke({f.At(8.5f, -W), f.At(8.5f, W), f.At(-5, W), f.At(-10.5f, 0), f.At(-5, -W)}, true));
        s.push_back(Stroke({f.At(5, -W), f.At(5, W)}));
        break;
    }
    case Icon::Lightbulb:
        // The angles run from the lower left over the top to 405, which is 45 at the lower right.
        // Writing 45 instead would sweep the short way through the bottom.
        s.push_back(Stroke(
            Join(Join({{9.5f, 16.5f}}, Arc({12, 9.5f}, 6.5f, 6.5f, 135, 405)), {{14.5f, 16.5f}}), true));
        s.push_back(Stroke({{9.5f, 19.5f}, {14.5f, 19.5f}}));
        s.push_back(Stroke({{10.5f, 22}, {13.5f, 22}}));
        break;
    case Icon::Gear: {
        std::vector<Vec2> pts;
        const float rin = 7.4f, rout = 10.f;
        // Eight teeth, 45 degrees apart. Each climbs from the inner radius at t - 15 to the outer
        // at t - 8, and mirrors that on the way down; the next tooth starts at t + 30, leaving a
        // 15-degree valley.
        for (int k = 0; k < 8; ++k) {
            float t = float(k) * 45.f;
            for (auto [r, a] : std::array<std::pair<float, float>, 4>{
                     {{rin, t - 15}, {rout, t - 8}, {rout, t + 8}, {rin, t + 15}}}) {
                float rad = a * kPi / 180.f;
                pts.push_back({12 + r * std::cos(rad), 12 + r * std::sin(rad)});
            }
        }
        s.push_back(Stroke(pts, true, 1.8f));
        s.push_back(Ring({12, 12}, 3));
        break;
    }
    case Icon::Close:
        s.push_back(Stroke({{6, 6}, {18, 18}}));
        s.push_back(Stroke({{18, 6}, {6, 18}}));
        break;
    case Icon::Check:
        s.push_back(Stroke({{4.5f, 12.5f}, {9.5f, 17.5f}, {19.5f, 7}}));
        break;
    case Icon::Home:
        s.push_back(Stroke({{3, 10.5f}, {12, 3}, {21, 10.5f}}));
        s.push_back(Stroke({{5.5f, 9}, {5.5f, 21}, {18.5f, 21}, {18.5f, 9}}));
        s.push_back(Stroke({{10, 21}, {10, 15}, {14, 15}, {14, 21}}));
        break;
    case Icon::Star: {
        std::vector<Vec2> pts;
        // Even points are the tips and odd ones the notches, starting at the top. The centre is at
        // 12.8 because the top tip reaches 9.5 up but the feet only about 7.7 down, so the star
        // spans about 3.3 to 20.5.
        for (int k = 0; k < 10; ++k) {
            float r = k % 2 ? 4.3f : 9.5f;
            float a = (-90.f + 36.f * float(k)) * kPi / 180.f;
            pts.push_back({12 + r * std::cos(a), 12.8f + r * std::sin(a)});
        }
        s.push_back(Fill(pts, 1.6f));
        break;
    }
    case Icon::Sound:
    case Icon::SoundOff:
        s.push_back(
            Stroke({{3.5f, 9}, {7.5f, 9}, {12.5f, 4.5f}, {12.5f, 19.5f}, {7.5f, 15}, {3.5f, 15}}, true));
        if (icon == Icon::Sound) {
            s.push_back(Stroke(Arc({12.5f, 12}, 4, 4, -45, 45)));
            s.push_back(Stroke(Arc({12.5f, 12}, 8, 8, -48, 48)));
        } else {
            s.push_back(Stroke({{16, 9}, {22, 15}}));
            s.push_back(Stroke({{22, 9}, {16, 15}}));
        }
        break;
    case Icon::Music:
        s.push_back(Stroke({{9, 18}, {9, 5}, {20, 3}, {20, 16}}));
        s.push_back(Disc({6.3f, 18}, 2.9f));
        s.push_back(Disc({17.3f, 16}, 2.9f));
        break;
    case Icon::Bell:
        // 180 to 360 passes over the top, making the dome; closing the path draws the bottom rim.
        s.push_back(Stroke(Join(Join({{4, 17.5f}, {6, 15.5f}, {6, 10}}, Arc({12, 10}, 6, 6, 180, 360)),
                                {{18, 15.5f}, {20, 17.5f}}),
                           true));
        s.push_back(Stroke(Arc({12, 19.5f}, 2.3f, 2.3f, 0, 180)));
        break;
    case Icon::Vibrate:
        s.push_back(Stroke({{8, 3.5f}, {16, 3.5f}, {16, 20.5f}, {8, 20.5f}}, true));
        s.push_back(Stroke({{4.5f, 8}, {4.5f, 16}}));
        s.push_back(Stroke({{19.5f, 8}, {19.5f, 16}}));
        s.push_back(Stroke({{1.5f, 10}, {1.5f, 14}}));
        s.push_back(Stroke({{22.5f, 10}, {22.5f, 14}}));
        break;
    case Icon::Globe:
        s.push_back(Ring({12, 12}, 9.5f));
        s.push_back(Stroke(Arc({12, 12}, 4, 9.5f, 0, 360), true));
        s.push_back(Stroke({{2.5f, 12}, {21.5f, 12}}));
        break;
    case Icon::Share:
        s.push_back(Ring({18, 5}, 3));
        s.push_back(Ring({6, 12}, 3));
        s.push_back(Ring({18, 19}, 3));
        s.push_back(Stroke({{8.6f, 13.5f}, {15.4f, 17.5f}}));
        s.push_back(Stroke({{15.4f, 6.5f}, {8.6f, 10.5f}}));
        break;
    case Icon::Shield:
        s.push_back(Stroke({{12, 2.5f},
                            {20, 5.5f},
                            {20, 11},
                            {19.2f, 14.6f},
                            {16.8f, 18},
                            {12, 21.5f},
                            {7.2f, 18},
                            {4.8f, 14.6f},
                            {4, 11},
                            {4, 5.5f}},
                           true));
        s.push_back(Stroke({{8.5f, 12}, {11, 14.5f}, {15.5f, 9.5f}}));
        break;
    case Icon::Trophy:
        // Going down from 180 to 0 passes through 90, the bottom, so this is a bowl. Its lowest
        // point is 9.5 + 5.5 = 15, where the stem begins.
        s.push_back(Stroke(Join(Join({{7, 3.5f}}, Arc({12, 9.5f}, 5, 5.5f, 180, 0)), {{17, 3.5f}}), true));
        s.push_back(Stroke({{7, 5.5f}, {3.5f, 5.5f}, {3.5f, 7.5f}, {7.3f, 11.5f}}));
        s.push_back(Stroke({{17, 5.5f}, {20.5f, 5.5f}, {20.5f, 7.5f}, {16.7f, 11.5f}}));
        s.push_back(Stroke({{12, 15}, {12, 18.5f}}));
        s.push_back(Stroke({{8, 18.5f}, {16, 18.5f}, {16, 21}, {8, 21}}, true));
        break;
    case Icon::Calendar:
        s.push_back(Stroke({{4, 6}, {20, 6}, {20, 20.5f}, {4, 20.5f}}, true));
        s.push_back(Stroke({{4, 10.5f}, {20, 10.5f}}));
        s.push_back(Stroke({{8.5f, 3.5f}, {8.5f, 7.5f}}));
        s.push_back(Stroke({{15.5f, 3.5f}, {15.5f, 7.5f}}));
        break;
    case Icon::Restart:
        // A sweep of 315 degrees that ends at 160 and leaves a gap on the left. It starts near
        // (4.3, 8.9), which is why the arrowhead's corner is at (4.3, 9); move them together.
        s.push_back(Stroke(Arc({12, 12.5f}, 8.5f, 8.5f, 205, 520)));
        s.push_back(Stroke({{3, 4.5f}, {4.3f, 9}, {8.8f, 7.8f}}));
        break;
    case Icon::Lock:
        s.push_back(Stroke({{5, 11}, {19, 11}, {19, 21}, {5, 21}}, true));
        s.push_back(Stroke(Join(Join({{8, 11}}, Arc({12, 7.5f}, 4, 4, 180, 360)), {{16, 11}})));
        break;
    case Icon::Info:
        s.push_back(Ring({12, 12}, 9.5f));
        s.push_back(Stroke({{12, 11}, {12, 16.5f}}));
        s.push_back(Disc({12, 7.7f}, 1.35f));
        break;
    case Icon::Plus:
        s.push_back(Stroke({{12, 5}, {12, 19}}));
        s.push_back(Stroke({{5, 12}, {19, 12}}));
        break;
    case Icon::Minus:
        s.push_back(Stroke({{5, 12}, {19, 12}}));
        break;
    case Icon::Menu:
        s.push_back(Stroke({{4, 6.5f}, {20, 6.5f}}));
        s.push_back(Stroke({{4, 12}, {20, 12}}));
        s.push_back(Stroke({{4, 17.5f}, {20, 17.5f}}));
        break;
    case Icon::Video:
    case Icon::VideoOff:
        s.push_back(Stroke({{2.5f, 6}, {15, 6}, {15, 18}, {2.5f, 18}}, true));
        s.push_back(Stroke({{15, 10.5f}, {21.5f, 7}, {21.5f, 17}, {15, 13.5f}}, true));
        if (icon == Icon::VideoOff) s.push_back(Stroke({{3, 3}, {21, 21}}));
        break;
    case Icon::Moon: // a crescent: a disc with a smaller one taken out at its upper right
        s.push_back(Disc({11.5f, 12.5f}, 8.5f));
        s.push_back(Disc({16, 8.5f}, 7, true));
        break;
    }
    // Must come after the last piece is added, or that piece has no bounds.
    Finish(s);
    return s;
}

// The keys are views of string literals, so names handed out from here stay valid for the whole
// run.
const std::map<std::string_view, Icon>& Names() {
    static const std::map<std::string_view, Icon> names = {{"back", Icon::Back},
                                                           {"chevron_left", Icon::ChevronLeft},
                                                           {"chevron_right", Icon::ChevronRight},
                                                           {"pause", Icon::Pause},
                                                           {"play", Icon::Play},
                                                           {"undo", Icon::Undo},
                                                           {"eraser", Icon::Eraser},
                                                           {"pencil", Icon::Pencil},
                                                           {"lightbulb", Icon::Lightbulb},
                                                           {"gear", Icon::Gear},
                                                           {"close", Icon::Close},
                                                           {"check", Icon::Check},
                                                           {"home", Icon::Home},
                                                           {"star", Icon::Star},
                                                           {"sound", Icon::Sound},
                                                           {"sound_off", Icon::SoundOff},
                                                           {"music", Icon::Music},
                                                           {"bell", Icon::Bell},
                                                           {"vibrate", Icon::Vibrate},
                                                           {"globe", Icon::Globe},
                                                           {"share", Icon::Share},
                                                           {"shield", Icon::Shield},
                                                           {"trophy", Icon::Trophy},
                                                           {"calendar", Icon::Calendar},
                                                           {"restart", Icon::Restart},
                                                           {"lock", Icon::Lock},
                                                           {"info", Icon::Info},
                                                           {"plus", Icon::Plus},
                                                           {"minus", Icon::Minus},
                                                           {"menu", Icon::Menu},
                                                           {"video", Icon::Video},
                                                           {"video_off", Icon::VideoOff},
                                                           {"moon", Icon::Moon}};
    return names;
}

// The returned reference stays valid when other icons are added later, because std::map does not
// move its elements.
const Shape& ShapeOf(Icon icon) {
    static std::map<Icon, Shape> shapes;
    auto it = shapes.find(icon);
    if (it == shapes.end()) it = shapes.emplace(icon, Build(icon)).first;
    return it->second;
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    float abx = b.x - a.x, aby = b.y - a.y, apx = p.x - a.x, apy = p.y - a.y;
    float len2 = abx * abx + aby * aby;
    // Clamping to the segment makes distances past an end run to the end point, which gives
    // strokes round caps and joins. A zero-length segment counts as point a, avoiding a division
    // by zero.
    float t = len2 > 0 ? std::clamp((apx * abx + apy * aby) / len2, 0.f, 1.f) : 0.f;
    float dx = apx - abx * t, dy = apy - aby * t;
    return std::sqrt(dx * dx + dy * dy);
}

// Signed distance to the piece's outline: negative inside.
float SignedDistance(const Prim& p, Vec2 q) {
    switch (p.kind) {
    case Prim::Kind::Stroke: {
        float d = 1e9f;
        size_t n = p.pts.size();
        for (size_t i = 0; i + 1 < n; ++i)
            d = std::min(d, SegmentDistance(q, p.pts[i], p.pts[i + 1]));
        // With two points the closing segment would only repeat the one already measured.
        if (p.closed && n > 2) d = std::min(d, SegmentDistance(q, p.pts[n - 1], p.pts[0]));
        return d - p.width / 2;
    }
    case Prim::Kind::Fill: {
        float d = 1e9f;
        bool inside = false;
        size_t n = p.pts.size();
        // j trails i by one and starts at the last point, so the closing edge is tested first.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            Vec2 a = p.pts[i], b = p.pts[j];
            d = std::min(d, SegmentDistance(q, a, b));
            // Even-odd test with a ray towards +x. Comparing both ends with the same strict test
            // counts a shared corner once and rules out a zero divisor. For Play at (10, 12), only
            // the edge met at x = 19 lies to the right, so one flip means inside.
            if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return (inside ? -d : d) - p.width / 2;
    }
    case Prim::Kind::Disc:
        return std::hypot(q.x - p.c.x, q.y - p.c.y) - p.r;
    case Prim::Kind::RoundRect: {
        // Measures from the rectangle shrunk by r, then takes r off. At the centre (8, 12) of
        // Pause's left bar, dx is -0.8 and dy -6.3, giving -0.8 - 1.2 = -2, the distance to the
        // nearer sides. r must not exceed half the shorter side.
        float hx = p.rect.w / 2, hy = p.rect.h / 2;
        float dx = std::fabs(q.x - (p.rect.x + hx)) - (hx - p.r);
        float dy = std::fabs(q.y - (p.rect.y + hy)) - (hy - p.r);
        float ox = std::max(dx, 0.f), oy = std::max(dy, 0.f);
        return std::hypot(ox, oy) + std::min(std::max(dx, dy), 0.f) - p.r;
    }
    }
    return 1e9f;
}

} // namespace

// The match is exact, including case; an unknown name gives None, which draws nothing.
Icon IconFromName(std::string_view name) {
    auto it = Names().find(name);
    return it == Names().end() ? Icon::None : it->second;
}

// Searches the table by value; None has no row and gives an empty view.
std::string_view IconName(Icon icon) {
    for (auto& [n, i] : Names())
        if (i == icon) return n;
    return "";
}

const std::vector<Icon>& AllIcons() {
    static const std::vector<Icon> all = [] {
        std::vector<Icon> v;
        for (auto& [n, i] : Names())
            v.push_back(i);
        // The table runs in name order, so this puts the icons in enum order. None is not among
        // them.
        std::sort(v.begin(), v.end());
        return v;
    }();
    return all;
}

// Writes width * height bytes to the caller's buffer, row after row without padding. unitsPerPixel
// should match the scale of pixelToIcon, since it sets how wide the soft edge is.
void RasterizeIcon(Icon icon, int width, int height, const Affine& pixelToIcon, float unitsPerPixel,
                   uint8_t* out) {
    const Shape& shape = ShapeOf(icon);
    const float px = std::max(unitsPerPixel, 1e-4f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Vec2 q = pixelToIcon.Apply({float(x) + 0.5f, float(y) + 0.5f});
            float add = 0, erase = 0;
            for (const Prim& p : shape) {
                const Rect& b = p.bounds;
                // Coverage reaches zero half a pixel outside the outline, so a margin of a whole
                // pixel skips work without changing the result.
                if (q.x < b.x - px || q.y < b.y - px || q.x > b.x + b.w + px || q.y > b.y + b.h + px)
                    continue;
                // The edge fades over one pixel: 0.5 on the outline, 1 from half a pixel inside.
                // With px = 0.5, a point 0.125 outside gets 0.5 - 0.25 = 0.25.
                float cov = std::clamp(0.5f - SignedDistance(p, q) / px, 0.f, 1.f);
                // The maximum, not the sum, keeps overlapping pieces from thickening each other's
                // soft edges.
                if (p.erase)
                    erase = std::max(erase, cov);
                else
                    add = std::max(add, cov);
            }
            // Each pixel is written, zeros included, so the buffer need not be cleared first. Full
            // coverage with 0.25 erased gives 0.75 * 255, rounded to 191.
            out[y * width + x] = uint8_t(std::lround(add * (1 - erase) * 255.f));
        }
    }
}

} // namespace engine::ui
