#pragma once
#include "engine/core/game_object.h"

// A spinner that turns its icon in steps: at most one step a frame, each at least _timeStep seconds
// of game time after the previous one.
class SimpleRotation : public engine::Component {
  public:
    engine::GameObject* _mainIcon = nullptr;
    float _timeStep = 0.05f;
    float _oneStepAngle = 36;
    float _startTime = 0;

    void Start() override;
    void Update() override;
};
