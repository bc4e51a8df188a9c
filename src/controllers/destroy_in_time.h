#pragma once
#include "engine/core/game_object.h"

// Removes its own object DestroyTime seconds after each time it is enabled.
class DestroyInTime : public engine::Component {
  public:
    float DestroyTime = 0.5f;
    void OnEnable() override;
};
