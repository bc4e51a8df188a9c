#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/game_object.h"

namespace standins {

class AdNetworkService;

// How the stand-in network answers (the game's --ads option):
// - Fill: every load is answered with an ad after a short latency.
// - NoFill: every load fails with "No fill." (code kNoFill), as a network with nothing to offer.
// - Slow: loads fill, but only after kSlowLoadLatency (longer than the launch screen waits for
//   its app-open ad), and start-up takes kSlowInitLatency.
// - Blocked: as on a device with an ad blocker: every load fails with an internal error whose
//   message names the "JavascriptEngine" (the game's blocker detection looks for that word).
enum class AdsMode { Fill, NoFill, Slow, Blocked };
const char* ToString(AdsMode mode);
// "fill", "nofill", "slow", "blocked"; nullopt for anything else.
std::optional<AdsMode> ParseAdsMode(std::string_view text);

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };
const char* ToString(AdFormat format);

// A load request. The stand-in network takes no targeting: every request is the empty one.
struct AdRequest {};

struct AdError {
    int code = 0;
    std::string message;
};

// What a paid event carries: the estimated value of one impression.
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode = "USD";
};

struct Reward {
    std::string type = "reward";
    double amount = 1;
};

// The network's answer to start-up: one entry per adapter.
struct AdapterStatus {
    bool ready = false;
    std::string description;
};
struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapters;
};

// A banner size in density-independent units.
struct AdSize {
    int width = 320;
    int height = 50;
    // The anchored adaptive banner for a width: the height grows with the width, 15 % of it,
    // between 50 and 90 units.
    static AdSize AnchoredAdaptive(int widthDp);
};

// Where a banner sits on the screen; the stand-in draws every banner at the bottom.
enum class AdPosition { Bottom };

// A full-screen ad (interstitial, rewarded or app-open) as the network hands it out after a load.
// Every callback is delivered on the main thread during a frame, never inside the call that
// caused it. A loaded ad can be shown once, while it has not expired (kDefaultAdLifetime after its
// load, on the engine's real clock, background time included) and no other full-screen ad is on
// screen; otherwise Show reports OnAdFullScreenContentFailed.
//
// On screen it is a test ad of AdOverlay. Opening it sends the application to the background as
// a real full-screen ad does (focus lost and paused, fed to the engine's next frame), and closing
// it brings it back; SetPausesAppWhileShowing(false) turns that off.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
  public:
    virtual ~FullScreenAd();

    engine::Event<AdValue> OnAdPaid;
    engine::Event<> OnAdImpressionRecorded;
    engine::Event<> OnAdClicked;
    engine::Event<> OnAdFullScreenContentOpened;
    engine::Event<> OnAdFullScreenContentClosed;
    engine::Event<AdError> OnAdFullScreenContentFailed;

    AdFormat Format() const { return format_; }
    const std::string& AdUnitId() const { return unitId_; }
    bool CanShowAd() const;
    bool IsShowing() const { return showing_; }
    bool IsExpired() const;
    bool IsDestroyed() const { return destroyed_; }
    // Releases the ad: it can no longer be shown. One that is on screen stays until the player
    // closes it, and its callbacks still arrive.
    void Destroy();

  protected:
    FullScreenAd(AdNetworkService* service, AdFormat format, std::string unitId);
    // Shows the ad; a reward handler only for rewarded ads.
    void ShowAd(std::function<void(const Reward&)> onReward);

  private:
    friend class AdNetworkService;
    // Why the ad cannot be shown now, or nothing.
    std::optional<AdError> WhyNotShowable() const;
    void Close();

    AdNetworkService* service_;
    std::weak_ptr<bool> serviceAlive_;
    AdFormat format_;
    std::string unitId_;
    double loadedAt_ = 0;
    double lifetime_ = 0;
    bool shown_ = false;
    bool showing_ = false;
    bool destroyed_ = false;
    engine::Ref<engine::GameObject> view_;
};

class InterstitialAd : public FullScreenAd {
  public:
    void Show() { ShowAd(nullptr); }

  private:
    friend class AdNetworkService;
    using FullScreenAd::FullScreenAd;
};

class RewardedAd : public FullScreenAd {
  public:
    // The reward handler runs once the ad's reward countdown has run out, before the close.
    void Show(std::function<void(const Reward&)> onReward) { ShowAd(std::move(onReward)); }

  private:
    friend class AdNetworkService;
    using FullScreenAd::FullScreenAd;
};

