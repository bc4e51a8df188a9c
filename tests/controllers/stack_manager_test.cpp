/*
 * Checks the screen stack: how windows are opened by name, closed by a back request, announced to
 * listeners and shut off from input. Windows come in two kinds. Prespawn creates one that already
 * exists and is shown or hidden, while RegisterWindow adds a template from which a new window is
 * built at each opening and destroyed at closing. A test sets up its windows, clears the recorded
 * announcements, sends a request, then compares the stack, the announcements and the window
 * states. The order of events matters, so several tests also record which window was in front when
 * each one was raised.
 */
#include "controllers_test_support.h"

#include "app/game_screen_wiring.h"
#include "controllers/closable_dialog.h"
#include "controllers/fade_game_object_anim.h"
#include "controllers/scale_game_object_anim.h"
#include "engine/ui/image.h"
#include "game/game_screen_back.h"
#include "game/sudoku_game_play.h"

using namespace controllers_test;
using Orchardline::Controllers::ClosableDialog;
using Orchardline::Controllers::StackManager;

namespace {

// The selection dialog as the stack sees it: closing takes a slide of 0.3 s, then it asks the
// stack to go back itself.
class FakeSelectionDialog : public engine::Component, public ClosableDialog {
  public:
    // Tells the two back requests apart. While it is false the stack calls CloseButton and leaves
    // the dialog in place; once it is true the next request removes the dialog. Without it the
    // second request would only start another slide.
    bool isCloseClick = false;
    int closeButtonCalls = 0;
    bool IsCloseClick() const override { return isCloseClick; }
    void CloseButton() override {
        isCloseClick = true;
        ++closeButtonCalls;
        // The argument true ignores the input block. The back key that started the slide blocks
        // input for 0.5 s, and this request comes after 0.3 s, so with false it would be dropped
        // and the dialog would stay.
        Invoke("SlideOutDone", 0.3, [] { StackManager::InstanceOrCreate()->OnBackButtonPressed(true); });
    }
};

// Counts the requests to move to the background, so a test can tell quitting from minimising.
class CountingPlatform : public engine::PlatformBackend {
  public:
    int ScreenWidth() const override { return 1080; }
    int ScreenHeight() const override { return 1920; }
    bool OpenUrl(const std::string&) override { return false; }
    void MoveTaskToBack() override { ++movedToBack; }
    bool Headless() const override { return true; }
    int movedToBack = 0;
};

class StackManagerTest : public ScreenFlowTest {
  protected:
    // The game screen stand-in: a window carrying the game's component, for its flags.
    void RegisterGameScreen() {
        // The component is reached through SudokuGamePlay::Current(), which the tests use only
        // after running a frame.
        RegisterWindow("SudokuGamePlay", [](engine::GameObject& root) {
            root.AddComponent<SudokuGamePlay>();
            root.AddComponent<Orchardline::Controllers::GamePlayBack>();
        });
    }
    // A result dialog: it closes together with the game.
    void RegisterResultDialog(const std::string& name) {
        RegisterWindow(name, [](engine::GameObject& root) {
            root.AddComponent<Orchardline::Controllers::ResultDialogBack>();
        });
    }
    // What the listeners see in front while each announcement is raised.
    std::vector<std::string> frontAtAnnouncement;
    // Holds the subscription to a static event. The callback captures this fixture, so it must not
    // outlive the test.
    engine::Subscription frontWatcher;
    void WatchFront() {
        // Adds one entry per announcement from this call on, and an empty string when the stack is
        // empty. Called right after announced.clear(), it gives a list whose entries match the
        // announcements index by index.
        frontWatcher = StackManager::OnScreenStatusChangedEvent.Subscribe(
            [this](bool, const std::string&) { frontAtAnnouncement.push_back(stack->PeekScreenName()); });
    }
    void TearDown() override {
        // Unsubscribes before the base class tears down, since the callback reads the stack.
        frontWatcher.Reset();
        ScreenFlowTest::TearDown();
    }
};

TEST_F(StackManagerTest, PrespawnedFullScreenAlreadyOnTheStackIsShownAndAnnouncedButNotPushedAgain) {
    engine::GameObject* menu = StartMainMenu();
    RegisterWindow("SettingsDialog");
    engine::GameObject* settings = stack->SpawnUIScreen("SettingsDialog", false, 0, true, true);
    announced.clear();

    // A pre-spawned window is found by name and returned as it is. Being on the stack already, it
    // keeps its place below the settings, so a second opening does not bring it to the front of
    // the stack.
    EXPECT_EQ(stack->SpawnUIScreen("MainMenu", false, 0, true, true), menu);
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_TRUE(settings->activeSelf()) << "the window in front is not hidden";
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"MainMenu", "SettingsDialog"}));
    EXPECT_EQ(announced, (Announcements{{true, "MainMenu"}}));
}

