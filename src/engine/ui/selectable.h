#pragma once
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

// Base of the controls the pointer presses (buttons, toggles): interactable state and the colour
// tint of a target graphic (normal, pressed while the pointer is down over it, disabled).
class Selectable : public Component {
  public:
    bool interactable = true;
    Color normalColor{255, 255, 255, 255};
    Color pressedColor{214, 218, 224, 255};
    Color disabledColor{255, 255, 255, 110};

    // The graphic that shows the state; by default the first graphic on this object.
    void SetTargetGraphic(Graphic* g) { target_ = g ? g->SelfRef<Graphic>() : Ref<Graphic>(); }
    Graphic* targetGraphic() const;

    // Its own flag and every canvas group above it.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_ && over_; }

    bool WantsPointer() const override { return true; }
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnLayout() override { UpdateTint(); }
    void OnDisable() override;

    // The press ended without a click (the pointer went on to scroll a list).
    void CancelPress();

  protected:
    void UpdateTint();

  private:
    bool IsOverSelf(const PointerEventData& e) const;
    Ref<Graphic> target_;
    bool pressed_ = false;
    bool over_ = false;
};

} // namespace engine::ui
