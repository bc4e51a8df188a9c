// The mistake counter: the "n/limit" label, the limit from "total_mistake", and the count the game
// tells. The game judges the count against the limit (tests/rules, game_over_flow_test.cpp).
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/text.h"
#include "game/mistake_ui_manage.h"
#include "game/sudoku_game_play.h"

namespace {

class MistakeTest : public ::testing::Test {
  protected:
    engine::Engine engine;
    engine::GameObject* counterObject = nullptr;
    MistakeUIManage* counter = nullptr;

    void SetUp() override {
        engine::SetLogToStderr(false);
        engine::PlayerPrefs::DeleteAll();
    }
    void MakeCounter() {
        counterObject = engine.CreateObject("MistakeText");
        counterObject->AddComponent<engine::ui::Text>();
        counter = counterObject->AddComponent<MistakeUIManage>();
    }
    std::string Label() const { return counterObject->GetComponent<engine::ui::Text>()->text; }
};

} // namespace

TEST_F(MistakeTest, TheLabelShowsTheToldCountAgainstTheStoredLimit) {
    struct Case {
        int stored; // "total_mistake"; 0 or less falls back to 3
        const char* empty;
        const char* two;
    };
    for (const Case& c : {Case{3, "0/3", "2/3"}, Case{5, "0/5", "2/5"}, Case{0, "0/3", "2/3"},
                          Case{-1, "0/3", "2/3"}, Case{-2147483647 - 1, "0/3", "2/3"}}) {
        engine::PlayerPrefs::SetInt("total_mistake", c.stored);
        MakeCounter();
        EXPECT_EQ(Label(), c.empty) << c.stored;
        SudokuGamePlay::OnMistakeSet.Raise(2);
        EXPECT_EQ(Label(), c.two) << c.stored;
        counterObject->SetActive(false);
    }
    EXPECT_EQ(MistakeUIManage::EffectiveLimit(1), 1);
    EXPECT_EQ(MistakeUIManage::EffectiveLimit(1000), 1000);
}

TEST_F(MistakeTest, RestartAndSecondChanceShowZeroAndADisabledCounterDoesNotListen) {
    MakeCounter();
    SudokuGamePlay::OnMistakeSet.Raise(4);
    EXPECT_EQ(Label(), "4/3") << "a count past the limit is shown as told";
    SudokuGamePlay::OnResetGameUI.Raise();
    EXPECT_EQ(Label(), "0/3");
    SudokuGamePlay::OnMistakeSet.Raise(2);
    SudokuGamePlay::OnMistakeRest.Raise(); // the second chance
    EXPECT_EQ(Label(), "0/3");
    counterObject->SetActive(false);
    EXPECT_EQ(SudokuGamePlay::OnResetGameUI.ListenerCount(), 0u);
    EXPECT_EQ(SudokuGamePlay::OnMistakeRest.ListenerCount(), 0u);
    EXPECT_EQ(SudokuGamePlay::OnMistakeSet.ListenerCount(), 0u);
    SudokuGamePlay::OnMistakeSet.Raise(1);
    EXPECT_EQ(counter->currentMistakeCount, 0);
}
