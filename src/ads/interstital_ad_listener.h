#pragma once
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "game/game_types.h"

// Paces interstitials: none during the cool-down after one closed, one on return from the
// background once the cool-down has run out; retries failed loads; sends the interstitial events.
// It hears the controller of its set (on its object).
class InterstitalAdListener : public engine::Component {
  public:
    // An interstitial is on screen, from the show call to its close.
    bool AdShowing = false;
    int FailCount = 0;
    // Seconds of cool-down left.
    int InterCountDownTimer = 90;
    // The cool-down has run out: an interstitial may be shown.
    bool ShowAdInInterval = true;
    // Real time since start-up, whole seconds, at the last pause and resume.
    float pauseStartTime = 0;
    float pauseEndTime = 0;

    static constexpr double kRetryDelays[3] = {2, 10, 20};
    // The cool-down without a remote configuration handler, as the handler's initial value.
    static constexpr int kDefaultCoolDown = 90;
    static constexpr double kReloadAfterClose = 1.0;
    static constexpr const char* kCountdown = "CalculateTimeforInterstitialAds";
    static constexpr const char* kCheckAndLoad = "CheckAndLoadInterstitalAds";

    // The controller holds an interstitial that can be shown, and the cool-down has run out.
    bool IsAdAvailable() const;
    void CheckAndLoadInterstitalAds();
    void OnShowInterstitalAds();
    void StartTimerCountdoenforShow();
    void CalculateTimeforInterstitialAds();
    void OnAppPauseResumeHandle(bool paused);
    void ShowInterstitialAdOnPause();

    void OnAdRequested(AdType type);
    void OnAdLoaded(AdType type);
    void OnAdFailedToLoaded(AdType type);
    void OnAdOpening(AdType type);
    void OnAdClosed(AdType type);
    void OnAdFailedToShow(AdType type);

    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Subscriptions subs_;
};
