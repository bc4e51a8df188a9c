/*
 * Carries the ads from start-up through loading, showing and expiry to recovery after a lost
 * network. InitAdmob goes through consent to the network's start, whose queued answer sets
 * IsInitialized and calls LoadAds. The request methods share one gate (network reachable,
 * IsInitialized, no blocker, consent given), so timers, retries and listeners may call them at any
 * time. Load and show callbacks queue their notifications in posted_, and Update runs that queue
 * in order.
 */
#include "ads/google_mobile_ads_controller.h"

#include <cassert>

#include "ads/google_mobile_ads_consent_controller.h"
#include "ads/interstital_ad_listener.h"
#include "ads/rewarded_ad_listener.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/storage/player_prefs.h"
#include "game/game_services.h"
#include "standins/ad_overlay.h"

namespace {

using standins::AdFormat;

// The listeners of the controller's set sit on its object.
InterstitalAdListener* InterListener(const GoogleMobileAdsController& ads) {
    return ads.gameObject().GetComponent<InterstitalAdListener>();
}

RewardedAdListener* VideoListener(const GoogleMobileAdsController& ads) {
    return ads.gameObject().GetComponent<RewardedAdListener>();
}

} // namespace

standins::AdNetworkService& GoogleMobileAdsController::Network() {
    assert(_network && "BuildAdvertising hands the controller its ad network");
    return *_network;
}

// ---- start-up ----

void GoogleMobileAdsController::Start() {
    // A missing entry counts as 0, so nothing starts from here until the stored flag is 1.
    if (engine::PlayerPrefs::GetInt(_GdprPrefName, 0) == 1)
        Invoke("InitAdmob", kInitDelay, [this] { InitAdmob(); });
}

void GoogleMobileAdsController::OnEnable() {
    // The handler holds a plain this, so the subscription must not outlast the component;
    // OnDisable clears it.
    reachability_ += engine::Application::ReachabilityChanged().Subscribe([this](bool reachable) {
        // In the background the return is looked at by the pause routine instead.
        if (reachable && !isPauseCalled) OnNetworkReturn();
    });
}

void GoogleMobileAdsController::OnDisable() {
    reachability_.Clear();
}

bool GoogleMobileAdsController::ConsentAllowsAds() {
    GoogleMobileAdsConsentController* consent = Consent();
    // A missing companion counts as no consent, which keeps the request gate closed.
    return consent && consent->CanRequestAds();
}

void GoogleMobileAdsController::OnNetworkReturn() {
    if (engine::PlayerPrefs::GetInt(_GdprPrefName, 0) != 1 || !isInternetAvailable()) return;
    GoogleMobileAdsConsentController* consent = Consent();
    // Three cases. Started and allowed: only the loads are repeated. Started, consent still open
    // and the last update without error: only the gathering is repeated. Otherwise, with the
    // network not started or the update failed, InitAdmob goes the whole way and repeats a failed
    // update.
    if (IsInitialized && ConsentAllowsAds()) {
        engine::LogInfo("ADS : the network is back; loading ads again");
        LoadAds();
    } else if (IsInitialized && consent && !consent->mConsentError) {
        engine::LogInfo("ADS : the network is back; gathering consent again");
        InitializeGoogleMobileAdsConsent();
    } else {
        engine::LogInfo("ADS : the network is back; starting the ads");
        InitAdmob();
    }
}

GoogleMobileAdsConsentController* GoogleMobileAdsController::Consent() {
    // The cached Ref is used while its target lives; after that the companion is looked up again.
    if (GoogleMobileAdsConsentController* c = _consentController.Get()) return c;
    // Another set's companion is never borrowed: its consent is not this controller's.
    GoogleMobileAdsConsentController* found = gameObject().GetComponent<GoogleMobileAdsConsentController>();
    if (found) _consentController = found->SelfRef<GoogleMobileAdsConsentController>();
    return found;
}

