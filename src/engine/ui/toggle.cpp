/*
 * Keeps an on/off flag, shows it through the alpha of a graphic, and lets a group switch its other
 * members off. Changes of the flag go through Set, which tells the group before raising its own
 * event. The group answers by calling SetIsOn(false) on the others, which end there because only
 * switching on notifies the group.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

namespace engine::ui {

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    isOn_ = on;
    if (on)
        if (auto* g = group_.Get()) g->NotifyOn(this);
    if (auto* g = graphic()) g->crossFadeAlpha = on ? 1.f : 0.f;
    if (notify) onValueChanged.Raise(on);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (auto* old = group_.Get()) old->Unregister(this);
    group_ = group ? group->SelfRef<ToggleGroup>() : Ref<ToggleGroup>();
    if (group) {
        group->Register(this);
        if (isOn_) group->NotifyOn(this);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    auto* g = group_.Get();
    // Without allowSwitchOff, a click cannot turn off the group's active toggle.
    if (isOn_ && g && !g->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

void Toggle::OnLayout() {
    Selectable::OnLayout();
    if (auto* g = graphic()) g->crossFadeAlpha = isOn_ ? 1.f : 0.f;
}

void Toggle::OnDestroy() {
    if (auto* g = group_.Get()) g->Unregister(this);
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

void ToggleGroup::Register(Toggle* t) {
    std::erase_if(toggles_, [](const Ref<Toggle>& r) { return !r; });
    for (auto& r : toggles_)
        if (r.Get() == t) return;
    toggles_.push_back(t->SelfRef<Toggle>());
}

void ToggleGroup::Unregister(Toggle* t) {
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.Get() == t; });
}

void ToggleGroup::NotifyOn(Toggle* t) {
    // Iterates over a copy because listeners run by SetIsOn may register or unregister toggles,
    // which would invalidate iterators into toggles_.
    auto copy = toggles_;
    for (auto& r : copy)
        if (Toggle* o = r.Get(); o && o != t) o->SetIsOn(false);
}

} // namespace engine::ui
