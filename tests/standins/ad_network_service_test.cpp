/*
 * Exercises the test ad network: loading, showing, closing, expiry and refresh of ads, and what
 * the application notices meanwhile. A load answers through a callback after simulated time, so a
 * test asks, runs the engine and then looks at the result. Showing an ad changes its state at
 * once, but its events arrive in later frames, where the logs collect them as words whose order is
 * compared. The network's mode and the reachability are set before the request they are meant to
 * influence. The fixture installs the network for the length of a test and destroys the engine
 * before uninstalling it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/application.h"
#include "engine/ui/text.h"
#include "standins/ad_network_service.h"
#include "standins/ad_overlay.h"
#include "standins/service_test_support.h"

using service_test::Frames;
using service_test::RunFor;
using standins::AdError;
using standins::AdFormat;
using standins::AdNetworkService;
using standins::AdOverlay;
using standins::AdsMode;

namespace {

// Sixteen digits, a slash and ten digits. The last test shows that an id with only three digits
// before the slash is refused.
constexpr const char* kUnit = "pub-1234567890123456/1234567890";

// Records what the application hears while an ad covers it.
class AppStateRecorder : public engine::Component {
  public:
    // Focus and pause share one list, so their order relative to each other can be checked.
    std::vector<std::string> calls;
    void OnApplicationFocus(bool focus) override { calls.push_back(focus ? "focus" : "unfocus"); }
    void OnApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
};

// Every callback of a full-screen ad, in order.
struct AdLog {
    std::vector<std::string> calls;
    // Holds the last failure only; a later one overwrites it.
    std::optional<AdError> failure;
    // Has to run before Show, or the first events are missed. The handlers capture this, so the
    // log must stay alive while the ad can still raise events.
    void Attach(standins::FullScreenAd& ad) {
        ad.OnAdFullScreenContentOpened.Add([this] { calls.push_back("opened"); });
        ad.OnAdImpressionRecorded.Add([this] { calls.push_back("impression"); });
        // The amount is part of the word, so one comparison covers both the order and the value.
        ad.OnAdPaid.Add(
            [this](standins::AdValue v) { calls.push_back("paid " + std::to_string(v.valueMicros)); });
        ad.OnAdClicked.Add([this] { calls.push_back("clicked"); });
        ad.OnAdFullScreenContentClosed.Add([this] { calls.push_back("closed"); });
        ad.OnAdFullScreenContentFailed.Add([this](AdError e) {
            calls.push_back("failed");
            failure = e;
        });
    }
};

class AdNetworkServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Application::SetReachable(true);
        AdNetworkService::Install(&network);
        // The engine owns the recorder; the raw pointer is good only until TearDown resets the
        // engine.
        recorder = engine->CreateObject("App")->AddComponent<AppStateRecorder>();
    }
    void TearDown() override {
        engine.reset();
        AdNetworkService::Install(nullptr);
        engine::Application::SetReachable(true);
    }

    // The outcome of one load. After the answer either ad or error is set, and answers tells a
    // missing callback from a repeated one.
    template <class Ad> struct Loaded {
        int answers = 0;
        std::shared_ptr<Ad> ad;
        std::optional<AdError> error;
    };
    // Returns before the load has answered, so the caller must run the engine before reading the
    // result. The callback holds its own share of the result and can write to it even if the
    // caller has let go.
    std::shared_ptr<Loaded<standins::InterstitialAd>> LoadInterstitial(const std::string& unit = kUnit) {
        auto out = std::make_shared<Loaded<standins::InterstitialAd>>();
        network.LoadInterstitialAd(unit, {}, [out](auto ad, auto error) {
            ++out->answers;
            out->ad = ad;
            out->error = error;
        });
        return out;
    }
    // Unlike LoadInterstitial this waits for the answer itself. The result is null if the load
    // failed or took longer than the one second run here.
    std::shared_ptr<standins::RewardedAd> LoadRewarded() {
        auto out = std::make_shared<std::shared_ptr<standins::RewardedAd>>();
        network.LoadRewardedAd(kUnit, {}, [out](auto ad, auto) { *out = ad; });
        RunFor(*engine, 1);
        return *out;
    }
    engine::GameObject* Overlay(const std::string& name) const {
        engine::GameObject* host = engine->PersistentRoot().Find(AdOverlay::kHostName);
        engine::GameObject* o = host ? host->Find(name) : nullptr;
        // An object that is inactive or already marked for destruction counts as absent, so a view
        // on its way out is not taken for one on screen.
        return o && o->activeInHierarchy() && !o->IsDestroyRequested() ? o : nullptr;
    }

    service_test::LogCapture log;
    AdNetworkService network;
    // Built with the fixture, before SetUp installs the network. It is declared after the network,
    // so it would also be destroyed first.
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    AppStateRecorder* recorder = nullptr;
};

TEST_F(AdNetworkServiceTest, LoadsAnswerAfterTheModesLatencyWithTheModesOutcome) {
    struct Case {
        AdsMode mode;
        bool reachable;
        std::string unit;
        double latency;
        int errorCode; // -1: an ad
        std::string messagePart;
    };
    // The last two rows use the Fill mode and still fail, one for the missing network and one for
    // the unit id. Both wait for the default latency like a normal load, so a bad id is not
    // reported early.
    const std::vector<Case> cases = {
        {AdsMode::Fill, true, kUnit, AdNetworkService::kDefaultLoadLatency, -1, ""},
        {AdsMode::NoFill, true, kUnit, AdNetworkService::kDefaultLoadLatency, AdNetworkService::kNoFill,
         "No fill."},
        {AdsMode::Slow, true, kUnit, AdNetworkService::kSlowLoadLatency, -1, ""},
        {AdsMode::Blocked, true, kUnit, AdNetworkService::kBlockedLoadLatency,
         AdNetworkService::kInternalError, "JavascriptEngine"},
        {AdsMode::Fill, false, kUnit, AdNetworkService::kDefaultLoadLatency, AdNetworkService::kNetworkError,
         "Network error"},
        {AdsMode::Fill, true, "ca-test/1", AdNetworkService::kDefaultLoadLatency,
         AdNetworkService::kInvalidRequest, "ca-test/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(standins::ToString(c.mode)) + (c.reachable ? "" : " offline") + " " +
                     c.unit);
        network.SetMode(c.mode);
        engine::Application::SetReachable(c.reachable);
        auto loaded = LoadInterstitial(c.unit);
        // The two runs bracket the latency: 0.05 s before it nothing may have arrived, and 0.05 s
        // after it exactly one answer must be there.
        RunFor(*engine, c.latency - 0.05);
        EXPECT_EQ(loaded->answers, 0);
        RunFor(*engine, 0.1);
        ASSERT_EQ(loaded->answers, 1);
        if (c.errorCode < 0) {
            ASSERT_TRUE(loaded->ad);
            EXPECT_FALSE(loaded->error);
            EXPECT_TRUE(loaded->ad->CanShowAd());
        } else {
            EXPECT_FALSE(loaded->ad);
            ASSERT_TRUE(loaded->error);
            EXPECT_EQ(loaded->error->code, c.errorCode);
            EXPECT_NE(loaded->error->message.find(c.messagePart), std::string::npos)
                << loaded->error->message;
        }
    }
    // Failed loads are counted too, the one with the refused unit id included, so six cases give
    // six loads.
    EXPECT_EQ(network.LoadCount(AdFormat::Interstitial), int(cases.size()));
}

TEST_F(AdNetworkServiceTest, AShownInterstitialCoversTheGameSendsItAwayAndReportsItsLifeInOrder) {
    auto loaded = LoadInterstitial();
    RunFor(*engine, 1);
    ASSERT_TRUE(loaded->ad);
    // Hides the fixture's LogCapture of the same name for the rest of the test.
    AdLog log;
    log.Attach(*loaded->ad);
    // Drops what was recorded before the show, so the list starts with the ad's own effect.
    recorder->calls.clear();

    loaded->ad->Show();
    // The state and the view change inside Show, while the events wait for the next frames. A
    // caller can therefore finish its own work after Show before a handler runs.
    EXPECT_TRUE(loaded->ad->IsShowing());
    EXPECT_FALSE(loaded->ad->CanShowAd());
    engine::GameObject* view = Overlay(AdOverlay::kFullScreenName);
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->FindDeep("Title"));
    EXPECT_EQ(view->FindDeep("Title")->GetComponent<engine::ui::Text>()->text, "Test ad");
    EXPECT_TRUE(view->FindDeep(AdOverlay::kCloseButton));
    EXPECT_TRUE(log.calls.empty()); // nothing inside Show itself
    Frames(*engine, 2);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"opened", "impression", "paid 6000"}));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"unfocus", "pause"}));

    // A second ad cannot cover the first.
    auto other = LoadInterstitial();
    RunFor(*engine, 1);
    AdLog otherLog;
    otherLog.Attach(*other->ad);
    // This ad is freshly loaded and unused, so the ad on screen is the only thing in its way.
    other->ad->Show();
    Frames(*engine, 2);
    ASSERT_TRUE(otherLog.failure);
    EXPECT_EQ(otherLog.failure->code, AdNetworkService::kAnotherAdShowing);

    // Both buttons are pressed without a frame in between, yet the events must still come out as
    // clicked, then closed.
    ASSERT_TRUE(AdOverlay::Press(view->SelfRef(), AdOverlay::kAdButton));
    ASSERT_TRUE(AdOverlay::Press(view->SelfRef(), AdOverlay::kCloseButton));
    // Closing works like showing: the ad's state flips at once, and the view and the events follow
    // within two frames.
    EXPECT_FALSE(loaded->ad->IsShowing());
    Frames(*engine, 2);
    EXPECT_FALSE(Overlay(AdOverlay::kFullScreenName));
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"opened", "impression", "paid 6000", "clicked", "closed"}));
    // The return mirrors the way out: pause came last and is undone first.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"unfocus", "pause", "resume", "focus"}));

    // Shown once only.
    loaded->ad->Show();
    Frames(*engine, 2);
    ASSERT_TRUE(log.failure);
    EXPECT_EQ(log.failure->code, AdNetworkService::kAdAlreadyUsed);
    // Show was called three times on the two ads, but the two refused calls do not count.
    EXPECT_EQ(network.ShowCount(AdFormat::Interstitial), 1);
}

TEST_F(AdNetworkServiceTest, ARewardedAdGrantsItsRewardOnlyAfterTheCountdown) {
    // One round closes the ad during the countdown and the other 0.2 s after its end.
    for (double closeAfter : {2.0, AdNetworkService::kDefaultRewardCountdown + 0.2}) {
        SCOPED_TRACE(closeAfter);
        std::shared_ptr<standins::RewardedAd> ad = LoadRewarded();
        ASSERT_TRUE(ad);
        AdLog log;
        log.Attach(*ad);
        // The reward goes into the same log as the events, which proves that it comes before
        // closed.
        ad->Show([&log](const standins::Reward&) { log.calls.push_back("reward"); });
        Frames(*engine, 1);
        engine::GameObject* view = Overlay(AdOverlay::kFullScreenName);
        ASSERT_TRUE(view);
        auto* countdown = view->FindDeep(AdOverlay::kCountdownLabel)->GetComponent<engine::ui::Text>();
        EXPECT_EQ(countdown->text, "Reward in 5 s");
        // Time in the background does not watch the video.
        engine->SkipRealTime(60);
        RunFor(*engine, closeAfter);
        network.CloseShowingAd();
        Frames(*engine, 2);
        // With a countdown of 5 s, closing at 2.0 gives no reward and closing at 5.2 does.
        const bool rewarded = closeAfter > AdNetworkService::kDefaultRewardCountdown;
        std::vector<std::string> expected{"opened", "impression", "paid 12000"};
        if (rewarded) expected.push_back("reward");
        expected.push_back("closed");
        EXPECT_EQ(log.calls, expected);
    }
}

TEST_F(AdNetworkServiceTest, LoadedAdsExpireOnTheRealClockBackgroundIncluded) {
    network.SetAdLifetime(600);
    auto loaded = LoadInterstitial();
    RunFor(*engine, 1);
    ASSERT_TRUE(loaded->ad);
    // The ad arrived within the one second run, so its age is now between 598 and 599 s, just
    // under the lifetime of 600. Two more seconds put it at 600 or more. No frames run in between,
    // so expiry is worked out when asked.
    engine->SkipRealTime(598);
    EXPECT_TRUE(loaded->ad->CanShowAd());
    engine->SkipRealTime(2);
    EXPECT_TRUE(loaded->ad->IsExpired());
    AdLog log;
    log.Attach(*loaded->ad);
    // Showing an expired ad is allowed; it reports a failure through the callback and leaves the
    // screen alone.
    loaded->ad->Show();
    Frames(*engine, 2);
    ASSERT_TRUE(log.failure);
    EXPECT_EQ(log.failure->code, AdNetworkService::kAdExpired);
    EXPECT_FALSE(Overlay(AdOverlay::kFullScreenName));
}

TEST_F(AdNetworkServiceTest, ABannerShowsWhenLoadedFollowsShowAndHideRefreshesAndOpensItsLandingPage) {
    network.SetBannerRefreshSeconds(30);
    auto banner = network.CreateBannerView(kUnit, standins::AdSize::AnchoredAdaptive(411),
                                           standins::AdPosition::Bottom);
    EXPECT_EQ(banner->Size().height, 62);
    std::vector<std::string> calls;
    banner->OnBannerAdLoaded.Add([&] { calls.push_back("loaded"); });
    banner->OnBannerAdLoadFailed.Add([&](AdError) { calls.push_back("failed"); });
    banner->OnAdImpressionRecorded.Add([&] { calls.push_back("impression"); });
    banner->OnAdClicked.Add([&] { calls.push_back("clicked"); });
    banner->OnAdFullScreenContentOpened.Add([&] { calls.push_back("opened"); });
    banner->OnAdFullScreenContentClosed.Add([&] { calls.push_back("closed"); });

    // Hiding comes before the load on purpose: the load is still reported, but without a view
    // there is no impression until Show.
    banner->Hide();
    banner->LoadAd({});
    RunFor(*engine, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"loaded"}));
    EXPECT_FALSE(Overlay(AdOverlay::kBannerName)); // hidden before it loaded: stays hidden
    banner->Show();
    ASSERT_TRUE(Overlay(AdOverlay::kBannerName));
    Frames(*engine, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"loaded", "impression"}));

    // One refresh period passes, so exactly one more pair of loaded and impression is added.
    RunFor(*engine, 30);
    EXPECT_EQ(calls, (std::vector<std::string>{"loaded", "impression", "loaded", "impression"}));

    network.SetMode(AdsMode::NoFill);
    // The new mode applies to the next refresh. Its failure also takes down the strip that was
    // showing until then.
    RunFor(*engine, 30);
    EXPECT_EQ(calls.back(), "failed");
    EXPECT_FALSE(Overlay(AdOverlay::kBannerName));
    network.SetMode(AdsMode::Fill);
    // A new load brings the strip back without another Show, because the failure did not change
    // the wish to be visible.
    banner->LoadAd({});
    RunFor(*engine, 1);
    ASSERT_TRUE(Overlay(AdOverlay::kBannerName));

    calls.clear();
    recorder->calls.clear();
    // The strip itself is the button, so the same name serves to find the view and to press it.
    ASSERT_TRUE(AdOverlay::Press(Overlay(AdOverlay::kBannerName)->SelfRef(), AdOverlay::kBannerName));
    Frames(*engine, 2);
    // The landing page uses the same view name as a full-screen ad, and the application sees the
    // same loss and return of focus.
    ASSERT_TRUE(Overlay(AdOverlay::kFullScreenName));
    // The landing page's own button has nothing to do, and does nothing.
    EXPECT_NO_THROW(AdOverlay::Press(Overlay(AdOverlay::kFullScreenName)->SelfRef(), AdOverlay::kAdButton));
    ASSERT_TRUE(AdOverlay::Press(Overlay(AdOverlay::kFullScreenName)->SelfRef(), AdOverlay::kCloseButton));
    Frames(*engine, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"clicked", "opened", "closed"}));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"unfocus", "pause", "resume", "focus"}));

    banner->Destroy();
    Frames(*engine, 1);
    EXPECT_FALSE(Overlay(AdOverlay::kBannerName));
    calls.clear();
    // Longer than the 30 s period, so a refresh still pending would show up in the list.
    RunFor(*engine, 31);
    EXPECT_TRUE(calls.empty()); // no refresh of a destroyed banner
}

TEST_F(AdNetworkServiceTest, StartUpAnswersWithTheAdaptersOrWithNothingWhenSteeredToFail) {
    // The same network is started twice, which shows that the failure setting applies to the next
    // Initialize and not just to the first.
    for (bool fails : {false, true}) {
        network.SetInitializationFails(fails);
        int answers = 0;
        bool gotStatus = false;
        network.Initialize([&](const standins::InitializationStatus* status) {
            ++answers;
            // A failed start passes a null status, so the pointer is tested first, and the map is
            // tested for entries before begin is read.
            gotStatus = status && !status->adapters.empty() && status->adapters.begin()->second.ready;
        });
        RunFor(*engine, AdNetworkService::kDefaultInitLatency - 0.05);
        EXPECT_EQ(answers, 0);
        RunFor(*engine, 0.1);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(gotStatus, !fails);
    }
}

TEST(AdsModeTest, ParsesTheCommandLineWords) {
    EXPECT_EQ(standins::ParseAdsMode("fill"), AdsMode::Fill);
    EXPECT_EQ(standins::ParseAdsMode("nofill"), AdsMode::NoFill);
    EXPECT_EQ(standins::ParseAdsMode("slow"), AdsMode::Slow);
    EXPECT_EQ(standins::ParseAdsMode("blocked"), AdsMode::Blocked);
    // Matching is case-sensitive, and an unknown or empty word gives no mode instead of a default
    // one.
    EXPECT_FALSE(standins::ParseAdsMode("Fill"));
    EXPECT_FALSE(standins::ParseAdsMode(""));
    // The built-in test unit has to pass the same check that loads apply to other ids.
    EXPECT_TRUE(AdNetworkService::IsValidAdUnitId(AdNetworkService::kTestRewardedUnit));
    EXPECT_FALSE(AdNetworkService::IsValidAdUnitId("pub-123/1234567890"));
}

} // namespace
