/*
 * Turns the close of a rewarded video into a completed or a failed event, chosen by
 * iswatchedAdSuccesfully, which therefore has to be set before the close arrives. Loads are
 * scheduled on the controller rather than made at once: with growing delays after failures, and
 * one second after a close.
 */
#include "ads/rewarded_ad_listener.h"

#include "ads/ad_listeners.h"

namespace {

using AdListeners::SendEvent;

// Schedules the controller's rewarded load on the controller, so its name shows there.
void ScheduleRewardedLoad(const RewardedAdListener& listener, double delay) {
    GoogleMobileAdsController* ads = AdListeners::Controller(listener);
    if (!ads) return;
    // The delayed call holds a Ref instead of the raw pointer, so it does nothing if the
    // controller is gone by then.
    engine::Ref<GoogleMobileAdsController> target = ads->SelfRef<GoogleMobileAdsController>();
    ads->Invoke("RequestAndLoadRewardedAd", delay, [target] {
        if (auto* c = target.Get()) c->RequestAndLoadRewardedAd();
    });
}

} // namespace

void RewardedAdListener::OnEnable() {
    using L = RewardedAdListener;
    AdListeners::Subscribe<L>(subs_, *this,
                              {.requested = &L::OnAdRequested,
                               .loaded = &L::OnAdLoaded,
                               .failedToLoad = &L::OnAdFailedToLoaded,
                               .closed = &L::OnAdClosed});
}

void RewardedAdListener::OnDisable() {
    subs_.Clear();
}

void RewardedAdListener::OnRewardedAdShow() {
    // While this is set, InterstitalAdListener shows no interstitial on resume.
    if (GoogleMobileAdsController* ads = AdListeners::Controller(*this)) ads->RewardedShow = true;
    SendEvent(*this, "ads_video_show");
}

void RewardedAdListener::FalseRewardedVideo() {
    if (GoogleMobileAdsController* ads = AdListeners::Controller(*this)) ads->RewardedShow = false;
}

void RewardedAdListener::OnAdRequested(AdType type) {
    if (type == AdType::RewardedAd) SendEvent(*this, "ads_video_request");
}

void RewardedAdListener::OnAdLoaded(AdType type) {
    if (type != AdType::RewardedAd) return;
    FailCount = 0;
    OnVideoLoaded.Raise();
    SendEvent(*this, "ads_video_loaded");
}

void RewardedAdListener::OnAdFailedToLoaded(AdType type) {
    if (type != AdType::RewardedAd) return;
    ++FailCount;
    // Waits 2, 5 and 10 seconds after failures 1 to 3; a fourth in a row schedules nothing, and
    // OnAdLoaded starts the count afresh.
    if (FailCount <= 3) ScheduleRewardedLoad(*this, kRetryDelays[FailCount - 1]);
}

void RewardedAdListener::OnAdClosed(AdType type) {
    if (type == AdType::RewardedAd) {
        if (iswatchedAdSuccesfully) {
            SendEvent(*this, "ads_video_rewarded");
            OnAdVideoCompleted.Raise(currentAd);
        } else {
            SendEvent(*this, "ads_video_cancel");
            OnAdVideoFailed.Raise(currentAd);
        }
        ScheduleRewardedLoad(*this, kAfterClose);
        Invoke("FalseRewardedVideo", kAfterClose, [this] { FalseRewardedVideo(); });
    }
    // Cleared after the outcome is raised: left set, it would make a later cancelled video count
    // as watched. This runs on the close of other ad types too.
    iswatchedAdSuccesfully = false;
}