TEST_F(StackManagerTest, OpeningAPrespawnedFullScreenHidesTheFrontWindowAndAnnouncesBeforeThePush) {
    engine::GameObject* menu = StartMainMenu();
    engine::GameObject* game = Prespawn("GameScreen", true);
    WatchFront();

    // The steps run in the order hide, announce, push. A listener that asks for the front window
    // during the event still gets the previous one, here MainMenu.
    EXPECT_EQ(stack->SpawnUIScreen("GameScreen", false, 0, true, true), game);
    EXPECT_TRUE(game->activeSelf());
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"MainMenu", "GameScreen"}));
    EXPECT_EQ(announced, (Announcements{{true, "GameScreen"}}));
    EXPECT_EQ(frontAtAnnouncement, (std::vector<std::string>{"MainMenu"}))
        << "the event comes before the push";
}

TEST_F(StackManagerTest, PrespawnedLoadingBlocksInputForTheLoadTime) {
    Prespawn("GameScreen", true);
    // With loading switched on, the third argument is the time in seconds for which input stays
    // blocked.
    stack->SpawnUIScreen("GameScreen", true, 1.0f, true, true);
    EXPECT_FALSE(InputController::canInput());
    Wait(1.0);
    EXPECT_TRUE(InputController::canInput());
}

TEST_F(StackManagerTest, ALoadedWindowOpenedTwiceGivesTwoWindowsBothOnTheStack) {
    StartMainMenu();
    RegisterWindow("HintPurchase");
    // Unlike a pre-spawned window, a loaded one is not looked up among the open windows: each call
    // builds another instance, and each needs its own back request.
    engine::GameObject* first = stack->SpawnUIScreen("HintPurchase", false, 0, true, true);
    engine::GameObject* second = stack->SpawnUIScreen("HintPurchase", false, 0, true, true);

    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->name(), "HintPurchase");
    EXPECT_EQ(second->parent(), uiCanvas);
    EXPECT_EQ(uiCanvas->children().back().get(), second) << "drawn in front";
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"MainMenu", "HintPurchase", "HintPurchase"}));
    EXPECT_EQ(announced, (Announcements{{true, "HintPurchase"}, {true, "HintPurchase"}}));
    EXPECT_TRUE(first->activeSelf()) << "a loaded window never hides the one behind it";
}

// The stack goes by what a window says it is, not by its name.
TEST_F(StackManagerTest, AWindowKeepsPointersBeneathOthersByItsKindNotItsName) {
    engine::GameObject* named = Prespawn("MainMenu", true, true); // no marker
    stack->PushScreen(named);
    engine::GameObject* marked = Prespawn("Board", false, true);
    // The marker alone makes the difference: the window named MainMenu lacks it and loses its
    // hit-testing, while Board has it and keeps pointers working under the dialog.
    marked->AddComponent<Orchardline::Controllers::KeepsPointersBeneath>();
    stack->PushScreen(marked);
    RegisterWindow("SettingsDialog");
    Frames(1);
    stack->SpawnUIScreen("SettingsDialog", false, 0, true, true);
    Frames(1);
    EXPECT_FALSE(HitTesting(named));
    EXPECT_TRUE(HitTesting(marked));
}

