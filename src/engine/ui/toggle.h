#pragma once
#include <vector>

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class ToggleGroup;

// An on/off control: a click flips it; its graphic (a check mark) shows only while on. In a group,
// turning one toggle on turns the others off.
class Toggle : public Selectable {
  public:
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Sets the state; raises onValueChanged when it changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void SetGraphic(Graphic* g) { graphic_ = g ? g->SelfRef<Graphic>() : Ref<Graphic>(); }
    Graphic* graphic() const { return graphic_.Get(); }
    void SetGroup(ToggleGroup* group);
    ToggleGroup* group() const { return group_.Get(); }

    void OnPointerClick(PointerEventData& e) override;
    void OnLayout() override;
    void OnDestroy() override;

  private:
    void Set(bool on, bool notify);
    bool isOn_ = false;
    Ref<Graphic> graphic_;
    Ref<ToggleGroup> group_;
};

// Toggles of which at most one is on.
class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;
    bool AnyTogglesOn() const;
    const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

  private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void NotifyOn(Toggle* t);
    std::vector<Ref<Toggle>> toggles_;
};

} // namespace engine::ui
