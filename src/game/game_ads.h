#pragma once
#include "engine/core/routine.h"

struct GameServices;

// The full-screen ads of one game: at its start (from the second session on, when one is ready),
// and at its end unless one showed at the start. Each routine waits until the ad has closed; the
// services outlive the game.
class GameAds {
  public:
    engine::Routine AtStart(const GameServices& services);
    engine::Routine AtEnd(const GameServices& services);
    bool ShownAtStart() const { return shownAtStart_; }

  private:
    bool shownAtStart_ = false;
};
