/*
 * Start settles the target and then runs the movement variant chosen by the type. The sequence
 * variants append their tweens, so each step begins when the one before it ends, while TwoWay
 * separates its two moves with a timed wait in a routine. MoveTo and ColorStep build the single
 * steps with the same ease.
 */
#include "controllers/do_tween_controller.h"

#include <algorithm>
#include <cmath>

#include "controllers/float_seconds.h"
#include "engine/core/engine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_tweens.h"

engine::Color ColorF::ToBytes() const {
    // Clamping first keeps the result within a byte: 1.2 becomes 255, and 0.5 gives 127.5, which
    // lround takes to 128.
    auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {byte(r), byte(g), byte(b), byte(a)};
}

engine::TweenPtr DoTweenController::MoveTo(engine::Vec3 to) {
    auto t = engine::Engine::Get().Tweens().Move(&gameObject(), to, _moveDuration);
    t->SetEase(_moveEase);
    return t;
}

engine::TweenPtr DoTweenController::ColorStep() {
    auto* graphic = gameObject().GetComponent<engine::ui::Graphic>();
    // Without a graphic there is no colour step; the callers test for null and leave it out of the
    // sequence.
    if (!graphic) return nullptr;
    auto t = engine::ui::TweenColor(graphic, _targetColor.ToBytes(), _colorChangeDuration);
    t->SetEase(_moveEase);
    return t;
}

void DoTweenController::Start() {
    const engine::Vec3 start = gameObject().WorldPosition();
    // The bound is on the squared length, so a target within 0.00001 of the origin counts as
    // unset.
    if (_targetLocation.SqrMagnitude() < 1e-10f) _targetLocation = start;
    auto& tweens = engine::Engine::Get().Tweens();
    switch (_doTweenType) {
    case DoTweenType::MovementOneWay:
        MoveTo(_targetLocation);
        break;
    case DoTweenType::MovementTwoWay:
        StartCoroutine("TwoWay", TwoWay(start));
        break;
    case DoTweenType::MovementTwoWayWithSequence: {
        auto sequence = tweens.NewSequence();
        // The way back uses the position read at the top of Start, before a tween has moved the
        // object.
        sequence->Append(MoveTo(_targetLocation)).Append(MoveTo(start));
        break;
    }
    case DoTweenType::MovementOneWayColorChange: {
        auto sequence = tweens.NewSequence();
        sequence->Append(MoveTo(_targetLocation));
        if (auto color = ColorStep()) sequence->Append(color);
        break;
    }
    case DoTweenType::MovementOneWayColorChangeAndScale: {
        auto sequence = tweens.NewSequence();
        sequence->Append(MoveTo(_targetLocation));
        const float s = _scaleMultiplier;
        auto scale = tweens.Scale(&gameObject(), {s, s, s}, _moveDuration / 2);
        scale->SetEase(_moveEase);
        sequence->Append(scale);
        if (auto color = ColorStep()) sequence->Append(color);
        break;
    }
    }
}

engine::Routine DoTweenController::TwoWay(engine::Vec3 back) {
    MoveTo(_targetLocation);
    // The wait lasts as long as the first move, so the return does not start while that move is
    // still under way.
    co_await engine::WaitForSeconds{Orchardline::Controllers::FloatSeconds(_moveDuration)};
    MoveTo(back);
}