void GoogleMobileAdsController::InitAdmob() {
    // An attempt without a network ends before the start notification, so listeners do not hear of
    // it; OnNetworkReturn can make the next one.
    if (!isInternetAvailable()) return;
    // Our ad network always answers on the main thread, during a frame: nothing to ask for.
    OnAdMobInitializeStart.Raise();
    GoogleMobileAdsConsentController* consent = Consent();
    if (!consent) {
        engine::LogError("ADS : no consent controller in the scene; ads stay off");
        return;
    }
    // Consent that is already known starts the network right away. The gathering below then
    // answers at once, and its own call to InitializeGoogleMobileAds finds the start under way and
    // does nothing.
    if (consent->CanRequestAds()) InitializeGoogleMobileAds();
    if (consent->mConsentError) {
        // The network start-up needs no consent, the requests do: they wait until the consent
        // information could be updated and the player was asked where that is required.
        InitializeGoogleMobileAds();
        engine::Ref<GoogleMobileAdsController> self = SelfRef<GoogleMobileAdsController>();
        consent->UpdateConsentInformation([self](std::optional<std::string> error) {
            if (GoogleMobileAdsController* c = self.Get(); c && !error) c->InitializeGoogleMobileAdsConsent();
        });
        return;
    }
    InitializeGoogleMobileAdsConsent();
}

void GoogleMobileAdsController::InitializeGoogleMobileAdsConsent() {
    GoogleMobileAdsConsentController* consent = Consent();
    if (!consent) return;
    engine::Ref<GoogleMobileAdsController> self = SelfRef<GoogleMobileAdsController>();
    consent->GatherConsent([self](std::optional<std::string> error) {
        GoogleMobileAdsController* c = self.Get();
        if (!c) return;
        if (error) {
            engine::LogWarning("Failed to gather consent with error: " + *error);
            // The network may start despite the error, but no ad is requested for that reason: the
            // consent test below still decides.
            c->InitializeGoogleMobileAds();
        } else {
            engine::LogInfo(std::string("Consent status: ") + c->Consent()->StatusText());
        }
        if (!c->ConsentAllowsAds()) return;
        // Has no effect when a start is under way or done. If it is under way,
        // OnInitializationComplete loads the ads; if it is done, the next step does.
        c->InitializeGoogleMobileAds();
        // Started earlier without consent: its loads were held back until now.
        if (c->IsInitialized) c->LoadAds();
    });
}

void GoogleMobileAdsController::InitializeGoogleMobileAds() {
    // The test is for a value, not for true: false means a start is under way and blocks a second
    // one too. A failed answer empties the optional again, so another try is possible.
    if (_isInitialized.has_value()) return;
    _isInitialized = false;
    engine::LogInfo("ADS : Initializing the ad SDK.");
    engine::Ref<GoogleMobileAdsController> self = SelfRef<GoogleMobileAdsController>();
    Network().Initialize([self](const standins::InitializationStatus* status) {
        GoogleMobileAdsController* c = self.Get();
        if (!c) return; // torn down: its state went with it
        // The status is copied because it is used at a later update, when the network's pointer
        // may no longer be valid. A null status, which means failure, stays an empty optional and
        // becomes null again.
        std::optional<standins::InitializationStatus> copy;
        if (status) copy = *status;
        c->Post([self, copy] {
            if (auto* c = self.Get()) c->OnInitializationComplete(copy ? &*copy : nullptr);
        });
    });
}

void GoogleMobileAdsController::OnInitializationComplete(const standins::InitializationStatus* status) {
    if (!status) {
        engine::LogWarning("ADS : Ad SDK initialization failed.");
        _isInitialized.reset();
        return;
    }
    for (const auto& [name, adapter] : status->adapters)
        engine::LogInfo("ADS : <><><> :  Adapter " + name + " is " + (adapter.ready ? "Ready" : "NotReady"));
    engine::LogInfo("ADS : Ad SDK initialization complete.");
    _isInitialized = true;
    // Must be true before LoadAds, whose requests test it. The notification sits between the two
    // so that listeners can still change the lifetimes before the first ads arrive.
    IsInitialized = true;
    OnAdMobInitializeEnd.Raise();
    LoadAds();
}

// Spreads the formats out: the banner at once, the interstitial at a coming update, the rewarded
// ad after 3 seconds. The rewarded request tests the gate when it runs, so a network lost during
// the wait stops it.
void GoogleMobileAdsController::LoadAds() {
    RequestBannerAd();
    Post([this] {
        if (InterstitalAdListener* l = InterListener(*this)) l->CheckAndLoadInterstitalAds();
    });
    Invoke("RequestAndLoadRewardedAd", kRewardedLoadDelay, [this] { RequestAndLoadRewardedAd(); });
    // A second LoadAds (after a network return) restarts the ticks rather than doubling them.
    StopCoroutine("TimerForAdExpireCheck");
    StartCoroutine("TimerForAdExpireCheck", TimerForAdExpireCheck());
}

