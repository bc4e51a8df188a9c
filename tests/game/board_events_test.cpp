// The events of a game screen are its own: the views of another screen, and views outside any
// screen, neither hear its game nor reach it; a token kept past its screen drops safely.
#include "game/board_events.h"

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/game_screen_test_support.h"
#include "game/key_pad_ui_manage.h"
#include "game/mistake_ui_manage.h"

namespace {

using game_screen_test::GameScreenTest;
using BoardEventsTest = GameScreenTest;

// A digit the cell cannot take in any checking mode: a given of its row.
int GivenOfRow(SudokuGamePlay& game, const CellDetails& cell) {
    for (CellDetails* c : game._cellDataList)
        if (c && c->cellRow == cell.cellRow && c->IsNotChangable()) return c->cellValue;
    return 0;
}

TEST_F(BoardEventsTest, AScreenBesideTheLiveOneNeitherHearsItsGameNorReachesIt) {
    OpenGame();
    // A second game screen beside the live one (its game component leaves at once: one game at a
    // time; its views stay), and a mistake counter outside any screen.
    engine::GameObject* other = uiCanvas->AddChild(GameScreenTemplate::BuildGameScreen());
    engine::GameObject* lone = uiCanvas->CreateChild("LoneCounter");
    lone->AddComponent<engine::ui::Text>();
    auto* loneCounter = lone->AddComponent<MistakeUIManage>();
    Frames(2);
    auto* mine = window->GetComponentInChildren<MistakeUIManage>();
    auto* theirs = other->GetComponentInChildren<MistakeUIManage>();
    auto* myPad = window->GetComponentInChildren<KeyPadUIManage>();
    auto* theirPad = other->GetComponentInChildren<KeyPadUIManage>();
    ASSERT_TRUE(mine && theirs && myPad && theirPad);
    ASSERT_EQ(SudokuGamePlay::Current(), game);

    CellDetails* cell = FindCell(false);
    ASSERT_TRUE(cell);
    Select(cell);
    const int wrong = GivenOfRow(*game, *cell);
    ASSERT_NE(wrong, 0);
    myPad->PressFromKeyboard(wrong);
    EXPECT_EQ(mine->currentMistakeCount, 1);
    EXPECT_EQ(theirs->currentMistakeCount, 0) << "the other screen's counter heard this game";
    EXPECT_EQ(loneCounter->currentMistakeCount, 0) << "a counter outside any screen heard this game";

    // The other screen's key reaches no game; this screen's reaches this one.
    game->EraseManage();
    ASSERT_EQ(cell->cellValue, 0);
    const int right = cell->cellValueOriginal;
    ASSERT_TRUE(theirPad->KeyOf(right));
    theirPad->PressFromKeyboard(right);
    EXPECT_EQ(cell->cellValue, 0) << "the other screen's keypad entered a digit in this game";
    myPad->PressFromKeyboard(right);
    EXPECT_EQ(cell->cellValue, right);

    // A listener kept past its screen: dropping it after the screen has gone touches nothing.
    engine::Subscription kept = BoardEvents::Of(*other).OnMistakeSet.Subscribe([](int) {});
    engine::Destroy(other);
    Frames(1);
    kept.Reset();
    EXPECT_EQ(&BoardEvents::Of(*myPad), window->GetComponent<BoardEvents>());
}

} // namespace
