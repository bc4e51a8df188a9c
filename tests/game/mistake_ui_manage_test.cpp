// The mistake counter: the "n/limit" label, the limit from "total_mistake", the write-back into
// the game, and the game-over dialog exactly at the limit.
#include "controllers/controllers_test_support.h"

#include "engine/ui/text.h"
#include "game/fake_services.h"
#include "game/mistake_ui_manage.h"
#include "game/sudoku_game_play.h"

using namespace controllers_test;

namespace {

// Drives the counter through the static SudokuGamePlay events instead of playing on a board. The
// outcome shows in the label, the game's own count, the window stack, and the saves and pauses
// counted here. The order matters: a stored limit goes in before MakeCounter, which reads it.
class MistakeTest : public ScreenFlowTest {
  protected:
    using GameObject = engine::GameObject;
    SudokuGamePlay* game = nullptr;
    GameObject* counterObject = nullptr;
    MistakeUIManage* counter = nullptr;
    int saves = 0, pauses = 0;
    FakeServices services;
    engine::Subscription pauseToken;

    void SetUp() override {
        ScreenFlowTest::SetUp();
        services.Install(engine->SceneRoot());
        // Replaced after Install, which still works because the hook is looked up on each call. It
        // counts the save and reports success without writing anything.
        services.writeSaveGame = [this](const std::string&, const SaveGameData&) {
            ++saves;
            return true;
        };
        // The dialog must be known to the stack by this name before the counter can open it.
        RegisterWindow("GameOverDialog");
        pauseToken = SudokuGamePlay::OnTimerPause.Subscribe([this] { ++pauses; });
    }
    void TearDown() override {
        pauseToken.Reset();
        ScreenFlowTest::TearDown();
    }

    // The game screen's component, registered as the instance but kept inactive, so that it never
    // starts building a board in these tests.
    void MakeGame() {
        GameObject* g = engine->CreateObject("SudokuGamePlay");
        game = g->AddComponent<SudokuGamePlay>();
        // Deactivated only after the component was added, since being added while active is what
        // registers it as the instance, and before a frame runs.
        g->SetActive(false);
        ASSERT_EQ(SudokuGamePlay::Instance(), game);
    }
    void MakeCounter() {
        counterObject = engine->CreateObject("MistakeText");
        // The label comes first, because the counter writes "0/3" into the Text of its own object
        // as soon as it is added.
        counterObject->AddComponent<engine::ui::Text>();
        counter = counterObject->AddComponent<MistakeUIManage>();
    }
    std::string Label() const { return counterObject->GetComponent<engine::ui::Text>()->text; }
    // The same values each time: the counter counts events and does not ask whether the cell or
    // digit was already wrong.
    void Mistake() { SudokuGamePlay::WrongCellSelectUI.Raise(2, 3, 2, 7); }
    int GameOverDialogs() const {
        int n = 0;
        for (auto& w : stack->GameWindowStack)
            if (w && w->name().find("GameOverDialog") != std::string::npos) ++n;
        return n;
    }
};

} // namespace

TEST_F(MistakeTest, TheDefaultLimitOfThreeOpensTheDialogOnTheThirdMistake) {
    MakeGame();
    MakeCounter();
    EXPECT_EQ(counter->totalMistakeCount, 3);
    EXPECT_EQ(Label(), "0/3");
    Mistake();
    EXPECT_EQ(Label(), "1/3");
    EXPECT_EQ(game->CurrentMistakeCount(), 1);
    Mistake();
    EXPECT_EQ(Label(), "2/3");
    EXPECT_EQ(game->CurrentMistakeCount(), 2);
    EXPECT_EQ(GameOverDialogs(), 0);
    // Both must still be zero here, as saving and pausing belong to the losing mistake alone.
    EXPECT_EQ(saves + pauses, 0);
    Mistake();
    EXPECT_EQ(Label(), "3/3");
    EXPECT_EQ(game->CurrentMistakeCount(), 3);
    EXPECT_EQ(saves, 1) << "the game is saved";
    EXPECT_EQ(pauses, 1) << "the timer is paused";
    EXPECT_EQ(GameOverDialogs(), 1);
    EXPECT_EQ(stack->PeekScreenName(), "GameOverDialog");
    // Beyond the limit nothing opens again.
    Mistake();
    // The count runs on past the limit while the dialog, the save and the pause each happen once.
    EXPECT_EQ(Label(), "4/3");
    EXPECT_EQ(GameOverDialogs(), 1);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(pauses, 1);
}

TEST_F(MistakeTest, AStoredLimitOfFiveOpensTheDialogOnTheFifthMistake) {
    engine::PlayerPrefs::SetInt("total_mistake", 5);
    MakeGame();
    MakeCounter();
    EXPECT_EQ(Label(), "0/5");
    for (int i = 1; i <= 4; ++i)
        Mistake();
    EXPECT_EQ(Label(), "4/5");
    EXPECT_EQ(GameOverDialogs(), 0);
    Mistake();
    EXPECT_EQ(Label(), "5/5");
    EXPECT_EQ(GameOverDialogs(), 1);
    EXPECT_EQ(pauses, 1);
}

TEST_F(MistakeTest, ALimitOfZeroOrLessFallsBackToTheDefault) {
    // The last value is the smallest int, written as a subtraction because 2147483648 does not fit
    // an int literal.
    for (int stored : {0, -1, -2147483647 - 1}) {
        engine::PlayerPrefs::SetInt("total_mistake", stored);
        MakeCounter();
        EXPECT_EQ(counter->totalMistakeCount, 3) << stored;
        EXPECT_EQ(Label(), "0/3");
        // Each round makes a new counter to read the new limit; this stops the old one from
        // listening beside it.
        counterObject->SetActive(false);
    }
    EXPECT_EQ(MistakeUIManage::EffectiveLimit(1), 1);
    EXPECT_EQ(MistakeUIManage::EffectiveLimit(1000), 1000);
}

