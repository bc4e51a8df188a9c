/*
 * Turns screen changes and banner load results into showing or hiding the banner, and into
 * analytics events. Both paths meet in ShowBannerAd: a screen change reaches it after the settle
 * delay, a finished load at once, and it decides from the shared curruntScreen and
 * isBannerAdLoaded. Failed loads are counted in FailCount, which picks the delay before the next
 * request until the retries run out. The subscriptions made in OnEnable are dropped in OnDisable.
 */
#include "ads/banner_ad_listener.h"

#include "ads/ad_listeners.h"
#include "controllers/stack_manager.h"
#include "game/game_services.h"
#include "standins/analytics_service.h"

namespace {

using Orchardline::Controllers::StackManager;

using AdListeners::SendEvent;

bool HidesBanner(const std::string& screen) {
    return screen == "MainMenu" || screen == "SelectionDialog" || screen == "FirstTimeEnterHelpPopup";
}

} // namespace

void BannerAdListener::OnEnable() {
    using L = BannerAdListener;
    // The handlers hold a Ref and test it on each call, so a notification that comes after this
    // component is gone does nothing.
    engine::Ref<BannerAdListener> self = SelfRef<BannerAdListener>();
    if (GoogleMobileAdsController* ads = AdListeners::Controller(*this)) {
        subs_ += ads->OnAdMobInitializeStart.Subscribe([self] {
            if (BannerAdListener* l = self.Get()) l->OnAdMobInitializeStart();
        });
        subs_ += ads->OnAdMobInitializeEnd.Subscribe([self] {
            if (BannerAdListener* l = self.Get()) l->OnAdMobInitializeEnd();
        });
    }
    AdListeners::Subscribe<L>(subs_, *this,
                              {.requested = &L::OnAdRequested,
                               .loaded = &L::OnAdLoaded,
                               .failedToLoad = &L::OnAdFailedToLoaded,
                               .opening = &L::OnAdOpening});
    subs_ += StackManager::OnScreenStatusChangedEvent.Subscribe([self](bool isSpawn, std::string name) {
        if (BannerAdListener* l = self.Get()) l->HandleOnScreenStatusChangedEvent(isSpawn, name);
    });
}

void BannerAdListener::OnDisable() {
    subs_.Clear();
}

void BannerAdListener::HandleOnScreenStatusChangedEvent(bool isSpawn, const std::string& screenName) {
    if (screenName.empty()) return;
    // When a screen goes away, the name passed in is not the one to show, so the window now in
    // front is asked for; with none in front the old name stays.
    if (isSpawn) {
        curruntScreen = screenName;
    } else if (std::string front = ServicesOf(*this).screenFlow.FrontWindowName(); !front.empty()) {
        curruntScreen = front;
    }
    // Restarting the wait merges quick changes into one screen view: with changes at 0 s and 0.3 s
    // the first wait is dropped, and the routine goes on at 0.7 s with the latest name.
    StopCoroutine("LogEventsInFirebase");
    StartCoroutine("LogEventsInFirebase", LogEventsInFirebase());
}

engine::Routine BannerAdListener::LogEventsInFirebase() {
    co_await engine::WaitForSeconds{kScreenSettleSeconds};
    ShowBannerAd();
    if (analytics) analytics->LogScreenView(curruntScreen, curruntScreen);
}

void BannerAdListener::ShowBannerAd() {
    if (HidesBanner(curruntScreen)) {
        // A load that finishes on one of these screens also ends up here with the flag already
        // true, so the new banner is told to hide.
        if (isBannerAdLoaded) HideBanner();
        return;
    }
    if (!isBannerAdLoaded) return;
    if (engine::GameObject* bg = BannerBG.Get()) bg->SetActive(true);
    if (GoogleMobileAdsController* ads = AdListeners::Controller(*this)) ads->ChangeStatusOfBannerAd(true);
    isBannerShowing = true;
}

void BannerAdListener::HideBanner() {
    if (engine::GameObject* bg = BannerBG.Get()) bg->SetActive(false);
    if (GoogleMobileAdsController* ads = AdListeners::Controller(*this)) ads->ChangeStatusOfBannerAd(false);
    isBannerShowing = false;
}

void BannerAdListener::DestroyBannerAd() {
    // Hiding comes first because ChangeStatusOfBannerAd does nothing once the controller has let
    // go of the view.
    HideBanner();
    if (GoogleMobileAdsController* ads = AdListeners::Controller(*this)) ads->DestroyBannerAd();
}

void BannerAdListener::OnAdMobInitializeStart() {
    SendEvent(*this, "ads_init_start");
}

void BannerAdListener::OnAdMobInitializeEnd() {
    const std::optional<ProfileService::AdTimings> remote = ServicesOf(*this).profile.RemoteAdTimings();
    if (!remote) return;
    SendEvent(*this, "ads_init_done");
    GoogleMobileAdsController* ads = AdListeners::Controller(*this);
    if (!ads) return;
    // A lifetime of no minutes cannot be meant: such a value keeps the lifetime in force.
    const int minutes = remote->adLifetimeMinutes;
    // Both lifetimes take the same value. The controller raises this notification before it calls
    // LoadAds and copies the lifetime when an ad arrives, so the first ads already count from it.
    if (minutes > 0) ads->InterRefreshCountDown = ads->VideoRefreshCountDown = minutes;
}

void BannerAdListener::OnAdRequested(AdType type) {
    if (type != AdType::BannerAd) return;
    requestFlag = true;
    SendEvent(*this, "ads_banner_request");
}

void BannerAdListener::OnAdLoaded(AdType type) {
    if (type != AdType::BannerAd) return;
    isBannerAdLoaded = true;
    // A success ends the run of failures, so the next failure starts again with the shortest
    // delay.
    FailCount = 0;
    ShowBannerAd();
    // The first load after a request sends the loaded event and lowers the flag; a further load
    // without a new request counts as a refresh.
    if (requestFlag) {
        SendEvent(*this, "ads_banner_loaded");
        requestFlag = false;
    } else {
        SendEvent(*this, "ads_banner_refresh");
    }
}

void BannerAdListener::OnAdFailedToLoaded(AdType type) {
    if (type != AdType::BannerAd) return;
    if (engine::GameObject* bg = BannerBG.Get()) bg->SetActive(false);
    isBannerAdLoaded = false;
    ++FailCount;
    GoogleMobileAdsController* ads = AdListeners::Controller(*this);
    // FailCount is already raised, so failures 1, 2 and 3 read entries 0, 1 and 2 and wait 2, 15
    // and 30 seconds. The fourth stops here, which also keeps the index inside the array.
    if (!ads || FailCount > 3) return;
    engine::Ref<GoogleMobileAdsController> target = ads->SelfRef<GoogleMobileAdsController>();
    ads->Invoke("RequestBannerAd", kRetryDelays[FailCount - 1], [target] {
        if (auto* c = target.Get()) c->RequestBannerAd();
    });
}

void BannerAdListener::OnAdOpening(AdType type) {
    if (type == AdType::BannerAd) SendEvent(*this, "ads_banner_open");
}
