/*
 * Steps the engine frame by frame to check when input is accepted, what the back key does, and how
 * pauses are announced. The gate and the loading flag are static in InputController, so the
 * fixture opens them before each test. The back key's effect depends on the window on top of the
 * stack and the component it carries. The last tests cover PauseResumeHandler, which joins focus
 * and pause events into one announcement each way, and the Singleton base that keeps one instance
 * alive.
 */
#include "controllers_test_support.h"

#include "controllers/pause_resume_handler.h"
#include "game/game_screen_back.h"
#include "game/sudoku_game_play.h"

using namespace controllers_test;
using Orchardline::Controllers::PauseResumeHandler;
using Orchardline::Controllers::Singleton;

namespace {

class InputGateTest : public ScreenFlowTest {};

// The second call comes at 0.2 s and asks for 0.5 s, so the gate opens at 0.7 s, frame 42, and not
// at 1.5 s. The last 60 frames run to 1.7 s, past the replaced deadline, to show that nothing is
// left of it.
TEST_F(InputGateTest, ALaterCallReplacesThePendingDeadlineAlsoWithAShorterOne) {
    InputController::DisableInputForDelay(1.5f);
    EXPECT_FALSE(InputController::canInput());
    Frames(12); // 0.2 s
    InputController::DisableInputForDelay(0.5f);
    Frames(29); // 0.683 s after the first call
    EXPECT_FALSE(InputController::canInput());
    Frames(1); // 0.7 s
    EXPECT_TRUE(InputController::canInput());
    Frames(60);
    EXPECT_TRUE(InputController::canInput()) << "the replaced 1.5 s reopening is gone, and closes nothing";
}

// At a quarter of the speed, 0.5 s of game time would take 120 frames. The gate opens on frame 30,
// so the delay does not follow timeScale.
TEST_F(InputGateTest, TheGateRunsOnRealTime) {
    engine->timeScale = 0.25;
    InputController::DisableInputForDelay(0.5f);
    Frames(29);
    EXPECT_FALSE(InputController::canInput());
    Frames(1);
    EXPECT_TRUE(InputController::canInput());
}

// A suspension (the background, a full-screen ad) stops game time and the delayed action of the
// tap that closed the gate; the gate waits with it, so that action always comes first.
TEST_F(InputGateTest, TimeSpentSuspendedDoesNotReopenTheGate) {
    InputController::DisableInputForDelay(0.5f);
    Frames(6);
    engine->Feed({engine::InputEvent::Type::Pause, {}, engine::Key::None, true});
    // The fed event is handled in this frame, so it no longer counts towards the delay.
    Frames(1);
    engine->SkipRealTime(20); // away, no frames
    Frames(60);               // frames behind a full-screen ad
    EXPECT_FALSE(InputController::canInput());
    engine->Feed({engine::InputEvent::Type::Pause, {}, engine::Key::None, false});
    // 6 frames before the pause and 23 after it make 29; the thirtieth completes 0.5 s. Neither
    // the 20 s skipped nor the 60 frames in between count.
    Frames(23); // 29 running frames in all
    EXPECT_FALSE(InputController::canInput());
    Frames(1);
    EXPECT_TRUE(InputController::canInput());
}

TEST_F(InputGateTest, AZeroDelayReopensInTheSameFrame) {
    // Closes the gate in Update and reads it in LateUpdate of the same frame, which a test
    // stepping whole frames cannot do from outside.
    struct Tapper : engine::Component {
        bool openAtLateUpdate = false;
        void Update() override { InputController::DisableInputForDelay(0); }
        void LateUpdate() override { openAtLateUpdate = InputController::canInput(); }
    };
    auto* tapper = engine->CreateObject("Tapper")->AddComponent<Tapper>();
    Frames(2);
    EXPECT_TRUE(tapper->openAtLateUpdate);
    // A negative delay is taken like zero: the gate is open right after the call, without another
    // frame.
    InputController::DisableInputForDelay(-1);
    EXPECT_TRUE(InputController::canInput());
}

// DisableInput drops the reopening due at 0.1 s, so the gate is still closed at 0.5 s and waits
// for EnableInput. isLoading is a separate condition: it blocks input even while the gate is open.
TEST_F(InputGateTest, DisableAndEnableCancelThePendingReopening) {
    InputController::DisableInputForDelay(0.1f);
    InputController::DisableInput();
    Wait(0.5);
    EXPECT_FALSE(InputController::canInput());
    InputController::EnableInput();
    EXPECT_TRUE(InputController::canInput());
    InputController::isLoading = true;
    EXPECT_FALSE(InputController::canInput());
    // Static, so it is put back by hand.
    InputController::isLoading = false;
}

// On the main menu the key opens the quit popup without raising the back event; with the popup on
// top it raises the event, and the popup closes.
TEST_F(InputGateTest, BackKeyOnTheMainMenuOpensTheQuitPopupAndTheNextBackClosesIt) {
    StartMainMenu();
    RegisterWindow("QuitGamePopup");
    int backEvents = 0;
    auto watch = InputController::OnBackButtonPressedEvent.Subscribe([&](bool) { ++backEvents; });

    PressBack();
    EXPECT_EQ(backEvents, 0);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"MainMenu", "QuitGamePopup"}));
    EXPECT_EQ(announced, (Announcements{{true, "QuitGamePopup"}}));
    EXPECT_TRUE(InputController::canInput()) << "opening the popup blocks nothing";

    PressBack();
    EXPECT_EQ(backEvents, 1);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"MainMenu"}));
    EXPECT_EQ(announced.back(), (std::pair<bool, std::string>{false, "QuitGamePopup"}));

    PressBack(); // within the 0.5 s block of the last back request: dropped, not queued
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"MainMenu"}));
    // The block has run out by now. Had the third press been kept, the quit popup would be open
    // again.
    Wait(0.5);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"MainMenu"}));
}

