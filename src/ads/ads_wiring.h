#pragma once
#include "game/game_services.h"
#include "standins/ad_network_service.h"
#include "standins/analytics_service.h"
#include "standins/consent_service.h"

namespace engine {
class GameObject;
}

// Connecting the advertising to the rest of the game: the main scene's author calls
// BuildAdvertising once while assembling the scene; the app hands a ControllerAdService to the
// screens.

// What the advertising talks to below the game; the app builds them and keeps them alive longer
// than the scene.
struct AdBackends {
    standins::AdNetworkService& network;
    standins::ConsentService& consent;
    standins::AnalyticsService& analytics;
};

// The ad controller, its consent companion and the three listeners as components of `managers`
// (the main scene's long-lived object, kept across scene loads), and the banner's background strip
// "BannerBG" on a canvas of its own ("BannerCanvas", just under the ad network's overlay), at the
// bottom of the screen with the banner's height; it is hidden until a banner shows. The controller,
// the companion and the banner listener are handed their part of `backends`.
void BuildAdvertising(engine::GameObject& managers, const AdBackends& backends);

// The ad controller and its listeners as the screens' AdService. Every call reaches the single
// instances when it is made (nothing happens without them), so the service can be built before the
// main scene exists. The rewarded events are RewardedAdListener's own.
class ControllerAdService : public AdService {
  public:
    bool IsInternetAvailable() override;
    bool IsRewardedAdAvailable() override;
    void ShowRewardedAd(AdPlacement placement) override;
    bool InterstitialAvailable() override;
    bool InterstitialShowing() override;
    bool ShowInterstitialAd() override;
    void InitAdmob() override;
    void OpenPrivacyOptions() override;
    bool PrivacyButtonFlag() override;
    float BannerHeight() override;
    engine::Event<>& OnVideoLoaded() override;
    engine::Event<AdPlacement>& OnAdVideoCompleted() override;
    engine::Event<AdPlacement>& OnAdVideoFailed() override;
    bool VideosBlockedForGood() override;
    engine::Event<>& OnVideosBlocked() override;
};

// The height, in canvas units of the 1080 x 1920 reference, of the banner strip on this screen.
float BannerHeightInCanvasUnits();
