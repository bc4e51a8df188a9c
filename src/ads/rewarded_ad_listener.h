#pragma once
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "game/game_types.h"

// Delivers the outcome of a rewarded video to the placement it was shown for, retries failed
// loads and sends the video events. It hears the controller of its set (on its object).
class RewardedAdListener : public engine::Component {
  public:
    // The current video granted its reward (set by the controller's reward handler).
    bool iswatchedAdSuccesfully = false;
    // The placement the current or last video was shown for.
    AdPlacement currentAd = AdPlacement::Other;
    int FailCount = 0;

    // A video became loaded; one closed with its reward; one closed without it. The last two
    // carry the placement: the subscriber whose placement matches acts.
    engine::Event<> OnVideoLoaded;
    engine::Event<AdPlacement> OnAdVideoCompleted;
    engine::Event<AdPlacement> OnAdVideoFailed;

    static constexpr double kRetryDelays[3] = {2, 5, 10};
    static constexpr double kAfterClose = 1.0;

    void OnRewardedAdShow();
    // Clears the controller's RewardedShow.
    void FalseRewardedVideo();

    void OnAdRequested(AdType type);
    void OnAdLoaded(AdType type);
    void OnAdFailedToLoaded(AdType type);
    // Opening and failing to show change nothing here: a video that fails to show raises neither
    // completion nor failure, and RewardedShow stays set until the next rewarded close.
    void OnAdClosed(AdType type);

    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Subscriptions subs_;
};
