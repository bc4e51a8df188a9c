#pragma once
#include "game/game_screen_services.h"

namespace Orchardline::Controllers {

// Plugs the real screen stack, input gate and audio controller into the game screen's seam
// (GameScreenServices): spawnScreen, backButtonPressed, fadeLoadingOverlay, canInput,
// disableInputForDelay and buttonTap. Each hook reaches the single instance at the moment it is
// called, so this can run once at start-up, before the main scene exists. The other hooks
// (ads, profile, remote configuration, keypad, saved games) are left as they are.
void PlugScreenFlowIntoGameScreen(GameScreenServices& services = GameScreenServices::Current());

} // namespace Orchardline::Controllers