// ---- requests ----

std::string GoogleMobileAdsController::UnitFor(AdFormat format) const {
    switch (format) {
    case AdFormat::Banner:
        return AdSettings::RequestUnit(format, _Banner_Android_AllPrice);
    case AdFormat::Interstitial:
        return AdSettings::RequestUnit(format, _Interstitial_Android_AllPrice);
    case AdFormat::Rewarded:
        return AdSettings::RequestUnit(format, _Rewarded_Android_AllPrice);
    // App open has no unit field on the controller, so it leaves the switch and takes the constant
    // from the settings.
    case AdFormat::AppOpen:
        break;
    }
    return AdSettings::RequestUnit(format, AdSettings::kAppOpenUnitId);
}

void GoogleMobileAdsController::ApplyBlockerTest(const standins::AdError& error) {
    if (error.message.find(kBlockerMark) == std::string::npos) return;
    // Several loads can fail with the mark, and this keeps OnAdsBlocked to one raise. Both callers
    // already run from Update, so the raise queued below comes one update later, after the failure
    // notification of the same error.
    if (AdsBlockerDetected) return;
    engine::LogWarning("ADS : ads are blocked on this device; no more requests");
    AdsBlockerDetected = true;
    Post([this] { OnAdsBlocked.Raise(); });
}

void GoogleMobileAdsController::RequestBannerAd() {
    if (!isInternetAvailable() || !IsInitialized || AdsBlockerDetected || !ConsentAllowsAds()) return;
    // The pointer is shared, so replacing it alone might leave the old banner alive; it is
    // destroyed explicitly before the new view takes its place.
    if (bannerView) bannerView->Destroy();
    const engine::Rect safe = engine::Screen::safeArea();
    // An empty safe area falls back to the full screen width. The adaptive size takes
    // density-independent units, so pixels are divided by the scale and the fraction is cut: 1080
    // pixels at 2.625 give 411.
    const float width = safe.w > 0 ? safe.w : float(engine::Screen::width());
    const int widthDp = int(width / standins::AdOverlay::DeviceScale());
    bannerView = Network().CreateBannerView(
        UnitFor(AdFormat::Banner), standins::AdSize::AnchoredAdaptive(widthDp), standins::AdPosition::Bottom);
    engine::Ref<GoogleMobileAdsController> self = SelfRef<GoogleMobileAdsController>();
    bannerView->OnBannerAdLoaded.Add([self] {
        if (auto* c = self.Get()) c->PostEvent(c->OnAdLoadedEvent, AdType::BannerAd);
    });
    bannerView->OnBannerAdLoadFailed.Add([self](standins::AdError error) {
        auto* c = self.Get();
        if (!c) return;
        c->Post([self, error] {
            if (auto* c = self.Get()) {
                // The blocker test comes first, so a listener that hears of the failure already
                // finds AdsBlockerDetected set, and a retry it plans stops at the request gate.
                c->ApplyBlockerTest(error);
                c->OnAdFailedToLoadEvent.Raise(AdType::BannerAd);
            }
        });
    });
    bannerView->OnAdFullScreenContentOpened.Add([self] {
        if (auto* c = self.Get()) c->PostEvent(c->OnAdOpeningEvent, AdType::BannerAd);
    });
    bannerView->OnAdFullScreenContentClosed.Add([self] {
        if (auto* c = self.Get()) c->PostEvent(c->OnAdClosedEvent, AdType::BannerAd);
    });
    // The handlers are bound and the request is announced before the load starts, so even an
    // immediate answer is heard, and the banner listener has its requestFlag up by then.
    OnAdRequested.Raise(AdType::BannerAd);
    bannerView->LoadAd(standins::AdRequest{});
}

