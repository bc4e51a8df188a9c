#pragma once
#include <string>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "game/game_types.h"
#include "standins/analytics_service.h"

// Decides on which screens the banner shows, follows the screen stack's announcements, sends the
// screen views and the start-up and banner events, and retries failed banner loads. It hears the
// controller of its set (on its object).
class BannerAdListener : public engine::Component {
  public:
    bool isBannerAdLoaded = false;
    bool isBannerShowing = false;
    // A banner request was made and its first load not yet reported.
    bool requestFlag = false;
    // The strip behind the banner area.
    engine::Ref<engine::GameObject> BannerBG;
    // The screen the player is looking at.
    std::string curruntScreen;
    int FailCount = 0;

    // Seconds after a screen change before the banner rule and the screen view.
    static constexpr double kScreenSettleSeconds = 0.4;
    // Delays of the retries after the 1st, 2nd and 3rd failed load in a row.
    static constexpr double kRetryDelays[3] = {2, 15, 30};

    void HandleOnScreenStatusChangedEvent(bool isSpawn, const std::string& screenName);
    void ShowBannerAd();
    void HideBanner();
    void DestroyBannerAd();

    void OnAdMobInitializeStart();
    void OnAdMobInitializeEnd();
    void OnAdRequested(AdType type);
    void OnAdLoaded(AdType type);
    void OnAdFailedToLoaded(AdType type);
    void OnAdOpening(AdType type);

    void OnEnable() override;
    void OnDisable() override;

    // Where the screen views go; set by the wiring before the scene starts, outlives the scene.
    standins::AnalyticsService* analytics = nullptr;

  private:
    engine::Routine LogEventsInFirebase();
    engine::Subscriptions subs_;
};
