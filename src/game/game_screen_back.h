#pragma once
#include <optional>

#include "controllers/back_handler.h"
#include "engine/core/game_object.h"

namespace Orchardline::Controllers {

// The game screen's back rule (StackManager::HandleGamePlayFlow): the pause dialog, or the way
// home once the pause dialog's home button was pressed.
class GamePlayBack : public engine::Component, public BackHandler {
  public:
    std::optional<bool> OnBackRequest(StackManager& stack, engine::GameObject& window) override;
};

// A result dialog closes together with the game beneath it (StackManager::CloseResultDialog).
// The back key does nothing until its card has fully scaled in: a key pressed with the last move
// (or held through it) never gives up a game, or leaves a win, whose dialog was not seen.
class ResultDialogBack : public engine::Component, public BackHandler {
  public:
    bool OnBackKey() override;
    std::optional<bool> OnBackRequest(StackManager& stack, engine::GameObject& window) override;
};

} // namespace Orchardline::Controllers