class AppOpenAd : public FullScreenAd {
  public:
    void Show() { ShowAd(nullptr); }

  private:
    friend class AdNetworkService;
    using FullScreenAd::FullScreenAd;
};

// A banner view: created hidden-until-loaded at the bottom of the screen, shown as soon as it has
// loaded unless Hide was called. A loaded banner refreshes itself every BannerRefreshSeconds:
// each refresh reports OnBannerAdLoaded (or OnBannerAdLoadFailed) again without a new LoadAd.
// Tapping it is a click; it then opens its "landing page" (a full-screen test view) until the
// player closes it.
class BannerView : public std::enable_shared_from_this<BannerView> {
  public:
    ~BannerView();

    engine::Event<> OnBannerAdLoaded;
    engine::Event<AdError> OnBannerAdLoadFailed;
    engine::Event<AdValue> OnAdPaid;
    engine::Event<> OnAdImpressionRecorded;
    engine::Event<> OnAdClicked;
    engine::Event<> OnAdFullScreenContentOpened;
    engine::Event<> OnAdFullScreenContentClosed;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();

    const std::string& AdUnitId() const { return unitId_; }
    AdSize Size() const { return size_; }
    bool IsLoaded() const { return loaded_; }
    // Drawn now: loaded, not hidden, not destroyed.
    bool IsVisible() const;
    bool IsDestroyed() const { return destroyed_; }
    // The strip on the overlay (empty until the first load answers).
    const engine::Ref<engine::GameObject>& View() const { return view_; }

  private:
    friend class AdNetworkService;
    BannerView(AdNetworkService* service, std::string unitId, AdSize size);
    void Answer(bool refresh);
    void UpdateView();
    void Click();
    // Takes the landing page away, if open, and gives the game back; closed events only for a
    // banner that is still there to raise them.
    void CloseLanding(bool announce);

    AdNetworkService* service_;
    std::weak_ptr<bool> serviceAlive_;
    std::string unitId_;
    AdSize size_;
    bool loaded_ = false;
    bool hidden_ = false;
    bool destroyed_ = false;
    bool impressionPending_ = false;
    std::uint64_t generation_ = 0; // a new LoadAd or Destroy outdates answers in flight
    engine::Ref<engine::GameObject> view_;
    engine::Ref<engine::GameObject> landing_;
};

// Stand-in for the mobile ad network's client library: start-up, the four formats, and test ads
// drawn by AdOverlay. Everything it reports arrives on the main thread during a frame (through
// standins::RunLater), after a latency of real time. Loads fail with a network error while
// engine::Application reports no reachability (checked when the answer is due), and with an
// invalid-request error for an ad unit identifier that is not of the network's form
// "pub-" + 16 digits + "/" + 10 digits.
//
// DefaultInstance() is the installed instance or a private default one (mode Fill). main() sets
// the mode from --ads with DefaultInstance().SetMode(...). Main thread only.
class AdNetworkService {
  public:
    // Error codes of load and show failures.
    static constexpr int kInternalError = 0;
    static constexpr int kInvalidRequest = 1;
    static constexpr int kNetworkError = 2;
    static constexpr int kNoFill = 3;
    static constexpr int kAdAlreadyUsed = 4;
    static constexpr int kAdExpired = 5;
    static constexpr int kAnotherAdShowing = 6;
    static constexpr int kAdDestroyed = 7;

    static constexpr double kDefaultInitLatency = 0.3;
    static constexpr double kSlowInitLatency = 2.0;
    static constexpr double kDefaultLoadLatency = 0.5;
    static constexpr double kSlowLoadLatency = 6.0;
    static constexpr double kBlockedLoadLatency = 0.2;
    static constexpr double kDefaultAdLifetime = 3600;          // interstitial and rewarded: 1 hour
    static constexpr double kDefaultAppOpenLifetime = 4 * 3600; // app-open: 4 hours
    static constexpr double kDefaultRewardCountdown = 5;
    static constexpr double kDefaultBannerRefresh = 60;
    // The message of a blocked load; the word JavascriptEngine is what blockers make appear.
    static constexpr const char* kBlockedMessage =
        "Internal error: JavascriptEngine could not be created (requests blocked on this device).";

    // The network's published test units, one per format: every request with one fills with a
    // test ad.
    static constexpr const char* kTestBannerUnit = "pub-0000000000000000/0000000001";
    static constexpr const char* kTestInterstitialUnit = "pub-0000000000000000/0000000002";
    static constexpr const char* kTestRewardedUnit = "pub-0000000000000000/0000000003";
    static constexpr const char* kTestAppOpenUnit = "pub-0000000000000000/0000000004";
    static const char* TestUnit(AdFormat format);
    static bool IsValidAdUnitId(std::string_view unitId);

