#pragma once
#include "game/game_screen_services.h"

// Plugs the session counter and the store stand-in into the rest of the game, once at start-up
// (before the main scene exists; every hook reaches its instance when it is called):
// - the game screen seam's currentSessionCount reads LaunchSessionCounter::CurrentSessionCount();
// - the review service's presenter shows the store stand-in's review sheet.
// The update mode (--store-update) is set apart, on platform::StoreService::DefaultInstance().
void PlugSessionAndStore(GameScreenServices& services = GameScreenServices::Current());
