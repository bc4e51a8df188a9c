#pragma once
#include "engine/core/game_object.h"

// The notice "NoInternet": a rewarded video was asked for without a network.
class NoInternet : public engine::Component {
  public:
    // Tap; the notice closes after 0.3 s.
    void BtnCloseClick();
};