TEST_F(InputGateTest, BackKeyOnTheGameScreenIsABackRequest) {
    // GamePlayBack on the window's root is what makes the key a back request here, as QuitOnBack
    // does for the quit popup on the main menu.
    RegisterWindow("SudokuGamePlay", [](engine::GameObject& root) {
        root.AddComponent<SudokuGamePlay>();
        root.AddComponent<Orchardline::Controllers::GamePlayBack>();
    });
    RegisterWindow("PauseDialog");
    stack->SpawnUIScreen("SudokuGamePlay", false, 0, true, true);
    Frames(1);
    // Starts as true, so the check below passes only if the event was raised, and raised with
    // false.
    bool received = true;
    auto watch = InputController::OnBackButtonPressedEvent.Subscribe([&](bool ignore) { received = ignore; });
    PressBack();
    EXPECT_FALSE(received) << "raised with false";
    EXPECT_EQ(stack->PeekScreenName(), "PauseDialog");
}

// BackKeyIgnored on the top window ends the matter: the key does not reach the main menu beneath,
// whose QuitOnBack would open the quit popup. No block is started either, so input stays open.
TEST_F(InputGateTest, BackKeyDoesNothingWhileThePrivacyPopupIsInFront) {
    StartMainMenu();
    RegisterWindow("PrivacyPolicyAsk", [](engine::GameObject& root) {
        root.AddComponent<Orchardline::Controllers::BackKeyIgnored>();
    });
    stack->SpawnUIScreen("PrivacyPolicyAsk", false, 0, true, true);
    // Drops the popup's own opening, so that the list shows just what the back key causes.
    announced.clear();
    int backEvents = 0;
    auto watch = InputController::OnBackButtonPressedEvent.Subscribe([&](bool) { ++backEvents; });
    PressBack();
    EXPECT_EQ(backEvents, 0);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"MainMenu", "PrivacyPolicyAsk"}));
    EXPECT_TRUE(announced.empty());
    EXPECT_TRUE(InputController::canInput());
}

// Two cases with the same result: no window to act on, and a window that would normally take the
// key while loading blocks input.
TEST_F(InputGateTest, BackKeyWithAnEmptyStackOrWhileLoadingDoesNothing) {
    int backEvents = 0;
    auto watch = InputController::OnBackButtonPressedEvent.Subscribe([&](bool) { ++backEvents; });
    PressBack();
    EXPECT_EQ(backEvents, 0);
    StartMainMenu();
    RegisterWindow("SettingsDialog");
    stack->SpawnUIScreen("SettingsDialog", false, 0, true, true);
    InputController::isLoading = true;
    PressBack();
    InputController::isLoading = false;
    EXPECT_EQ(backEvents, 0);
    EXPECT_EQ(stack->PeekScreenName(), "SettingsDialog");
}

// ---- pause and resume ----

