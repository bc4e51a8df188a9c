// The mistake counter: the "n/limit" label, the limit from "total_mistake", and the count the game
// tells. The game judges the count against the limit (tests/rules, game_over_flow_test.cpp).
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/text.h"
#include "game/board_events.h"
#include "game/mistake_ui_manage.h"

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
    // The events the counter follows: it sits in no game screen, so those of its tree.
    BoardEvents& Events() { return BoardEvents::Of(engine.SceneRoot()); }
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
        Events().OnMistakeSet.Raise(2);
        EXPECT_EQ(Label(), c.two) << c.stored;
        counterObject->SetActive(false);
    }
    EXPECT_EQ(MistakeUIManage::EffectiveLimit(1), 1);
    EXPECT_EQ(MistakeUIManage::EffectiveLimit(1000), 1000);
}

TEST_F(MistakeTest, RestartAndSecondChanceShowZeroAndADisabledCounterDoesNotListen) {
    MakeCounter();
    Events().OnMistakeSet.Raise(4);
    EXPECT_EQ(Label(), "4/3") << "a count past the limit is shown as told";
    Events().OnResetGameUI.Raise();
    EXPECT_EQ(Label(), "0/3");
    Events().OnMistakeSet.Raise(2);
    Events().OnMistakeRest.Raise(); // the second chance
    EXPECT_EQ(Label(), "0/3");
    counterObject->SetActive(false);
    EXPECT_EQ(Events().OnResetGameUI.ListenerCount(), 0u);
    EXPECT_EQ(Events().OnMistakeRest.ListenerCount(), 0u);
    EXPECT_EQ(Events().OnMistakeSet.ListenerCount(), 0u);
    Events().OnMistakeSet.Raise(1);
    EXPECT_EQ(counter->currentMistakeCount, 0);
}
