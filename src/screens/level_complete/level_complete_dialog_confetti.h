#pragma once
#include <vector>

#include "engine/core/game_object.h"

// The level-complete dialog's confetti (its ComfetiParticles object): each child, a small coloured
// piece placed by the template, bursts from its place each time the object is shown: it drifts
// sideways, falls, turns and fades out over about two seconds. The engine has no particle system; a
// few dozen tweened pieces are enough for a calm celebration.
class LevelCompleteDialogConfetti : public engine::Component {
  public:
    float fallDistance = 700;
    double duration = 2.2;

    void Awake() override;
    void OnEnable() override;

  private:
    std::vector<engine::Vec2> home_; // each piece's template position
};
