// The launch screen: the app-open ad rule across launches, the wait, and the way to the main scene.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/platform/application.h"
#include "engine/storage/player_prefs.h"
#include "profile/pref_keys.h"
#include "scenes/launch_scene.h"
#include "scenes/loading_scene.h"
#include "standins/ad_network_service.h"
#include "standins/ad_overlay.h"
#include "standins/analytics_service.h"
#include "standins/consent_service.h"
#include "standins/service_test_support.h"

namespace {

// Step length of the simulated clock, and the unit of the four-frame tolerance (about 0.067 s)
// allowed on expected times.
constexpr double kFrame = 1.0 / 60;

// Stands in for a device across several launches. Preferences, analytics, consent and the ad
// network belong to the fixture or the process, while Run replaces the engine, so a counter raised
// by one launch is there for the next within the same test.
class LoadingSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::PlayerPrefs::Install(nullptr);
        engine::Application::SetReachable(true);
        analytics.SetAnalyticsCollectionEnabled(true);
        standins::AnalyticsService::Install(&analytics);
        standins::AdNetworkService::Install(&network);
        consent.SetStorageFolder(dir.path());
        standins::ConsentService::Install(&consent);
        // An answered form is the default because an unanswered one keeps the ad away, as the step
        // table shows. The other tests then need only the privacy flag and the occurrence count.
        Answered(true);
    }
    // Whether the player answered the consent form in an earlier launch.
    void Answered(bool answered) {
        // The answer lives in a file, so writing or deleting it imitates what an earlier launch
        // left behind. The stored answer refuses personalised ads and still counts as answered:
        // launches with it do request an ad.
        if (answered)
            service_test::WriteFile(dir / standins::ConsentService::kFileName,
                                    R"({"consent": "obtained", "personalized": false})");
        else
            std::filesystem::remove(dir / standins::ConsentService::kFileName);
        consent.SetStorageFolder(dir.path()); // read again
    }
    void TearDown() override {
        // The engine goes first, while the services its scenes may use are still installed. The
        // global pointers are then cleared before the fixture members they point to are destroyed.
        engine.reset();
        standins::AdNetworkService::Install(nullptr);
        standins::ConsentService::Install(nullptr);
        standins::AnalyticsService::Install(nullptr);
        engine::PlayerPrefs::Install(nullptr);
        // Reachability is process-wide and a test may leave it off, so it is put back for whatever
        // runs next.
        engine::Application::SetReachable(true);
    }

    struct Launch {
        // Stays at -1 if the main scene never opens, which fails the lower bound of
        // EXPECT_MAIN_AFTER even when the expected wait is 0.
        double mainAfter = -1; // seconds from the launch scene to the main scene
        int mainLoads = 0;
        bool adShown = false;
        std::vector<std::string> events;
    };
    // One launch: a new engine opens the launch scene and runs for `seconds`. A test ad that shows
    // is closed closeAdAfter seconds after it appeared.
    Launch Run(double seconds, double closeAdAfter = 1) {
        engine.reset();
        engine = std::make_unique<engine::Engine>();
        Launch out;
        // The analytics file keeps growing through the launches of one test. Counting its events
        // here lets the end of Run return only those this launch added.
        const size_t eventsBefore = Names().size();
        engine->RegisterScene("LaunchScene", scenes::BuildLaunchScene);
        // Each load is counted but only the first is timed, so a second load shows up in mainLoads
        // without shifting mainAfter.
        engine->RegisterScene(LoadingScene::kMainScene, [this, &out](engine::GameObject&) {
            ++out.mainLoads;
            if (out.mainAfter < 0) out.mainAfter = engine->unscaledTime - launchedAt_;
        });
        engine->LoadScene("LaunchScene");
        engine->Step(kFrame);
        launchedAt_ = engine->unscaledTime; // real time: game time stands still behind the ad
        std::optional<double> adSince;
        while (engine->unscaledTime - launchedAt_ < seconds) {
            engine->Step(kFrame);
            if (standins::AdNetworkService::DefaultInstance().ShowingAd()) {
                out.adShown = true;
                // Remembers the first frame on which the ad was seen. The close is measured from
                // there, so the load latency is not part of closeAdAfter.
                if (!adSince) adSince = engine->unscaledTime;
                if (engine->unscaledTime - *adSince >= closeAdAfter) network.CloseShowingAd();
            }
        }
        const auto names = Names();
        out.events.assign(names.begin() + long(eventsBefore), names.end());
        return out;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const std::string& line : service_test::Lines(service_test::ReadFile(dir / "analytics.jsonl")))
            out.push_back(nlohmann::json::parse(line)["event"].get<std::string>());
        return out;
    }

    service_test::LogCapture log;
    service_test::ScratchDir dir;
    // Declared after dir because its initialiser needs the folder's path.
    standins::AnalyticsService analytics{dir.path()};
    standins::AdNetworkService network;
    standins::ConsentService consent;
    std::unique_ptr<engine::Engine> engine;
    // A member rather than a local of Run, so the main scene's callback, registered before the
    // launch time is known, can read it when the scene opens.
    double launchedAt_ = 0;
};

