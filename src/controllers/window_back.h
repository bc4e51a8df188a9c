#pragma once
#include <optional>

#include "controllers/back_handler.h"
#include "engine/core/game_object.h"

namespace Orchardline::Controllers {

// The back rules of the game screen and of the result dialogs read the game's state:
// game/game_screen_back.h.

// The main menu: the back key asks whether to leave the game ("QuitGamePopup").
class QuitOnBack : public engine::Component, public BackHandler {
  public:
    bool OnBackKey() override;
};

// A window in front of which the back key does nothing (the privacy-policy question must be
// answered).
class BackKeyIgnored : public engine::Component, public BackHandler {
  public:
    bool OnBackKey() override { return true; }
};

} // namespace Orchardline::Controllers
