#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/backend/headless/headless_platform.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "standins/ad_overlay.h"
#include "standins/service_test_support.h"
#include "standins/store_service.h"

using namespace standins;
using service_test::RunFor;

namespace {

// The static ReviewPresenter() works on the installed store, so the store is installed before each
// test and removed before the member is destroyed.
class StoreServiceTest : public ::testing::Test {
  protected:
    service_test::LogCapture log;
    engine::Engine engine;
    StoreService store;

    void SetUp() override { StoreService::Install(&store); }
    void TearDown() override { StoreService::Install(nullptr); }

    // Runs a whole update check and returns just its info, dropping the error code. It takes
    // engine time, so anything already pending moves on as well. EXPECT is used because ASSERT
    // cannot return from a function with a result.
    UpdateInfo CheckNow() {
        auto task = store.GetAppUpdateInfo();
        RunFor(engine, StoreService::kDefaultLatency + 0.05);
        EXPECT_TRUE(task.IsCompleted());
        return task.Result().info;
    }
    // Null while no update flow is shown.
    StoreUpdateOverlay* Flow() const {
        engine::GameObject* o = store.UpdateFlowOverlay();
        return o ? o->GetComponent<StoreUpdateOverlay>() : nullptr;
    }
    StoreReviewOverlay* Sheet() const {
        engine::GameObject* o = store.ReviewSheetOverlay();
        return o ? o->GetComponent<StoreReviewOverlay>() : nullptr;
    }
};

TEST(StoreUpdateModeFlag, TakesTheThreeWordsOnly) {
    struct Case {
        const char* text;
        std::optional<StoreUpdateMode> mode;
    };
    for (Case c : {Case{"none", StoreUpdateMode::None}, Case{"available", StoreUpdateMode::Available},
                   Case{"error", StoreUpdateMode::Error}, Case{"Available", std::nullopt},
                   Case{"", std::nullopt}, Case{"yes", std::nullopt}}) {
        // Starts at a value other than none and available, so those rows show that the parser
        // wrote its answer. For refused words only the return value is checked; matching is
        // case-sensitive, so "Available" is refused.
        StoreUpdateMode out = StoreUpdateMode::Error;
        EXPECT_EQ(ParseStoreUpdateMode(c.text, out), c.mode.has_value()) << c.text;
        if (c.mode) {
            EXPECT_EQ(out, *c.mode) << c.text;
        }
    }
}

TEST_F(StoreServiceTest, UpdateChecksAnswerAfterTheLatencyWithWhatTheModeSays) {
    struct Case {
        StoreUpdateMode mode;
        UpdateErrorCode error;
        UpdateAvailability availability;
    };
    for (Case c :
         {Case{StoreUpdateMode::None, UpdateErrorCode::NoError, UpdateAvailability::NotAvailable},
          Case{StoreUpdateMode::Available, UpdateErrorCode::NoError, UpdateAvailability::Available},
          Case{StoreUpdateMode::Error, UpdateErrorCode::ErrorUnknown, UpdateAvailability::Unknown}}) {
        SCOPED_TRACE(ToString(c.mode));
        store.SetUpdateMode(c.mode);
        auto task = store.GetAppUpdateInfo();
        EXPECT_FALSE(task.IsCompleted()) << "never inside the call";
        // Stops 0.05 s short of the latency, then goes 0.05 s past it, which pins the answer to
        // that moment within a few frames.
        RunFor(engine, StoreService::kDefaultLatency - 0.05);
        EXPECT_FALSE(task.IsCompleted());
        RunFor(engine, 0.1);
        // The error mode passes this too: a failed check is a completed task whose result carries
        // the error code.
        ASSERT_TRUE(task.IsCompletedSuccessfully());
        EXPECT_EQ(task.Result().error, c.error);
        EXPECT_EQ(task.Result().info.availability, c.availability);
        // Both the allowed update type and the version text follow from availability; the other
        // two modes give no permission and an empty version.
        const bool available = c.availability == UpdateAvailability::Available;
        EXPECT_EQ(task.Result().info.IsUpdateTypeAllowed(UpdateOptions::ImmediateUpdateOptions()), available);
        EXPECT_EQ(task.Result().info.availableVersion, available ? "1.0.1" : "");
    }
    EXPECT_EQ(store.InfoRequestCount(), 3);
}

TEST_F(StoreServiceTest, AnUpdateStartsOnlyFromAFreshInfoOfAnAllowedUpdate) {
    // Only for starts that are refused, which answer after one latency. An accepted start stays
    // pending until the player answers, so the test starts that one by hand.
    auto start = [&](const UpdateInfo& info,
                     UpdateOptions options = UpdateOptions::ImmediateUpdateOptions()) {
        auto task = store.StartUpdate(info, options);
        RunFor(engine, StoreService::kDefaultLatency + 0.05);
        EXPECT_TRUE(task.IsCompleted());
        return task.Result();
    };
    store.SetUpdateMode(StoreUpdateMode::None);
    EXPECT_EQ(start(CheckNow()).error, UpdateErrorCode::UpdateUnavailable);

    store.SetUpdateMode(StoreUpdateMode::Available);
    // The update exists here, but its type is refused; the next case refuses the immediate type
    // through the store's setting, with the same error.
    EXPECT_EQ(start(CheckNow(), {UpdateType::Flexible}).error, UpdateErrorCode::UpdateNotAllowed);
    store.SetImmediateAllowed(false);
    EXPECT_EQ(start(CheckNow()).error, UpdateErrorCode::UpdateNotAllowed);
    store.SetImmediateAllowed(true);

    const UpdateInfo info = CheckNow();
    UpdateInfo forged = info;
    // A copy that differs only in its id, which shows that the store goes by the id. The refusal
    // does not use up the genuine info, which starts the flow just below.
    forged.id = 999;
    EXPECT_EQ(start(forged).error, UpdateErrorCode::InvalidRequest);
    auto first = store.StartUpdate(info, UpdateOptions::ImmediateUpdateOptions());
    RunFor(engine, StoreService::kDefaultLatency + 0.05);
    ASSERT_TRUE(Flow());
    EXPECT_EQ(start(info).error, UpdateErrorCode::InvalidRequest) << "an info starts one flow";
    // A fresh info does not help while a flow is open. Neither refusal disturbs the first flow: it
    // is still pending and the flow count stays at one.
    EXPECT_EQ(start(CheckNow()).error, UpdateErrorCode::InvalidRequest) << "one flow at a time";
    EXPECT_FALSE(first.IsCompleted());
    EXPECT_EQ(store.UpdateFlowCount(), 1);
    EXPECT_EQ(start(forged).outcome, UpdateOutcome::Failed) << "errors come with Failed";
}

TEST_F(StoreServiceTest, AFlowWhoseOverlayGoesAwayUnansweredEndsCanceled) {
    store.SetUpdateMode(StoreUpdateMode::Available);
    auto flow = store.StartUpdate(CheckNow(), UpdateOptions::ImmediateUpdateOptions());
    RunFor(engine, StoreService::kDefaultLatency + 0.05);
    ASSERT_TRUE(Flow());
    // Nobody has pressed a button. The task must still end, or whoever waits for the update would
    // wait forever; one step is enough for it to complete as canceled.
    engine::Destroy(store.UpdateFlowOverlay());
    engine.Step(1.0 / 60);
    ASSERT_TRUE(flow.IsCompleted());
    EXPECT_EQ(flow.Result().outcome, UpdateOutcome::Canceled);
    EXPECT_EQ(store.InstalledCount(), 0);
}

TEST_F(StoreServiceTest, TheReviewSheetSubmitsOnlyWithAStarAndClosesOnce) {
    int done = 0;
    StoreService::ReviewPresenter()([&] { ++done; });
    ASSERT_TRUE(Sheet());
    EXPECT_EQ(store.ReviewSheetCount(), 1);
    // Without a star the press neither closes the sheet nor reports to the caller; the step shows
    // that no delayed closing follows.
    Sheet()->BtnStoreSubmitClick();
    engine.Step(1.0 / 60);
    ASSERT_TRUE(Sheet()) << "no submit without a star";
    EXPECT_FALSE(Sheet()->submit->interactable);
    Sheet()->OnStarClick(4);
    EXPECT_TRUE(Sheet()->submit->interactable);
    // Stars are counted from 1 but stored from 0: a click on star 4 lights index 3 and leaves
    // index 4 unlit.
    EXPECT_EQ(Sheet()->stars[3]->color, (engine::Color{242, 178, 40, 255}));
    EXPECT_NE(Sheet()->stars[4]->color, Sheet()->stars[3]->color);
    Sheet()->BtnStoreSubmitClick();
    // The callback runs inside the submit call, before any step, whereas the sheet itself is gone
    // only after the next one.
    EXPECT_EQ(done, 1);
    engine.Step(1.0 / 60);
    EXPECT_FALSE(Sheet());
    EXPECT_EQ(store.LastRating(), 4);

    StoreService::ReviewPresenter()([&] { ++done; });
    StoreService::ReviewPresenter()([&] { ++done; }); // a second sheet is not stacked: it closes at once
    // One from the submitted sheet and one from the refused second sheet; the sheet that did open
    // has not reported yet.
    EXPECT_EQ(done, 2);
    Sheet()->BtnStoreCloseClick();
    // The overlay still exists until the next step, so Sheet() is valid here and the handler has
    // to ignore the repeat.
    Sheet()->BtnStoreCloseClick(); // a second tap in the same frame changes nothing
    EXPECT_EQ(done, 3);
    // Closing without a star replaces the earlier rating of 4 with 0.
    EXPECT_EQ(store.LastRating(), 0);

    StoreService::ReviewPresenter()([&] { ++done; });
    engine::Destroy(store.ReviewSheetOverlay());
    engine.Step(1.0 / 60);
    EXPECT_EQ(done, 4) << "a sheet that goes away still ends the launch";
}

// The overlays drawn over a game screen, tapped through the UI as a player (or a script) would.
class StoreOverlayTapTest : public StoreServiceTest {
  protected:
    // These belong to the derived fixture and are destroyed before the base's engine, which is why
    // TearDown() detaches them from it first.
    engine::HeadlessPlatform platform{1080, 1920};
    engine::ui::UiSystem ui{engine};
    // Counts the taps that get through to the game; it must stay put while an overlay is open.
    int gameTaps = 0;

