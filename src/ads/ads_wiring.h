#pragma once
#include "game/game_screen_services.h"

namespace engine {
class GameObject;
}

// Connecting the advertising to the rest of the game. The app calls the two Plug functions once at
// start-up (before or after the main scene exists: every hook reaches the single instances when it
// is called); the main scene's author calls BuildAdvertising once while assembling the scene.

// The ad controller, its consent companion and the three listeners as components of `managers`
// (the main scene's long-lived object, kept across scene loads), and the banner's background strip
// "BannerBG" on a canvas of its own ("BannerCanvas", just under the ad network's overlay), at the
// bottom of the screen with the banner's height; it is hidden until a banner shows.
void BuildAdvertising(engine::GameObject& managers);

// The dialogs' seams: AdSeam (rewarded videos, interstitial after the game-over dialog, the
// network test) and ScreenAdServices (InitAdmob for the privacy popup, the privacy-options form
// and its button flag for the settings dialog, the banner strip's height for the game screen);
// and RewardedAdListener's three events passed on to AdSeam's, which the dialogs and the power-up
// bar listen to. Calling it again replaces the hooks and keeps one forwarding of each event.
void PlugAdsIntoScreens();

// The game screen's seam: interstitialAvailable (the interstitial listener's IsAdAvailable),
// interstitialShowing (its AdShowing) and showInterstitialAd (the controller's). The other hooks
// are left as they are.
void PlugAdsIntoGameScreen(GameScreenServices& services = GameScreenServices::Current());

// The height, in canvas units of the 1080 x 1920 reference, of the banner strip on this screen.
float BannerHeightInCanvasUnits();
