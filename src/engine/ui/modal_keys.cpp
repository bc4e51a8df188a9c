/*
 * Holds a key handler with the engine while the component is enabled, and turns Escape into a
 * click on the named close button. A nonzero handler_ means registered, which keeps Register from
 * adding a second handler.
 */
#include "engine/ui/modal_keys.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"

namespace engine::ui {

void ModalKeys::OnEnable() {
    Register();
}
void ModalKeys::OnDisable() {
    Unregister();
}

void ModalKeys::SetOrder(int order) {
    order_ = order;
    // The order is handed over at registration, so a change needs a new one.
    if (handler_) {
        Unregister();
        Register();
    }
}

void ModalKeys::Register() {
    Engine* eng = Engine::Current();
    if (!eng || handler_) return;
    // Captures a reference instead of this, so a call after destruction finds null and passes the
    // key on.
    Ref<ModalKeys> self = SelfRef<ModalKeys>();
    handler_ = eng->AddKeyHandler(order_, [self](Key k) {
        ModalKeys* keys = self.Get();
        if (!keys) return false;
        if (k == Key::Escape) keys->Back();
        return true;
    });
}

void ModalKeys::Unregister() {
    if (Engine* eng = Engine::Current(); eng && handler_) eng->RemoveKeyHandler(handler_);
    handler_ = 0;
}

bool ModalKeys::Back() {
    if (closeButton.empty()) return false;
    GameObject& root = gameObject();
    GameObject* target = root.FindDeep(closeButton);
    if (!target || !target->activeInHierarchy() || target->IsDestroyRequested()) return false;
    auto* button = target->GetComponent<Button>();
    if (!button || !button->IsInteractable()) return false;
    button->onClick.Raise();
    return true;
}

} // namespace engine::ui
