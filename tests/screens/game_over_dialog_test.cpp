// The game-over dialog: the message, the countdown, the rescue through the ad service and its limits,
// restart, new game, leaving, and the interstitial on the way out.
#include "dialog_test_support.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "screens/game_over/game_over_dialog.h"

using namespace dialog_test;

namespace {

// Drives the game-over dialog by clicks on a real screen stack, with a game below it, and judges
// it by what comes out: the screen in front, stored preferences, saved files, analytics lines and
// counters. The ad callbacks are replaced by recorders and the game's board events are spied on,
// so both ad requests and timer or board effects can be counted. Each test calls Lose first, which
// builds menu, game and dialog in that order; whatever the dialog reads while opening has to be
// set before that call.
class GameOverDialogTest : public DialogTest {
  protected:
    SudokuGamePlay* game = nullptr;
    engine::GameObject* dialog = nullptr;
    int interstitials = 0;
    std::vector<AdPlacement> rewarded;
    int timerPauses = 0, timerResumes = 0, mistakeResets = 0, boardResets = 0;
    engine::Subscriptions spies;

    // StartDialogs comes first because it starts the engine on which RegisterGameScreen then
    // registers its template.
    void SetUp() override {
        StartDialogs();
        PrefKeys::PrivacyPolicy.Set(1);
        PrefKeys::HelpDialogDisplayed.Set(1);
        RegisterGameScreen();
        FakeServices& ads = services;
        ads.showInterstitialAd = [this] {
            ++interstitials;
            return true;
        };
        // Only records the placement and never reports a finished video, so a test that needs the
        // reward raises adVideoCompleted itself.
        ads.showRewardedAd = [this](AdPlacement p) { rewarded.push_back(p); };
    }
    void TearDown() override {
        // The handlers capture this fixture and hang on the game's events, so they are dropped
        // before the base class takes the engine down.
        spies.Clear();
        DialogTest::TearDown();
    }
    // The menu, a game of `type` over it, and the dialog over the game, as the mistake counter opens it.
    void Lose(GameSelectionType type = GameSelectionType::Easy) {
        StartMenu();
        stack->OnBackButtonPressed(true); // the menu leaves as the selection dialog makes it
        Wait(0.5);                        // and its input block ends
        game = OpenGame(type);
        ASSERT_TRUE(game);
        // The events belong to the game component, so the spies can be attached only once OpenGame
        // has returned it.
        BoardEvents& events = game->Events();
        spies += events.OnTimerPause.Subscribe([this] { ++timerPauses; });
        spies += events.OnTimerResume.Subscribe([this] { ++timerResumes; });
        spies += events.OnMistakeRest.Subscribe([this] { ++mistakeResets; });
        spies += events.OnResetGameUI.Subscribe([this] { ++boardResets; });
        game->OnPauseTimer();
        dialog = Open("GameOverDialog");
        Frames(1);
        // Discards the pause made just above and anything the opening caused, so a later
        // timerResumes of 1 comes from the action under test.
        timerPauses = timerResumes = 0;
    }
    // Valid only after Lose, since dialog is null until then.
    GameOverDialog* Dialog() { return dialog->GetComponent<GameOverDialog>(); }
};

TEST_F(GameOverDialogTest, TheMessageNamesTheStoredLimit) {
    PrefKeys::TotalMistake.Set(5);
    Lose();
    EXPECT_EQ(TextOf(dialog, "Description"), "You have made 5 mistakes and lost this game");
    EXPECT_EQ(GameOverDialog::MessageFor("3 и 3", 12), "12 и 12") << "every 3 of a translation";
}

TEST_F(GameOverDialogTest, TheCountdownRunsFromFiveToZeroAndStays) {
    Lose();
    EXPECT_EQ(TextOf(dialog, "txt_Timer"), "5");
    Wait(1);
    EXPECT_EQ(TextOf(dialog, "txt_Timer"), "4");
    // Six seconds have now passed for a count that starts at 5, so a countdown that failed to stop
    // would already be below 0.
    Wait(5);
    EXPECT_EQ(TextOf(dialog, "txt_Timer"), "0");
    EXPECT_FALSE(Dialog()->IsInvoking(GameOverDialog::kCountdown));
}

TEST_F(GameOverDialogTest, WatchVideoOfflineOpensNoInternetAndTheDialogStays) {
    Lose();
    engine::Application::SetReachable(false);
    ASSERT_TRUE(Click(dialog, "BtnWatchVideoClick"));
    Wait(0.3);
    EXPECT_EQ(FrontName(), "NoInternet");
    EXPECT_TRUE(rewarded.empty());
    EXPECT_FALSE(Dialog()->isWatchVideo);
    // The setting is static and not held by the fixture, so it is put back for the tests that
    // follow.
    engine::Application::SetReachable(true);
}

TEST_F(GameOverDialogTest, WatchVideoWithoutAReadyVideoOpensNoAdsAvailable) {
    Lose();
    ASSERT_TRUE(Click(dialog, "BtnWatchVideoClick"));
    Wait(0.3);
    EXPECT_EQ(FrontName(), "NoAdsAvailable") << "the headless ad service: no video is ever ready";
    EXPECT_TRUE(rewarded.empty());
}

TEST_F(GameOverDialogTest, ACompletedRescueVideoGivesTheSecondChanceWithoutAnInterstitial) {
    Lose(GameSelectionType::Hard);
    // Replaced after the dialog is open and before the click, which is early enough for the click
    // to find a video ready.
    services.isRewardedAdAvailable = [] { return true; };
    ASSERT_TRUE(Click(dialog, "BtnWatchVideoClick"));
    Wait(0.3);
    ASSERT_EQ(rewarded, std::vector<AdPlacement>{AdPlacement::Rescue});
    EXPECT_TRUE(Dialog()->isWatchVideo);

    services.adVideoCompleted.Raise(AdPlacement::HintPower);
    EXPECT_TRUE(stack->StackContains(dialog)) << "a hint video does not rescue this game";

    services.adVideoCompleted.Raise(AdPlacement::Rescue);
    Frames(1);
    EXPECT_EQ(FrontName(), "SudokuGamePlay");
    EXPECT_EQ(mistakeResets, 1);
    EXPECT_EQ(timerResumes, 1);
    EXPECT_EQ(interstitials, 0);
    EXPECT_EQ(Events().back(), "mode_hard_rescue");
    auto* group = stack->PeekScreen()->GetComponent<engine::ui::CanvasGroup>();
    EXPECT_TRUE(group->blocksRaycasts) << "the game takes taps again";
}

TEST_F(GameOverDialogTest, AVideoLoadedLaterShowsTheButton) {
    Lose();
    // Hidden by hand to give the state of a dialog with no video; the next check runs without a
    // frame between, so the load notice must act at once.
    dialog->FindDeep("BtnWatchVideoClick")->SetActive(false);
    services.videoLoaded.Raise();
    EXPECT_TRUE(Active(dialog, "BtnWatchVideoClick"));
}

// Once no video can ever come, Watch Video gives way to an inactive "No Video Available", whether
// the controller learns it while the dialog is up or knew it before it opened.
TEST_F(GameOverDialogTest, OnceNoVideoCanComeTheDialogSaysSoInsteadOfWatchVideo) {
    bool blocked = false;
    // Installed before Lose so that the dialog sees false on opening; the captured flag is flipped
    // later to change the answer.
    services.videosBlockedForGood = [&blocked] { return blocked; };
    Lose();
    EXPECT_TRUE(Active(dialog, "BtnWatchVideoClick"));
    EXPECT_FALSE(Active(dialog, "NoVideoButton"));
    blocked = true;
    services.videosBlocked.Raise();
    auto says = [&](engine::GameObject* d) {
        EXPECT_FALSE(Active(d, "BtnWatchVideoClick"));
        EXPECT_TRUE(Active(d, "NoVideoButton"));
        engine::GameObject* none = d->FindDeep("NoVideoButton");
        ASSERT_TRUE(none);
        EXPECT_EQ(none->Find("Text")->GetComponent<engine::ui::Text>()->text, "No Video Available");
        services.videoLoaded.Raise();
        EXPECT_FALSE(Active(d, "BtnWatchVideoClick")) << "a stray load notice brings no offer back";
        // The result of the click is ignored on purpose: whether or not it lands, the dialog must
        // stay in front and no video may be requested.
        Click(d, "NoVideoButton");
        Wait(0.5);
        EXPECT_EQ(FrontName(), "GameOverDialog");
        EXPECT_TRUE(rewarded.empty());
    };
    says(dialog);
    // A dialog opened after the controller knew.
    stack->PopScreeen();
    engine::Destroy(dialog);
    Frames(1);
    dialog = Open("GameOverDialog");
    Frames(1);
    // No videosBlocked notice is raised for this second dialog, so it passes only by asking
    // videosBlockedForGood for itself.
    says(dialog);
}

TEST_F(GameOverDialogTest, RestartRestoresThePuzzleResumesTheTimerAndRequestsAnInterstitial) {
    Lose();
    ASSERT_TRUE(Click(dialog, "BtnRestartClick"));
    Wait(0.3);
    Frames(1);
    EXPECT_EQ(boardResets, 1);
    EXPECT_EQ(timerResumes, 1);
    EXPECT_EQ(FrontName(), "SudokuGamePlay");
    // Unlike the rescue, which expects 0, a restart asks for exactly one interstitial.
    EXPECT_EQ(interstitials, 1);
}

TEST_F(GameOverDialogTest, NewGameStartsAFreshPuzzleOfTheSameTypeOneSecondLater) {
    Lose(GameSelectionType::Medium);
    // OpenGame left this at NewGame, so it is changed to Continue to prove that the dialog sets it
    // back; the 321 seconds below serve the same end for the timer.
    UserProfile::InstanceOrCreate()->currentGamePlayType = GamePlayType::Continue;
    PrefKeys::DifficultyTimer(GameSelectionType::Medium).Set(321);
    ASSERT_TRUE(Click(dialog, "BtnNewGameClick"));
    Wait(0.3);
    Frames(1);
    // Lose took the menu off the stack, so with dialog and game gone nothing remains until the
    // delayed new game opens.
    EXPECT_EQ(stack->PeekScreen(), nullptr) << "dialog and game screen gone";
    EXPECT_EQ(interstitials, 1);
    Wait(1);
    EXPECT_EQ(FrontName(), "SudokuGamePlay");
    EXPECT_EQ(UserProfile::InstanceOrCreate()->currentGameSelectionType, GameSelectionType::Medium);
    EXPECT_EQ(UserProfile::InstanceOrCreate()->currentGamePlayType, GamePlayType::NewGame);
    EXPECT_EQ(PrefKeys::DifficultyTimer(GameSelectionType::Medium).Get(), 0);
}

TEST_F(GameOverDialogTest, LeavingADailyGameDeletesItAndShowsTheMenu) {
    Lose(GameSelectionType::Daily);
    // The file holds only "{}", which is enough because the test checks just whether it still
    // exists.
    WriteSaveFile("Daily");
    PrefKeys::GameStatusDaily.Set(1);
    ASSERT_TRUE(Click(dialog, "BtnCloseClicked"));
    Wait(0.3);
    Frames(1);
    EXPECT_FALSE(SaveFileExists("Daily"));
    EXPECT_EQ(PrefKeys::GameStatusDaily.Get(), 0);
    // The menu had left the stack in Lose, so leaving has to bring it back and not merely uncover
    // it.
    EXPECT_EQ(FrontName(), "MainMenu");
    EXPECT_EQ(Events().back(), "mode_daily_fail");
    EXPECT_EQ(interstitials, 1);
}

} // namespace
