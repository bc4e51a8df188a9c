#pragma once
#include "ads/ads_wiring.h"
#include "app/game_screen_wiring.h"
#include "app/instance_services.h"
#include "app/session_store_wiring.h"
#include "game/game_services.h"

// The real services the screens use, built once in main (before the engine, so that they outlive
// every scene) and handed to the main scene's root.
struct AppServices {
    Orchardline::Controllers::StackScreenFlow screenFlow;
    Orchardline::Controllers::UIAudioService audio;
    ControllerAdService ads;
    LaunchSessionService session;
    InstanceProfileService profile;
    EngineLocalizationService localization;
    SaveGameFileService savedGames;

    GameServices Set() { return {screenFlow, audio, ads, session, profile, localization, savedGames}; }
};