// One loader serves both full-screen formats: the member pointers in f name the slot, flag and
// counters to use, so for an interstitial this->*f.requested is InterstitialRequested. The
// callback copies f, because the caller's descriptor is a temporary that may be gone when the
// answer comes.
template <class Ad, class Load>
void GoogleMobileAdsController::LoadFullScreenAd(const FullScreenFormat<Ad>& f, Load load) {
    OnAdRequested.Raise(f.type);
    // Raised before the load is called; if the answer came inside that call, raising it afterwards
    // would leave it up with no load in flight.
    this->*f.requested = true;
    engine::Ref<GoogleMobileAdsController> self = SelfRef<GoogleMobileAdsController>();
    load(UnitFor(f.format), standins::AdRequest{},
         [self, f](std::shared_ptr<Ad> ad, std::optional<standins::AdError> error) {
             GoogleMobileAdsController* c = self.Get();
             if (!c) return;
             // Lowered before any of the ways out and before the queued notification, so a
             // listener that asks again after a failure is not turned away.
             c->*f.requested = false;
             if (error) {
                 engine::LogInfo(std::string(f.logName) + " ad failed to load with error: " + error->message);
                 c->Post([self, e = *error, type = f.type] {
                     if (auto* c = self.Get()) {
                         c->ApplyBlockerTest(e);
                         c->OnAdFailedToLoadEvent.Raise(type);
                     }
                 });
                 return;
             }
             // Neither an ad nor an error still counts as a failure; there is no message for the
             // blocker test to look at.
             if (!ad) {
                 c->PostEvent(c->OnAdFailedToLoadEvent, f.type);
                 return;
             }
             std::shared_ptr<Ad>& kept = c->*f.slot;
             // A rewarded request leaves the old ad in its slot, so one may still be here and is
             // destroyed before it is replaced. The comparison protects an ad that is handed back
             // as the same object.
             if (kept && kept != ad) kept->Destroy();
             kept = ad;
             // The count starts when the ad arrives, so the time spent loading is not taken from
             // its lifetime.
             c->*f.countDownLocal = c->*f.countDown;
             // This is only queued, so the show handlers below are bound before a listener can
             // react to it by showing the ad.
             c->PostEvent(c->OnAdLoadedEvent, f.type);
             const AdType type = f.type;
             ad->OnAdFullScreenContentOpened.Add([self, type] {
                 if (auto* c = self.Get()) c->PostEvent(c->OnAdOpeningEvent, type);
             });
             ad->OnAdFullScreenContentClosed.Add([self, type] {
                 if (auto* c = self.Get()) c->PostEvent(c->OnAdClosedEvent, type);
             });
             ad->OnAdFullScreenContentFailed.Add([self, type](standins::AdError) {
                 if (auto* c = self.Get()) c->PostEvent(c->OnAdFailedToShowEvent, type);
             });
         });
}

void GoogleMobileAdsController::RequestAndLoadInterstitialAd() {
    if (!isInternetAvailable() || !IsInitialized || AdsBlockerDetected || !ConsentAllowsAds()) return;
    if (InterstitialRequested) return;
    // A usable interstitial is kept and no load starts; one that can no longer be shown is
    // destroyed before its replacement is requested.
    if (interstitialAd && interstitialAd->CanShowAd()) return;
    DestroyInterstitialAd();
    LoadFullScreenAd(
        FullScreenFormat<standins::InterstitialAd>{AdType::InterstitialAd, AdFormat::Interstitial,
                                                   "Interstitial", &GoogleMobileAdsController::interstitialAd,
                                                   &GoogleMobileAdsController::InterstitialRequested,
                                                   &GoogleMobileAdsController::InterRefreshCountDown_Local,
                                                   &GoogleMobileAdsController::InterRefreshCountDown},
        [network = &Network()](const std::string& unit, const standins::AdRequest& request, auto onLoaded) {
            network->LoadInterstitialAd(unit, request, std::move(onLoaded));
        });
}

void GoogleMobileAdsController::RequestAndLoadRewardedAd() {
    // An ad already in the slot does not stop the request: it stays usable until the new one
    // arrives and LoadFullScreenAd swaps them.
    if (VideoRequested || AdsBlockerDetected || !isInternetAvailable() || !IsInitialized ||
        !ConsentAllowsAds())
        return;
    LoadFullScreenAd(
        FullScreenFormat<standins::RewardedAd>{AdType::RewardedAd, AdFormat::Rewarded, "Rewarded",
                                               &GoogleMobileAdsController::rewardedAd,
                                               &GoogleMobileAdsController::VideoRequested,
                                               &GoogleMobileAdsController::VideoRefreshCountDown_Local,
                                               &GoogleMobileAdsController::VideoRefreshCountDown},
        [network = &Network()](const std::string& unit, const standins::AdRequest& request, auto onLoaded) {
            network->LoadRewardedAd(unit, request, std::move(onLoaded));
        });
}

// ---- showing ----

