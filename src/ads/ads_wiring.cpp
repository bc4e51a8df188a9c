/*
 * Builds one advertising set on the managers object and puts the screens' ad service in front of
 * it. Calls go from a screen through ControllerAdService to the controller or the interstitial
 * listener, and notifications come back through the service's own events. The service looks its
 * references up on each call, so without a live set ad requests do nothing and ad queries answer
 * false. The banner height needs no set, and the strip and the screens share the one calculation.
 */
#include "ads/ads_wiring.h"

#include "ads/banner_ad_listener.h"
#include "ads/google_mobile_ads_consent_controller.h"
#include "ads/google_mobile_ads_controller.h"
#include "ads/interstital_ad_listener.h"
#include "ads/rewarded_ad_listener.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/platform/application.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "standins/ad_overlay.h"

namespace {

bool Reachable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

// The strip behind the banner: as wide as the screen, as high as the banner.
class BannerBackground : public engine::Component {
  public:
    void OnLayout() override {
        engine::RectTransform& rt = gameObject().rect();
        // Beyond a letterboxed canvas's sides, to the window's edges.
        const auto* canvas =
            gameObject().parent() ? gameObject().parent()->GetComponent<engine::ui::Canvas>() : nullptr;
        // The anchors already span the canvas, so the width here is only the excess: a side margin
        // of 90 gives 180, and the centred pivot puts 90 on each side.
        rt.sizeDelta = {canvas ? 2 * canvas->sideMargin() : 0.f, BannerHeightInCanvasUnits()};
    }
};

} // namespace

float BannerHeightInCanvasUnits() {
    const engine::Rect safe = engine::Screen::safeArea();
    const float width = safe.w > 0 ? safe.w : float(engine::Screen::width());
    // The ad size is asked for in whole density-independent units, rounded down: 1080 pixels at a
    // device scale of 2.75 give 392.
    const int widthDp = int(width / standins::AdOverlay::DeviceScale());
    const standins::AdSize size = standins::AdSize::AnchoredAdaptive(widthDp);
    // Back to pixels, then to canvas units: a height of 60 at device scale 2.75 is 165 pixels,
    // which at a canvas scale of 1.5 is 110 units.
    return float(size.height) * standins::AdOverlay::DeviceScale() / standins::AdOverlay::CanvasScale();
}

void BuildAdvertising(engine::GameObject& managers, const AdBackends& backends) {
    auto* ads = managers.AddComponent<GoogleMobileAdsController>();
    ads->_network = &backends.network;
    auto* consent = managers.AddComponent<GoogleMobileAdsConsentController>();
    consent->service = &backends.consent;
    ads->_consentController = consent->SelfRef<GoogleMobileAdsConsentController>();
    auto* banner = managers.AddComponent<BannerAdListener>();
    banner->analytics = &backends.analytics;
    managers.AddComponent<InterstitalAdListener>();
    managers.AddComponent<RewardedAdListener>();

    engine::GameObject* canvas = managers.CreateChild("BannerCanvas");
    canvas->AddComponent<engine::ui::Canvas>()->sortingOrder = standins::AdOverlay::kSortingOrder - 1;
    auto* scaler = canvas->AddComponent<engine::ui::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    scaler->letterbox = true; // the game's units
    engine::GameObject* bg = canvas->CreateChild("BannerBG");
    bg->rect().anchorMin = {0, 0};
    bg->rect().anchorMax = {1, 0};
    bg->rect().pivot = {0.5f, 0};
    bg->rect().sizeDelta = {0, BannerHeightInCanvasUnits()};
    auto* image = bg->AddComponent<engine::ui::Image>();
    image->color = {236, 239, 243, 255};
    image->borderWidth = 2;
    image->borderColor = {206, 212, 218, 255};
    // The strip is only a backdrop, so it must not take touches meant for the screen behind it.
    image->raycastTarget = false;
    bg->AddComponent<BannerBackground>();
    bg->SetActive(false);
    banner->BannerBG = bg->SelfRef();
    // Attach finds the controller and listeners by looking them up on this object, so it has to
    // follow their creation.
    backends.screens.Attach(managers);
}

