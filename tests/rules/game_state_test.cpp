#include "rules/game_state.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// The moves on a plain state: no engine, no views.
namespace {

// A valid solution: row r is 1..9 shifted by 3 (r mod 3) + r div 3.
int Sol(int r, int c) {
    return (r * 3 + r / 3 + c) % 9 + 1;
}

// The pattern solution with `empty` cells to fill, built as the game builds its board.
rules::GameState Known(const std::vector<std::pair<int, int>>& empty, bool solutionChecked) {
    SudokuGrid solution{}, shown{};
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            solution[r][c] = shown[r][c] = Sol(r, c);
    for (auto [r, c] : empty)
        shown[r][c] = 0;
    rules::GameState s;
    s.solutionChecked = solutionChecked;
    rules::BuildCells(s, solution, shown, shown);
    return s;
}

void Select(rules::GameState& s, int r, int c) {
    s.selected = rules::GameState::Position(r, c);
}

class Moves : public ::testing::TestWithParam<bool> {};

TEST_P(Moves, AHintThatFinishesTheBoardEndsTheGame) {
    rules::GameState s = Known({{4, 4}}, GetParam());
    Select(s, 4, 4);
    const rules::MoveOutcome out = rules::Hint(s);
    ASSERT_TRUE(out.applied);
    ASSERT_TRUE(out.completion);
    EXPECT_TRUE(out.completion->finished);
    EXPECT_TRUE(s.isLevelCompleted);
    EXPECT_EQ(out.completion->flashes.size(), 9u + 8u + 4u) << "row, column and box of the hint";
    EXPECT_TRUE(out.completion->keyHidden[static_cast<size_t>(Sol(4, 4))]);
}

TEST_P(Moves, ABoardFinishedTwiceEndsTheGameOnce) {
    // Solution-checked mode locks a right entry, so the second finish comes through an undo.
    rules::GameState s = Known({{0, 0}}, GetParam());
    Select(s, 0, 0);
    rules::MoveOutcome out = rules::EnterNumber(s, Sol(0, 0));
    ASSERT_TRUE(out.completion && out.completion->finished);
    if (GetParam()) {
        out = rules::Undo(s);
        ASSERT_EQ(s.At(0, 0)->value, 0);
        Select(s, 0, 0);
    } else {
        out = rules::Erase(s);
        ASSERT_EQ(s.At(0, 0)->value, 0);
    }
    out = rules::EnterNumber(s, Sol(0, 0));
    ASSERT_TRUE(out.completion);
    EXPECT_TRUE(rules::IsFinished(s));
    EXPECT_FALSE(out.completion->finished) << "the game ends once";
}

TEST_P(Moves, AnEraseGivesTheDigitBackToItsKey) {
    rules::GameState s = Known({{0, 0}, {4, 4}}, GetParam());
    Select(s, 0, 0);
    // A right entry locks in solution-checked mode, so a wrong one is erased there.
    const int placed = GetParam() ? Sol(0, 1) : Sol(0, 0);
    rules::EnterNumber(s, placed);
    ASSERT_EQ(s.At(0, 0)->value, placed);
    const int before = rules::RemainingCounts(s)[static_cast<size_t>(placed)];
    const rules::MoveOutcome out = rules::Erase(s);
    EXPECT_TRUE(out.remainChanged) << "the keys are told";
    EXPECT_EQ(rules::RemainingCounts(s)[static_cast<size_t>(placed)], before + 1);
    EXPECT_EQ(s.cellDataList[static_cast<size_t>(s.At(0, 0)->record)].value, 0) << "the record follows";
}

TEST_P(Moves, AWrongEntryCountsAMistakeAndUndoPutsItBack) {
    rules::GameState s = Known({{0, 0}}, GetParam());
    Select(s, 0, 0);
    const int wrong = Sol(0, 1); // the row holds it: wrong in both modes
    rules::MoveOutcome out = rules::EnterNumber(s, wrong);
    EXPECT_EQ(out.wrongDigit, wrong);
    EXPECT_EQ(s.mistakeCount, 1);
    EXPECT_FALSE(s.At(0, 0)->locked);
    EXPECT_TRUE(s.undoDataList.back().wrongNumber);
    out = rules::Undo(s);
    EXPECT_EQ(s.At(0, 0)->value, 0);
    EXPECT_EQ(out.wrongDigit, 0);
    EXPECT_TRUE(s.undoDataList.empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, Moves, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "solution" : "conflict"; });

TEST(GameStateRecords, PencilMarksAreWrittenInTheGamesForm) {
    rules::GameState s = Known({{0, 0}}, false);
    Select(s, 0, 0);
    s.isPencilPowerEnable = true;
    for (int d : {7, 1, 4, 1})
        rules::EnterNumber(s, d);
    const CellData& data = s.cellDataList[static_cast<size_t>(s.At(0, 0)->record)];
    EXPECT_EQ(data.pencilNumbers, "4,7");
    EXPECT_TRUE(data.isPencilOn);
    EXPECT_EQ(s.At(0, 0)->value, 0);
}

} // namespace
