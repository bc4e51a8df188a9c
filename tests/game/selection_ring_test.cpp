// The selection ring on the real game screen: after every kind of selection exactly one cell
// looks selected (it carries the ring, and no other cell is painted in the selection colour),
// also when a completed row's flash is still running as the player moves on.
#include <string>
#include <vector>

#include "game/game_screen_test_support.h"
#include "game/selection_ring.h"

using game_screen_test::GameScreenTest;

namespace {

class SelectionRingTest : public GameScreenTest {
  protected:
    // Every cell that looks selected: the ones carrying an active ring or painted kSelected.
    std::vector<CellDetails*> LookSelected() {
        std::vector<CellDetails*> found;
        for (CellDetails* c : game->_cellDataList) {
            if (!c) continue;
            engine::GameObject* ring = c->gameObject().Find("SelectionRing");
            const bool ringed = ring && ring->activeInHierarchy();
            if (ringed || c->BackgroundColor() == CellDetails::kSelected) found.push_back(c);
        }
        return found;
    }
    void ExpectOneSelected(const char* after) {
        SCOPED_TRACE(after);
        Frames(1);
        const std::vector<CellDetails*> cells = LookSelected();
        ASSERT_EQ(cells.size(), 1u);
        EXPECT_EQ(cells[0], game->LastSelectedCell());
        engine::GameObject* ring = cells[0]->gameObject().Find("SelectionRing");
        ASSERT_TRUE(ring && ring->activeInHierarchy()) << "the selected cell has no ring";
        EXPECT_EQ(ring->parent()->Child(ring->parent()->ChildCount() - 1), ring)
            << "the ring is under the digit";
    }
    CellDetails* At(int row, int col) {
        for (CellDetails* c : game->_cellDataList)
            if (c && c->cellRow == row && c->cellColumn == col) return c;
        return nullptr;
    }
    void TypeDigit(int d) { Type({std::to_string(d).c_str()}); }
};

TEST_F(SelectionRingTest, OneCellLooksSelectedAfterEveryKindOfSelection) {
    OpenGame();
    ExpectOneSelected("the first selection");
    CellDetails* empty = FindCell(false);
    Select(empty);
    ExpectOneSelected("an empty cell");
    Select(FindCell(true));
    ExpectOneSelected("a given digit");
    Select(empty);
    TypeDigit(empty->cellValueOriginal % 9 + 1);
    ExpectOneSelected("a digit typed");
    Type({"Right"});
    ExpectOneSelected("an arrow key");
    Type({"U"});
    ExpectOneSelected("an undo");
    Type({"H"});
    ExpectOneSelected("a hint");
}

TEST_F(SelectionRingTest, AFlashingRowDoesNotKeepALeftCellSelected) {
    OpenGame();
    // Fill a row up to its last empty cell, then complete it and move on within the flash.
    int row = -1;
    for (int r = 0; r < 9 && row < 0; ++r)
        for (int c = 0; c < 9; ++c)
            if (At(r, c)->cellValue == 0) row = r;
    ASSERT_GE(row, 0);
    std::vector<CellDetails*> gaps;
    for (int c = 0; c < 9; ++c)
        if (At(row, c)->cellValue == 0) gaps.push_back(At(row, c));
    for (CellDetails* gap : gaps) {
        Select(gap);
        TypeDigit(gap->cellValueOriginal);
        ASSERT_EQ(gap->cellValue, gap->cellValueOriginal);
    }
    CellDetails* elsewhere = At((row + 4) % 9, 4);
    Wait(0.2);
    Select(elsewhere);
    ExpectOneSelected("a click during the flash");
    Wait(1.5);
    ExpectOneSelected("the flash has ended");
    EXPECT_EQ(gaps.back()->BackgroundColor(), gaps.back()->StateColor());
}

} // namespace
