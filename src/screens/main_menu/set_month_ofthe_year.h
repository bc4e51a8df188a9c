#pragma once
#include "engine/core/game_object.h"

// A date label: when it starts, the label on its object shows today's full
// English month name ("March").
// The same in every language.
class SetMonthOftheYear : public engine::Component {
  public:
    void Start() override;
};