// Within a few frames of the expected moment (the routine starts a frame after the scene).
#define EXPECT_MAIN_AFTER(launch, seconds)                                                                   \
    do {                                                                                                     \
        EXPECT_EQ((launch).mainLoads, 1);                                                                    \
        EXPECT_GE((launch).mainAfter, (seconds)-1e-6);                                                       \
        EXPECT_LE((launch).mainAfter, (seconds) + 4 * kFrame);                                               \
    } while (0)

TEST_F(LoadingSceneTest, EveryQualifyingLaunchButTheFirstShowsTheAd) {
    struct Step {
        const char* name;
        int privacy;
        bool online;
        int appOpenAds;
        bool consentAnswered;
        int occurrenceAfter;
        bool requested;
    };
    // The rows form one sequence and their order matters, since the occurrence count carries over.
    // Three disqualified launches leave it at 0, the first qualifying one raises it to 1 without a
    // request, and the next raises it to 2 and requests. Disqualified launches in between neither
    // raise nor reset it.
    const std::vector<Step> steps = {
        {"privacy not accepted", 0, true, 1, true, 0, false},
        {"offline", 1, false, 1, true, 0, false},
        {"switched off remotely", 1, true, 0, true, 0, false},
        {"first qualifying launch", 1, true, 1, true, 1, false},
        {"second qualifying launch", 1, true, 1, true, 2, true},
        {"offline again", 1, false, 1, true, 2, false},
        {"consent form never answered", 1, true, 1, false, 2, false},
        {"third qualifying launch", 1, true, 1, true, 3, true},
    };
    int requests = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        PrefKeys::PrivacyPolicy.Set(s.privacy);
        PrefKeys::AppOpenAds.Set(s.appOpenAds);
        Answered(s.consentAnswered);
        engine::Application::SetReachable(s.online);
        Launch launch = Run(4);
        EXPECT_EQ(PrefKeys::OpenAdsOccurence.Get(), s.occurrenceAfter);
        // LoadCount covers the network's whole life, so the expected number is a running total: 0,
        // 0, 0, 0, 1, 1, 1, 2 over the rows.
        requests += s.requested;
        EXPECT_EQ(network.LoadCount(standins::AdFormat::AppOpen), requests);
        EXPECT_EQ(launch.adShown, s.requested);
        if (!s.requested) {
            EXPECT_MAIN_AFTER(launch, LoadingScene::kWaitWithoutAd);
            EXPECT_TRUE(launch.events.empty());
        }
    }
}

