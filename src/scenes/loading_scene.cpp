/*
 * Carries the launch from the splash to the main scene, with an app-open ad in between when the
 * launch qualifies. Awake decides on the ad and requests it; Start begins a timed routine that
 * loads the main scene, which is also the time limit for an ad that does not answer. The ad
 * callbacks stop that routine while the ad shows, or restart it with the after-ad wait. Once
 * loading_ is set, a late ad is no longer shown and no second load begins.
 */
#include "scenes/loading_scene.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/tween.h"
#include "engine/platform/application.h"
#include "profile/pref_keys.h"
#include "standins/analytics_service.h"
#include "standins/consent_service.h"

namespace {

void Send(const char* event) {
    standins::AnalyticsService::DefaultInstance().LogEvent(event);
}

bool Reachable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

} // namespace

void LoadingScene::Awake() {
    waitMultiplier = PrefKeys::OpenAdsWaitMultiplier.Get(waitMultiplier);
    // No ad before the player answered the consent form (or consent is known not to be needed).
    const bool qualifies = Reachable() && PrefKeys::PrivacyPolicy.Get() == 1 &&
                           PrefKeys::AppOpenAds.Get() == 1 &&
                           standins::ConsentService::DefaultInstance().CanRequestAds();
    if (!qualifies) return;
    const int occurrences = PrefKeys::OpenAdsOccurence.Increment();
    if (occurrences >= 2) {
        isOpenAds = true;
        LoadAd();
    }
}

void LoadingScene::Start() {
    StartCoroutine("LoadMainScreen", LoadMainScreen());
    if (engine::Engine* e = engine::Engine::Current())
        e->Tweens().SetCapacity(kTweenCapacity, kSequenceCapacity);
}

double LoadingScene::WaitSeconds() const {
    if (isAfterOpenAds) return kWaitAfterAd;
    // The default multiplier 8 gives 4 s; a stored 25 is clamped to 20 and gives 10 s, a stored -3
    // gives 0 s.
    if (isOpenAds) return std::clamp(waitMultiplier, 0, kMaxWaitMultiplier) * 0.5;
    return kWaitWithoutAd;
}

engine::Routine LoadingScene::LoadMainScreen() {
    co_await engine::WaitForSeconds{WaitSeconds()};
    // Another run of this routine may have begun the load during the wait.
    if (loading_) co_return;
    loading_ = engine::Engine::Get().LoadSceneAsync(kMainScene);
    // The predicate holds its own reference to the operation, so it need not reach through this
    // component.
    std::shared_ptr<engine::AsyncOperation> op = loading_;
    engine::WaitUntil loaded{[op] { return op->isDone; }};
    co_await loaded;
}

void LoadingScene::LoadAd() {
    Send("app_open_request");
    // The answer may come after this component is gone, so the callbacks hold a Ref and test Get()
    // before use.
    engine::Ref<LoadingScene> self = SelfRef<LoadingScene>();
    standins::AdNetworkService::DefaultInstance().LoadAppOpenAd(
        AD_UNIT_ID, standins::AdRequest{},
        [self](std::shared_ptr<standins::AppOpenAd> ad, std::optional<standins::AdError> error) {
            LoadingScene* scene = self.Get();
            if (!scene || scene->loading_) return; // too late: the main scene is on its way
            if (!ad || error) {
                if (error) engine::LogInfo("App open ad failed to load with error: " + error->message);
                Send("app_open_fail");
                scene->LoadMainSceneFromAppOpen();
                return;
            }
            scene->appOpenAd = ad;
            Send("app_open_loaded");
            // Subscribed before the show; the network reports nothing inside Show itself.
            ad->OnAdPaid.Add([](standins::AdValue) { Send("app_open_paid"); });
            ad->OnAdImpressionRecorded.Add([] { Send("app_open_impression"); });
            ad->OnAdFullScreenContentOpened.Add([] { Send("app_open_present"); });
            ad->OnAdFullScreenContentClosed.Add([self] {
                Send("app_open_close");
                if (LoadingScene* s = self.Get()) {
                    s->LoadMainSceneFromAppOpen();
                    s->Forget();
                }
            });
            ad->OnAdFullScreenContentFailed.Add([self](standins::AdError) {
                if (LoadingScene* s = self.Get()) {
                    s->LoadMainSceneFromAppOpen();
                    s->Forget();
                }
            });
            scene->ShowAdIfAvailable();
        });
}

void LoadingScene::ShowAdIfAvailable() {
    if (appOpenAd && appOpenAd->CanShowAd() && !loading_)
        ShowAppOpenAd();
    else
        LoadMainSceneFromAppOpen();
}

void LoadingScene::ShowAppOpenAd() {
    Send("app_open_show");
    // The pending wait would otherwise load the main scene behind the ad; the close or failure
    // callback starts the routine again.
    StopCoroutine("LoadMainScreen");
    appOpenAd->Show();
}

void LoadingScene::LoadMainSceneFromAppOpen() {
    if (loading_) return;
    // Both flags change before the routine restarts, because WaitSeconds reads them then and now
    // gives 0.5 s.
    isOpenAds = false;
    isAfterOpenAds = true;
    StopCoroutine("LoadMainScreen");
    StartCoroutine("LoadMainScreen", LoadMainScreen());
}

// Lets go of the ad after its close or failure; the callbacks it is delivering keep it meanwhile.
void LoadingScene::Forget() {
    appOpenAd.reset();
}
