#pragma once
#include "engine/core/game_object.h"

namespace engine::ui {

// Stretches its object over the whole window, also beyond a letterboxed canvas's sides: for
// backgrounds and dimming backdrops. Its parent is expected to span its canvas (a full window).
class FillScreen : public Component {
  public:
    void OnLayout() override;
};

} // namespace engine::ui
