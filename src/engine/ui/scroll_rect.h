#pragma once
#include "engine/core/game_object.h"
#include "engine/core/input.h"

namespace engine::ui {

// Receives mouse-wheel scrolling over its subtree.
class ScrollHandler {
  public:
    virtual ~ScrollHandler() = default;
    // delta: wheel notches, positive y away from the user (scroll up).
    virtual void OnScroll(PointerEventData& e, Vec2 delta) = 0;
};

// A scrolling view: its content child moves inside the viewport (clipped to it) by dragging, with
// inertia, and by the mouse wheel. The content's anchored position is the scroll position, so the
// game can move it with a tween; it is kept within the content's extent at every layout.
// Set content to a child of the viewport, anchored at its top edge (anchor y 1, pivot y 1).
class ScrollRect : public Component, public ScrollHandler {
  public:
    bool vertical = true;
    bool horizontal = false;
    bool inertia = true;
    float decelerationRate = 0.135f; // velocity kept after one second
    float scrollSensitivity = 90;    // canvas units per wheel notch

    void SetContent(GameObject* content) { content_ = content ? content->SelfRef() : Ref<GameObject>(); }
    GameObject* content() const { return content_.Get(); }
    // The clipping area; the scroll rect's own object unless set.
    void SetViewport(GameObject* viewport);
    GameObject* viewport() const;

    // How far the content can move from its top (left) position, in the viewport's units.
    Vec2 MaxScroll() const;
    // Keeps the content within its extent; true when it moved it. The layout pass calls this after
    // laying out the viewport's children (so a content that sizes itself is measured first).
    bool Clamp();
    Vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }

    bool WantsPointer() const override { return true; }
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnScroll(PointerEventData& e, Vec2 delta) override;

    void Awake() override;
    void Update() override;
    void OnDisable() override { StopMovement(); }

  private:
    Vec2 ToViewportDelta(Vec2 worldDelta) const;
    void MoveTo(Vec2 pos);
    Ref<GameObject> content_;
    Ref<GameObject> viewport_;
    bool dragging_ = false;
    Vec2 dragStartPointer_{};
    Vec2 dragStartContent_{};
    Vec2 lastPointer_{};
    double lastTime_ = 0;
    Vec2 velocity_{};
};

} // namespace engine::ui
