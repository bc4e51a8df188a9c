#pragma once
#include "engine/core/game_object.h"
#include "engine/core/tween.h"

// The scale of a window's content panel, run by ExtentionMethods' transitions. The content starts
// invisible (scale 0) when the component is created.
class ScaleGameObjectAnim : public engine::Component {
  public:
    engine::GameObject* currentTransform = nullptr;

    void Awake() override;
    // After `delay` seconds, scale to 1 over 0.3 s (OutBack); at once, fade in the backdrop.
    void DoScaleUpAnim(float delay);
    // After `delay` seconds, scale to 0.3 over 0.1 s (InSine) and destroy objToDestroy at the end;
    // at once, fade out the backdrop.
    void DoScaleDownAnim(engine::GameObject* objToDestroy, float delay);

    // The panel stands at its full size with no scale tween left to run: the player has seen it.
    bool IsScaledIn() const;

    // A hidden panel stops its tween: a pre-spawned window hidden by the stack is never destroyed
    // by the end of its closing tween.
    void OnDisable() override;

    static constexpr double kScaleUpSeconds = 0.3;
    static constexpr double kScaleDownSeconds = 0.1;

  private:
    class FadeGameObjectAnim* Backdrop() const;
    engine::TweenPtr tween_;
};
