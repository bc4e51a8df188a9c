#pragma once
#include "controllers/singleton.h"
#include "engine/core/event.h"
#include "game/game_types.h"

// Delivers the outcome of a rewarded video to the placement it was shown for, retries failed
// loads and sends the video events.
class RewardedAdListener : public Orchardline::Controllers::Singleton<RewardedAdListener> {
  public:
    // The current video granted its reward (set by the controller's reward handler).
    bool iswatchedAdSuccesfully = false;
    // The placement the current or last video was shown for.
    AdPlacement currentAd = AdPlacement::Other;
    int FailCount = 0;

    // A video became loaded; one closed with its reward; one closed without it. The last two
    // carry the placement: the subscriber whose placement matches acts.
    static inline engine::Event<> OnVideoLoaded;
    static inline engine::Event<AdPlacement> OnAdVideoCompleted;
    static inline engine::Event<AdPlacement> OnAdVideoFailed;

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