TEST_F(StackManagerTest, HitTestingIsOffUnderTheFrontWindowExceptTheMainMenuAndBackOnAfterAClosing) {
    engine::GameObject* menu = StartMainMenu();
    RegisterWindow("SettingsDialog");
    RegisterWindow("LanguageDialog");
    engine::GameObject* settings = stack->SpawnUIScreen("SettingsDialog", false, 0, true, true);
    EXPECT_TRUE(HitTesting(menu));
    EXPECT_TRUE(HitTesting(settings));

    // Opening a third window switches off the settings just beneath it, and closing it must switch
    // them on again, or the settings would stay visible but dead to touches.
    engine::GameObject* language = stack->SpawnUIScreen("LanguageDialog", false, 0, true, true);
    EXPECT_TRUE(HitTesting(menu)) << "the main menu's hit-testing is never switched off";

    EXPECT_FALSE(HitTesting(settings));
    EXPECT_TRUE(HitTesting(language));

    WatchFront();
    stack->OnBackButtonPressed(true);
    EXPECT_TRUE(HitTesting(settings));
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"MainMenu", "SettingsDialog"}));
    EXPECT_EQ(announced.back(), (std::pair<bool, std::string>{false, "LanguageDialog"}));
    EXPECT_EQ(frontAtAnnouncement, (std::vector<std::string>{"SettingsDialog"}))
        << "a popup is popped before its event";
    // Destruction is only requested during the closing and carried out by the next frame, so the
    // pointer may still be read here but not after Frames(1).
    EXPECT_TRUE(language->IsDestroyRequested());
    Frames(1);
    EXPECT_EQ(ChildrenNamed("LanguageDialog"), 0u);
}

TEST_F(StackManagerTest, ClosingAFullScreenReopensTheOneBeneathBeforeAnnouncingItsOwnClosing) {
    engine::GameObject* menu = StartMainMenu();
    engine::GameObject* game = Prespawn("GameScreen", true);
    stack->SpawnUIScreen("GameScreen", false, 0, true, true);
    announced.clear();

    // Opening the game screen hid the menu, so closing it has to show the menu again. The
    // reopening is announced first and the closing last, which means the last event names the
    // window that went away, not the one now in front.
    stack->OnBackButtonPressed(true);
    EXPECT_EQ(announced, (Announcements{{true, "MainMenu"}, {false, "GameScreen"}}));
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_FALSE(game->activeSelf()) << "pre-spawned windows are only hidden";
    EXPECT_FALSE(game->IsDestroyRequested());
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"MainMenu"}));
}

TEST_F(StackManagerTest, ClosingTheLastFullScreenHidesAndAnnouncesItWithNothingReopened) {
    engine::GameObject* menu = StartMainMenu();
    // Nothing protects the last window: a back request closes it as well and leaves the stack
    // empty.
    stack->OnBackButtonPressed(true);
    EXPECT_EQ(announced, (Announcements{{false, "MainMenu"}}));
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_TRUE(stack->GameWindowStack.empty());
}

TEST_F(StackManagerTest, BackOnTheGameScreenOpensThePauseDialogKeepsTheGameAndStillAnnouncesIt) {
    RegisterGameScreen();
    RegisterWindow("PauseDialog");
    engine::GameObject* game = stack->SpawnUIScreen("SudokuGamePlay", false, 0, true, true);
    Frames(1);
    ASSERT_NE(SudokuGamePlay::Current(), nullptr);
    announced.clear();
    WatchFront();

    PressBack(); // the back key reaches the stack through the input gate's event
    // The second event reports the game as closed although it remains active and on the stack. A
    // listener cannot take a false status as proof that the window is gone. The pause dialog is
    // announced before its push and the game after it, hence the two different front names below.
    EXPECT_EQ(announced, (Announcements{{true, "PauseDialog"}, {false, "SudokuGamePlay"}}));
    EXPECT_EQ(frontAtAnnouncement, (std::vector<std::string>{"SudokuGamePlay", "PauseDialog"}));
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"SudokuGamePlay", "PauseDialog"}));
    EXPECT_FALSE(InputController::canInput()) << "the back request blocks input for 0.5 s";
    Frames(1);
    EXPECT_FALSE(game->IsDestroyed());
    EXPECT_TRUE(game->activeSelf());
    EXPECT_FALSE(HitTesting(game));
}

TEST_F(StackManagerTest, BackWithHelpOrLevelCompletedOpensNothing) {
    RegisterGameScreen();
    // The pause dialog is registered so that its absence afterwards is due to the flag and not to
    // a missing template.
    RegisterWindow("PauseDialog");
    stack->SpawnUIScreen("SudokuGamePlay", false, 0, true, true);
    Frames(1);
    SudokuGamePlay::Current()->isHelpAvailable = true; // a finished board: tests/game

    announced.clear();
    stack->OnBackButtonPressed(true);
    EXPECT_EQ(announced, (Announcements{{false, "SudokuGamePlay"}}));
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"SudokuGamePlay"}));
}

