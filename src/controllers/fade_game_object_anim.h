#pragma once
#include "engine/core/game_object.h"
#include "engine/core/tween.h"

// The fade of a window's backdrop image, run by ExtentionMethods' transitions.
class FadeGameObjectAnim : public engine::Component {
  public:
    // Opacity 0 at once, then 1 over 0.3 s of game time.
    void DoFadeInAnim();
    // Opacity 0 at once; `delay` is not used.
    void DoFadeOutAnim(float delay);

    // A hidden backdrop stops fading.
    void OnDisable() override;

    static constexpr double kFadeInSeconds = 0.3;

  private:
    engine::TweenPtr fade_;
};
