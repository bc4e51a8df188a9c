#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controllers/pause_resume_handler.h"
#include "engine/core/engine.h"
#include "engine/platform/application.h"
#include "engine/storage/player_prefs.h"
#include "profile/launch_session_counter.h"
#include "profile/pref_keys.h"
#include "services/update_game.h"
#include "standins/service_test_support.h"
#include "standins/store_service.h"

using service_test::RunFor;
using standins::StoreService;
using standins::StoreUpdateMode;
using standins::StoreUpdateOverlay;
using standins::UpdateErrorCode;

namespace {

// The store is a member declared before the engine, and TearDown destroys the engine before the
// store is uninstalled, so no component outlives the service it calls.
class UpdateGameTest : public ::testing::Test {
  protected:
    StoreService store;
    service_test::LogCapture log;
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override {
        engine::PlayerPrefs::Install(nullptr);
        StoreService::Install(&store);
        // An update is on offer unless a test says otherwise.
        store.SetUpdateMode(StoreUpdateMode::Available);
    }
    void TearDown() override {
        engine.reset();
        StoreService::Install(nullptr);
        engine::PlayerPrefs::Install(nullptr);
    }

    // Starts the game as session number `session`; the store has not answered yet.
    void Start(int session) {
        engine.reset();
        // One less than wanted, because the counter adds one at the start: for session 7 it finds
        // 6. It is set before the new engine runs its first frame.
        PrefKeys::CurrentSessionCount.Set(session - 1);
        engine = std::make_unique<engine::Engine>();
        engine::GameObject* managers = engine->CreateObject("Managers");
        managers->AddComponent<Orchardline::Controllers::PauseResumeHandler>();
        managers->AddComponent<LaunchSessionCounter>();
        managers->AddComponent<UpdateGame>();
        engine->Step(1.0 / 60);
    }
    // Starts session `session` and lets the check and, if offered, the flow's opening happen.
    void Launch(int session) {
        Start(session);
        // One latency for the answer to the check and one for the flow to open, with 0.1 s to
        // spare.
        RunFor(*engine, 2 * StoreService::kDefaultLatency + 0.1);
    }
    // Null when no flow is up, so tests use it both to ask whether an offer is shown and to press
    // its buttons.
    StoreUpdateOverlay* Flow() const {
        engine::GameObject* o = store.UpdateFlowOverlay();
        return o ? o->GetComponent<StoreUpdateOverlay>() : nullptr;
    }
    void Refuse() {
        ASSERT_TRUE(Flow());
        Flow()->BtnStoreCancelClick();
        engine->Step(1.0 / 60);
    }
};

// Without the patch mark the stored 7 is cleared to 0, so session 3 gets the offer. With the mark
// the 7 stays, and session 3 comes too early for it.
TEST_F(UpdateGameTest, TheFirstStartClearsTheScheduleOnce) {
    struct Case {
        bool patched;
        int storedOffer;
        int afterStart;
        bool offered; // in session 3
    };
    for (Case c : {Case{false, 7, 0, true}, Case{true, 7, 7, false}}) {
        SCOPED_TRACE(c.patched);
        engine.reset();
        // Both cases run in one test, so the preferences are emptied between them; the store is
        // shared, hence the difference in flow counts below.
        engine::PlayerPrefs::Install(nullptr);
        if (c.patched) PrefKeys::GameUpdatePatch.Set(1);
        PrefKeys::UpdateGame.Set(c.storedOffer);
        const int flows = store.UpdateFlowCount();
        Start(3);
        EXPECT_EQ(PrefKeys::GameUpdatePatch.Get(), 1);
        EXPECT_EQ(PrefKeys::UpdateGame.Get(), c.afterStart) << "before the store answers";
        RunFor(*engine, 1);
        EXPECT_EQ(store.UpdateFlowCount() - flows, c.offered ? 1 : 0);
    }
}

// Refused in session 7, the offer is stored for 7 + 5 = 12. Sessions 8 to 11 must leave that value
// alone, and the refusal in session 12 moves it to 17.
TEST_F(UpdateGameTest, ARefusalBringsTheOfferBackFiveSessionsLater) {
    Launch(7);
    ASSERT_TRUE(Flow()) << "offered at the first launch that sees the update";
    Refuse();
    RunFor(*engine, 0.1);
    EXPECT_EQ(PrefKeys::UpdateGame.Get(), 12);
    EXPECT_EQ(log.Count("<><> StartImmediateUpdate : UpdateGame 12"), 1);

    for (int session = 8; session <= 11; ++session) {
        SCOPED_TRACE(session);
        Launch(session);
        EXPECT_FALSE(Flow());
        EXPECT_EQ(PrefKeys::UpdateGame.Get(), 12);
    }
    EXPECT_EQ(store.UpdateFlowCount(), 1);
    Launch(12);
    ASSERT_TRUE(Flow());
    Refuse();
    RunFor(*engine, 0.1);
    EXPECT_EQ(PrefKeys::UpdateGame.Get(), 17);
}

TEST_F(UpdateGameTest, ALaunchWithoutAnUpdateClearsTheSchedule) {
    Launch(7);
    Refuse();
    RunFor(*engine, 0.1);
    ASSERT_EQ(PrefKeys::UpdateGame.Get(), 12);
    // With the schedule at 12, session 9 finds no update and clears it. Session 10 is then offered
    // the next update although 12 has not been reached.
    store.SetUpdateMode(StoreUpdateMode::None);
    Launch(9);
    EXPECT_EQ(PrefKeys::UpdateGame.Get(), 0);
    store.SetUpdateMode(StoreUpdateMode::Available);
    Launch(10);
    EXPECT_TRUE(Flow()) << "the next update is offered at once";
}

TEST_F(UpdateGameTest, AnUnusableAnswerClearsTheScheduleAndOffersNothing) {
    struct Case {
        const char* name;
        StoreUpdateMode mode;
        UpdateErrorCode code;
        bool immediateAllowed;
        // How many lines of each message one launch may add: an unknown error logs both, another
        // error just the no-update line, and the two answers without an error log neither.
        int someErrorsLines;
        int noUpdateLines;
    };
    const Case cases[] = {
        {"unknown error", StoreUpdateMode::Error, UpdateErrorCode::ErrorUnknown, true, 1, 1},
        {"other error", StoreUpdateMode::Error, UpdateErrorCode::ApiNotAvailable, true, 0, 1},
        {"no update", StoreUpdateMode::None, UpdateErrorCode::ErrorUnknown, true, 0, 0},
        {"no immediate update", StoreUpdateMode::Available, UpdateErrorCode::ErrorUnknown, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log collects over the whole loop, so each case compares the counts before and after
        // its own launch.
        const int someErrors = log.Count("there is some errors");
        const int noUpdate = log.Count("there is no update for now");
        store.SetUpdateMode(c.mode);
        store.SetErrorCode(c.code);
        store.SetImmediateAllowed(c.immediateAllowed);
        PrefKeys::GameUpdatePatch.Set(1);
        PrefKeys::UpdateGame.Set(9); // due in this very session
        Launch(9);
        EXPECT_FALSE(Flow());
        EXPECT_EQ(PrefKeys::UpdateGame.Get(), 0);
        EXPECT_EQ(log.Count("there is some errors") - someErrors, c.someErrorsLines);
        EXPECT_EQ(log.Count("there is no update for now") - noUpdate, c.noUpdateLines);
    }
    EXPECT_EQ(store.UpdateFlowCount(), 0);
}

TEST_F(UpdateGameTest, AnAcceptedUpdateInstallsAndSchedulesLikeARefusal) {
    Launch(3);
    ASSERT_TRUE(Flow());
    Flow()->BtnStoreUpdateClick();
    // Half a second in, the installation is under way but not done, which the progress limits
    // below confirm.
    RunFor(*engine, 0.5);
    ASSERT_TRUE(Flow());
    EXPECT_TRUE(Flow()->Installing());
    EXPECT_GT(Flow()->Progress(), 0.2f);
    EXPECT_LT(Flow()->Progress(), 0.5f);
    EXPECT_EQ(PrefKeys::UpdateGame.Get(), 8) << "scheduled as the flow opens: a quit now counts as a refusal";
    // A full installation time on top of the half second already run, so the flow must have closed
    // by then.
    RunFor(*engine, StoreService::kDefaultInstallSeconds);
    EXPECT_FALSE(Flow());
    EXPECT_EQ(store.InstalledCount(), 1);
    EXPECT_EQ(PrefKeys::UpdateGame.Get(), 8);

    Launch(4); // the store now finds this installation up to date
    EXPECT_FALSE(Flow());
    // Session 4 is before the scheduled 8, so the 0 comes from the store's answer that there is no
    // update, not from the schedule falling due.
    EXPECT_EQ(PrefKeys::UpdateGame.Get(), 0);
}

} // namespace

// A session counted on a return from the background can step over the stored session, and a
// quit while the flow is up must not leave the offer at "now" for every later launch.
TEST_F(UpdateGameTest, TheOfferComesBackOnceItsSessionIsReachedOrPassedAndAQuitCountsAsARefusal) {
    Launch(7);
    Refuse();
    RunFor(*engine, 0.1);
    ASSERT_EQ(PrefKeys::UpdateGame.Get(), 12);
    Launch(13); // session 12 was counted by a return from the background
    ASSERT_TRUE(Flow()) << "passed, not only equal";

    engine.reset(); // the player quits with the flow on the screen
    // The offer in session 13 stored 13 + 5 = 18 when the flow opened. The value is kept outside
    // the engine and survives its end, so session 14 shows nothing.
    EXPECT_EQ(PrefKeys::UpdateGame.Get(), 18);
    Launch(14);
    EXPECT_FALSE(Flow());
}

TEST_F(UpdateGameTest, OfflineTheCheckFailsAndNothingIsOffered) {
    // This setting belongs to the process and not to the engine, so it is switched back right
    // after the launch, or later tests would run offline.
    engine::Application::SetReachable(false);
    PrefKeys::UpdateGame.Set(9);
    Launch(9);
    engine::Application::SetReachable(true);
    EXPECT_FALSE(Flow());
    // Being offline is logged like an unknown store error, and the schedule that was due in this
    // session is cleared as well.
    EXPECT_EQ(log.Count("there is some errors"), 1);
    EXPECT_EQ(PrefKeys::UpdateGame.Get(), 0);
}
