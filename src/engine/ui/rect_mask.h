#pragma once
#include "engine/core/game_object.h"

namespace engine::ui {

// Clips the drawing and the hit-testing of its object's descendants to the object's rectangle
// (axis-aligned on the screen).
class RectMask : public Component {};

} // namespace engine::ui
