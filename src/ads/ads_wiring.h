#pragma once
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "game/game_services.h"
#include "standins/ad_network_service.h"
#include "standins/analytics_service.h"
#include "standins/consent_service.h"

class ControllerAdService;
class GoogleMobileAdsController;
class InterstitalAdListener;

// Connecting the advertising to the rest of the game: the main scene's author calls
// BuildAdvertising once while assembling the scene; the app hands a ControllerAdService to the
// screens, and the set attaches itself to it.

// What the advertising talks to below the game, and the screens' view of it; the app builds them
// and keeps them alive longer than the scene.
struct AdBackends {
    standins::AdNetworkService& network;
    standins::ConsentService& consent;
    standins::AnalyticsService& analytics;
    ControllerAdService& screens; // the set is attached to it
};

// The ad controller, its consent companion and the three listeners as components of `managers`
// (the main scene's long-lived object, kept across scene loads), and the banner's background strip
// "BannerBG" on a canvas of its own ("BannerCanvas", just under the ad network's overlay), at the
// bottom of the screen with the banner's height; it is hidden until a banner shows. The controller,
// the companion and the banner listener are handed their part of `backends`. The components are one
// advertising set: each finds the others on `managers`, and none hears another set. The set is
// attached to `backends.screens`.
void BuildAdvertising(engine::GameObject& managers, const AdBackends& backends);

// The ad controller and its listeners of one advertising set as the screens' AdService. It is
// built before the main scene (it outlives every scene) and serves the set last attached to it;
// without a live one nothing happens and no ad is ready. Its events relay those of the attached
// set only, so the screens' subscriptions outlive any set.
class ControllerAdService : public AdService {
  public:
    // Serves the set on `set` (BuildAdvertising's object) from now on, in place of any earlier one.
    void Attach(engine::GameObject& set);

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
    engine::Event<>& OnVideoLoaded() override { return videoLoaded_; }
    engine::Event<AdPlacement>& OnAdVideoCompleted() override { return videoCompleted_; }
    engine::Event<AdPlacement>& OnAdVideoFailed() override { return videoFailed_; }
    bool VideosBlockedForGood() override;
    engine::Event<>& OnVideosBlocked() override { return videosBlocked_; }

  private:
    GoogleMobileAdsController* Ads() const;

    engine::Ref<GoogleMobileAdsController> ads_;
    engine::Ref<InterstitalAdListener> interstitials_;
    engine::Event<> videoLoaded_;
    engine::Event<AdPlacement> videoCompleted_;
    engine::Event<AdPlacement> videoFailed_;
    engine::Event<> videosBlocked_;
    engine::Subscriptions relay_; // to the attached set's events
};

// The height, in canvas units of the 1080 x 1920 reference, of the banner strip on this screen.
float BannerHeightInCanvasUnits();