void ControllerAdService::Attach(engine::GameObject& set) {
    // Dropping the old subscriptions first keeps an earlier set from still raising events here,
    // and keeps a set attached twice from being relayed twice.
    relay_.Clear();
    auto* ads = set.GetComponent<GoogleMobileAdsController>();
    auto* interstitials = set.GetComponent<InterstitalAdListener>();
    auto* videos = set.GetComponent<RewardedAdListener>();
    ads_ = ads ? ads->SelfRef<GoogleMobileAdsController>() : nullptr;
    interstitials_ = interstitials ? interstitials->SelfRef<InterstitalAdListener>() : nullptr;
    if (videos) {
        relay_ += videos->OnVideoLoaded.Subscribe([this] { videoLoaded_.Raise(); });
        relay_ += videos->OnAdVideoCompleted.Subscribe([this](AdPlacement p) { videoCompleted_.Raise(p); });
        relay_ += videos->OnAdVideoFailed.Subscribe([this](AdPlacement p) { videoFailed_.Raise(p); });
    }
    if (ads) relay_ += ads->OnAdsBlocked.Subscribe([this] { videosBlocked_.Raise(); });
}

// Null before the first Attach, when the attached object had no controller, or once the controller
// is gone; callers test the result each time.
GoogleMobileAdsController* ControllerAdService::Ads() const {
    return ads_.Get();
}

bool ControllerAdService::IsInternetAvailable() {
    GoogleMobileAdsController* ads = Ads();
    return ads ? ads->isInternetAvailable() : Reachable();
}

// This query has a side effect: a false answer with a live controller also asks for a load, whose
// success is announced later through OnVideoLoaded.
bool ControllerAdService::IsRewardedAdAvailable() {
    GoogleMobileAdsController* ads = Ads();
    if (!ads) return false;
    if (ads->isRewardedAdAvailable()) return true;
    // The player asked for a video and none is ready: ask for one (the controller's own tests keep
    // this from doubling a load in flight).
    ads->RequestAndLoadRewardedAd();
    return false;
}

void ControllerAdService::ShowRewardedAd(AdPlacement placement) {
    if (GoogleMobileAdsController* ads = Ads()) ads->ShowRewardedAd(placement);
}

bool ControllerAdService::InterstitialAvailable() {
    InterstitalAdListener* l = interstitials_.Get();
    return l && l->IsAdAvailable();
}

bool ControllerAdService::InterstitialShowing() {
    InterstitalAdListener* l = interstitials_.Get();
    return l && l->AdShowing;
}

// The dialogs' interstitial keeps the same cool-down as the game screen's.
bool ControllerAdService::ShowInterstitialAd() {
    GoogleMobileAdsController* ads = Ads();
    // The listener is asked first, so the controller's show is tried only with an ad ready; its
    // result is passed on.
    return ads && InterstitialAvailable() && ads->ShowInterstitialAd();
}

void ControllerAdService::InitAdmob() {
    if (GoogleMobileAdsController* ads = Ads()) ads->InitAdmob();
}

void ControllerAdService::OpenPrivacyOptions() {
    if (GoogleMobileAdsController* ads = Ads()) ads->OpenPrivacyOptions();
}

bool ControllerAdService::PrivacyButtonFlag() {
    GoogleMobileAdsController* ads = Ads();
    return ads && ads->PrivacyButtonFlag;
}

float ControllerAdService::BannerHeight() {
    return BannerHeightInCanvasUnits();
}

bool ControllerAdService::VideosBlockedForGood() {
    GoogleMobileAdsController* ads = Ads();
    return ads && ads->AdsBlockerDetected;
}