bool GoogleMobileAdsController::ShowInterstitialAd() {
    if (!interstitialAd || !interstitialAd->CanShowAd()) return false;
    // Zero stops the count, so the minute tick cannot destroy the interstitial while it is on
    // screen.
    InterRefreshCountDown_Local = 0;
    if (InterstitalAdListener* l = InterListener(*this)) l->OnShowInterstitalAds();
    interstitialAd->Show();
    return true;
}

void GoogleMobileAdsController::ShowRewardedAd(AdPlacement mPlacement) {
    RewardedAdListener* listener = VideoListener(*this);
    // The placement is recorded before the tests, so the listener has it even when no ad can be
    // shown.
    if (listener) listener->currentAd = mPlacement;
    if (!isInternetAvailable() || !rewardedAd || !rewardedAd->CanShowAd()) return;
    if (listener) {
        listener->OnRewardedAdShow();
        // Cleared before the show, so a reward from an earlier video does not count for this one;
        // the callback below sets it when the reward comes.
        listener->iswatchedAdSuccesfully = false;
    }
    engine::Ref<GoogleMobileAdsController> self = SelfRef<GoogleMobileAdsController>();
    rewardedAd->Show([self](const standins::Reward& reward) {
        engine::LogInfo("ADS : rewarded with " + std::to_string(reward.amount) + " " + reward.type);
        if (GoogleMobileAdsController* c = self.Get())
            if (RewardedAdListener* l = VideoListener(*c)) l->iswatchedAdSuccesfully = true;
    });
}

// Asking can change state: an expired ad is destroyed and a new one requested, so the answer is
// false until that one has arrived. The network test matches the one in ShowRewardedAd, which
// refuses to show while offline.
bool GoogleMobileAdsController::isRewardedAdAvailable() {
    DropExpiredAds();
    return isInternetAvailable() && rewardedAd && rewardedAd->CanShowAd();
}

bool GoogleMobileAdsController::isInterstitalLoaded() {
    DropExpiredAds();
    return interstitialAd && interstitialAd->CanShowAd();
}

void GoogleMobileAdsController::DropExpiredAds() {
    // One on screen stays until the player closes it.
    if (interstitialAd && interstitialAd->IsExpired() && !interstitialAd->IsShowing()) {
        // Zeroed before the refresh, because the new load sets the count again when it arrives and
        // a later zero could wipe that out. The rewarded branch keeps the same order.
        InterRefreshCountDown_Local = 0;
        RefreshOnInterstitialExpire();
    }
    if (rewardedAd && rewardedAd->IsExpired() && !rewardedAd->IsShowing()) {
        VideoRefreshCountDown_Local = 0;
        RefreshVideoOnExpire();
    }
}