    AdNetworkService() = default;
    ~AdNetworkService(); // uninstalls itself
    AdNetworkService(const AdNetworkService&) = delete;
    AdNetworkService& operator=(const AdNetworkService&) = delete;

    static AdNetworkService& DefaultInstance();
    // Makes service the default instance (not owned); nullptr goes back to a fresh private one.
    static void Install(AdNetworkService* service);

    // Start-up. onComplete gets the adapters' status, or nullptr when start-up failed (steered
    // with SetInitializationFails). Loads do not need it, as with the real library.
    void Initialize(std::function<void(const InitializationStatus* status)> onComplete);
    bool IsInitialized() const { return initialized_; }

    using InterstitialLoaded = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
    using RewardedLoaded = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;
    using AppOpenLoaded = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;
    // Each answers with an ad and no error, or with no ad and an error.
    void LoadInterstitialAd(const std::string& unitId, const AdRequest& request, InterstitialLoaded onLoaded);
    void LoadRewardedAd(const std::string& unitId, const AdRequest& request, RewardedLoaded onLoaded);
    void LoadAppOpenAd(const std::string& unitId, const AdRequest& request, AppOpenLoaded onLoaded);
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size, AdPosition position);

    // The full-screen ad on screen, or nullptr.
    FullScreenAd* ShowingAd() const;
    // A banner's landing page is open: it covers the game as a full-screen ad does, and no
    // full-screen ad is shown over it.
    bool LandingPageOpen() const { return landingPages_ > 0; }

    // ---- steering (command line, tests, scripts) ----
    void SetMode(AdsMode mode) { mode_ = mode; }
    AdsMode Mode() const { return mode_; }
    // Overrides the mode's latencies (negative: back to the mode's own).
    void SetInitLatency(double seconds) { initLatency_ = seconds; }
    void SetLoadLatency(double seconds) { loadLatency_ = seconds; }
    void SetInitializationFails(bool fails) { initFails_ = fails; }
    void SetAdLifetime(double seconds) { adLifetime_ = seconds; }
    void SetAppOpenLifetime(double seconds) { appOpenLifetime_ = seconds; }
    void SetRewardCountdown(double seconds) { rewardCountdown_ = seconds; }
    // Seconds between banner refreshes; 0 or less: no refreshes.
    void SetBannerRefreshSeconds(double seconds) { bannerRefresh_ = seconds; }
    double BannerRefreshSeconds() const { return bannerRefresh_; }
    void SetPausesAppWhileShowing(bool on) { pausesApp_ = on; }
    // Shows of showable ads fail with this message (an internal error) until it is cleared, as
    // when the system refuses to put the ad on screen.
    void SetShowError(std::optional<std::string> message) { showError_ = std::move(message); }
    // The player's taps on the full-screen ad on screen: close, or the ad's own button. False when
    // none is showing.
    bool CloseShowingAd();
    bool ClickShowingAd();

    int InitializeCount() const { return initializeCalls_; }
    int LoadCount(AdFormat format) const;
    int ShowCount(AdFormat format) const;

  private:
    friend class FullScreenAd;
    friend class BannerView;
    double InitLatency() const;
    double LoadLatency() const;
    // The error a load that is answered now gets, or nothing when it fills.
    std::optional<AdError> LoadOutcome(const std::string& unitId) const;
    template <class Ad, class Callback>
    void Load(AdFormat format, const std::string& unitId, Callback onLoaded, double lifetime);
    void Present(FullScreenAd& ad, std::function<void(const Reward&)> onReward);
    void FeedBackground(bool away);

    AdsMode mode_ = AdsMode::Fill;
    double initLatency_ = -1;
    double loadLatency_ = -1;
    bool initFails_ = false;
    bool initialized_ = false;
    double adLifetime_ = kDefaultAdLifetime;
    double appOpenLifetime_ = kDefaultAppOpenLifetime;
    double rewardCountdown_ = kDefaultRewardCountdown;
    double bannerRefresh_ = kDefaultBannerRefresh;
    bool pausesApp_ = true;
    std::optional<std::string> showError_;
    std::weak_ptr<FullScreenAd> showing_;
    int landingPages_ = 0;
    int initializeCalls_ = 0;
    std::map<AdFormat, int> loads_;
    std::map<AdFormat, int> shows_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace standins
