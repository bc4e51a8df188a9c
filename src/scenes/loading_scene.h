#pragma once
#include <memory>
#include <string>

#include "ads/ad_settings.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "standins/ad_network_service.h"

// The component of the launch scene: decides whether this launch shows an app-open ad, requests
// and shows it through the ad network (not through the ad controller, which does not exist yet),
// sizes the tween pools for the run, and then loads "MainScene".
//
// The launch qualifies when the network is reachable, "PrivacyPolicy" is 1, "app_open_ads" is 1
// and the consent service allows ads (the player answered the consent form); each qualifying launch counts
// "open_ads_occurence" up, and from the second one on the ad is requested. The main scene loads 1.5 s after
// start without an ad, at most waitMultiplier x 0.5 s after start while the ad is awaited, and 0.5 s after
// the ad was dealt with. While the ad is on screen the wait is held, as the game stands still behind a real
// full-screen ad. An ad that answers after the main scene began loading is dropped: it is not shown and loads
// nothing.
class LoadingScene : public engine::Component {
  public:
    static constexpr const char* kMainScene = "MainScene";
    static constexpr int kTweenCapacity = 500;
    static constexpr int kSequenceCapacity = 50;
    // The stored multiplier is clamped to this at use (10 s), and negative values read as 0.
    static constexpr int kMaxWaitMultiplier = 20;
    static constexpr double kWaitWithoutAd = 1.5;
    static constexpr double kWaitAfterAd = 0.5;

    // This launch waits for an app-open ad.
    bool isOpenAds = false;
    // The app-open ad has been dealt with (shown and closed, failed, or not showable).
    bool isAfterOpenAds = false;
    // How long to wait for the ad, in half seconds.
    int waitMultiplier = 8;
    const std::string AD_UNIT_ID =
        AdSettings::RequestUnit(standins::AdFormat::AppOpen, AdSettings::kAppOpenUnitId);
    std::shared_ptr<standins::AppOpenAd> appOpenAd;

    void Awake() override;
    void Start() override;

    void LoadAd();
    void ShowAdIfAvailable();
    void ShowAppOpenAd();
    void LoadMainSceneFromAppOpen();
    // The wait of the routine as things stand.
    double WaitSeconds() const;
    // The main scene has begun loading.
    bool MainSceneLoading() const { return loading_ != nullptr; }

  private:
    engine::Routine LoadMainScreen();
    void Forget();

    std::shared_ptr<engine::AsyncOperation> loading_;
};
