#pragma once
#include "engine/core/game_object.h"

// A date label: when it starts, the label on its object shows today's day of
// the month without leading zeros ("5").
// The same in every language.
class SetDayOfTheMonth : public engine::Component {
  public:
    void Start() override;
};
