/*
 * Simulates an ad network. After a delay, a load yields either an ad or an error, decided by the
 * mode, the connection and the form of the unit id. A full-screen ad passes from ShowAd through
 * its checks to Present, which puts it on the overlay, and Close ends it; a banner keeps one view
 * and renews itself by timer. Events from showing, clicking and closing are posted for a later
 * frame, so they arrive after the call that caused them. Ads point back to the service with a raw
 * pointer, which may be used only after the shared alive_ flag has been checked.
 */
#include "standins/ad_network_service.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "standins/ad_overlay.h"
#include "standins/main_thread.h"

namespace standins {
namespace {

// Not owned. While it is null, DefaultInstance falls back to the private service.
AdNetworkService* g_installed = nullptr;

// Made at the first use. The unique_ptr itself is returned by reference so that Install can
// replace the service it holds.
std::unique_ptr<AdNetworkService>& PrivateService() {
    static std::unique_ptr<AdNetworkService> s = std::make_unique<AdNetworkService>();
    return s;
}

// The engine's real clock: background time counts, as it does for a real ad's expiry.
double RealNow() {
    auto* e = engine::Engine::Current();
    return e ? e->unscaledTime : 0;
}

bool Reachable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

// An empty text does not count as digits; all_of alone would accept it.
bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The label for the overlay; ToString gives the lower-case name used in log lines.
const char* FormatLabel(AdFormat format) {
    switch (format) {
    case AdFormat::Banner:
        return "Banner";
    case AdFormat::Interstitial:
        return "Interstitial";
    case AdFormat::Rewarded:
        return "Rewarded";
    case AdFormat::AppOpen:
        return "App open";
    }
    return "Ad";
}

// The value a paid event reports per impression, by format: fixed, so tests can read it.
std::int64_t ValueMicros(AdFormat format) {
    switch (format) {
    case AdFormat::Banner:
        return 400;
    case AdFormat::Interstitial:
        return 6000;
    case AdFormat::Rewarded:
        return 12000;
    case AdFormat::AppOpen:
        return 5000;
    }
    return 0;
}

// Runs fn with the object if it still exists, in a later frame.
template <class T> void Post(const std::shared_ptr<T>& obj, std::function<void(T&)> fn) {
    // The closure holds a strong reference, so the object lives at least until fn has run, even if
    // its owner lets go of it right after posting.
    std::shared_ptr<T> keep = obj;
    RunLater(0.0, [keep, fn = std::move(fn)] { fn(*keep); });
}

} // namespace

const char* ToString(AdsMode mode) {
    switch (mode) {
    case AdsMode::Fill:
        return "fill";
    case AdsMode::NoFill:
        return "nofill";
    case AdsMode::Slow:
        return "slow";
    case AdsMode::Blocked:
        return "blocked";
    }
    return "fill";
}

// Accepts exactly the texts that ToString produces, case included: "nofill" gives NoFill, while
// "NoFill" gives no value.
std::optional<AdsMode> ParseAdsMode(std::string_view text) {
    for (AdsMode m : {AdsMode::Fill, AdsMode::NoFill, AdsMode::Slow, AdsMode::Blocked})
        if (text == ToString(m)) return m;
    return std::nullopt;
}

const char* ToString(AdFormat format) {
    switch (format) {
    case AdFormat::Banner:
        return "banner";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded";
    case AdFormat::AppOpen:
        return "app-open";
    }
    return "banner";
}

// The height is 15% of the width, held between 50 and 90: a width of 360 gives 54, 320 gives 48
// and so 50, and 800 gives 120 and so 90. A width below 1 is treated as 1.
AdSize AdSize::AnchoredAdaptive(int widthDp) {
    const int w = std::max(1, widthDp);
    return {w, std::clamp(int(std::lround(w * 0.15)), 50, 90)};
}

// ---- full-screen ads ----

FullScreenAd::FullScreenAd(AdNetworkService* service, AdFormat format, std::string unitId)
    : service_(service), serviceAlive_(service->alive_), format_(format), unitId_(std::move(unitId)) {}

FullScreenAd::~FullScreenAd() = default;

// The limit itself already counts as expired: an ad loaded at second 100 with a lifetime of 60 can
// no longer be shown at second 160.
bool FullScreenAd::IsExpired() const {
    return RealNow() - loadedAt_ >= lifetime_;
}

bool FullScreenAd::CanShowAd() const {
    return !WhyNotShowable();
}

// Returns the first reason that applies, or nothing if the ad may be shown. The ad's own state
// comes first, so an ad that was shown and has since expired reports that it was already used. The
// alive_ check must stay ahead of the last test, which dereferences service_.
std::optional<AdError> FullScreenAd::WhyNotShowable() const {
    using S = AdNetworkService;
    if (destroyed_) return AdError{S::kAdDestroyed, "The ad has been destroyed."};
    if (shown_) return AdError{S::kAdAlreadyUsed, "The ad has already been shown."};
    if (IsExpired()) return AdError{S::kAdExpired, "The ad has expired."};
    auto alive = serviceAlive_.lock();
    if (!alive || !*alive) return AdError{S::kInternalError, "The ad network is gone."};
    if (service_->ShowingAd() || service_->LandingPageOpen())
        return AdError{S::kAnotherAdShowing, "Another full-screen ad is on screen."};
    return std::nullopt;
}

// Only marks the ad, so that a later ShowAd fails. An overlay that is already up is taken down by
// Close.
void FullScreenAd::Destroy() {
    destroyed_ = true;
}

// A refusal is reported through OnAdFullScreenContentFailed in a later frame, not to the caller,
// and onReward is then dropped without being called.
void FullScreenAd::ShowAd(std::function<void(const Reward&)> onReward) {
    if (std::optional<AdError> error = WhyNotShowable()) {
        engine::LogInfo(std::string("ad network: ") + ToString(format_) + " ad not shown: " + error->message);
        Post<FullScreenAd>(shared_from_this(),
                           [e = *error](FullScreenAd& ad) { ad.OnAdFullScreenContentFailed.Raise(e); });
        return;
    }
    // A forced error applies only to an ad that could otherwise be shown. The ad is not marked as
    // shown, so the same object can be tried again once the error is no longer set.
    if (const std::optional<std::string>& steered = service_->showError_) {
        engine::LogInfo(std::string("ad network: ") + ToString(format_) + " ad failed to show: " + *steered);
        Post<FullScreenAd>(shared_from_this(),
                           [e = AdError{AdNetworkService::kInternalError, *steered}](FullScreenAd& ad) {
                               ad.OnAdFullScreenContentFailed.Raise(e);
                           });
        return;
    }
    service_->Present(*this, std::move(onReward));
}

// Clearing showing_ first makes a second call return at once, so the app is brought back and the
// closed event posted just once per showing.
void FullScreenAd::Close() {
    if (!showing_) return;
    showing_ = false;
    AdOverlay::Remove(view_);
    view_.Reset();
    // An ad can outlive its service, so the service is touched only while the flag is still true.
    // The overlay is removed and the closed event posted in either case.
    if (auto alive = serviceAlive_.lock(); alive && *alive) {
        if (service_->showing_.lock().get() == this) service_->showing_.reset();
        service_->FeedBackground(false);
    }
    engine::LogInfo(std::string("ad network: ") + ToString(format_) + " ad closed");
    Post<FullScreenAd>(shared_from_this(), [](FullScreenAd& ad) { ad.OnAdFullScreenContentClosed.Raise(); });
}

// Expects the checks of ShowAd to have passed. From here on shown_ stays true, which makes an ad
// good for one showing, while showing_ lasts until Close.
void AdNetworkService::Present(FullScreenAd& ad, std::function<void(const Reward&)> onReward) {
    std::shared_ptr<FullScreenAd> self = ad.shared_from_this();
    ad.shown_ = true;
    ad.showing_ = true;
    // The service keeps a weak reference, so it does not own the ad.
    showing_ = self;
    ++shows_[ad.format_];
    engine::LogInfo(std::string("ad network: showing a test ") + ToString(ad.format_) + " ad");
    // Paired with the FeedBackground(false) in Close; without that second call the engine would
    // stay covered.
    FeedBackground(true);

    // The overlay's handlers hold the ad, so it stays alive while it is on screen.
    AdOverlay::FullScreen spec;
    spec.formatLabel = FormatLabel(ad.format_);
    spec.onClose = [self] { self->Close(); };
    spec.onClick = [self] { Post<FullScreenAd>(self, [](FullScreenAd& a) { a.OnAdClicked.Raise(); }); };
    if (ad.format_ == AdFormat::Rewarded) {
        // Both captures are copies because the reward can be granted long after Present has
        // returned.
        auto grant = [self, onReward] {
            engine::LogInfo("ad network: reward earned");
            if (onReward) onReward(Reward{});
        };
        // With a countdown the overlay is given the grant to call when it has run out; without one
        // the reward is posted for a later frame and never given inside ShowAd.
        if (rewardCountdown_ > 0) {
            spec.rewardCountdown = rewardCountdown_;
            spec.onCountdownDone = grant;
        } else {
            RunLater(0.0, grant);
        }
    }
    ad.view_ = AdOverlay::ShowFullScreen(std::move(spec));

    // Micros are millionths of the currency unit, so the 6000 of an interstitial stand for 0.006
    // USD. The three events share one post, which fixes their order: opened, impression, paid.
    const AdValue value{ValueMicros(ad.format_), "USD"};
    Post<FullScreenAd>(self, [value](FullScreenAd& a) {
        a.OnAdFullScreenContentOpened.Raise();
        a.OnAdImpressionRecorded.Raise();
        a.OnAdPaid.Raise(value);
    });
}

// ---- banners ----

BannerView::BannerView(AdNetworkService* service, std::string unitId, AdSize size)
    : service_(service), serviceAlive_(service->alive_), unitId_(std::move(unitId)), size_(size) {}

// Passes false because announcing needs shared_from_this, which throws once the last shared_ptr is
// gone.
BannerView::~BannerView() {
    AdOverlay::Remove(view_);
    CloseLanding(false);
}

// Returns early when no landing page is open, so landingPages_ goes down once for each time Click
// raised it, whichever of the close handler, Destroy or the destructor comes first.
void BannerView::CloseLanding(bool announce) {
    if (!landing_) return;
    AdOverlay::Remove(landing_);
    landing_.Reset();
    if (auto a = serviceAlive_.lock(); a && *a) {
        --service_->landingPages_;
        service_->FeedBackground(false);
    }
    if (announce)
        Post<BannerView>(shared_from_this(), [](BannerView& b) { b.OnAdFullScreenContentClosed.Raise(); });
}

bool BannerView::IsVisible() const {
    return loaded_ && !hidden_ && !destroyed_;
}

void BannerView::LoadAd(const AdRequest&) {
    if (destroyed_) return;
    auto alive = serviceAlive_.lock();
    if (!alive || !*alive) return;
    // Each load takes a new number, and an answer counts only if its number is still current.
    // After two quick calls the first answer is discarded and only the second is delivered, though
    // both are counted as loads.
    const std::uint64_t generation = ++generation_;
    ++service_->loads_[AdFormat::Banner];
    // The timer holds the banner weakly, so a pending load does not keep a released banner alive.
    std::weak_ptr<BannerView> weak = weak_from_this();
    RunLater(service_->LoadLatency(), [weak, generation] {
        if (auto self = weak.lock(); self && self->generation_ == generation && !self->destroyed_)
            self->Answer(false);
    });
}

// Settles a first load and a timed refresh alike; the flag only adds a log line. A failure hides
// the banner and starts no new timer, so it stays hidden until the next LoadAd.
void BannerView::Answer(bool refresh) {
    auto alive = serviceAlive_.lock();
    if (!alive || !*alive) return;
    if (auto error = service_->LoadOutcome(unitId_)) {
        engine::LogInfo("ad network: banner failed to load: " + error->message);
        loaded_ = false;
        UpdateView();
        OnBannerAdLoadFailed.Raise(*error);
        return;
    }
    loaded_ = true;
    // One impression is owed per successful load. A banner that is hidden at that moment pays it
    // when Show makes it visible.
    impressionPending_ = true;
    if (refresh) engine::LogInfo("ad network: banner refreshed");
    // Raised before the view is updated, so a handler that calls Hide or Destroy takes effect
    // before the banner appears and no impression is recorded.
    OnBannerAdLoaded.Raise();
    UpdateView();
    // Zero or less turns the refresh off. The timer carries the current generation, so a LoadAd or
    // Destroy before it fires cancels it.
    if (service_->bannerRefresh_ > 0) {
        std::weak_ptr<BannerView> weak = weak_from_this();
        const std::uint64_t generation = generation_;
        RunLater(service_->bannerRefresh_, [weak, generation] {
            if (auto self = weak.lock(); self && self->generation_ == generation && !self->destroyed_)
                self->Answer(true);
        });
    }
}

// The view is made at the first successful load and then kept; hiding or a failed refresh only
// changes its visibility. The click handler is weak so that the overlay does not keep the banner
// alive.
void BannerView::UpdateView() {
    if (destroyed_) return;
    if (!view_ && loaded_) {
        std::weak_ptr<BannerView> weak = weak_from_this();
        view_ = AdOverlay::AddBanner(size_.width, size_.height, [weak] {
            if (auto self = weak.lock()) self->Click();
        });
    }
    AdOverlay::SetVisible(view_, IsVisible());
    if (IsVisible() && impressionPending_) {
        impressionPending_ = false;
        const AdValue value{ValueMicros(AdFormat::Banner), "USD"};
        Post<BannerView>(shared_from_this(), [value](BannerView& b) {
            b.OnAdImpressionRecorded.Raise();
            b.OnAdPaid.Raise(value);
        });
    }
}

void BannerView::Show() {
    hidden_ = false;
    UpdateView();
}

void BannerView::Hide() {
    hidden_ = true;
    UpdateView();
}

// The new generation discards pending loads and refreshes. An open landing page is closed with its
// event, since the object is still owned here, unlike in the destructor.
void BannerView::Destroy() {
    destroyed_ = true;
    ++generation_;
    AdOverlay::Remove(view_);
    view_.Reset();
    CloseLanding(true);
}

void BannerView::Click() {
    // A click counts only on a visible banner with no landing page of its own open and no
    // full-screen ad showing.
    if (!IsVisible() || landing_) return;
    auto alive = serviceAlive_.lock();
    if (!alive || !*alive || service_->ShowingAd()) return;
    engine::LogInfo("ad network: banner clicked; its landing page opens");
    std::weak_ptr<BannerView> weak = weak_from_this();
    AdOverlay::FullScreen spec;
    spec.formatLabel = "Banner landing page";
    spec.onClose = [weak] {
        if (auto self = weak.lock()) self->CloseLanding(true);
    };
    landing_ = AdOverlay::ShowFullScreen(std::move(spec));
    // Without a view neither the counter nor the background state is touched, which matches the
    // early return in CloseLanding.
    if (!landing_) return;
    ++service_->landingPages_;
    service_->FeedBackground(true);
    Post<BannerView>(shared_from_this(), [](BannerView& b) {
        b.OnAdClicked.Raise();
        b.OnAdFullScreenContentOpened.Raise();
    });
}

// ---- the service ----

AdNetworkService::~AdNetworkService() {
    *alive_ = false;
    // Keeps DefaultInstance from returning a destroyed service; it falls back to the private one.
    if (g_installed == this) g_installed = nullptr;
}

AdNetworkService& AdNetworkService::DefaultInstance() {
    return g_installed ? *g_installed : *PrivateService();
}

// Passing null also replaces the private service, so its counters and settings start afresh. Ads
// made by the old one then find their alive_ flag false.
void AdNetworkService::Install(AdNetworkService* service) {
    g_installed = service;
    if (!service) PrivateService() = std::make_unique<AdNetworkService>();
}

const char* AdNetworkService::TestUnit(AdFormat format) {
    switch (format) {
    case AdFormat::Banner:
        return kTestBannerUnit;
    case AdFormat::Interstitial:
        return kTestInterstitialUnit;
    case AdFormat::Rewarded:
        return kTestRewardedUnit;
    case AdFormat::AppOpen:
        return kTestAppOpenUnit;
    }
    return kTestBannerUnit;
}

// The length of 31 is tested first, which keeps the index 20 and the substrings in range. The
// digits are then checked at positions 4 to 19 and 21 to 30.
bool AdNetworkService::IsValidAdUnitId(std::string_view unitId) {
    // "pub-" + 16 digits + "/" + 10 digits
    if (unitId.size() != 4 + 16 + 1 + 10 || unitId.substr(0, 4) != "pub-" || unitId[20] != '/') return false;
    return AllDigits(unitId.substr(4, 16)) && AllDigits(unitId.substr(21));
}

// A negative initLatency_ means that none is set and the mode decides. Zero is a valid setting.
// LoadLatency follows the same rule.
double AdNetworkService::InitLatency() const {
    if (initLatency_ >= 0) return initLatency_;
    return mode_ == AdsMode::Slow ? kSlowInitLatency : kDefaultInitLatency;
}

double AdNetworkService::LoadLatency() const {
    if (loadLatency_ >= 0) return loadLatency_;
    switch (mode_) {
    case AdsMode::Slow:
        return kSlowLoadLatency;
    case AdsMode::Blocked:
        return kBlockedLoadLatency;
    case AdsMode::Fill:
    case AdsMode::NoFill:
        break;
    }
    return kDefaultLoadLatency;
}

// The order decides which error wins: without a connection nothing else is looked at, and in
// NoFill mode a malformed unit id still reports an invalid request. Callers ask when the delay is
// over, so a connection lost during the wait makes the load fail.
std::optional<AdError> AdNetworkService::LoadOutcome(const std::string& unitId) const {
    if (!Reachable()) return AdError{kNetworkError, "Network error: no connection."};
    if (mode_ == AdsMode::Blocked) return AdError{kInternalError, kBlockedMessage};
    if (!IsValidAdUnitId(unitId))
        return AdError{kInvalidRequest, "Invalid request: the ad unit id \"" + unitId +
                                            "\" is not of the form pub-<16 digits>/<10 digits>."};
    if (mode_ == AdsMode::NoFill) return AdError{kNoFill, "No fill."};
    return std::nullopt;
}

// The mode and the failure setting are taken at the call, so changing them during the wait does
// not affect this start-up. A null status tells the callback of failure; otherwise the pointer
// refers to a local object and is valid only during the callback.
void AdNetworkService::Initialize(std::function<void(const InitializationStatus*)> onComplete) {
    ++initializeCalls_;
    std::weak_ptr<bool> alive = alive_;
    const bool fails = initFails_;
    const AdsMode mode = mode_;
    bool posted = RunLater(InitLatency(), [this, alive, fails, mode, onComplete] {
        if (auto a = alive.lock(); !a || !*a || fails) {
            engine::LogInfo("ad network: start-up failed");
            if (onComplete) onComplete(nullptr);
            return;
        }
        initialized_ = true;
        InitializationStatus status;
        status.adapters["StandInAdNetwork"] = {true, std::string("test ads, mode ") + ToString(mode)};
        if (onComplete) onComplete(&status);
    });
    // If nothing could be scheduled, the callback is told of failure at once, inside this call.
    // That is why the lambda copies onComplete instead of moving it.
    if (!posted && onComplete) onComplete(nullptr);
}

// Gives onLoaded one answer, either an ad without an error or a null ad with one. The alive_ flag
// is checked before any use of this, since the service may be gone when the delay ends. The copy
// of onLoaded in the lambda leaves the original usable for the immediate answer when scheduling
// fails.
template <class Ad, class Callback>
void AdNetworkService::Load(AdFormat format, const std::string& unitId, Callback onLoaded, double lifetime) {
    ++loads_[format];
    std::weak_ptr<bool> alive = alive_;
    bool posted = RunLater(LoadLatency(), [this, alive, format, unitId, onLoaded, lifetime] {
        if (auto a = alive.lock(); !a || !*a) {
            if (onLoaded) onLoaded(nullptr, AdError{kInternalError, "The ad network is gone."});
            return;
        }
        if (auto error = LoadOutcome(unitId)) {
            engine::LogInfo(std::string("ad network: ") + ToString(format) +
                            " ad failed to load: " + error->message);
            if (onLoaded) onLoaded(nullptr, error);
            return;
        }
        std::shared_ptr<Ad> ad(new Ad(this, format, unitId));
        // The lifetime counts from delivery, so the load delay does not shorten it.
        ad->loadedAt_ = RealNow();
        ad->lifetime_ = lifetime;
        if (onLoaded) onLoaded(std::move(ad), std::nullopt);
    });
    if (!posted && onLoaded)
        onLoaded(nullptr, AdError{kInternalError, "No engine to deliver the answer on."});
}

void AdNetworkService::LoadInterstitialAd(const std::string& unitId, const AdRequest&,
                                          InterstitialLoaded onLoaded) {
    Load<InterstitialAd>(AdFormat::Interstitial, unitId, std::move(onLoaded), adLifetime_);
}

void AdNetworkService::LoadRewardedAd(const std::string& unitId, const AdRequest&, RewardedLoaded onLoaded) {
    Load<RewardedAd>(AdFormat::Rewarded, unitId, std::move(onLoaded), adLifetime_);
}

void AdNetworkService::LoadAppOpenAd(const std::string& unitId, const AdRequest&, AppOpenLoaded onLoaded) {
    Load<AppOpenAd>(AdFormat::AppOpen, unitId, std::move(onLoaded), appOpenLifetime_);
}

std::shared_ptr<BannerView> AdNetworkService::CreateBannerView(const std::string& unitId, AdSize size,
                                                               AdPosition) {
    return std::shared_ptr<BannerView>(new BannerView(this, unitId, size));
}

// Returns null both when the ad object is gone and when it is no longer showing. The pointer does
// not keep the ad alive, so it should not be stored.
FullScreenAd* AdNetworkService::ShowingAd() const {
    auto s = showing_.lock();
    return s && s->showing_ ? s.get() : nullptr;
}

bool AdNetworkService::CloseShowingAd() {
    FullScreenAd* ad = ShowingAd();
    if (!ad) return false;
    ad->Close();
    return true;
}

bool AdNetworkService::ClickShowingAd() {
    FullScreenAd* ad = ShowingAd();
    if (!ad) return false;
    Post<FullScreenAd>(ad->shared_from_this(), [](FullScreenAd& a) { a.OnAdClicked.Raise(); });
    return true;
}

// Looks the format up with find, because the index operator would insert an entry and is not
// available on a const map.
int AdNetworkService::LoadCount(AdFormat format) const {
    auto it = loads_.find(format);
    return it == loads_.end() ? 0 : it->second;
}

int AdNetworkService::ShowCount(AdFormat format) const {
    auto it = shows_.find(format);
    return it == shows_.end() ? 0 : it->second;
}

// Calls must come in pairs, true when a view covers the game and false when it goes. With
// pausesApp_ off, or without an engine, nothing is sent.
void AdNetworkService::FeedBackground(bool away) {
    if (!pausesApp_) return;
    engine::Engine* e = engine::Engine::Current();
    if (!e) return;
    // As another activity covering the game does on a phone: the engine pauses the game (focus
    // first, then pause; and back) and keeps it paused while the view is up, whatever trips to
    // the background happen meanwhile.
    e->Feed({engine::InputEvent::Type::Cover, {}, engine::Key::None, away, {}});
}

} // namespace standins
