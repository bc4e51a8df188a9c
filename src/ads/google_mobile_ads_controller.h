#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ad_settings.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "game/game_types.h"
#include "standins/ad_network_service.h"

class GoogleMobileAdsConsentController;

// The one component that talks to the ad network (the one BuildAdvertising hands it):
// once the privacy policy is accepted it gathers consent through its companion, starts the
// network, keeps one banner, one interstitial and one rewarded ad loaded, replaces loaded
// full-screen ads after their lifetime, restarts loading when the network comes back after a trip
// to the background, and shows the full-screen formats on request. It decides nothing about when
// an ad is worth showing: the three ad listeners react to its notifications.
//
// No ad of any format is requested before consent is answered or known not to be required. When
// the network comes back while the game is in the foreground, consent gathering (if it failed)
// and loading resume at once; after a trip to the background, three seconds after the return.
//
// Every notification raised from a network callback is queued and raised at the next frame's
// update, so a reward that arrives before its close has set its flag before the close is handled.
//
// One controller per advertising set: its notifications and its start-up state are its own, so a
// set built beside it or after it was torn down starts from nothing and hears only itself. The
// companion and the listeners of its set sit on its object.
class GoogleMobileAdsController : public engine::Component {
  public:
    // ---- settings and state, in field order ----
    std::string _GdprPrefName = AdSettings::kGdprPrefName;
    engine::Ref<GoogleMobileAdsConsentController> _consentController;
    // The ad network it talks to; set by the wiring before the scene starts, outlives the scene.
    standins::AdNetworkService* _network = nullptr;
    // The player must be offered a way back to the privacy choices (written by the consent
    // controller, read by the settings dialog).
    bool PrivacyButtonFlag = false;
    std::shared_ptr<standins::BannerView> bannerView;
    std::shared_ptr<standins::InterstitialAd> interstitialAd;
    std::shared_ptr<standins::RewardedAd> rewardedAd;
    std::string _Banner_Android_AllPrice = AdSettings::kBannerUnitId;
    std::string _Interstitial_Android_AllPrice = AdSettings::kInterstitialUnitId;
    std::string _Rewarded_Android_AllPrice = AdSettings::kRewardedUnitId;

    engine::Event<AdType> OnAdRequested;
    engine::Event<> OnAdMobInitializeStart;
    engine::Event<> OnAdMobInitializeEnd;
    engine::Event<AdType> OnAdLoadedEvent;
    engine::Event<AdType> OnAdFailedToLoadEvent;
    engine::Event<AdType> OnAdOpeningEvent;
    engine::Event<AdType> OnAdFailedToShowEvent;
    engine::Event<AdType> OnAdClosedEvent;
    // Raised once, when AdsBlockerDetected becomes true: no ad of any format will come this run.
    engine::Event<> OnAdsBlocked;

    // Set for good once a load error shows that ads are blocked on the device.
    bool AdsBlockerDetected = false;
    // A rewarded load is in flight.
    bool VideoRequested = false;
    // An interstitial load is in flight: a second request waits for its answer.
    bool InterstitialRequested = false;
    bool IsInitialized = false;
    // Lifetime in minutes of a freshly loaded interstitial / rewarded ad.
    int InterRefreshCountDown = 60;
    int VideoRefreshCountDown = 60;
    // A rewarded video is showing or closed less than a second ago.
    bool RewardedShow = false;
    bool isPauseCalled = false;
    bool mIsPaused = false;
    // The application went to the background while the network was unreachable.
    bool isInternetFlag = false;
    // Minutes left before the loaded interstitial / rewarded ad is replaced; 0: not counting.
    int InterRefreshCountDown_Local = 0;
    int VideoRefreshCountDown_Local = 0;

    // The network's start-up by this controller. Unset: not started or failed; false: under way;
    // true: done.
    std::optional<bool> _isInitialized;

    static constexpr double kInitDelay = 1.0;
    static constexpr double kRewardedLoadDelay = 3.0;
    static constexpr double kExpireTickSeconds = 60.0;
    static constexpr double kNetworkReturnDelay = 3.0;
    // A load error with this in its message means an ad blocker.
    static constexpr const char* kBlockerMark = "JavascriptEngine";

    // ---- operations ----
    // Consent, then the network's start-up; returns at once while the network is unreachable.
    void InitAdmob();
    // Asks for the privacy-options form; an ask while one is on its way is not repeated.
    void OpenPrivacyOptions();
    void RequestBannerAd();
    void RequestAndLoadInterstitialAd();
    void RequestAndLoadRewardedAd();
    bool ShowInterstitialAd();
    void ShowRewardedAd(AdPlacement mPlacement);
    // Both drop a loaded ad that has expired (and ask for a new one) before they answer.
    bool isRewardedAdAvailable();
    bool isInterstitalLoaded();
    bool isInternetAvailable() const;
    bool IsBannerAdAvailable() const { return bannerView != nullptr; }
    void ChangeStatusOfBannerAd(bool status);
    void DestroyBannerAd();
    void DestroyInterstitialAd();

    // ---- steps, public for the listeners and tests ----
    void InitializeGoogleMobileAdsConsent();
    void InitializeGoogleMobileAds();
    void LoadAds();
    void RefreshOnInterstitialExpire();
    void RefreshVideoOnExpire();
    void CallFromPause(bool paused);
    void OnAppPauseResumeHandle(bool paused);
    // The network is reachable again (after a trip to the background or in the foreground):
    // consent gathering resumes if it could not finish, otherwise ad loading restarts.
    void OnNetworkReturn();
    // Drops a loaded interstitial or rewarded ad that has expired and requests a new one; the ad
    // network's lifetime runs on wall-clock time, background included.
    void DropExpiredAds();
    // Consent answered, or known not to be required: only then is any ad requested.
    bool ConsentAllowsAds();

    // ---- engine ----
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationFocus(bool focus) override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // The consent companion: the setting, or the one on this object.
    GoogleMobileAdsConsentController* Consent();

  private:
    standins::AdNetworkService& Network();
    engine::Routine TimerForAdExpireCheck();
    engine::Routine InternetConnectionCheck();
    void OnInitializationComplete(const standins::InitializationStatus* status);
    // Runs fn at the next frame's update.
    void Post(std::function<void()> fn);
    // Queues the notification on the list, with the format.
    void PostEvent(engine::Event<AdType>& event, AdType type);
    void ApplyBlockerTest(const standins::AdError& error);
    // The unit a request of that format goes to (the test unit in a development build).
    std::string UnitFor(standins::AdFormat format) const;

    // What tells the two full-screen formats apart when they load: their slot, request flag and
    // expiry count-down, for one loader.
    template <class Ad> struct FullScreenFormat {
        AdType type;
        standins::AdFormat format;
        const char* logName;
        std::shared_ptr<Ad> GoogleMobileAdsController::*slot;
        bool GoogleMobileAdsController::*requested;
        int GoogleMobileAdsController::*countDownLocal;
        int GoogleMobileAdsController::*countDown;
    };
    // Requests an ad of `f` through `load` (the network's loader of that format) and keeps it when
    // it comes, with its show notifications bound; a failure is told once, after the blocker test.
    template <class Ad, class Load> void LoadFullScreenAd(const FullScreenFormat<Ad>& f, Load load);

    std::vector<std::function<void()>> posted_;
    engine::Subscriptions reachability_;
    bool privacyOptionsAsked_ = false; // the form, or its error, is on its way
};