TEST_F(StackManagerTest, HomeFromThePauseDialogLeavesTheGameForTheMainMenu) {
    // The menu is pre-spawned but not pushed, so it has to be opened by name when the game is
    // left; it is not waiting beneath the game.
    engine::GameObject* menu = Prespawn("MainMenu", true);
    RegisterGameScreen();
    RegisterWindow("PauseDialog");
    engine::GameObject* game = stack->SpawnUIScreen("SudokuGamePlay", false, 0, true, true);
    Frames(1);
    stack->SpawnUIScreen("PauseDialog", false, 0, true, true);
    SudokuGamePlay::Current()->isHomeButtonPressed = true; // the pause dialog's home button
    announced.clear();
    // The watcher gives three entries. The pause dialog is popped before its event, leaving the
    // game in front; the game is popped before the menu is announced, leaving nothing; the menu is
    // pushed before the game's closing is announced.
    WatchFront();

    stack->OnBackButtonPressed(true); // closes the pause dialog
    stack->OnBackButtonPressed(true); // leaves the game
    EXPECT_EQ(announced,
              (Announcements{{false, "PauseDialog"}, {true, "MainMenu"}, {false, "SudokuGamePlay"}}));
    // The game screen is popped before the main menu is opened (and announced, before its push).
    EXPECT_EQ(frontAtAnnouncement, (std::vector<std::string>{"SudokuGamePlay", "", "MainMenu"}));
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"MainMenu"}));
    EXPECT_TRUE(menu->activeSelf()) << "found again by name, not loaded a second time";
    // A loaded window is destroyed on closing, in contrast to the pre-spawned menu, which is kept
    // and only hidden or shown.
    EXPECT_TRUE(game->IsDestroyRequested());
    Frames(1);
    EXPECT_EQ(SudokuGamePlay::Current(), nullptr);
}

TEST_F(StackManagerTest, ClosingAResultDialogWithoutPlayAgainRemovesItAndTheGameAndOpensTheMainMenu) {
    engine::GameObject* menu = Prespawn("MainMenu", true);
    RegisterGameScreen();
    RegisterResultDialog("LevelCompleteDialog");
    engine::GameObject* game = stack->SpawnUIScreen("SudokuGamePlay", false, 0, true, true);
    Frames(1);
    engine::GameObject* dialog = stack->SpawnUIScreen("LevelCompleteDialog", false, 0, true, true);
    announced.clear();

    stack->OnBackButtonPressed(true);
    // One request removes two windows, but only the dialog's closing is announced. The game
    // beneath it goes without an event of its own.
    EXPECT_EQ(announced, (Announcements{{true, "MainMenu"}, {false, "LevelCompleteDialog"}}));
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"MainMenu"}));
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_TRUE(dialog->IsDestroyRequested());
    EXPECT_TRUE(game->IsDestroyRequested());
}

TEST_F(StackManagerTest, ClosingAResultDialogWithPlayAgainBlocksInputAndOpensANewGameOneSecondLater) {
    Prespawn("MainMenu", true);
    RegisterGameScreen();
    RegisterResultDialog("GameOverDialog");
    engine::GameObject* game = stack->SpawnUIScreen("SudokuGamePlay", false, 0, true, true);
    // The old screen is destroyed during the wait, so it is followed through a reference that
    // turns false instead of a raw pointer.
    engine::Ref<engine::GameObject> oldGame = game->SelfRef();
    Frames(1);
    stack->SpawnUIScreen("GameOverDialog", false, 0, true, true);
    SudokuGamePlay::Current()->playAgain = true;
    announced.clear();

    stack->OnBackButtonPressed(true);
    EXPECT_EQ(announced, (Announcements{{false, "GameOverDialog"}}));
    // Between the request and the new game the stack is empty, and the main menu is not opened
    // although it is available.
    EXPECT_TRUE(stack->GameWindowStack.empty());
    EXPECT_TRUE(game->IsDestroyRequested());
    EXPECT_FALSE(InputController::canInput());

    // 59 frames are 0.983 s, so the new screen must not exist yet; the 60th frame completes the
    // second.
    Frames(59);
    EXPECT_EQ(announced.size(), 1u) << "nothing before 1 s";
    Frames(1);
    EXPECT_EQ(announced.back(), (std::pair<bool, std::string>{true, "SudokuGamePlay"}));
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"SudokuGamePlay"}));
    EXPECT_FALSE(oldGame) << "a new game screen, the old one is gone";
    EXPECT_FALSE(InputController::canInput()) << "input stays blocked for 1.5 s";
    // Counted from the request, these bring the total to 89 frames, or 1.483 s. The 90th reaches
    // 1.5 s and releases input, half a second after the new game appeared.
    Frames(29);
    EXPECT_FALSE(InputController::canInput());
    Frames(1);
    EXPECT_TRUE(InputController::canInput());
}