TEST_F(MistakeTest, ALoadedCountIsShownAndOneMoreMistakeReachesTheLimit) {
    MakeGame();
    MakeCounter();
    // The game and the counter each hold a count, so a load has to set both: the game directly,
    // the counter through the event.
    game->SetCurrentMistakeCount(2);
    SudokuGamePlay::OnMistakeSet.Raise(2);
    EXPECT_EQ(Label(), "2/3");
    EXPECT_EQ(GameOverDialogs(), 0);
    EXPECT_EQ(pauses, 0);
    Mistake();
    EXPECT_EQ(Label(), "3/3");
    EXPECT_EQ(GameOverDialogs(), 1);
}

TEST_F(MistakeTest, SetGameUIBelowTheLimitOnlyShowsTheCount) {
    MakeGame();
    MakeCounter();
    // 7 differs from the 2 shown below, so a write-back from setGameUI would be noticed.
    game->SetCurrentMistakeCount(7);
    counter->setGameUI(2);
    Frames(2);
    EXPECT_EQ(Label(), "2/3");
    EXPECT_EQ(game->CurrentMistakeCount(), 7) << "the game's count is not touched";
    EXPECT_EQ(GameOverDialogs(), 0);
}

class MistakeLoadedAtLimit : public MistakeTest, public ::testing::WithParamInterface<int> {};

TEST_P(MistakeLoadedAtLimit, ACountAtOrOverTheLimitEndsTheGame) {
    const int loaded = GetParam();
    MakeGame();
    MakeCounter();
    // The loss takes effect in two steps: isGameLost is set within this call, while the dialog
    // waits for a later frame.
    counter->setGameUI(loaded); // a saved game loaded at or over the limit
    EXPECT_TRUE(game->isGameLost) << "lost at once: its board takes no move";
    EXPECT_EQ(GameOverDialogs(), 0) << "once its board is built";
    Frames(2);
    EXPECT_EQ(GameOverDialogs(), 1);
    EXPECT_EQ(pauses, 1);
    Mistake(); // one more, with the dialog open: no second dialog
    // The label still counts the extra mistake, 4/3 or 6/3 for the two loaded values.
    EXPECT_EQ(Label(), std::to_string(loaded + 1) + "/3");
    EXPECT_EQ(GameOverDialogs(), 1);
}

INSTANTIATE_TEST_SUITE_P(AtAndOver, MistakeLoadedAtLimit, ::testing::Values(3, 5));

TEST_F(MistakeTest, AMistakePastTheLimitEndsTheGame) {
    MakeGame();
    MakeCounter();
    counter->setGameUI(1);
    // Count and limit are now both 1 with no loss declared, so the next mistake jumps from 1 to 2
    // and never equals the limit on the way. Testing only for equality would miss this loss.
    counter->totalMistakeCount = 1; // the limit lowered under a running count
    Mistake();
    EXPECT_EQ(Label(), "2/1");
    EXPECT_EQ(GameOverDialogs(), 1) << "above the limit is lost too";
}

TEST_F(MistakeTest, RestartAndSecondChanceResetTheCountHereAndInTheGame) {
    MakeGame();
    MakeCounter();
    Mistake();
    Mistake();
    SudokuGamePlay::OnResetGameUI.Raise();
    EXPECT_EQ(Label(), "0/3");
    EXPECT_EQ(game->CurrentMistakeCount(), 0);
    // Three new mistakes are needed after the reset; had the earlier two survived, the first of
    // these would already reach the limit.
    for (int i = 0; i < 3; ++i)
        Mistake();
    EXPECT_EQ(GameOverDialogs(), 1);
    EXPECT_TRUE(game->isGameLost);
    // Besides the count, this clears the lost state, without which the board would go on refusing
    // moves.
    SudokuGamePlay::OnMistakeRest.Raise(); // the second chance
    EXPECT_EQ(Label(), "0/3");
    EXPECT_EQ(game->CurrentMistakeCount(), 0);
    EXPECT_FALSE(game->isGameLost) << "the board takes moves again";
    Mistake();
    EXPECT_EQ(Label(), "1/3");
}

TEST_F(MistakeTest, ADisabledCounterDoesNotListen) {
    MakeCounter();
    counterObject->SetActive(false);
    // The events are static, so a listener left behind would also react in later tests; zero shows
    // that disabling dropped all four subscriptions.
    EXPECT_EQ(SudokuGamePlay::WrongCellSelectUI.ListenerCount(), 0u);
    EXPECT_EQ(SudokuGamePlay::OnResetGameUI.ListenerCount(), 0u);
    EXPECT_EQ(SudokuGamePlay::OnMistakeRest.ListenerCount(), 0u);
    EXPECT_EQ(SudokuGamePlay::OnMistakeSet.ListenerCount(), 0u);
    Mistake();
    EXPECT_EQ(counter->currentMistakeCount, 0);
}

TEST_F(MistakeTest, WithoutAGameScreenItStillCountsAndOpensTheDialog) {
    // No MakeGame here, so there is no game to write the count back to; the counter must get by
    // without one and still open the dialog.
    MakeCounter();
    for (int i = 0; i < 3; ++i)
        Mistake();
    EXPECT_EQ(Label(), "3/3");
    EXPECT_EQ(GameOverDialogs(), 1);
}
