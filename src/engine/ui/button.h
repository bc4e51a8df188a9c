#pragma once
#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

// A control that clicks when the pointer is released over the same button it was pressed on.
class Button : public Selectable {
  public:
    Event<> onClick;
    void OnPointerClick(PointerEventData& e) override;
};

} // namespace engine::ui
