// Consent and start-up, the network return, the blocker, expiry and the privacy options.
#include "ads/ads_test_support.h"

namespace ads_test {
namespace {

using standins::AdsMode;

int AllLoads(const standins::AdNetworkService& n) {
    return n.LoadCount(AdFormat::Banner) + n.LoadCount(AdFormat::Interstitial) +
           n.LoadCount(AdFormat::Rewarded);
}

class GoogleMobileAdsControllerTest : public AdsTest {};

TEST_F(GoogleMobileAdsControllerTest, NothingHappensBeforeAcceptanceAndAcceptingStartsConsentThenTheNetwork) {
    Launch(false);
    RunFor(*engine, 5);
    EXPECT_EQ(network().InitializeCount(), 0);
    EXPECT_EQ(AllLoads(network()), 0);
    EXPECT_FALSE(consent.FormView());
    EXPECT_EQ(Count("ads_init_start"), 0);

    // The privacy popup's acceptance, as it calls it.
    PrefKeys::PrivacyPolicy.Set(1);
    adService.InitAdmob();
    EXPECT_EQ(Count("ads_init_start"), 1);
    RunFor(*engine, 0.5);
    ASSERT_TRUE(consent.FormView()); // consent is required here and not given yet
    EXPECT_EQ(network().InitializeCount(), 0);

    ASSERT_TRUE(consent.PressFormButton(standins::ConsentService::kAcceptButton));
    RunFor(*engine, 0.5);
    EXPECT_EQ(network().InitializeCount(), 1);
    EXPECT_TRUE(ads->IsInitialized);
    EXPECT_EQ(ads->_isInitialized, std::optional<bool>(true));
    EXPECT_TRUE(ads->PrivacyButtonFlag);
    EXPECT_EQ(network().LoadCount(AdFormat::Banner), 1);
    EXPECT_EQ(network().LoadCount(AdFormat::Interstitial), 1);
    EXPECT_EQ(network().LoadCount(AdFormat::Rewarded), 0);
    RunFor(*engine, GoogleMobileAdsController::kRewardedLoadDelay);
    EXPECT_EQ(network().LoadCount(AdFormat::Rewarded), 1);
    EXPECT_EQ(Count("ads_init_done"), 1);
    // A development build asks for the network's test units.
    EXPECT_EQ(ads->interstitialAd->AdUnitId(), engine::Application::isDevelopmentBuild()
                                                   ? standins::AdNetworkService::kTestInterstitialUnit
                                                   : AdSettings::kInterstitialUnitId);
}

TEST_F(GoogleMobileAdsControllerTest, AReturningPlayerStartsOneSecondAfterStartAndTheNetworkStartsOnce) {
    // Consent given in an earlier launch.
    Launch(true);
    RunFor(*engine, 1.5);
    ASSERT_TRUE(consent.PressFormButton(standins::ConsentService::kDeclineButton));
    RunFor(*engine, 1);
    ASSERT_EQ(network().InitializeCount(), 1);

    FreshNetwork();
    Launch(true);
    RunFor(*engine, 0.95);
    EXPECT_EQ(network().InitializeCount(), 0);
    RunFor(*engine, 0.1);
    EXPECT_EQ(network().InitializeCount(), 1);
    // Again from the popup and after the network returned: still the one start.
    ads->InitAdmob();
    RunFor(*engine, 1);
    ads->InitAdmob();
    RunFor(*engine, 1);
    EXPECT_EQ(network().InitializeCount(), 1);
    EXPECT_EQ(consent.FormShowCount(), 1);
    EXPECT_EQ(Count("ads_init_done"), 2); // one per launch
}

TEST_F(GoogleMobileAdsControllerTest, ConsentFailuresStillStartTheNetwork) {
    struct Case {
        const char* name;
        void (standins::ConsentService::*steer)(std::optional<std::string>);
        const char* logged;
    };
    for (Case c : {Case{"update error", &standins::ConsentService::SetUpdateError,
                        "Consent information update failed: "},
                   Case{"form error", &standins::ConsentService::SetFormError,
                        "Failed to gather consent with error: "}}) {
        SCOPED_TRACE(c.name);
        (consent.*c.steer)("the consent service is down");
        Launch(true);
        RunFor(*engine, 2);
        (consent.*c.steer)(std::nullopt);
        EXPECT_EQ(network().InitializeCount(), 1);
        EXPECT_TRUE(ads->IsInitialized);
        EXPECT_EQ(consent.FormShowCount(), 0);
        EXPECT_NE(log.Text().find(std::string(c.logged) + "the consent service is down"), std::string::npos);
        FreshNetwork();
    }
}

TEST_F(GoogleMobileAdsControllerTest, AFailedStartIsTriedAgainByTheNextInitAdmob) {
    consent.SetConsentRequired(false);
    network().SetInitializationFails(true);
    Launch(true);
    RunFor(*engine, 2);
    EXPECT_EQ(network().InitializeCount(), 1);
    EXPECT_FALSE(ads->_isInitialized.has_value());
    EXPECT_FALSE(ads->IsInitialized);
    network().SetInitializationFails(false);
    ads->InitAdmob();
    RunFor(*engine, 1);
    EXPECT_EQ(network().InitializeCount(), 2);
    EXPECT_TRUE(ads->IsInitialized);
}

// Leaving while offline and being online three seconds after the return restarts the ads (or
// their start-up); every other trip changes nothing.
TEST_F(GoogleMobileAdsControllerTest, TheNetworkReturnAfterTheBackgroundRestartsLoading) {
    struct Case {
        const char* name;
        bool onlineAtStart;
        bool onlineWhenLeaving;
        bool onlineOnReturn;
        int bannerLoadsAfter;
    };
    for (Case c : {Case{"ready, left offline, back online", true, false, true, 2},
                   Case{"ready, left online", true, true, true, 1},
                   Case{"ready, left offline, back offline", true, false, false, 1},
                   Case{"never started, left offline, back online", false, false, true, 1}}) {
        SCOPED_TRACE(c.name);
        FreshNetwork();
        consent.SetConsentRequired(false);
        engine::Application::SetReachable(c.onlineAtStart);
        Launch(true);
        RunFor(*engine, 5);
        EXPECT_EQ(network().InitializeCount(), c.onlineAtStart ? 1 : 0);
        engine::Application::SetReachable(c.onlineWhenLeaving);
        Background(60, c.onlineOnReturn);
        RunFor(*engine, GoogleMobileAdsController::kNetworkReturnDelay - 0.2);
        EXPECT_EQ(network().LoadCount(AdFormat::Banner), c.onlineAtStart ? 1 : 0);
        RunFor(*engine, 1.5);
        EXPECT_EQ(network().InitializeCount(), 1);
        EXPECT_EQ(network().LoadCount(AdFormat::Banner), c.bannerLoadsAfter);
        engine::Application::SetReachable(true);
    }
}

// The network coming back while the game is in the foreground: consent gathering resumes if it
// could not finish, loading restarts, and no ad is requested before consent is answered.
TEST_F(GoogleMobileAdsControllerTest, TheNetworkComingBackInTheForegroundResumesConsentAndLoading) {
    struct Case {
        const char* name;
        bool offlineAtLaunch; // else: lost right after the policy was accepted
    };
    for (Case c : {Case{"offline first launch", true}, Case{"offline right after acceptance", false}}) {
        SCOPED_TRACE(c.name);
        FreshNetwork();
        consent.Reset(); // no answer yet, consent required here
        engine::Application::SetReachable(!c.offlineAtLaunch);
        Launch(false);
        RunFor(*engine, 1);
        PrefKeys::PrivacyPolicy.Set(1);
        adService.InitAdmob(); // the privacy popup's acceptance
        engine::Application::SetReachable(false);
        RunFor(*engine, 30);
        EXPECT_FALSE(consent.FormView());
        EXPECT_EQ(AllLoads(network()), 0) << "no consent answer: nothing is requested";

        engine::Application::SetReachable(true);
        RunFor(*engine, 1);
        ASSERT_TRUE(consent.FormView()) << "the consent form comes once the network is back";
        EXPECT_EQ(AllLoads(network()), 0);
        ASSERT_TRUE(consent.PressFormButton(standins::ConsentService::kAcceptButton));
        RunFor(*engine, 1 + GoogleMobileAdsController::kRewardedLoadDelay);
        EXPECT_EQ(network().InitializeCount(), 1);
        EXPECT_TRUE(ads->isInterstitalLoaded());
        EXPECT_TRUE(ads->isRewardedAdAvailable());
        EXPECT_TRUE(BannerDrawn() || ads->bannerView);
    }
}

TEST_F(GoogleMobileAdsControllerTest, LoadingThatFailedOfflineResumesOnlineAndAPlayersAskStartsALoad) {
    LaunchReady();
    // Offline: the video and the interstitial are used up and every retry fails for good.
    engine::Application::SetReachable(false);
    ads->RefreshVideoOnExpire();
    ads->RefreshOnInterstitialExpire();
    RunFor(*engine, 120);
    EXPECT_FALSE(adService.IsRewardedAdAvailable());
    const int rewardedLoads = network().LoadCount(AdFormat::Rewarded);

    engine::Application::SetReachable(true);
    RunFor(*engine, 1 + GoogleMobileAdsController::kRewardedLoadDelay);
    EXPECT_TRUE(ads->isInterstitalLoaded());
    EXPECT_TRUE(adService.IsRewardedAdAvailable());

    // A video asked for when none is loaded (here: none filled) starts a load.
    network().SetMode(AdsMode::NoFill);
    ads->RefreshVideoOnExpire();
    RunFor(*engine, 60);
    const int before = network().LoadCount(AdFormat::Rewarded);
    EXPECT_GT(before, rewardedLoads);
    network().SetMode(AdsMode::Fill);
    EXPECT_FALSE(adService.IsRewardedAdAvailable());
    EXPECT_EQ(network().LoadCount(AdFormat::Rewarded), before + 1);
    RunFor(*engine, 1);
    EXPECT_TRUE(adService.IsRewardedAdAvailable());
}

// The network's lifetime runs on wall-clock time, background included: an ad that expired while
// the game was away is replaced on return, so a video is ready again within seconds.
TEST_F(GoogleMobileAdsControllerTest, AdsThatExpiredInTheBackgroundAreReplacedOnReturn) {
    LaunchReady();
    const int inter = network().LoadCount(AdFormat::Interstitial),
              video = network().LoadCount(AdFormat::Rewarded);
    Background(standins::AdNetworkService::kDefaultAdLifetime + 60);
    RunFor(*engine, 1);
    EXPECT_EQ(network().LoadCount(AdFormat::Interstitial), inter + 1);
    EXPECT_EQ(network().LoadCount(AdFormat::Rewarded), video + 1);
    EXPECT_TRUE(ads->isInterstitalLoaded());
    EXPECT_TRUE(ads->isRewardedAdAvailable());

    // Asking is enough too: an ad past its lifetime is never reported as available.
    engine->SkipRealTime(standins::AdNetworkService::kDefaultAdLifetime);
    EXPECT_FALSE(ads->isRewardedAdAvailable());
    RunFor(*engine, 1);
    EXPECT_TRUE(ads->isRewardedAdAvailable());
}

TEST_F(GoogleMobileAdsControllerTest, ABlockerErrorStopsEveryRequestForGood) {
    network().SetMode(AdsMode::Blocked);
    consent.SetConsentRequired(false);
    Launch(true);
    RunFor(*engine, 5);
    EXPECT_TRUE(ads->AdsBlockerDetected);
    const int loads = AllLoads(network());
    EXPECT_EQ(loads, 2); // banner and interstitial; the rewarded load comes after the blocker was seen
    // Retries of the listeners, the expiry ticks and a network return ask for nothing more.
    network().SetMode(AdsMode::Fill);
    RunFor(*engine, 200);
    ads->RequestBannerAd();
    ads->RequestAndLoadInterstitialAd();
    ads->RequestAndLoadRewardedAd();
    EXPECT_EQ(AllLoads(network()), loads);
    EXPECT_FALSE(ads->IsRunning("TimerForAdExpireCheck"));
    EXPECT_EQ(Count("ads_banner_request"), 1);
}

TEST_F(GoogleMobileAdsControllerTest, LoadedAdsAreReplacedAfterTheRemoteLifetimeExceptAShownInterstitial) {
    consent.SetConsentRequired(false);
    Launch(true);
    config->ads_expire_time = 2; // what a fetch before the start brought
    RunFor(*engine, 5.5);
    ASSERT_TRUE(ads->IsInitialized);
    EXPECT_EQ(ads->InterRefreshCountDown, 2);
    EXPECT_EQ(ads->VideoRefreshCountDown, 2);
    config->ads_expire_time = 30; // a later fetch: not for this run
    EXPECT_EQ(ads->InterRefreshCountDown_Local, 2);
    EXPECT_EQ(ads->VideoRefreshCountDown_Local, 2);

    // After two ticks both are replaced.
    RunFor(*engine, 2 * GoogleMobileAdsController::kExpireTickSeconds);
    EXPECT_EQ(network().LoadCount(AdFormat::Interstitial), 2);
    EXPECT_EQ(network().LoadCount(AdFormat::Rewarded), 2);
    EXPECT_EQ(ads->InterRefreshCountDown_Local, 2);

    // A shown interstitial stops its count; the rewarded ad keeps counting once the game runs
    // again (while the interstitial is up the game stands still, as on a phone).
    network().SetPausesAppWhileShowing(false);
    ASSERT_TRUE(ads->ShowInterstitialAd());
    EXPECT_EQ(ads->InterRefreshCountDown_Local, 0);
    RunFor(*engine, 2 * GoogleMobileAdsController::kExpireTickSeconds);
    EXPECT_EQ(network().LoadCount(AdFormat::Interstitial), 2);
    EXPECT_EQ(network().LoadCount(AdFormat::Rewarded), 3);
}

TEST_F(GoogleMobileAdsControllerTest, ThePrivacyOptionsFormOrTheConsentErrorPopupWithItsMessage) {
    Launch(true);
    RunFor(*engine, 1.5);
    ASSERT_TRUE(consent.PressFormButton(standins::ConsentService::kAcceptButton));
    RunFor(*engine, 1);
    EXPECT_TRUE(adService.PrivacyButtonFlag());

    adService.OpenPrivacyOptions();
    RunFor(*engine, 0.5);
    ASSERT_TRUE(consent.PressFormButton(standins::ConsentService::kCloseButton));
    Frames(*engine, 2);
    EXPECT_NE(log.Text().find("Privacy form opened successfully."), std::string::npos);
    EXPECT_EQ(stack->PeekScreen(), nullptr);

    consent.SetPrivacyOptionsFormError("The form is not available.");
    adService.OpenPrivacyOptions();
    RunFor(*engine, 0.5);
    engine::GameObject* popup = stack->PeekScreen();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->name(), "ConsentError");
    EXPECT_EQ(popup->GetComponent<ConsentError>()->mError, "The form is not available.");
    EXPECT_NE(log.Text().find("Failed to show consent privacy form with error: The form is not available."),
              std::string::npos);

    // Asked again before the answer (a second tap, a slow form): one answer, one popup more.
    adService.OpenPrivacyOptions();
    RunFor(*engine, 0.1);
    adService.OpenPrivacyOptions();
    RunFor(*engine, 1);
    ASSERT_EQ(stack->GameWindowStack.size(), 2u);
    EXPECT_NE(stack->GameWindowStack.front().Get(), stack->PeekScreen());
    adService.OpenPrivacyOptions(); // answered: a new ask is taken
    RunFor(*engine, 1);
    EXPECT_EQ(stack->GameWindowStack.size(), 3u);
}

} // namespace
} // namespace ads_test
