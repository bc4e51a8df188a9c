/*
 * Scrolls by writing the content's anchoredPosition, which is the only record of the scroll
 * position. Drags, the wheel and inertia go through MoveTo, which ends in Clamp. OnPointerDown
 * stores the starting point, OnDrag moves from it and measures velocity_, OnPointerUp decides
 * whether that velocity survives, and Update carries it on and slows it down.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rect_mask.h"

namespace engine::ui {

void ScrollRect::SetViewport(GameObject* viewport) {
    viewport_ = viewport ? viewport->SelfRef() : Ref<GameObject>();
    if (viewport && !viewport->GetComponent<RectMask>()) viewport->AddComponent<RectMask>();
}

GameObject* ScrollRect::viewport() const {
    if (auto* v = viewport_.Get()) return v;
    return owner();
}

void ScrollRect::Awake() {
    // Covers the case where no viewport was set and the scroll rect's own object does the
    // clipping.
    if (GameObject* v = viewport(); v && !v->GetComponent<RectMask>()) v->AddComponent<RectMask>();
}

Vec2 ScrollRect::MaxScroll() const {
    GameObject* c = content();
    GameObject* v = viewport();
    // The placement below is computed against the viewport, so it holds only for a direct child.
    if (!c || !v || c->parent() != v) return {};
    Rect vr = v->rect().LocalRect();
    Rect cr = PlaceInParent(v->rect(), c->rect()).RectIn(c->rect());
    return {std::max(0.f, cr.w - vr.w), std::max(0.f, cr.h - vr.h)};
}

// The scroll position is how far the content's top edge is above the viewport's (y) and its left
// edge left of the viewport's (x); each stays between 0 and the content's overhang.
bool ScrollRect::Clamp() {
    GameObject* c = content();
    GameObject* v = viewport();
    if (!c || !v || c->parent() != v) return false;
    RectTransform& rt = c->rect();
    Rect vr = v->rect().LocalRect();
    Rect cr = PlaceInParent(v->rect(), rt).RectIn(rt);
    Vec2 max = MaxScroll();
    float down = (cr.y + cr.h) - (vr.y + vr.h);
    float left = vr.x - cr.x;
    float clampedDown = std::clamp(down, 0.f, max.y), clampedLeft = std::clamp(left, 0.f, max.x);
    if (clampedDown != down) {
        rt.anchoredPosition.y += clampedDown - down;
        // Stops inertia at the edge; during a drag OnDrag works out the velocity itself.
        if (!dragging_) velocity_.y = 0;
    }
    if (clampedLeft != left) {
        // The sign is opposite to y because left grows as the content moves towards negative x.
        rt.anchoredPosition.x -= clampedLeft - left;
        if (!dragging_) velocity_.x = 0;
    }
    return clampedDown != down || clampedLeft != left;
}

Vec2 ScrollRect::ToViewportDelta(Vec2 d) const {
    GameObject* v = viewport();
    if (!v) return d;
    Affine inv = v->rect().localToWorld.Inverse();
    // Subtracting two mapped points cancels the translation, leaving just the scale and rotation
    // for the delta.
    Vec2 a = inv.Apply({0, 0}), b = inv.Apply(d);
    return b - a;
}

void ScrollRect::MoveTo(Vec2 pos) {
    GameObject* c = content();
    if (!c) return;
    Vec2& ap = c->rect().anchoredPosition;
    if (vertical) ap.y = pos.y;
    if (horizontal) ap.x = pos.x;
    Clamp();
}

void ScrollRect::OnPointerDown(PointerEventData& e) {
    GameObject* c = content();
    if (!c) return;
    dragging_ = true;
    velocity_ = {};
    dragStartPointer_ = e.position;
    dragStartContent_ = c->rect().anchoredPosition;
    lastPointer_ = e.position;
    lastTime_ = Engine::Get().unscaledTime;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    GameObject* c = content();
    if (!c || !dragging_) return;
    // Measured from the start of the drag, not the last event, so after a pull past the edge the
    // content meets the pointer again at the same spot.
    Vec2 d = ToViewportDelta(e.position - dragStartPointer_);
    Vec2 before = c->rect().anchoredPosition;
    MoveTo(dragStartContent_ + d);
    double now = Engine::Get().unscaledTime;
    double dt = now - lastTime_;
    // Events at nearly the same time would divide by almost zero, so they leave the velocity
    // alone.
    if (dt > 1e-4) {
        // Taken after clamping, so pulling against an edge adds no speed.
        Vec2 moved = c->rect().anchoredPosition - before;
        Vec2 v = moved * float(1.0 / dt);
        // Smooths uneven events: from rest, 10 units in 0.02 s is 500 per second and gives 400,
        // and the same again gives 480.
        velocity_ = velocity_ * 0.2f + v * 0.8f;
    }
    lastPointer_ = e.position;
    lastTime_ = now;
}

void ScrollRect::OnPointerUp(PointerEventData&) {
    dragging_ = false;
    // A pointer held still before release does not fling.
    if (Engine::Get().unscaledTime - lastTime_ > 0.1) velocity_ = {};
    if (!inertia) velocity_ = {};
    if (velocity_.x != 0 || velocity_.y != 0) Engine::Get().RequestFrames(0.1);
}

void ScrollRect::OnScroll(PointerEventData&, Vec2 delta) {
    GameObject* c = content();
    if (!c) return;
    velocity_ = {};
    Vec2 pos = c->rect().anchoredPosition;
    // Wheel up shows what is above: the content moves down.
    MoveTo({pos.x + delta.x * scrollSensitivity, pos.y - delta.y * scrollSensitivity});
}

void ScrollRect::Update() {
    if (dragging_ || (velocity_.x == 0 && velocity_.y == 0)) return;
    GameObject* c = content();
    if (!c) {
        velocity_ = {};
        return;
    }
    float dt = float(Engine::Get().unscaledDeltaTime);
    MoveTo(c->rect().anchoredPosition + velocity_ * dt);
    // The power of dt makes the slowdown independent of frame rate: at 0.135, a speed of 1000 is
    // about 367 after half a second, however many steps it took.
    velocity_ = velocity_ * std::pow(decelerationRate, dt);
    // Decay alone never reaches zero, so without this cutoff frames would be requested long after
    // visible motion ended.
    if (std::fabs(velocity_.x) < 1 && std::fabs(velocity_.y) < 1)
        velocity_ = {};
    else
        Engine::Get().RequestFrames(0.1);
}

} // namespace engine::ui
