#pragma once
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/tween.h"

enum class DoTweenType {
    MovementOneWay = 0,
    MovementTwoWay = 1,
    MovementTwoWayWithSequence = 2,
    MovementOneWayColorChange = 3,
    MovementOneWayColorChangeAndScale = 4,
};

// A colour of floats 0 to 1, as the template sets it.
struct ColorF {
    float r = 0, g = 0, b = 0, a = 0;
    engine::Color ToBytes() const;
};

// A scripted move, scale and colour change that a template object runs when it starts. The colour
// step acts on the object's graphic (image or label).
class DoTweenController : public engine::Component {
  public:
    engine::Vec3 _targetLocation{}; // world position; (0, 0, 0) stands for the object's own
    float _moveDuration = 1;
    engine::Ease _moveEase = engine::Ease::Linear;
    ColorF _targetColor{};
    float _scaleMultiplier = 3;
    float _colorChangeDuration = 1;
    DoTweenType _doTweenType = DoTweenType::MovementOneWay;

    void Start() override;

  private:
    engine::TweenPtr MoveTo(engine::Vec3 to);
    engine::TweenPtr ColorStep();
    engine::Routine TwoWay(engine::Vec3 back);
};