    void SetUp() override {
        StoreServiceTest::SetUp();
        engine.SetPlatform(&platform);
        ui.Install();
        // A game screen whose whole surface is one button, with a higher order than the default.
        engine::GameObject* canvas = engine.CreateObject("GameCanvas");
        canvas->AddComponent<engine::ui::Canvas>()->sortingOrder = 100;
        canvas->AddComponent<engine::ui::CanvasScaler>();
        engine::GameObject* button = canvas->CreateChild("GameButton");
        button->rect().StretchToFill();
        button->AddComponent<engine::ui::Image>();
        button->AddComponent<engine::ui::Button>()->onClick.Add([this] { ++gameTaps; });
        store.SetUpdateMode(StoreUpdateMode::Available);
    }
    void TearDown() override {
        engine.SetHooks(nullptr);
        engine.SetPlatform(nullptr);
        StoreServiceTest::TearDown();
    }
    // Looks the target up as the UI sees it, so a covered or absent button gives false. Press and
    // release go into separate frames, as with a real finger. True means only that the tap was
    // delivered: a button that is not interactable still returns true and does nothing.
    bool Tap(const std::string& name) {
        auto at = ui.FindTappable(name);
        if (!at) return false;
        engine.Feed({engine::InputEvent::Type::PointerDown, *at});
        engine.Step(1.0 / 60);
        engine.Feed({engine::InputEvent::Type::PointerUp, *at});
        engine.Step(1.0 / 60);
        return true;
    }
};

TEST_F(StoreOverlayTapTest, TheUpdateFlowCoversTheGameAndAnswersItsButtons) {
    auto refused = store.StartUpdate(CheckNow(), UpdateOptions::ImmediateUpdateOptions());
    RunFor(engine, StoreService::kDefaultLatency + 0.05);
    // The game canvas has order 100, so this also shows that the flow is drawn above it.
    EXPECT_FALSE(ui.FindTappable("GameButton")) << "the game cannot be tapped behind the flow";
    ASSERT_TRUE(Tap("BtnStoreCancelClick"));
    ASSERT_TRUE(refused.IsCompleted());
    EXPECT_EQ(refused.Result().error, UpdateErrorCode::NoError);
    EXPECT_EQ(refused.Result().outcome, UpdateOutcome::Canceled);
    // Already gone, since Tap() has run two frames.
    EXPECT_FALSE(Flow());
    EXPECT_TRUE(Tap("GameButton"));
    EXPECT_EQ(gameTaps, 1);

    auto accepted = store.StartUpdate(CheckNow(), UpdateOptions::ImmediateUpdateOptions());
    RunFor(engine, StoreService::kDefaultLatency + 0.05);
    ASSERT_TRUE(Tap("BtnStoreUpdateClick"));
    // After the player accepts, the cancel button can no longer be tapped, and the flow stays up
    // with its status text until the install time has passed.
    EXPECT_FALSE(ui.FindTappable("BtnStoreCancelClick")) << "no way back once installing";
    ASSERT_TRUE(Flow());
    EXPECT_TRUE(Flow()->status->isActiveAndEnabled());
    EXPECT_EQ(Flow()->status->text, "Updating…");
    RunFor(engine, StoreService::kDefaultInstallSeconds);
    ASSERT_TRUE(accepted.IsCompleted());
    EXPECT_EQ(accepted.Result().outcome, UpdateOutcome::Succeeded);
    // The mode is still Available, so it is the finished install that changes the answer.
    EXPECT_EQ(CheckNow().availability, UpdateAvailability::NotAvailable)
        << "installed for the rest of the run";
    // Still the single tap from between the two flows: none of the taps on the overlay reached the
    // game.
    EXPECT_EQ(gameTaps, 1);
}

TEST_F(StoreOverlayTapTest, TheReviewSheetTakesStarsAndSubmit) {
    int done = 0;
    StoreService::ReviewPresenter()([&] { ++done; });
    engine.Step(1.0 / 60);
    EXPECT_FALSE(ui.FindTappable("GameButton"));
    // The tap is delivered, so Tap() returns true; the count of 0 is what shows that it had no
    // effect.
    ASSERT_TRUE(Tap("BtnStoreSubmitClick")); // not interactable yet: nothing happens
    EXPECT_EQ(done, 0);
    ASSERT_TRUE(Tap("StoreStar_5"));
    ASSERT_TRUE(Tap("BtnStoreSubmitClick"));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(store.LastRating(), 5);
    EXPECT_TRUE(Tap("GameButton"));
}

// The banner sits on the ad overlay's canvas, in front of the game: a store sheet is the store's
// own screen and covers it too.
TEST_F(StoreOverlayTapTest, NotEvenTheBannerCanBeTappedBehindAStoreOverlay) {
    engine::Ref<engine::GameObject> banner = standins::AdOverlay::AddBanner(360, 56, [] {});
    standins::AdOverlay::SetVisible(banner, true);
    engine.Step(1.0 / 60);
    // Makes sure the banner can be tapped at all; otherwise the checks below would pass for the
    // wrong reason.
    ASSERT_TRUE(ui.FindTappable(standins::AdOverlay::kBannerName));
    // Opens the review sheet first and the update flow on top of it, so both overlays are up at
    // the same time.
    StoreService::ReviewPresenter()([] {});
    auto flow = store.StartUpdate(CheckNow(), UpdateOptions::ImmediateUpdateOptions());
    RunFor(engine, StoreService::kDefaultLatency + 0.05);
    // Both pointers are taken before the first overlay is destroyed. Removing the update flow
    // first leaves the review sheet to cover the banner alone in the second round, so each overlay
    // is shown to block it.
    for (engine::GameObject* overlay : {store.UpdateFlowOverlay(), store.ReviewSheetOverlay()}) {
        ASSERT_TRUE(overlay);
        EXPECT_FALSE(ui.FindTappable(standins::AdOverlay::kBannerName)) << overlay->name();
        engine::Destroy(overlay);
        engine.Step(1.0 / 60);
    }
    // With both overlays gone the banner is within reach again, so they covered it without
    // removing or hiding it.
    EXPECT_TRUE(ui.FindTappable(standins::AdOverlay::kBannerName));
}

} // namespace
