#include "ads/banner_ad_listener.h"

#include "ads/google_mobile_ads_controller.h"
#include "controllers/stack_manager.h"
#include "standins/analytics_service.h"
#include "services/firebase_remote_config_handler.h"

namespace {

using Orchardline::Controllers::StackManager;

GoogleMobileAdsController* Ads() {
    return GoogleMobileAdsController::HasInstance() ? GoogleMobileAdsController::Instance() : nullptr;
}

// Ad events go through the remote configuration handler, and nowhere while it does not exist.
void SendEvent(const std::string& name) {
    if (FirebaseRemoteConfigHandler::HasInstance()) FirebaseRemoteConfigHandler::Instance()->FirebaseAnalyticsEvent(name);
}

bool HidesBanner(const std::string& screen) {
    return screen == "MainMenu" || screen == "SelectionDialog" || screen == "FirstTimeEnterHelpPopup";
}

} // namespace

void BannerAdListener::OnEnable() {
    using C = GoogleMobileAdsController;
    engine::Ref<BannerAdListener> self = SelfRef<BannerAdListener>();
    auto on = [self](void (BannerAdListener::*handler)(AdType)) {
        return [self, handler](AdType type) {
            if (BannerAdListener* l = self.Get()) (l->*handler)(type);
        };
    };
    subs_ += C::OnAdMobInitializeStart.Subscribe([self] {
        if (BannerAdListener* l = self.Get()) l->OnAdMobInitializeStart();
    });
    subs_ += C::OnAdMobInitializeEnd.Subscribe([self] {
        if (BannerAdListener* l = self.Get()) l->OnAdMobInitializeEnd();
    });
    subs_ += C::OnAdRequested.Subscribe(on(&BannerAdListener::OnAdRequested));
    subs_ += C::OnAdLoadedEvent.Subscribe(on(&BannerAdListener::OnAdLoaded));
    subs_ += C::OnAdFailedToLoadEvent.Subscribe(on(&BannerAdListener::OnAdFailedToLoaded));
    subs_ += C::OnAdOpeningEvent.Subscribe(on(&BannerAdListener::OnAdOpening));
    subs_ += StackManager::OnScreenStatusChangedEvent.Subscribe([self](bool isSpawn, std::string name) {
        if (BannerAdListener* l = self.Get()) l->HandleOnScreenStatusChangedEvent(isSpawn, name);
    });
}

void BannerAdListener::OnDisable() { subs_.Clear(); }

void BannerAdListener::HandleOnScreenStatusChangedEvent(bool isSpawn, const std::string& screenName) {
    if (screenName.empty()) return;
    if (isSpawn) {
        curruntScreen = screenName;
    } else if (StackManager::HasInstance()) {
        if (engine::GameObject* top = StackManager::Instance()->PeekScreen()) curruntScreen = top->name();
    }
    StopCoroutine("LogEventsInFirebase");
    StartCoroutine("LogEventsInFirebase", LogEventsInFirebase());
}

engine::Routine BannerAdListener::LogEventsInFirebase() {
    co_await engine::WaitForSeconds{kScreenSettleSeconds};
    ShowBannerAd();
    standins::AnalyticsService::DefaultInstance().LogScreenView(curruntScreen, curruntScreen);
}

void BannerAdListener::ShowBannerAd() {
    if (HidesBanner(curruntScreen)) {
        if (isBannerAdLoaded) HideBanner();
        return;
    }
    if (!isBannerAdLoaded) return;
    if (engine::GameObject* bg = BannerBG.Get()) bg->SetActive(true);
    if (GoogleMobileAdsController* ads = Ads()) ads->ChangeStatusOfBannerAd(true);
    isBannerShowing = true;
}

void BannerAdListener::HideBanner() {
    if (engine::GameObject* bg = BannerBG.Get()) bg->SetActive(false);
    if (GoogleMobileAdsController* ads = Ads()) ads->ChangeStatusOfBannerAd(false);
    isBannerShowing = false;
}

void BannerAdListener::DestroyBannerAd() {
    HideBanner();
    if (GoogleMobileAdsController* ads = Ads()) ads->DestroyBannerAd();
}

void BannerAdListener::OnAdMobInitializeStart() { SendEvent("ads_init_start"); }

void BannerAdListener::OnAdMobInitializeEnd() {
    if (!FirebaseRemoteConfigHandler::HasInstance()) return;
    SendEvent("ads_init_done");
    GoogleMobileAdsController* ads = Ads();
    if (!ads) return;
    // A lifetime of no minutes cannot be meant: such a value keeps the lifetime in force.
    const int minutes = FirebaseRemoteConfigHandler::Instance()->ads_expire_time;
    if (minutes > 0) ads->InterRefreshCountDown = ads->VideoRefreshCountDown = minutes;
}

void BannerAdListener::OnAdRequested(AdType type) {
    if (type != AdType::BannerAd) return;
    requestFlag = true;
    SendEvent("ads_banner_request");
}

void BannerAdListener::OnAdLoaded(AdType type) {
    if (type != AdType::BannerAd) return;
    isBannerAdLoaded = true;
    FailCount = 0;
    ShowBannerAd();
    if (requestFlag) {
        SendEvent("ads_banner_loaded");
        requestFlag = false;
    } else {
        SendEvent("ads_banner_refresh");
    }
}

void BannerAdListener::OnAdFailedToLoaded(AdType type) {
    if (type != AdType::BannerAd) return;
    if (engine::GameObject* bg = BannerBG.Get()) bg->SetActive(false);
    isBannerAdLoaded = false;
    ++FailCount;
    GoogleMobileAdsController* ads = Ads();
    if (!ads || FailCount > 3) return;
    engine::Ref<GoogleMobileAdsController> target = ads->SelfRef<GoogleMobileAdsController>();
    ads->Invoke("RequestBannerAd", kRetryDelays[FailCount - 1], [target] {
        if (auto* c = target.Get()) c->RequestBannerAd();
    });
}

void BannerAdListener::OnAdOpening(AdType type) {
    if (type == AdType::BannerAd) SendEvent("ads_banner_open");
}
