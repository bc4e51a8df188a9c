/*
 * Drives interstitials from the controller's events and the app's pause and resume. A close shuts
 * the ShowAdInInterval gate, starts a countdown and schedules the next load; the last tick, or a
 * resume that finds the time used up, opens the gate again, and the resume also tries to show an
 * ad. AdShowing holds back loading and showing until a load, failure or close event clears it.
 */
#include "ads/interstital_ad_listener.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "ads/ad_listeners.h"
#include "controllers/pause_resume_handler.h"
#include "engine/core/engine.h"
#include "game/game_services.h"

namespace {

using AdListeners::SendEvent;

// The cool-down in force: the remote value (90 until a fetch says otherwise); a negative one
// means no cool-down.
int CoolDownSeconds(const engine::Component& listener) {
    const std::optional<ProfileService::AdTimings> remote = ServicesOf(listener).profile.RemoteAdTimings();
    const int seconds =
        remote ? remote->interstitialCoolDownSeconds : InterstitalAdListener::kDefaultCoolDown;
    return std::max(0, seconds);
}

float RealSecondsSinceStart() {
    engine::Engine* e = engine::Engine::Current();
    return e ? float(std::floor(e->unscaledTime)) : 0.f;
}

} // namespace

void InterstitalAdListener::OnEnable() {
    using L = InterstitalAdListener;
    AdListeners::Subscribe<L>(subs_, *this,
                              {.requested = &L::OnAdRequested,
                               .loaded = &L::OnAdLoaded,
                               .failedToLoad = &L::OnAdFailedToLoaded,
                               .opening = &L::OnAdOpening,
                               .closed = &L::OnAdClosed,
                               .failedToShow = &L::OnAdFailedToShow});
    engine::Ref<InterstitalAdListener> self = SelfRef<InterstitalAdListener>();
    // The pause event belongs to the handler's class, not to this object, so the callback keeps a
    // Ref and checks it before each call.
    subs_ +=
        Orchardline::Controllers::PauseResumeHandler::OnAppPauseResumeHandle.Subscribe([self](bool paused) {
            if (InterstitalAdListener* l = self.Get()) l->OnAppPauseResumeHandle(paused);
        });
}

void InterstitalAdListener::OnDisable() {
    subs_.Clear();
}

bool InterstitalAdListener::IsAdAvailable() const {
    GoogleMobileAdsController* ads = AdListeners::Controller(*this);
    return ads && ads->isInterstitalLoaded() && ShowAdInInterval;
}

void InterstitalAdListener::CheckAndLoadInterstitalAds() {
    GoogleMobileAdsController* ads = AdListeners::Controller(*this);
    if (!ads || !ads->IsInitialized || AdShowing) return;
    if (!ads->isInterstitalLoaded()) ads->RequestAndLoadInterstitialAd();
}

void InterstitalAdListener::OnShowInterstitalAds() {
    AdShowing = true;
    SendEvent(*this, "ads_inter_show");
}

void InterstitalAdListener::StartTimerCountdoenforShow() {
    ShowAdInInterval = false;
    InterCountDownTimer = CoolDownSeconds(*this);
    // A countdown still running is stopped first; two at once would take off two seconds per
    // second.
    CancelInvoke(kCountdown);
    InvokeRepeating(kCountdown, 1, 1, [this] { CalculateTimeforInterstitialAds(); });
}

void InterstitalAdListener::CalculateTimeforInterstitialAds() {
    --InterCountDownTimer;
    // From 90, the ninetieth tick reaches 0 and opens the gate. A cool-down of 0 goes to -1 on the
    // first tick and is set back to 0, so the gate is still shut for that second.
    if (InterCountDownTimer > 0) return;
    InterCountDownTimer = 0;
    ShowAdInInterval = true;
    CancelInvoke(kCountdown);
}

void InterstitalAdListener::OnAppPauseResumeHandle(bool paused) {
    const float now = RealSecondsSinceStart();
    if (paused) {
        pauseStartTime = now;
        return;
    }
    pauseEndTime = now;
    // Time spent away counts towards a running cool-down. With 30 left, a pause at 100 and a
    // resume at 145 give -15, so the gate opens; with 60 left, 15 remain and the ticks go on.
    if (IsInvoking(kCountdown)) InterCountDownTimer -= int(pauseEndTime - pauseStartTime);
    if (InterCountDownTimer > 0) return;
    InterCountDownTimer = 0;
    ShowAdInInterval = true;
    CancelInvoke(kCountdown);
    ShowInterstitialAdOnPause();
}

void InterstitalAdListener::ShowInterstitialAdOnPause() {
    GoogleMobileAdsController* ads = AdListeners::Controller(*this);
    // RewardedShow stays set for a second after a rewarded video closes, so a resume that comes
    // with that close brings up no interstitial.
    if (ads && IsAdAvailable() && !AdShowing && !ads->RewardedShow) ads->ShowInterstitialAd();
}

void InterstitalAdListener::OnAdRequested(AdType type) {
    if (type == AdType::InterstitialAd) SendEvent(*this, "ads_inter_request");
}

void InterstitalAdListener::OnAdLoaded(AdType type) {
    if (type != AdType::InterstitialAd) return;
    FailCount = 0;
    AdShowing = false;
    SendEvent(*this, "ads_inter_loaded");
}

void InterstitalAdListener::OnAdFailedToLoaded(AdType type) {
    if (type != AdType::InterstitialAd) return;
    AdShowing = false;
    ++FailCount;
    // Failures 1, 2 and 3 wait 2, 10 and 20 seconds. The fourth stops here, which also keeps the
    // index inside the array; a successful load resets the count.
    if (FailCount > 3) return;
    Invoke(kCheckAndLoad, kRetryDelays[FailCount - 1], [this] { CheckAndLoadInterstitalAds(); });
}

void InterstitalAdListener::OnAdOpening(AdType type) {
    if (type == AdType::InterstitialAd) SendEvent(*this, "ads_inter_open");
}

void InterstitalAdListener::OnAdClosed(AdType type) {
    if (type != AdType::InterstitialAd) return;
    // Must be cleared before the delayed reload runs, because CheckAndLoadInterstitalAds gives up
    // while it is set.
    AdShowing = false;
    StartTimerCountdoenforShow();
    SendEvent(*this, "ads_inter_close");
    Invoke(kCheckAndLoad, kReloadAfterClose, [this] { CheckAndLoadInterstitalAds(); });
}

void InterstitalAdListener::OnAdFailedToShow(AdType type) {
    if (type != AdType::InterstitialAd) return;
    SendEvent(*this, "admob_inter_failtoshow");
    AdShowing = false;
}
