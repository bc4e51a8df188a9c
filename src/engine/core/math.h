/*
 * Small value types for UI geometry and colour, with arithmetic, interpolation and 2D transforms
 * computed inline and without shared state.
 */
#pragma once
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3, Vec3) = default;
    float SqrMagnitude() const { return x * x + y * y + z * z; }
};

// RGBA bytes, as colours are written everywhere in the game.
struct Color {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(Color, Color) = default;
    static Color Lerp(Color from, Color to, float t) {
        auto mix = [t](uint8_t a, uint8_t b) {
            // Progress outside 0..1 is allowed, so the result is clamped before the cast. From 200
            // to 250 at t = 1.2 gives 260, which is stored as 255; a bare cast would wrap it to 4.
            float v = a + (float(b) - float(a)) * t;
            return uint8_t(std::lround(std::fmin(255.f, std::fmax(0.f, v))));
        };
        return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
    }
    Color WithAlpha(float alpha01) const {
        // The input is clamped to 0..1 and rounded, so 0.5 becomes 127.5 and then 128.
        return {r, g, b, uint8_t(std::lround(std::fmin(1.f, std::fmax(0.f, alpha01)) * 255.f))};
    }
    float Alpha01() const { return a / 255.f; }
};

// Axis-aligned rectangle; x, y is the minimum corner.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    // The minimum edges are inside and the maximum edges outside, so a point on the border between
    // two adjacent rectangles belongs to one of them only.
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    Vec2 Center() const { return {x + w / 2, y + h / 2}; }
    friend bool operator==(Rect, Rect) = default;
};

// 2D affine transform (a c tx / b d ty), enough for UI translation, scale and rotation.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine Rotate(float degrees) {
        float r = degrees * 3.14159265358979f / 180.f;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // The product applies n first and then m. Translate(10, 0) * Scale(2, 2) sends (1, 0) to (12,
    // 0); the reverse order would give (22, 0).
    friend Affine operator*(const Affine& m, const Affine& n) {
        return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b,          m.a * n.c + m.c * n.d,
                m.b * n.c + m.d * n.d, m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
    }
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine Inverse() const {
        float det = a * d - b * c;
        // A transform that flattens the plane has no inverse; the identity is returned instead of
        // dividing by zero.
        if (det == 0) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The translation is undone after the linear part, so it is the negated old translation
        // passed through the inverted matrix.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // Length of the transformed x unit vector, so rotation does not affect it and mirroring does
    // not show as a negative sign.
    float ScaleX() const { return std::sqrt(a * a + b * b); }
    float ScaleY() const { return std::sqrt(c * c + d * d); }
    bool IsAxisAligned() const { return b == 0 && c == 0; }
};

} // namespace engine
