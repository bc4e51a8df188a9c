#pragma once
#include "engine/core/game_object.h"
#include "engine/core/tween.h"

// A score label that grows, fades in and then bobs, when its object starts.
class ScoreAnim : public engine::Component {
  public:
    engine::GameObject* ScoreOBJ = nullptr; // the score label's object
    engine::Ease AnimEase = engine::Ease::Linear;

    void Start() override;

    static constexpr double kSeconds = 2;
    static constexpr int kBobs = 5;
};
