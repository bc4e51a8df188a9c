#include "ads/rewarded_ad_listener.h"

#include "ads/google_mobile_ads_controller.h"
#include "services/firebase_remote_config_handler.h"

namespace {

GoogleMobileAdsController* Ads() {
    return GoogleMobileAdsController::HasInstance() ? GoogleMobileAdsController::Instance() : nullptr;
}

void SendEvent(const std::string& name) {
    if (FirebaseRemoteConfigHandler::HasInstance()) FirebaseRemoteConfigHandler::Instance()->FirebaseAnalyticsEvent(name);
}

// Schedules the controller's rewarded load on the controller, so its name shows there.
void ScheduleRewardedLoad(double delay) {
    GoogleMobileAdsController* ads = Ads();
    if (!ads) return;
    engine::Ref<GoogleMobileAdsController> target = ads->SelfRef<GoogleMobileAdsController>();
    ads->Invoke("RequestAndLoadRewardedAd", delay, [target] {
        if (auto* c = target.Get()) c->RequestAndLoadRewardedAd();
    });
}

} // namespace

void RewardedAdListener::OnEnable() {
    using C = GoogleMobileAdsController;
    engine::Ref<RewardedAdListener> self = SelfRef<RewardedAdListener>();
    auto on = [self](void (RewardedAdListener::*handler)(AdType)) {
        return [self, handler](AdType type) {
            if (RewardedAdListener* l = self.Get()) (l->*handler)(type);
        };
    };
    subs_ += C::OnAdRequested.Subscribe(on(&RewardedAdListener::OnAdRequested));
    subs_ += C::OnAdLoadedEvent.Subscribe(on(&RewardedAdListener::OnAdLoaded));
    subs_ += C::OnAdFailedToLoadEvent.Subscribe(on(&RewardedAdListener::OnAdFailedToLoaded));
    subs_ += C::OnAdClosedEvent.Subscribe(on(&RewardedAdListener::OnAdClosed));
}

void RewardedAdListener::OnDisable() { subs_.Clear(); }

void RewardedAdListener::OnRewardedAdShow() {
    if (GoogleMobileAdsController* ads = Ads()) ads->RewardedShow = true;
    SendEvent("ads_video_show");
}

void RewardedAdListener::FalseRewardedVideo() {
    if (GoogleMobileAdsController* ads = Ads()) ads->RewardedShow = false;
}

void RewardedAdListener::OnAdRequested(AdType type) {
    if (type == AdType::RewardedAd) SendEvent("ads_video_request");
}

void RewardedAdListener::OnAdLoaded(AdType type) {
    if (type != AdType::RewardedAd) return;
    FailCount = 0;
    OnVideoLoaded.Raise();
    SendEvent("ads_video_loaded");
}

void RewardedAdListener::OnAdFailedToLoaded(AdType type) {
    if (type != AdType::RewardedAd) return;
    ++FailCount;
    if (FailCount <= 3) ScheduleRewardedLoad(kRetryDelays[FailCount - 1]);
}

void RewardedAdListener::OnAdClosed(AdType type) {
    if (type == AdType::RewardedAd) {
        if (iswatchedAdSuccesfully) {
            SendEvent("ads_video_rewarded");
            OnAdVideoCompleted.Raise(currentAd);
        } else {
            SendEvent("ads_video_cancel");
            OnAdVideoFailed.Raise(currentAd);
        }
        ScheduleRewardedLoad(kAfterClose);
        Invoke("FalseRewardedVideo", kAfterClose, [this] { FalseRewardedVideo(); });
    }
    iswatchedAdSuccesfully = false;
}