TEST_F(StackManagerTest, TheSelectionDialogFirstSlidesOutThenIsRemovedByItsOwnBackRequest) {
    StartMainMenu();
    RegisterWindow("SelectionDialog",
                   [](engine::GameObject& root) { root.AddComponent<FakeSelectionDialog>(); });
    engine::GameObject* dialog = stack->SpawnUIScreen("SelectionDialog", false, 0, true, true);
    auto* component = dialog->GetComponent<FakeSelectionDialog>();
    announced.clear();

    // The key press only starts the slide: the dialog stays on the stack, is not announced as
    // closed and is not marked for destruction until its own request arrives.
    PressBack();
    EXPECT_EQ(component->closeButtonCalls, 1);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"MainMenu", "SelectionDialog"}))
        << "nothing closed yet";
    EXPECT_TRUE(announced.empty());
    EXPECT_FALSE(dialog->IsDestroyRequested());

    engine::Ref<engine::GameObject> dialogRef = dialog->SelfRef();
    Wait(0.3); // the slide ends and the dialog asks for the back request itself: now it goes
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"MainMenu"}));
    EXPECT_EQ(announced, (Announcements{{false, "SelectionDialog"}}));
    EXPECT_FALSE(dialogRef);
    EXPECT_EQ(ChildrenNamed("SelectionDialog"), 0u);
}

TEST_F(StackManagerTest, BackOnAnEmptyStackOnlyBlocksInput) {
    // The block of 0.5 s is applied even when there is nothing to close. Reading or popping an
    // empty stack is allowed and gives a null window and an empty name.
    stack->OnBackButtonPressed(false);
    EXPECT_FALSE(InputController::canInput());
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(stack->PeekScreenName(), "");
    EXPECT_EQ(stack->PopScreeen(), nullptr);
    EXPECT_EQ(stack->PeekScreen(), nullptr);
    Wait(0.5);
    EXPECT_TRUE(InputController::canInput());
}

TEST_F(StackManagerTest, BackWhileInputIsBlockedIsDroppedUnlessInputIsIgnored) {
    StartMainMenu();
    RegisterWindow("SettingsDialog");
    stack->SpawnUIScreen("SettingsDialog", false, 0, true, true);
    InputController::DisableInputForDelay(0.5f);
    stack->OnBackButtonPressed(false);
    EXPECT_EQ(stack->PeekScreenName(), "SettingsDialog");
    // Lifts the timed block so that the next request is dropped because of isLoading alone. The
    // two conditions are independent, and either one is enough to stop a back request.
    InputController::EnableInput();
    InputController::isLoading = true;
    stack->OnBackButtonPressed(false);
    EXPECT_EQ(stack->PeekScreenName(), "SettingsDialog");
    // The flag is static and does not belong to this test's stack, so it is put back by hand.
    InputController::isLoading = false;
    stack->OnBackButtonPressed(true);
    EXPECT_EQ(stack->PeekScreenName(), "MainMenu");
}

TEST_F(StackManagerTest, ANameWithoutWindowOrTemplateOpensNothingAndLogsALine) {
    StartMainMenu();
    LogCapture log;
    // An unknown name gives a null window with the stack and the listeners untouched, so a caller
    // has to check the result before using it.
    EXPECT_EQ(stack->SpawnUIScreen("NoSuchWindow", false, 0, true, true), nullptr);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"MainMenu"}));
    EXPECT_TRUE(announced.empty());
    EXPECT_NE(log.Text().find("NoSuchWindow"), std::string::npos);
}