class PauseResumeTest : public ScreenFlowTest {
  protected:
    // The announcements in order: true for a pause, false for a resume.
    std::vector<bool> heard;
    engine::Subscription listener;
    void SetUp() override {
        ScreenFlowTest::SetUp();
        // Created after the base SetUp and before the subscription, so each test starts with one
        // handler and an empty list.
        engine->CreateObject("PauseResumeHandler")->AddComponent<PauseResumeHandler>();
        listener =
            PauseResumeHandler::OnAppPauseResumeHandle.Subscribe([this](bool p) { heard.push_back(p); });
    }
    void TearDown() override {
        // Unsubscribes before the base class destroys the engine, so nothing raised during the
        // teardown is recorded.
        listener.Reset();
        ScreenFlowTest::TearDown();
    }
    // Goes through the event queue, which needs a frame to be handled. The tests that call
    // SendPause and SendFocus directly see the result without one.
    void Send(engine::InputEvent::Type type, bool flag) {
        engine->Feed({type, {}, engine::Key::None, flag});
        Frames(1);
    }
};

// Leaving the app sends two events, focus lost and pause, and returning sends two more. The
// listener must hear one call for each pair, here with focus first.
TEST_F(PauseResumeTest, FocusThenPauseAnnouncesOnceEachWay) {
    Send(engine::InputEvent::Type::Focus, false);
    Send(engine::InputEvent::Type::Pause, true);
    EXPECT_EQ(heard, (std::vector<bool>{true}));
    EXPECT_TRUE(PauseResumeHandler::InstanceOrCreate()->isPauseCalled);
    Send(engine::InputEvent::Type::Focus, true);
    Send(engine::InputEvent::Type::Pause, false);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(PauseResumeHandler::InstanceOrCreate()->isPauseCalled);
}

// The same pairs with pause first. The last two calls show that focus alone, without a pause, is
// also announced both ways.
TEST_F(PauseResumeTest, PauseThenFocusAnnouncesOnceEachWay) {
    engine->SendPause(true);
    engine->SendFocus(false);
    engine->SendPause(false);
    engine->SendFocus(true);
    engine->SendFocus(true); // a stray regain changes nothing
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    engine->SendFocus(false);
    engine->SendFocus(true);
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false}));
}

// ---- single instance ----

class CountingSingleton : public Singleton<CountingSingleton> {
  public:
    // Counts OnEnable calls, so a test can tell whether a duplicate was ever enabled.
    int enables = 0;
    void OnEnable() override { ++enables; }
};

// The duplicate takes its whole object with it, child included, but only once a frame has run.
// Until then the object still exists, and InstanceOrCreate already answers with the first
// instance.
TEST_F(PauseResumeTest, ASecondSingletonRemovesItsObjectAndNeverRuns) {
    PauseResumeHandler* first = PauseResumeHandler::InstanceOrCreate();
    engine::GameObject* second = engine->CreateObject("SecondHandler");
    second->CreateChild("Child");
    second->AddComponent<PauseResumeHandler>();
    // Read after the frame in place of second, which then points at a destroyed object.
    engine::Ref<engine::GameObject> secondRef = second->SelfRef();
    EXPECT_EQ(PauseResumeHandler::InstanceOrCreate(), first);
    Frames(1);
    EXPECT_FALSE(secondRef) << "the duplicate's whole object is gone";
    EXPECT_EQ(PauseResumeHandler::InstanceOrCreate(), first);
    engine->SendFocus(false);
    EXPECT_EQ(heard, (std::vector<bool>{true})) << "only the first one announces";

    auto* a = engine->CreateObject("A")->AddComponent<CountingSingleton>();
    auto* bObject = engine->CreateObject("B");
    auto* b = bObject->AddComponent<CountingSingleton>();
    EXPECT_EQ(a->enables, 1);
    // No frame has been stepped since b was added, so it can still be read here.
    EXPECT_EQ(b->enables, 0) << "the duplicate is disabled before it is enabled";
    EXPECT_EQ(CountingSingleton::InstanceOrCreate(), a);
}

// An existing instance is used even on an inactive object. Once that one is destroyed, the next
// request must not return it but makes a new instance, placed under the persistent root and
// enabled at once.
TEST_F(PauseResumeTest, InstanceFindsOrCreatesAndOutlivesNothing) {
    engine::GameObject* hidden = engine->CreateObject("Hidden");
    hidden->SetActive(false);
    auto* found = hidden->AddComponent<CountingSingleton>();
    EXPECT_EQ(CountingSingleton::InstanceOrCreate(), found) << "found in the scene, even inactive";
    engine::Destroy(hidden);
    Frames(1);
    CountingSingleton* made = CountingSingleton::InstanceOrCreate();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().parent(), &engine->PersistentRoot()) << "made on a new object";
    EXPECT_EQ(made->enables, 1);
}

} // namespace
