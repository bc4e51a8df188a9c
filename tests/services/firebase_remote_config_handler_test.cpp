/*
 * Follows the handler on a virtual clock from its first frame through a 0.5 s delay, the
 * dependency check and the fetch, to its fields and the stored preferences. A test prepares
 * preferences and the server file, adds a handler, runs frames, then reads fields, preferences,
 * log and request counts. The static _isInitialized carries the state: empty before a start or
 * after a failed check, false while the check runs, true once the services are up. The
 * PrivacyPolicy preference must be set before the handler's delay ends, or InitFirebase be called
 * by hand later.
 */
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/storage/player_prefs.h"
#include "services/firebase_remote_config_handler.h"
#include "standins/analytics_service.h"
#include "standins/remote_config_service.h"
#include "standins/service_test_support.h"

using engine::PlayerPrefs;
using service_test::RunFor;
using standins::DependencyStatus;
using standins::LastFetchStatus;

namespace {

using Handler = FirebaseRemoteConfigHandler;

// One launch: a fresh engine and handler over the preferences, services and files of the test.
class FirebaseRemoteConfigHandlerTest : public ::testing::Test {
  protected:
    // No server file is written here, only its path chosen; a test that wants remote values calls
    // Serve. The preferences are emptied here and not in Launch, so that they outlive a second
    // launch within one test.
    void SetUp() override {
        PlayerPrefs::Install(nullptr); // a fresh in-memory store: a new installation
        server = dir / "remote-config.json";
        standins::AnalyticsService::Install(&analytics);
        Launch();
    }
    // The engine goes first, while the services its components use are still installed. The
    // installed pointers refer to members of this fixture, so they are cleared before those
    // members are destroyed.
    void TearDown() override {
        engine.reset();
        Handler::_isInitialized.reset();
        standins::RemoteConfigService::Install(nullptr);
        standins::AnalyticsService::Install(nullptr);
        PlayerPrefs::Install(nullptr);
    }
    // A new launch: new engine, remote configuration client and handler (the static state of the
    // process reset), the same stored preferences, server file and analytics file.
    void Launch() {
        // The old engine and its handler have to go before remote is assigned below, since that
        // assignment destroys the service they were using.
        engine.reset();
        Handler::_isInitialized.reset();
        engine = std::make_unique<engine::Engine>();
        engine->SetVirtualClockStart(1'700'000'000);
        remote = std::make_unique<standins::RemoteConfigService>(server);
        // The waits in the tests are built on this latency: a fetch requested now has its values
        // in the fields about 0.35 s later.
        remote->SetFetchLatency(0.3);
        standins::RemoteConfigService::Install(remote.get());
    }
    // Adding the component starts no service yet; that takes frames. The pointer is good until
    // Launch or TearDown drops the engine.
    Handler* AddHandler() {
        return engine->CreateObject("FirebaseRemoteConfigHandler")->AddComponent<Handler>();
    }
    void Serve(const nlohmann::json& values) { service_test::WriteFile(server, values.dump()); }
    // An event that is held back has no line yet, so 0 can also mean that events are waiting for
    // collection to be switched on.
    int AnalyticsLines() const {
        return int(service_test::Lines(service_test::ReadFile(dir / "analytics.jsonl")).size());
    }

    service_test::LogCapture log;
    service_test::ScratchDir dir;
    std::filesystem::path server;
    // Declared after dir, whose path it needs when it is constructed.
    standins::AnalyticsService analytics{dir.path()};
    std::unique_ptr<standins::RemoteConfigService> remote;
    // Last member, hence the first to be destroyed, ahead of the services above.
    std::unique_ptr<engine::Engine> engine;
};

TEST_F(FirebaseRemoteConfigHandlerTest, FieldsStartWithTheirInitialValues) {
    Handler* h = AddHandler();
    EXPECT_TRUE(h->IsReviewEnable);
    EXPECT_EQ(h->hint_reward_on_video, 3);
    EXPECT_EQ(h->total_mistake, 3);
    EXPECT_FALSE(h->isMistakeAllow);
    EXPECT_EQ(h->difficulty_easy_range, "60,75");
    EXPECT_EQ(h->difficulty_medium_range, "50,65");
    EXPECT_EQ(h->difficulty_hard_range, "40,55");
    EXPECT_EQ(h->difficulty_expert_range, "30,45");
    EXPECT_EQ(h->difficulty_daily_range, "30,45");
    EXPECT_EQ(h->ads_expire_time, 60);
    EXPECT_EQ(h->ads_inter_cap_sec, 90);
    EXPECT_EQ(h->openads_wait_multiplier, 4);
    EXPECT_EQ(h->app_open_ads, 1);
    // No frame has run in this test, so neither creating the handler nor asking for the instance
    // may start the services.
    EXPECT_FALSE(Handler::_isInitialized.has_value());
    EXPECT_EQ(Handler::InstanceOrCreate(), h);
    // Compares addresses, not text: the caller gets the field itself, so a range that arrives
    // later from the server is seen through the same reference.
    EXPECT_EQ(&h->DifficultyRange(GameSelectionType::Daily), &h->difficulty_daily_range);
}

TEST_F(FirebaseRemoteConfigHandlerTest, WithoutAcceptedPrivacyPolicyNothingStarts) {
    // A value unlike the initial 3, so that a fetch that ran after all would show in the field.
    Serve({{"total_mistake", 5}});
    Handler* h = AddHandler();
    RunFor(*engine, 3);
    EXPECT_FALSE(Handler::_isInitialized.has_value());
    EXPECT_EQ(remote->FetchRequestCount(), 0);
    EXPECT_FALSE(analytics.CollectionEnabled());
    EXPECT_EQ(h->total_mistake, 3);
    EXPECT_EQ(log.Count("--> Fetching data..."), 0);
}

TEST_F(FirebaseRemoteConfigHandlerTest, WithAcceptedPrivacyPolicyTheServicesStartHalfASecondLater) {
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    Serve({{"total_mistake", 5}});
    Handler* h = AddHandler();
    RunFor(*engine, 0.5); // the component starts in the first frame: due at 0.5 s after it
    EXPECT_FALSE(Handler::_isInitialized.has_value()) << "not before 0.5 s";
    // Just past the due time and still inside the dependency check, the only stretch in which the
    // optional holds false.
    RunFor(*engine, 0.05);
    ASSERT_TRUE(Handler::_isInitialized.has_value());
    EXPECT_FALSE(*Handler::_isInitialized) << "the dependency check is under way";
    RunFor(*engine, standins::RemoteConfigService::kDefaultDependencyLatency);
    EXPECT_TRUE(Handler::_isInitialized.value_or(false));
    EXPECT_TRUE(analytics.CollectionEnabled());
    EXPECT_EQ(remote->FetchRequestCount(), 1);
    EXPECT_EQ(log.Count("--> Fetching data..."), 1);
    RunFor(*engine, 0.35); // fetch latency, then activation in the next frame
    EXPECT_EQ(h->total_mistake, 5);
    // Only the beginning of the message is matched, which leaves the rest of the fetch time open.
    EXPECT_EQ(log.Count("Remote data loaded and ready (last fetch time 20"), 1);

    h->InitFirebase(); // started at most once per launch
    RunFor(*engine, 1);
    EXPECT_EQ(remote->FetchRequestCount(), 1);
}

TEST_F(FirebaseRemoteConfigHandlerTest, RemoteValuesConvertAndLandInTheirStoredPreferences) {
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    // Every value differs from the initial one, so each field shows whether its key arrived.
    // Fractions are cut, not rounded: 2.99 gives 2 and 4.9 gives 4.
    Serve({{"IsReviewEnable", false},
           {"hint_reward_on_video", 2.99},
           {"total_mistake", 4.9},
           {"isMistakeAllow", true},
           {"difficulty_easy_range", "70,80"},
           {"difficulty_medium_range", "55,60"},
           {"difficulty_hard_range", "45,50"},
           {"difficulty_expert_range", "35,40"},
           {"difficulty_daily_range", "25,30"},
           {"ads_expire_time", 4294967297LL}, // 2^32 + 1 narrows to 1
           {"ads_inter_cap_sec", 120},
           {"openads_wait_multiplier", 6},
           {"app_open_ads_new", 0}});
    Handler* h = AddHandler();
    // Long enough for the 0.5 s delay, the dependency check, the 0.3 s fetch and the activation.
    RunFor(*engine, 1.5);

    EXPECT_FALSE(h->IsReviewEnable);
    EXPECT_EQ(h->hint_reward_on_video, 2);
    EXPECT_EQ(h->total_mistake, 4);
    EXPECT_TRUE(h->isMistakeAllow);
    EXPECT_EQ(h->difficulty_easy_range, "70,80");
    EXPECT_EQ(h->difficulty_medium_range, "55,60");
    EXPECT_EQ(h->difficulty_hard_range, "45,50");
    EXPECT_EQ(h->difficulty_expert_range, "35,40");
    EXPECT_EQ(h->difficulty_daily_range, "25,30");
    EXPECT_EQ(h->ads_expire_time, 1);
    EXPECT_EQ(h->ads_inter_cap_sec, 120);
    EXPECT_EQ(h->openads_wait_multiplier, 6);
    EXPECT_EQ(h->app_open_ads, 1) << "the handler's own value only comes from the stored preference";

    // The fallback of -1 is none of the values served, so a preference that was never written
    // cannot pass for a stored one.
    EXPECT_EQ(PlayerPrefs::GetInt("hint_reward_on_video", -1), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("total_mistake", -1), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("isMistakeAllow", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("openads_wait_multiplier", -1), 6);
    // The server's key is app_open_ads_new, but its value is stored under app_open_ads. The field
    // stays 1 in this launch and becomes 0 in the next one, when the preference is read.
    EXPECT_EQ(PlayerPrefs::GetInt("app_open_ads", -1), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("app_open_ads_new"));
    for (const char* notStored :
         {"IsReviewEnable", "difficulty_easy_range", "ads_expire_time", "ads_inter_cap_sec"})
        EXPECT_FALSE(PlayerPrefs::HasKey(notStored)) << notStored;

    // The next launch: the stored values apply as soon as the services start, before its fetch
    // returns (here it never succeeds: the server is gone).
    Launch();
    // Done before the handler is added, so that this launch can take nothing from the server and
    // whatever differs from the initial values comes from the preferences.
    remote->SetServerFile({});
    Handler* next = AddHandler();
    // After the 0.5 s delay and the dependency check, but before the 0.3 s fetch is over; the two
    // assertions below confirm that the moment was hit.
    RunFor(*engine, 0.7); // started, fetch in flight
    ASSERT_TRUE(Handler::_isInitialized.value_or(false));
    ASSERT_TRUE(remote->FetchInFlight());
    EXPECT_TRUE(next->isMistakeAllow);
    EXPECT_EQ(next->app_open_ads, 0);
    EXPECT_EQ(next->total_mistake, 4);
    EXPECT_EQ(next->hint_reward_on_video, 2);
    EXPECT_EQ(next->openads_wait_multiplier, 6);
    EXPECT_EQ(next->difficulty_easy_range, "60,75") << "ranges are not stored";
    RunFor(*engine, 1);
    // The log spans both launches; the first fetch succeeded, so the one failure belongs to the
    // second.
    EXPECT_EQ(log.Count("Latest Fetch call failed: no server file"), 1);
    EXPECT_TRUE(next->isMistakeAllow);
}

TEST_F(FirebaseRemoteConfigHandlerTest, WithoutAServerFileTheFetchFailsAndTheValuesStay) {
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    remote->SetServerFile({});
    Handler* h = AddHandler();
    RunFor(*engine, 2);
    EXPECT_TRUE(Handler::_isInitialized.value_or(false));
    EXPECT_EQ(remote->Info().lastFetchStatus, LastFetchStatus::Failure);
    // One request in 2 s: a failed fetch is not repeated by itself.
    EXPECT_EQ(log.Count("--> Fetching data..."), 1);
    EXPECT_EQ(log.Count("Latest Fetch call failed"), 1);
    EXPECT_EQ(log.Count("Remote data loaded and ready"), 0);
    EXPECT_EQ(h->total_mistake, 3);
    EXPECT_EQ(h->difficulty_hard_range, "40,55");
    // A failed fetch must not write the initial values to the preferences either.
    EXPECT_FALSE(PlayerPrefs::HasKey("total_mistake"));
}

TEST_F(FirebaseRemoteConfigHandlerTest, ThrottledOrPendingFetchesChangeNothing) {
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    Serve({{"total_mistake", 6}});
    // The server file is valid and holds 6; only the forced outcome keeps the value from being
    // applied.
    remote->ForceFetchOutcome(LastFetchStatus::Throttled);
    Handler* h = AddHandler();
    RunFor(*engine, 2);
    EXPECT_EQ(log.Count("Latest Fetch call was throttled"), 1);
    EXPECT_EQ(h->total_mistake, 3);

    remote->ForceFetchOutcome(LastFetchStatus::Pending);
    // Called directly because the services are already up, and InitFirebase does nothing a second
    // time in one launch.
    h->FetchDataAsync();
    RunFor(*engine, 1);
    EXPECT_EQ(log.Count("Latest Fetch call still pending."), 1);
    EXPECT_EQ(h->total_mistake, 3);
}

TEST_F(FirebaseRemoteConfigHandlerTest, AFailedDependencyCheckIsLoggedAndCanBeRetried) {
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    remote->SetDependencyStatus(DependencyStatus::UnavailableUpdaterequired);
    Handler* h = AddHandler();
    RunFor(*engine, 2);
    // Back to empty rather than false. This is what allows the retry below, since InitFirebase
    // ignores a call once a start is under way or done.
    EXPECT_FALSE(Handler::_isInitialized.has_value());
    EXPECT_EQ(log.Count("Could not resolve all Firebase dependencies: UnavailableUpdaterequired"), 1);
    EXPECT_EQ(remote->FetchRequestCount(), 0);
    EXPECT_FALSE(analytics.CollectionEnabled());

    remote->SetDependencyStatus(DependencyStatus::Available);
    h->InitFirebase(); // the privacy popup's call after acceptance
    RunFor(*engine, 1);
    EXPECT_TRUE(Handler::_isInitialized.value_or(false));
    EXPECT_EQ(remote->FetchRequestCount(), 1);
}

TEST_F(FirebaseRemoteConfigHandlerTest, ASecondCopyRemovesItselfAndStartsNothing) {
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    Handler* first = AddHandler();
    // Both copies are added before the first frame. The one added first stays the instance, and a
    // single fetch shows that the second never reached its own start.
    AddHandler();
    RunFor(*engine, 2);
    EXPECT_EQ(Handler::InstanceOrCreate(), first);
    EXPECT_EQ(remote->FetchRequestCount(), 1);
}

TEST_F(FirebaseRemoteConfigHandlerTest, AcceptingThePolicyLaterStartsTheServices) {
    Handler* h = AddHandler();
    RunFor(*engine, 1);
    EXPECT_FALSE(Handler::_isInitialized.has_value());
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    // The handler's own start has passed without the policy and is not tried again, so whoever
    // stores the acceptance has to make this call.
    h->InitFirebase();
    RunFor(*engine, 1);
    EXPECT_TRUE(Handler::_isInitialized.value_or(false));
}

TEST_F(FirebaseRemoteConfigHandlerTest, WrongTypesAndMissingKeysNeverCrash) {
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    // Each value has the wrong type or an extreme size for its field. Text is read as a number
    // where it can be, so "90.7" gives 90 and "abc" gives 0; a number for a text field becomes its
    // digits.
    Serve({{"IsReviewEnable", "abc"},
           {"total_mistake", "abc"},
           {"hint_reward_on_video", -2},
           {"isMistakeAllow", 1},
           {"ads_inter_cap_sec", "90.7"},
           {"openads_wait_multiplier", 1e300},
           {"difficulty_easy_range", 5}});
    Handler* h = AddHandler();
    RunFor(*engine, 1.5);
    // The initial value is true, so false shows that text which is no boolean replaces the default
    // instead of leaving it.
    EXPECT_FALSE(h->IsReviewEnable);
    EXPECT_EQ(h->total_mistake, 0) << "kept as the server sends it; readers clamp";
    EXPECT_EQ(PlayerPrefs::GetInt("total_mistake", -1), 0);
    EXPECT_EQ(h->hint_reward_on_video, -2);
    EXPECT_TRUE(h->isMistakeAllow);
    EXPECT_EQ(h->ads_inter_cap_sec, 90);
    // 1e300 first saturates at the 64-bit maximum, whose low 32 bits are all ones, which is -1 as
    // an int. It is not clamped to 2147483647 as NumberToInt would do.
    EXPECT_EQ(h->openads_wait_multiplier, -1) << "INT64_MAX narrowed to its low 32 bits";
    EXPECT_EQ(h->difficulty_easy_range, "5");
    // Keys the file lacks read as the initial values (the registered in-app defaults).
    EXPECT_EQ(h->difficulty_medium_range, "50,65");
    EXPECT_EQ(h->ads_expire_time, 60);
    // The file has no app_open_ads_new, yet the preference is written: the in-app default of 1 is
    // stored like a fetched value.
    EXPECT_EQ(PlayerPrefs::GetInt("app_open_ads", -1), 1);
}

// The two conversions treat overflow differently: NumberToInt cuts the fraction towards zero and
// clamps to the int range, while IntegerToInt keeps the low 32 bits and so wraps around.
TEST_F(FirebaseRemoteConfigHandlerTest, ConversionsOfInitRemoteData) {
    EXPECT_EQ(Handler::NumberToInt(4.9), 4);
    EXPECT_EQ(Handler::NumberToInt(-4.9), -4);
    EXPECT_EQ(Handler::NumberToInt(3.0), 3);
    EXPECT_EQ(Handler::NumberToInt(1e12), 2147483647);
    // The lowest int is written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(Handler::NumberToInt(-1e12), -2147483647 - 1);
    EXPECT_EQ(Handler::NumberToInt(std::nan("")), 0);
    EXPECT_EQ(Handler::IntegerToInt(90), 90);
    EXPECT_EQ(Handler::IntegerToInt(-5), -5);
    EXPECT_EQ(Handler::IntegerToInt(4294967297LL), 1);
    // 2^31 has only the top one of the low 32 bits set, which reads as the lowest int; 2^32 - 1 on
    // the next line has all of them set, which reads as -1.
    EXPECT_EQ(Handler::IntegerToInt(2147483648LL), -2147483647 - 1);
    EXPECT_EQ(Handler::IntegerToInt(4294967295LL), -1);
}

TEST_F(FirebaseRemoteConfigHandlerTest, FirebaseAnalyticsEventSendsANamedEventWithoutParameters) {
    PlayerPrefs::SetInt("PrivacyPolicy", 1);
    Handler* h = AddHandler();
    h->FirebaseAnalyticsEvent("ads_inter_show"); // before the start: retained
    EXPECT_EQ(AnalyticsLines(), 0);
    RunFor(*engine, 1);
    EXPECT_EQ(AnalyticsLines(), 1) << "written once collection is switched on";
    h->FirebaseAnalyticsEvent("mode_easy_complete");
    auto lines = service_test::Lines(service_test::ReadFile(dir / "analytics.jsonl"));
    ASSERT_EQ(lines.size(), 2u);
    auto ev = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(ev["event"], "mode_easy_complete");
    EXPECT_TRUE(ev["params"].empty());
}

} // namespace