TEST_F(StackManagerTest, APrespawnedEntryWhoseWindowIsGoneCountsAsNoEntry) {
    engine::GameObject* old = Prespawn("HelpDialog", false);
    engine::Destroy(old);
    Frames(1);
    // The entry stays in the list after its window is destroyed, but reports no name. A search by
    // name therefore passes over it and goes on to the template registered below.
    EXPECT_FALSE(stack->prespawedScreens[0].screenName().has_value());
    RegisterWindow("HelpDialog");
    engine::GameObject* loaded = stack->SpawnUIScreen("HelpDialog", false, 0, true, true);
    ASSERT_NE(loaded, nullptr);
    // The new window must not be taken for the pre-spawned one of the same name, because that
    // decides whether closing hides it or destroys it.
    EXPECT_EQ(stack->GetPrespawnedScreenData(loaded), nullptr);
}

TEST_F(StackManagerTest, PrespawnedPopupsAreHiddenNotDestroyedAndDoNotHideTheFront) {
    engine::GameObject* menu = StartMainMenu();
    // The second argument marks the window as a popup and not a full screen, which is why the menu
    // behind it stays visible.
    engine::GameObject* quit = Prespawn("QuitGamePopup", false);
    stack->SpawnUIScreen("QuitGamePopup", false, 0, true, true);
    EXPECT_TRUE(menu->activeSelf());
    stack->OnBackButtonPressed(true);
    EXPECT_FALSE(quit->activeSelf());
    // A requested destruction would take effect in this frame, so only after it does the check
    // prove that the popup was kept.
    Frames(1);
    EXPECT_FALSE(quit->IsDestroyed());
    EXPECT_EQ(announced, (Announcements{{true, "QuitGamePopup"}, {false, "QuitGamePopup"}}));
}

TEST_F(StackManagerTest, DespawnLastScreenAndSpawnANewOne) {
    engine::GameObject* menu = StartMainMenu();
    RegisterWindow("SettingsDialog");
    engine::GameObject* settings = stack->DespawnLastScreenAndSpawningNewScreen("SettingsDialog", 0.5f);
    EXPECT_FALSE(menu->activeSelf());
    // Here the old window's closing is announced before the new one's opening, the reverse of the
    // order used when a back request reopens a full screen.
    EXPECT_EQ(announced, (Announcements{{false, "MainMenu"}, {true, "SettingsDialog"}}));
    EXPECT_EQ(stack->PeekScreen(), settings);
    EXPECT_FALSE(InputController::canInput());
    Wait(1.0);
    EXPECT_TRUE(InputController::canInput());
}

TEST_F(StackManagerTest, ShowMessageOpensTheCommonPopupInFront) {
    StartMainMenu();
    // ShowMessage opens its window under this name, so the template must be registered first.
    RegisterWindow("CommonPopup");
    stack->ShowMessage("TITLE", "MESSAGE", true);
    EXPECT_EQ(stack->PeekScreenName(), "CommonPopup");
    EXPECT_EQ(uiCanvas->children().back()->name(), "CommonPopup");
}

TEST_F(StackManagerTest, QuitGameEndsTheProgramAfterItsDelay) {
    CountingPlatform platform;
    engine->SetPlatform(&platform);
    stack->QuitGame(0.5f);
    // 29 frames are 0.483 s, just short of the delay; the 30th reaches 0.5 s.
    Frames(29);
    EXPECT_FALSE(engine->QuitRequested());
    Frames(1);
    EXPECT_TRUE(engine->QuitRequested());
    EXPECT_EQ(platform.movedToBack, 0) << "quitting does not just minimise";
    engine->SetPlatform(nullptr);
}

TEST_F(StackManagerTest, TheLoadingOverlayFades) {
    engine::GameObject* overlay = engine->CreateObject("t_loading", uiCanvas);
    auto* image = overlay->AddComponent<engine::ui::Image>();
    image->SetOpacity(0);
    stack->t_loading = image->SelfRef<engine::ui::Image>();
    stack->FadeLoading(1, 1.0);
    Wait(0.5);
    // Half way through, OutQuad gives 1 - (1 - 0.5)² = 0.75, where a linear fade would give 0.5.
    EXPECT_NEAR(image->opacity(), 0.75f, 0.02f) << "the tweens' default ease, OutQuad";
    Wait(0.5);
    EXPECT_NEAR(image->opacity(), 1.f, 1e-3);
}

