/*
 * Turns pointer presses into a tint on a graphic. The pointer handlers update two flags, pressed
 * and over, and every change ends in UpdateTint, which tries disabled first, then pressed, then
 * normal. Layout calls it too, so a canvas group switched off higher up shows at the next layout
 * pass.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/canvas_group.h"

namespace engine::ui {

Graphic* Selectable::targetGraphic() const {
    if (auto* g = target_.Get()) return g;
    return owner() ? gameObject().GetComponent<Graphic>() : nullptr;
}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    for (const GameObject* o = owner(); o; o = o->parent())
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
    return true;
}

// Walks up from the hit object, so a press on a child label still counts as being over the
// control.
bool Selectable::IsOverSelf(const PointerEventData& e) const {
    for (const GameObject* o = e.pointerCurrentRaycast; o; o = o->parent())
        if (o == owner()) return true;
    return false;
}

void Selectable::OnPointerDown(PointerEventData& e) {
    pressed_ = true;
    over_ = IsOverSelf(e);
    UpdateTint();
}

void Selectable::OnDrag(PointerEventData& e) {
    over_ = IsOverSelf(e);
    UpdateTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    CancelPress();
}

void Selectable::CancelPress() {
    pressed_ = false;
    over_ = false;
    UpdateTint();
}

void Selectable::OnDisable() {
    pressed_ = over_ = false;
    UpdateTint();
}

void Selectable::UpdateTint() {
    Graphic* g = targetGraphic();
    if (!g) return;
    if (!IsInteractable())
        g->tint = disabledColor;
    else if (pressed_ && over_)
        g->tint = pressedColor;
    else
        g->tint = normalColor;
}

} // namespace engine::ui
