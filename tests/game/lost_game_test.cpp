// The real game screen when a game is lost: the mistake that reaches the limit ends play at once,
// also for the keys typed after it in the same frame, before the stack shows the game-over dialog.
#include <algorithm>
#include <string>
#include <vector>

#include "app/game_screen_wiring.h"
#include "game/game_screen_test_support.h"
#include "screens/dialog_templates.h"

using game_screen_test::GameScreenTest;

namespace {

class LostGameTest : public GameScreenTest {
  protected:
    // The game opens its dialog through the screen flow: the real one, on the stack.
    Orchardline::Controllers::StackScreenFlow flow;
    void SetUp() override {
        GameScreenTest::SetUp();
        services.UseWindowsOf(flow);
    }

    // Digits given elsewhere in the cell's row or column: mistakes in either checking mode.
    std::vector<int> Clashes(const CellDetails* cell) const {
        std::vector<int> digits;
        for (const CellDetails* c : game->_cellDataList)
            if (c && c->IsNotChangable() &&
                (c->cellRow == cell->cellRow || c->cellColumn == cell->cellColumn) &&
                std::find(digits.begin(), digits.end(), c->cellValue) == digits.end())
                digits.push_back(c->cellValue);
        return digits;
    }
    std::vector<CellDetails*> EmptyCells() const {
        std::vector<CellDetails*> cells;
        for (CellDetails* c : game->_cellDataList)
            if (c && !c->IsNotChangable() && c->cellValue == 0) cells.push_back(c);
        return cells;
    }
    int WindowsNamed(const std::string& name) const {
        int n = 0;
        for (const std::string& w : StackNames())
            n += w == name;
        return n;
    }
};

TEST_F(LostGameTest, KeysAfterTheLastMistakeOfAFrameNeitherCountNorChangeTheBoard) {
    OpenGame([this] { RegisterDialogTemplates(*engine); });
    const std::vector<CellDetails*> empty = EmptyCells();
    ASSERT_GE(empty.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        Select(empty[size_t(i)]);
        Type({std::to_string(Clashes(empty[size_t(i)]).at(0)).c_str()});
    }
    ASSERT_EQ(game->CurrentMistakeCount(), 2);

    CellDetails* last = empty[2];
    const std::vector<int> clashes = Clashes(last);
    ASSERT_GE(clashes.size(), 2u);
    Select(last);
    // The third mistake, a fourth and an undo, typed within one frame.
    Type({std::to_string(clashes[0]).c_str(), std::to_string(clashes[1]).c_str(), "U"});
    Wait(1);
    EXPECT_EQ(game->CurrentMistakeCount(), 3);
    EXPECT_EQ(last->cellValue, clashes[0]);
    EXPECT_TRUE(game->IsGameLost());
    EXPECT_EQ(WindowsNamed("GameOverDialog"), 1);
    EXPECT_EQ(FrontName(), "GameOverDialog");
}

} // namespace
