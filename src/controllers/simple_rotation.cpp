#include "controllers/simple_rotation.h"

#include "engine/core/time.h"

void SimpleRotation::Start() {
    _startTime = float(engine::Time::time());
}

void SimpleRotation::Update() {
    const double now = engine::Time::time();
    // The tolerance keeps a step that is due exactly at this frame from slipping to the next.
    if (now - _startTime + 1e-4 < _timeStep) return;
    if (_mainIcon) _mainIcon->rect().localRotation += _oneStepAngle;
    _startTime = float(now);
}
