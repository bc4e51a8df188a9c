// Every stored counter that is read, increased and written back, met at the top of the int range
// or holding a damaged negative count.
#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "controllers/pause_resume_handler.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/storage/player_prefs.h"
#include "game/fake_services.h"
#include "game/sudoku_game_play.h"
#include "profile/launch_session_counter.h"
#include "profile/pref_keys.h"
#include "scenes/loading_scene.h"
#include "standins/consent_service.h"
#include "standins/service_test_support.h"

using engine::PlayerPrefs;

namespace {

// 15 May 2024, day 136 of its year.
double May15Noon() {
    std::tm tm{};
    // Years count from 1900 and months from 0, so 124 and 4 mean May 2024.
    tm.tm_year = 124;
    tm.tm_mon = 4;
    tm.tm_mday = 15;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return double(std::mktime(&tm));
}

// One complete launch: it adds one to the session total and one to the count of the day. The fixed
// date makes the day key SD2024136 on every call, so a second call finds the value left by the
// first.
void LaunchSessionCounterOnce() {
    engine::Engine e;
    e.SetVirtualClockStart(May15Noon());
    engine::GameObject* managers = e.CreateObject("Managers");
    managers->AddComponent<Orchardline::Controllers::PauseResumeHandler>();
    managers->AddComponent<LaunchSessionCounter>();
    // The counter does its counting in the first frame, so one step is enough.
    e.Step(1.0 / 60);
}

void LaunchScreenOnce() {
    // Connection, privacy consent, the ads switch and the consent answer below are all put in
    // place before the scene exists, because no frame is run afterwards in which it could notice a
    // later change.
    engine::Application::SetReachable(true);
    PrefKeys::PrivacyPolicy.Set(1);
    PrefKeys::AppOpenAds.Set(1);
    // The launch screen counts only once the player has answered the consent form.
    service_test::ScratchDir dir;
    service_test::WriteFile(dir / standins::ConsentService::kFileName,
                            R"({"consent": "obtained", "personalized": false})");
    standins::ConsentService consent;
    consent.SetStorageFolder(dir.path());
    standins::ConsentService::Install(&consent);
    {
        // The inner scope destroys the engine while the consent service is still installed, so the
        // scene never outlives the service it uses.
        engine::Engine e;
        e.CreateObject("Launch")->AddComponent<LoadingScene>();
    }
    standins::ConsentService::Install(nullptr);
}

// Calls the game's own counting method for one type, without playing a game. The services must be
// installed before the component is added, so that it finds the chosen type from the start.
void GameCounter(GameSelectionType type, bool completed) {
    FakeServices services;
    services.gameSelectionType = [type] { return type; };
    engine::Engine e;
    services.Install(e.SceneRoot());
    auto* game = e.CreateObject("SudokuGamePlay")->AddComponent<SudokuGamePlay>();
    if (completed)
        game->SetPrefOfTotalCompletedGames();
    else
        game->SetPrefOfTotalStartedGames();
}

// Pairs a preference key with an action that should raise it by exactly one, so that the tests
// below can treat all counters alike.
struct CounterRow {
    std::string key;
    std::function<void()> increment;
};

// Gives 13 rows: three from launching, and a started and a completed counter for each of the five
// game types. A new stored counter needs a row here to be covered by both limit tests.
std::vector<CounterRow> Counters() {
    std::vector<CounterRow> rows = {
        {"currentSessionCount", LaunchSessionCounterOnce},
        {"SD2024136", LaunchSessionCounterOnce},
        {"open_ads_occurence", LaunchScreenOnce},
    };
    for (int t = 0; t < 5; ++t) {
        // The lambdas copy this value; they run long after the loop has ended, when a reference
        // would dangle.
        const auto type = static_cast<GameSelectionType>(t);
        rows.push_back(
            {std::string(PrefKeys::TotalStartedGames(type).name), [type] { GameCounter(type, false); }});
        rows.push_back(
            {std::string(PrefKeys::TotalCompletedGames(type).name), [type] { GameCounter(type, true); }});
    }
    return rows;
}

class StoredCounters : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::SetLogToStderr(false);
        PlayerPrefs::Install(nullptr);
    }
    void TearDown() override {
        PlayerPrefs::Install(nullptr);
        engine::SetLogToStderr(true);
    }
};

TEST_F(StoredCounters, EachCounterStopsAtTheTopOfTheIntRange) {
    for (const CounterRow& row : Counters()) {
        SCOPED_TRACE(row.key);
        // Each row gets an empty store, since some actions change more than one counter and would
        // disturb the rows that follow.
        PlayerPrefs::Install(nullptr);
        PlayerPrefs::SetInt(row.key, INT_MAX - 1);
        row.increment();
        EXPECT_EQ(PlayerPrefs::GetInt(row.key, 0), INT_MAX);
        // The first increment reaches INT_MAX and the second must leave it there; plain int
        // addition would overflow, which is undefined in C++.
        row.increment();
        EXPECT_EQ(PlayerPrefs::GetInt(row.key, 0), INT_MAX);
    }
}

TEST_F(StoredCounters, ADamagedNegativeCountCountsOnFromZero) {
    for (const CounterRow& row : Counters()) {
        SCOPED_TRACE(row.key);
        PlayerPrefs::Install(nullptr);
        // A negative count is taken as 0 before the one is added, so even INT_MIN ends at 1 and
        // not at INT_MIN + 1.
        PlayerPrefs::SetInt(row.key, INT_MIN);
        row.increment();
        EXPECT_EQ(PlayerPrefs::GetInt(row.key, 0), 1);
    }
}

// The record handed to listeners must agree with the stored values, so both of its counts stay at
// INT_MAX too.
TEST_F(StoredCounters, TheSessionRecordCarriesTheSaturatedCounts) {
    PrefKeys::CurrentSessionCount.Set(INT_MAX);
    PlayerPrefs::SetInt("SD2024136", INT_MAX);
    engine::Engine e;
    e.SetVirtualClockStart(May15Noon());
    auto* counter = e.CreateObject("Managers")->AddComponent<LaunchSessionCounter>();
    e.Step(1.0 / 60);
    ASSERT_TRUE(counter->GetSessionInfo());
    EXPECT_EQ(counter->GetSessionInfo()->currentSessionCount, INT_MAX);
    EXPECT_EQ(counter->GetSessionInfo()->sessionCountOfDay, INT_MAX);
}

TEST(SaturatingAdd, StaysWithinTheIntRange) {
    struct Case {
        int a, b, sum;
    };
    // INT_MAX - 5 plus 5 lands exactly on the limit and needs no clamping, INT_MAX plus 20 is cut
    // back, and the sum is held at INT_MIN on the lower side as well.
    for (const Case& c : {Case{1, 2, 3}, Case{INT_MAX, 20, INT_MAX}, Case{INT_MAX - 5, 5, INT_MAX},
                          Case{INT_MIN, -1, INT_MIN}, Case{-3, 1, -2}})
        EXPECT_EQ(PrefKeys::SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

} // namespace
