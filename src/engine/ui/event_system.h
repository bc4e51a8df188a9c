#pragma once
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/input.h"

namespace engine::ui {

class UiSystem;

// Routes the pointer. A press goes to the first component, from the object under the pointer up
// the tree, that wants pointer events; moves go to that same component as drags (with the object
// now under the pointer in pointerCurrentRaycast); the release goes to it too, and it clicks when
// the release is over the same component. The clicked object becomes the selected object.
// A press on a button inside a scroll view that turns into a drag scrolls the view instead.
class EventSystem {
  public:
    explicit EventSystem(UiSystem& ui) : ui_(ui) {}

    // The system of the current engine's UI, if one is installed.
    static EventSystem* current();

    void HandlePointer(const InputEvent& e);

    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(GameObject* o) { selected_ = o ? o->SelfRef() : Ref<GameObject>(); }
    // The component holding the current press, if any.
    Component* pressedHandler() const { return handler_.Get(); }
    bool IsPointerDown() const { return down_; }

    // Screen distance (pixels) a press may move and still be a tap on a button in a scroll view.
    float dragThresholdPixels = 12;

  private:
    void Down(const InputEvent& e);
    void Move(const InputEvent& e);
    void Up(const InputEvent& e);
    void Scroll(const InputEvent& e);
    bool Update(const InputEvent& e); // refreshes position and raycast; false when off every canvas
    static Component* HandlerFor(GameObject* hit);

    UiSystem& ui_;
    PointerEventData data_{};
    Ref<GameObject> selected_;
    Ref<Component> handler_;  // gets the press, drags and release
    Ref<Component> scrollTo_; // a scroll view that took over the drag
    Ref<GameObject> lastHit_; // keeps pointerCurrentRaycast safe between events
    Vec2 pressScreen_{};
    float canvasScale_ = 1;
    bool down_ = false;
    bool clickable_ = false;
};

} // namespace engine::ui
