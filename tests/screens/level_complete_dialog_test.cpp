// The level-complete dialog: the best-time rule and headline, the times, the review prompt
// scheduling, the completion event, and its buttons.
#include "dialog_test_support.h"

#include "screens/level_complete/level_complete_dialog.h"
#include <climits>

using namespace dialog_test;

namespace {

// Opens the level-complete dialog over a game screen and checks what it shows, stores, plays and
// does next. Win carries the shared path: the menu starts and closes, a game of the wanted type
// opens, its play time is stored, and the dialog opens on top. The dialog works from stored
// preferences, so a test sets the best time or the started-game counts before calling Win.
// Afterwards it reads the labels, the preferences, the event log or the window stack. Sounds are
// recorded only if HearJingles ran before Win, because the jingle is requested while the dialog
// opens.
class LevelCompleteDialogTest : public DialogTest {
  protected:
    SudokuGamePlay* game = nullptr;
    engine::GameObject* dialog = nullptr;

    // Privacy and help are marked as answered, so the menu that Win starts opens no popup of its
    // own. The review screen is registered as a plain window, which is enough for the prompt to
    // come to the front under its name.
    void SetUp() override {
        StartDialogs();
        PrefKeys::PrivacyPolicy.Set(1);
        PrefKeys::HelpDialogDisplayed.Set(1);
        RegisterGameScreen();
        engine->RegisterTemplate("GoogleReviewScreen",
                                 [] { return Theme::MakeWindow("GoogleReviewScreen"); });
    }
    // A finished game of `type` that took `seconds`, and the dialog over it.
    void Win(GameSelectionType type, int seconds) {
        StartMenu();
        // The menu is closed before the game opens, so the game is the lowest window on the stack.
        // The New Game test depends on this when it expects an empty stack after the dialog and
        // the game have closed.
        stack->OnBackButtonPressed(true);
        Wait(0.5);
        game = OpenGame(type);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // carry on with a null dialog.
        ASSERT_TRUE(game);
        // Stored between opening the game and opening the dialog, because the dialog takes the
        // play time from this preference and resets it to 0.
        PrefKeys::DifficultyTimer(type).Set(seconds);
        dialog = Open("LevelCompleteDialog");
        Frames(1);
    }
    bool ConfettiShown() { return Active(dialog, "ComfetiParticles"); }
    // The one-shot sounds played through the dialog's audio service.
    std::vector<std::pair<engine::AudioClipPtr, float>> jingles;
    void HearJingles() {
        // The delay is recorded, not waited for, so a test can check it right after Win.
        services.playOneShot = [this](const engine::AudioClipPtr& clip, float delay) {
            jingles.emplace_back(clip, delay);
        };
    }
    // Needs a dialog that Win has opened; the pointer is dereferenced without a check.
    const LevelCompleteDialog& Dialog() const { return *dialog->GetComponent<LevelCompleteDialog>(); }
};

TEST_F(LevelCompleteDialogTest, AFasterTimeIsANewBest) {
    PrefKeys::DifficultyTimerBest(GameSelectionType::Hard).Set(4000);
    HearJingles();
    // 3725 s is 3600 + 2 * 60 + 5, shown as 01:02:05, and it beats the stored 4000.
    Win(GameSelectionType::Hard, 3725);
    ASSERT_EQ(jingles.size(), 1u);
    EXPECT_EQ(jingles[0].first, Dialog().Best_Score) << "the new-best jingle";
    EXPECT_FLOAT_EQ(jingles[0].second, float(LevelCompleteDialog::kJingleDelay));
    EXPECT_EQ(TextOf(dialog, "txtWords"), "Awesome");
    EXPECT_EQ(TextOf(dialog, "txt_CurrentMode"), "Hard");
    EXPECT_EQ(TextOf(dialog, "txt_Timer"), "01:02:05");
    EXPECT_EQ(TextOf(dialog, "txt_BestTime"), "01:02:05");
    EXPECT_EQ(PrefKeys::DifficultyTimerBest(GameSelectionType::Hard).Get(), 3725);
    EXPECT_EQ(PrefKeys::DifficultyTimer(GameSelectionType::Hard).Get(), 0) << "the play time is reset";
    EXPECT_TRUE(ConfettiShown());
}

// The line under the times says what the finished puzzle needed, from the rating of its givens.
TEST_F(LevelCompleteDialogTest, TheNeededLineRatesTheFinishedPuzzle) {
    // Each puzzle is 81 digits, row after row, with 0 for an empty cell.
    const struct {
        const char* puzzle;
        const char* line;
    } cases[] = {
        // sudoku-tool generate --type easy --seed 1, --type expert --seed 11 and --seed 7.
        {"010240730500180209207306045134009680720438951095760023452003800360872090978654302",
         "Needed: naked singles"},
        {"320080000070000000005093070000600008004120000690000010001000400002000095000704300",
         "Needed: a Y-Wing"},
        {"370020609000090005040375000200030000003200800800004000401700500000000063006000200",
         "Needed: more than the listed techniques"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        StartMenu();
        stack->OnBackButtonPressed(true);
        Wait(0.5);
        game = OpenGame(GameSelectionType::Expert);
        ASSERT_TRUE(game);
        // The digits replace the generated givens before the dialog opens, so the line rates this
        // puzzle. The first index is i / 9 and the second i % 9: i = 40 lands in [4][4].
        for (int i = 0; i < 81; ++i)
            game->Board().cellArrDefaultPuzzle[i / 9][i % 9] = c.puzzle[i] - '0';
        dialog = Open("LevelCompleteDialog");
        Frames(1);
        EXPECT_TRUE(Active(dialog, "txt_Needed"));
        EXPECT_EQ(TextOf(dialog, "txt_Needed"), c.line);
        stack->OnBackButtonPressed(true); // the dialog and the game go
        Wait(1);
    }
}

TEST_F(LevelCompleteDialogTest, ASlowerTimeKeepsTheBest) {
    PrefKeys::DifficultyTimerBest(GameSelectionType::Easy).Set(300);
    // The time equals the best instead of exceeding it, which pins the edge of the rule: a tie is
    // no new best. 300 s reads 00:05:00, and the headline stays "Excellent" without confetti.
    Win(GameSelectionType::Easy, 300);
    EXPECT_EQ(TextOf(dialog, "txtWords"), "Excellent");
    EXPECT_EQ(TextOf(dialog, "txt_Timer"), "00:05:00");
    EXPECT_EQ(TextOf(dialog, "txt_BestTime"), "00:05:00");
    EXPECT_EQ(PrefKeys::DifficultyTimerBest(GameSelectionType::Easy).Get(), 300);
    EXPECT_FALSE(ConfettiShown());
}

// Damaged stored times: a negative play time shows as 0 s and sets no best; a negative best time
// counts as none. Neither can stand as a best that no game beats.
struct DamagedTimes {
    // Also becomes part of the test's name, so it must be unique and hold only characters that
    // GoogleTest accepts there.
    const char* what;
    int play, best;
    const char* shownTime;
    const char* shownBest;
    // The best time expected in the preferences afterwards, which can differ from the one shown:
    // in the last row 0 s is shown while INT_MIN stays stored.
    int storedBest;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case by its name, not
// as raw bytes, so it has to stay in the namespace of the struct.
void PrintTo(const DamagedTimes& c, std::ostream* os) {
    *os << c.what;
}
// Row one: -100 shows as 0 s and the best of 300 stands. Row two: -5 counts as no best, so 250 s
// (4 * 60 + 10) becomes the best and is stored. Row three: neither value is usable, so both labels
// show 0 s and nothing is written.
const DamagedTimes kDamagedTimes[] = {
    {"NegativePlayTime", -100, 300, "00:00:00", "00:05:00", 300},
    {"NegativeBestTime", 250, -5, "00:04:10", "00:04:10", 250},
    {"BothAtTheBottom", INT_MIN, INT_MIN, "00:00:00", "00:00:00", INT_MIN},
};

class LevelCompleteDamagedTimes : public LevelCompleteDialogTest,
                                  public ::testing::WithParamInterface<DamagedTimes> {};

TEST_P(LevelCompleteDamagedTimes, AreClampedWhereTheyAreRead) {
    const DamagedTimes& c = GetParam();
    PrefKeys::DifficultyTimerBest(GameSelectionType::Medium).Set(c.best);
    Win(GameSelectionType::Medium, c.play);
    EXPECT_EQ(TextOf(dialog, "txt_Timer"), c.shownTime);
    EXPECT_EQ(TextOf(dialog, "txt_BestTime"), c.shownBest);
    EXPECT_EQ(PrefKeys::DifficultyTimerBest(GameSelectionType::Medium).Get(), c.storedBest);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelCompleteDamagedTimes, ::testing::ValuesIn(kDamagedTimes),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(LevelCompleteDialogTest, ADailyGameWithoutANewBestSaysChallengeCompleted) {
    PrefKeys::DifficultyTimerBest(GameSelectionType::Daily).Set(100);
    HearJingles();
    // 900 s against a best of 100 is clearly no new best, which selects the plain jingle and the
    // Daily headline.
    Win(GameSelectionType::Daily, 900);
    ASSERT_EQ(jingles.size(), 1u);
    EXPECT_EQ(jingles[0].first, Dialog().Audio_LevelComplete) << "the plain completion jingle";
    EXPECT_EQ(TextOf(dialog, "txtWords"), "Challenge Completed");
    EXPECT_EQ(TextOf(dialog, "txt_CurrentMode"), "Daily Challenge");
    EXPECT_TRUE(Active(dialog, "BtnPlayAgainClick")) << "a Daily game offers another Daily game";
    EXPECT_FALSE(Active(dialog, "BtnNewGameClick"));
}

TEST_F(LevelCompleteDialogTest, TheFirstFinishedGameOfATypeIsItsBestHoweverLong) {
    // No best is stored beforehand. 2000 s is 33 * 60 + 20, shown as 00:33:20, although it is
    // longer than the default of 1001 s (16 * 60 + 41).
    Win(GameSelectionType::Expert, 2000);
    EXPECT_EQ(TextOf(dialog, "txtWords"), "Awesome");
    EXPECT_EQ(TextOf(dialog, "txt_BestTime"), "00:33:20") << "not the made-up 00:16:41 of the default";
    EXPECT_EQ(PrefKeys::DifficultyTimerBest(GameSelectionType::Expert).Get(), 2000);
    // The second argument tells whether a best is stored. Without one, 5000 wins although 1001 is
    // smaller; with one, an equal 1001 does not win.
    EXPECT_TRUE(LevelCompleteDialog::IsNewBest(5000, false, 1001));
    EXPECT_FALSE(LevelCompleteDialog::IsNewBest(1001, true, 1001));
}

TEST_F(LevelCompleteDialogTest, TheCompletionEventIsLogged) {
    Win(GameSelectionType::Medium, 100);
    EXPECT_EQ(Events().back(), "mode_medium_complete");
}

TEST_F(LevelCompleteDialogTest, TheReviewPromptOpensTwoSecondsLaterOnce) {
    // These two starts and the game that Win opens make three in all, enough for the prompt. The
    // next test shows that a single start is not.
    PrefKeys::TotalStartedGames(GameSelectionType::Easy).Set(1);
    PrefKeys::TotalStartedGames(GameSelectionType::Daily).Set(1);
    Win(GameSelectionType::Easy, 100);
    EXPECT_EQ(PrefKeys::ReviewDone.Get(), 1) << "stored before the prompt opens";
    EXPECT_FALSE(InputController::canInput());
    // The checks at 1.9 s and 2.05 s bracket the two-second delay.
    Wait(1.9);
    EXPECT_EQ(FrontName(), "LevelCompleteDialog");
    Wait(0.15);
    EXPECT_EQ(FrontName(), "GoogleReviewScreen");
}

TEST_F(LevelCompleteDialogTest, OneGameStartedInAllOpensNoPrompt) {
    // The game screen of Win counts its new game: one in all.
    Win(GameSelectionType::Easy, 100);
    // Guards the premise: with any other count, the absence of the prompt would prove nothing
    // about a single game.
    ASSERT_EQ(PrefKeys::TotalStartedGamesAllTypes(), 1);
    Wait(2.5);
    EXPECT_EQ(FrontName(), "LevelCompleteDialog");
    EXPECT_EQ(PrefKeys::ReviewDone.Get(), 0);
}

TEST_F(LevelCompleteDialogTest, NewGameClosesDialogAndGameAndStartsAnotherOneSecondLater) {
    Win(GameSelectionType::Hard, 100);
    ASSERT_TRUE(Click(dialog, "BtnNewGameClick"));
    EXPECT_TRUE(game->playAgain);
    EXPECT_FALSE(UserProfile::InstanceOrCreate()->isDaily);
    // After 0.3 s and a frame, both windows are gone and nothing is open yet. The new game comes
    // only with the further second, in the same difficulty as the finished one.
    Wait(0.3);
    Frames(1);
    EXPECT_EQ(stack->PeekScreen(), nullptr);
    Wait(1);
    EXPECT_EQ(FrontName(), "SudokuGamePlay");
    EXPECT_EQ(UserProfile::InstanceOrCreate()->currentGameSelectionType, GameSelectionType::Hard);
}

TEST_F(LevelCompleteDialogTest, MainMenuWaitsHalfASecondAndShowsTheMenu) {
    Win(GameSelectionType::Easy, 100);
    ASSERT_TRUE(Click(dialog, "BtnMainClick"));
    // At 0.3 s, when other buttons have already acted, the dialog must still be in front. The menu
    // is expected only after 0.5 s in all and one more frame.
    Wait(0.3);
    EXPECT_EQ(FrontName(), "LevelCompleteDialog");
    Wait(0.2);
    Frames(1);
    EXPECT_EQ(FrontName(), "MainMenu");
    EXPECT_FALSE(UserProfile::InstanceOrCreate()->isDaily);
}

} // namespace
