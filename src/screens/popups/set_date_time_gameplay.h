#pragma once
#include "engine/core/game_object.h"

// A date label: when it starts, the label on its object shows today's local
// date as the full English month name, a blank and the day without a leading zero ("March 5").
// The same in every language.
class SetDateTimeGameplay : public engine::Component {
  public:
    void Start() override;
};