TEST_F(LoadingSceneTest, AnAdClosedByThePlayerLeadsToTheMainScene05SecondsAfterTheClose) {
    PrefKeys::PrivacyPolicy.Set(1);
    // A count of 1 makes this the second qualifying launch, the earliest that asks for an ad.
    PrefKeys::OpenAdsOccurence.Set(1);
    // The ad stays up longer than the launch would wait for it: the wait holds while it is shown.
    const double shownAt = standins::AdNetworkService::kDefaultLoadLatency;
    Launch launch = Run(10, /*closeAdAfter=*/6);
    ASSERT_TRUE(launch.adShown);
    EXPECT_MAIN_AFTER(launch, shownAt + 6 + LoadingScene::kWaitAfterAd);
    EXPECT_EQ(launch.events, (std::vector<std::string>{"app_open_request", "app_open_loaded", "app_open_show",
                                                       "app_open_present", "app_open_impression",
                                                       "app_open_paid", "app_open_close"}));
}

TEST_F(LoadingSceneTest, TheLaunchWaitsForALateAdAtMostItsMultiplierOfHalfSecondsAndThenDropsIt) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        double wait;
    };
    // The wait is the multiplier times 0.5 s, so a stored 4 gives 2 s. With nothing stored it is 4
    // s, as for a multiplier of 8. Negative values count as 0 and the result stops at 10 s, which
    // 1000 would far exceed.
    for (Case c : {Case{"nothing stored", std::nullopt, 4.0}, Case{"stored 4", 4, 2.0},
                   Case{"stored 0", 0, 0.0}, Case{"negative", -3, 0.0}, Case{"huge", 1000, 10.0}}) {
        SCOPED_TRACE(c.name);
        engine::PlayerPrefs::Install(nullptr);
        PrefKeys::PrivacyPolicy.Set(1);
        PrefKeys::OpenAdsOccurence.Set(1);
        if (c.stored) PrefKeys::OpenAdsWaitMultiplier.Set(*c.stored);
        network.SetLoadLatency(12); // later than any wait
        // Running to 14 s goes past the 12 s load, so an ad arriving after the main scene opened
        // would be caught by the checks on adShown and the events.
        Launch launch = Run(14);
        EXPECT_MAIN_AFTER(launch, c.wait);
        EXPECT_FALSE(launch.adShown);
        EXPECT_EQ(launch.events, (std::vector<std::string>{"app_open_request"}));
    }
}

TEST_F(LoadingSceneTest, AnAdThatFailsToLoadOrToShowLeadsToTheMainScene05SecondsLater) {
    struct Case {
        const char* name;
        standins::AdsMode mode;
        bool showFails;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"no fill", standins::AdsMode::NoFill, false, {"app_open_request", "app_open_fail"}},
        {"blocked", standins::AdsMode::Blocked, false, {"app_open_request", "app_open_fail"}},
        {"show fails",
         standins::AdsMode::Fill,
         true,
         {"app_open_request", "app_open_loaded", "app_open_show"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrefKeys::PrivacyPolicy.Set(1);
        // Set again for every case because the previous launch qualified and raised the count.
        PrefKeys::OpenAdsOccurence.Set(1);
        network.SetMode(c.mode);
        // Mode and show error stay on the shared network between cases, so both are set each time,
        // with nullopt clearing the error.
        network.SetShowError(c.showFails ? std::optional<std::string>("refused") : std::nullopt);
        Launch launch = Run(4);
        // The 0.5 s starts when the failure is known. A blocked request has its own latency, while
        // no fill and a refused show both come at the default load latency, since the show is
        // tried as soon as the ad has loaded.
        const double answer = c.mode == standins::AdsMode::Blocked
                                  ? standins::AdNetworkService::kBlockedLoadLatency
                                  : standins::AdNetworkService::kDefaultLoadLatency;
        EXPECT_MAIN_AFTER(launch, answer + LoadingScene::kWaitAfterAd);
        EXPECT_EQ(launch.events, c.events);
    }
}

} // namespace