bool GoogleMobileAdsController::isInternetAvailable() const {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

void GoogleMobileAdsController::ChangeStatusOfBannerAd(bool status) {
    // Without a view the wish is dropped and not remembered, so it has to be repeated once a
    // banner exists.
    if (!bannerView) return;
    if (status)
        bannerView->Show();
    else
        bannerView->Hide();
}

void GoogleMobileAdsController::DestroyBannerAd() {
    if (bannerView) bannerView->Destroy();
    // Letting go of the view also makes IsBannerAdAvailable answer false.
    bannerView.reset();
}

void GoogleMobileAdsController::DestroyInterstitialAd() {
    if (interstitialAd) interstitialAd->Destroy();
    interstitialAd.reset();
}

// ---- privacy options ----

void GoogleMobileAdsController::OpenPrivacyOptions() {
    GoogleMobileAdsConsentController* consent = Consent();
    // Two taps before the answer would bring two forms, or two error popups.
    if (!consent || privacyOptionsAsked_) return;
    privacyOptionsAsked_ = true;
    engine::Ref<GoogleMobileAdsController> self = SelfRef<GoogleMobileAdsController>();
    consent->ShowPrivacyOptionsForm([self](std::optional<std::string> error) {
        // Lowered on success and on error alike, so the player can ask again after a failed form.
        if (GoogleMobileAdsController* ads = self.Get()) ads->privacyOptionsAsked_ = false;
        if (!error) {
            engine::LogInfo("Privacy form opened successfully.");
            return;
        }
        engine::LogWarning("Failed to show consent privacy form with error: " + *error);
        if (GoogleMobileAdsController* ads = self.Get()) ServicesOf(*ads).screenFlow.ShowConsentError(*error);
    });
}

// ---- expiry ----

engine::Routine GoogleMobileAdsController::TimerForAdExpireCheck() {
    while (!AdsBlockerDetected) {
        // A count of 0 is at rest and is not lowered further; the step from 1 to 0 triggers the
        // refresh. The tick comes before the wait, so a count of 60 falls to 59 at the next tick,
        // however soon that is, and with steady ticks the ad is replaced after 59 to 60 minutes.
        if (InterRefreshCountDown_Local > 0 && --InterRefreshCountDown_Local == 0)
            RefreshOnInterstitialExpire();
        if (VideoRefreshCountDown_Local > 0 && --VideoRefreshCountDown_Local == 0) RefreshVideoOnExpire();
        co_await engine::WaitForSeconds{kExpireTickSeconds};
    }
}

void GoogleMobileAdsController::RefreshOnInterstitialExpire() {
    engine::LogInfo("ADS : the interstitial expired; loading a new one");
    // The slot must be emptied first: the request keeps an ad that can still be shown, and the
    // count may run out while the network still accepts it. If the request is refused, the slot
    // stays empty until a later one.
    DestroyInterstitialAd();
    RequestAndLoadInterstitialAd();
}

void GoogleMobileAdsController::RefreshVideoOnExpire() {
    engine::LogInfo("ADS : the rewarded ad expired; loading a new one");
    // Dropped before the request, which would otherwise leave the expired ad in its slot until a
    // new one arrived.
    if (rewardedAd) rewardedAd->Destroy();
    rewardedAd.reset();
    RequestAndLoadRewardedAd();
}

// ---- background and network return ----

void GoogleMobileAdsController::OnApplicationFocus(bool focus) {
    // Focus and pause can both report the same trip to the background. isPauseCalled lets the
    // first report through and ignores the second, so each direction is handled once.
    if (!focus && !isPauseCalled) {
        isPauseCalled = true;
        CallFromPause(true);
    } else if (focus && isPauseCalled) {
        isPauseCalled = false;
        DropExpiredAds();
        CallFromPause(false);
    }
}

void GoogleMobileAdsController::OnApplicationPause(bool paused) {
    OnApplicationFocus(!paused);
}

void GoogleMobileAdsController::CallFromPause(bool paused) {
    if (engine::PlayerPrefs::GetInt(_GdprPrefName, 0) != 1) return;
    OnAppPauseResumeHandle(paused);
}

void GoogleMobileAdsController::OnAppPauseResumeHandle(bool paused) {
    mIsPaused = paused;
    // A check still waiting from the previous change is dropped, so a quick leave and return is
    // judged by the latest mIsPaused alone.
    StopCoroutine("InternetConnectionCheck");
    StartCoroutine("InternetConnectionCheck", InternetConnectionCheck());
}

engine::Routine GoogleMobileAdsController::InternetConnectionCheck() {
    // Leaving while offline only sets the flag. On the return, after 3 seconds, loading resumes if
    // the game is still in front, the network is there and the flag is set. If it is still offline
    // then, the flag stays up for the next return; a trip that began online leaves it as it was.
    if (mIsPaused && !isInternetAvailable()) {
        isInternetFlag = true;
        co_return;
    }
    co_await engine::WaitForSeconds{kNetworkReturnDelay};
    if (!mIsPaused && isInternetAvailable() && isInternetFlag) {
        isInternetFlag = false;
        OnNetworkReturn();
    }
}

// ---- notifications ----

void GoogleMobileAdsController::Post(std::function<void()> fn) {
    posted_.push_back(std::move(fn));
}

void GoogleMobileAdsController::PostEvent(engine::Event<AdType>& event, AdType type) {
    // The event is captured by reference and must outlive the entry; callers pass this
    // controller's own members, and OnDestroy empties the queue.
    Post([&event, type] { event.Raise(type); });
}

void GoogleMobileAdsController::Update() {
    if (posted_.empty()) return;
    // Only what was queued before this update; what these queue runs at the next one.
    auto now = std::move(posted_);
    // A moved-from vector has unspecified contents, so it is emptied before the functions run and
    // queue new entries.
    posted_.clear();
    for (auto& fn : now)
        fn();
}

void GoogleMobileAdsController::OnDestroy() {
    // Some queued functions hold a plain this, such as the one in LoadAds, so none may run once
    // the controller is gone.
    posted_.clear();
    if (bannerView) bannerView->Destroy();
}