TEST_F(StackManagerTest, WindowTransitionsFadeTheBackdropAndScaleTheContent) {
    RegisterWindow("SettingsDialog", [](engine::GameObject& root) {
        root.CreateChild("BlackBg")->AddComponent<engine::ui::Image>();
        root.Find("BlackBg")->AddComponent<FadeGameObjectAnim>();
        root.CreateChild("SafeArea")->CreateChild("MainContent")->AddComponent<ScaleGameObjectAnim>();
    });
    engine::GameObject* window = stack->SpawnUIScreen("SettingsDialog", false, 0, true, true);
    engine::GameObject* content = window->Find("SafeArea/MainContent");
    auto* backdrop = window->Find("BlackBg")->GetComponent<engine::ui::Image>();
    // No frame has run since the opening, so the animations must set their starting values during
    // the spawn call itself. Otherwise the window would show at full size for a moment before
    // growing.
    EXPECT_EQ(content->rect().localScale.x, 0.f) << "the content starts invisible";
    EXPECT_EQ(backdrop->opacity(), 0.f);
    // The two animations differ in length: the backdrop is done after 0.3 s, the content is only
    // checked after 0.4 s.
    Wait(0.3);
    EXPECT_NEAR(backdrop->opacity(), 1.f, 1e-2);
    Wait(0.1);
    EXPECT_NEAR(content->rect().localScale.x, 1.f, 1e-3);

    stack->OnBackButtonPressed(true);
    EXPECT_EQ(backdrop->opacity(), 0.f);
    Frames(1);
    EXPECT_EQ(ChildrenNamed("SettingsDialog"), 0u) << "destroyed at once; its closing tween ends quietly";
    // Runs on past the closing animation while its window no longer exists. There is no value left
    // to compare; the point is that the tween gets through this time without touching the
    // destroyed object.
    Wait(0.2);
}

TEST_F(StackManagerTest, APrespawnedWindowClosedWithAScaleAnimationIsOnlyHidden) {
    engine::GameObject* popup = Prespawn("QuitGamePopup", false);
    popup->CreateChild("MainContent")->AddComponent<ScaleGameObjectAnim>();
    stack->SpawnUIScreen("QuitGamePopup", false, 0, true, true);
    Wait(0.5);
    stack->OnBackButtonPressed(true);
    Wait(0.5); // the closing tween would destroy its window at its end
    EXPECT_FALSE(popup->IsDestroyed());
    // The closing animation worked on the same content that is shown again now, so a second
    // opening has to bring its scale back to 1.
    stack->SpawnUIScreen("QuitGamePopup", false, 0, true, true);
    Wait(0.5);
    EXPECT_NEAR(popup->Find("MainContent")->rect().localScale.x, 1.f, 1e-3);
}

// Goes through the service objects and checks the effect on the real stack and input gate, so a
// call that is not passed on would be noticed.
TEST_F(StackManagerTest, TheScreenFlowServiceReachesTheRealStackGateAndAudio) {
    Orchardline::Controllers::StackScreenFlow services;
    Orchardline::Controllers::UIAudioService audio;
    RegisterWindow("PauseDialog");
    EXPECT_TRUE(services.SpawnScreen("PauseDialog"));
    EXPECT_FALSE(services.SpawnScreen("NoSuchWindow"));
    EXPECT_EQ(stack->PeekScreenName(), "PauseDialog");
    EXPECT_TRUE(services.CanInput());
    services.DisableInputForDelay(0.5);
    EXPECT_FALSE(services.CanInput());
    // Input was blocked just above, so the dialog closes only because true ignores the block.
    services.BackButtonPressed(true);
    EXPECT_TRUE(stack->GameWindowStack.empty());
    audio.ButtonTap(); // no selected button: the sound only (no clip here), and no crash
    engine::GameObject* overlay = engine->CreateObject("t_loading", uiCanvas);
    auto* image = overlay->AddComponent<engine::ui::Image>();
    stack->t_loading = image->SelfRef<engine::ui::Image>();
    // A duration of zero must set the opacity within the call, since no frame is run before the
    // check.
    services.FadeLoadingOverlay(0, 0);
    EXPECT_EQ(image->opacity(), 0.f);
}

} // namespace
