#include "rules/game_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "support/pattern_board.h"

// The moves on a plain state: no engine, no views.
namespace {

using pattern_board::Sol;

SudokuGrid Solution() {
    SudokuGrid solution{};
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            solution[r][c] = Sol(r, c);
    return solution;
}

// The pattern solution with `empty` cells to fill, built as the game builds its board.
rules::GameState Known(const std::vector<std::pair<int, int>>& empty, bool solutionChecked) {
    SudokuGrid shown = Solution();
    for (auto [r, c] : empty)
        shown[r][c] = 0;
    rules::GameState s;
    s.SetSolutionChecked(solutionChecked);
    rules::BuildCells(s, Solution(), shown, shown);
    return s;
}

void Select(rules::GameState& s, int r, int c) {
    s.Select(r, c);
}

class Moves : public ::testing::TestWithParam<bool> {};

TEST_P(Moves, AHintThatFinishesTheBoardEndsTheGame) {
    rules::GameState s = Known({{4, 4}}, GetParam());
    Select(s, 4, 4);
    const rules::MoveOutcome out = rules::Hint(s);
    ASSERT_TRUE(out.applied);
    ASSERT_TRUE(out.completion);
    EXPECT_TRUE(out.completion->finished);
    EXPECT_TRUE(s.IsLevelCompleted());
    EXPECT_EQ(out.completion->flashes.size(), 9u + 8u + 4u) << "row, column and box of the hint";
    EXPECT_TRUE(out.completion->keyHidden[static_cast<size_t>(Sol(4, 4))]);
}

TEST_P(Moves, AFinishedBoardTakesNoMoreMovesAndEndsTheGameOnce) {
    rules::GameState s = Known({{0, 0}}, GetParam());
    Select(s, 0, 0);
    rules::MoveOutcome out = rules::EnterNumber(s, Sol(0, 0));
    ASSERT_TRUE(out.completion && out.completion->finished);
    const std::function<rules::MoveOutcome()> moves[] = {
        [&] { return rules::Undo(s); },
        [&] { return rules::Erase(s); },
        [&] { return rules::EnterNumber(s, Sol(0, 1)); },
        [&] { return rules::Hint(s); },
    };
    for (const auto& move : moves) {
        Select(s, 0, 0);
        EXPECT_FALSE(move().applied);
        EXPECT_EQ(s.At(0, 0)->value, Sol(0, 0)) << "the board stays as it was won";
    }
    // Checked again, the finished board is not a second end.
    const rules::CompletionOutcome again = rules::CheckGameComplete(s, 0, 0, 1);
    EXPECT_TRUE(rules::IsFinished(s));
    EXPECT_FALSE(again.finished) << "the game ends once";
}

TEST_P(Moves, ALostBoardTakesNoMoreMovesUntilARestart) {
    rules::GameState s = Known({{0, 0}, {0, 1}}, GetParam());
    s.SetMistakeLimit(1);
    Select(s, 0, 0);
    ASSERT_TRUE(rules::EnterNumber(s, Sol(0, 2)).lost); // a wrong digit, the last one allowed
    const std::function<rules::MoveOutcome()> moves[] = {
        [&] { return rules::Undo(s); },
        [&] { return rules::Erase(s); },
        [&] { return rules::EnterNumber(s, Sol(0, 3)); },
        [&] { return rules::Hint(s); },
    };
    for (const auto& move : moves) {
        Select(s, 0, 0);
        EXPECT_FALSE(move().applied);
        EXPECT_EQ(s.At(0, 0)->value, Sol(0, 2)) << "the board stays as it was lost";
    }
    rules::Restart(s);
    EXPECT_FALSE(s.IsGameLost());
    Select(s, 0, 1);
    EXPECT_TRUE(rules::EnterNumber(s, Sol(0, 1)).applied);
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
    EXPECT_EQ(s.CellDataList()[static_cast<size_t>(s.At(0, 0)->record)].value, 0) << "the record follows";
}

TEST_P(Moves, AWrongEntryCountsAMistakeAndUndoPutsItBack) {
    rules::GameState s = Known({{0, 0}}, GetParam());
    Select(s, 0, 0);
    const int wrong = Sol(0, 1); // the row holds it: wrong in both modes
    rules::MoveOutcome out = rules::EnterNumber(s, wrong);
    EXPECT_EQ(out.wrongDigit, wrong);
    EXPECT_EQ(s.MistakeCount(), 1);
    EXPECT_FALSE(s.At(0, 0)->locked);
    EXPECT_TRUE(s.UndoDataList().back().wrongNumber);
    out = rules::Undo(s);
    EXPECT_EQ(s.At(0, 0)->value, 0);
    EXPECT_EQ(out.wrongDigit, 0);
    EXPECT_TRUE(s.UndoDataList().empty());
}

// A record on a given (only a damaged file could bring one) is dropped: the given stays locked and
// shown, and the selection stays where it was.
TEST_P(Moves, UndoNeverChangesAGiven) {
    rules::GameState s = Known({{0, 0}}, GetParam());
    UndoData onGiven;
    onGiven.rowId = 0;
    onGiven.colId = 1;
    s.LoadSaved(s.CellDataList(), {onGiven}, 0); // a damaged saved game
    Select(s, 0, 0);
    const rules::MoveOutcome out = rules::Undo(s);
    EXPECT_FALSE(out.valueChanged);
    EXPECT_EQ(s.At(0, 1)->value, Sol(0, 1));
    EXPECT_TRUE(s.At(0, 1)->locked);
    EXPECT_EQ(s.CellDataList()[static_cast<size_t>(s.At(0, 1)->record)].value, Sol(0, 1));
    EXPECT_EQ(s.SelectedPosition(), rules::GameState::Position(0, 0));
    EXPECT_TRUE(s.UndoDataList().empty()) << "the record is used up";
}

INSTANTIATE_TEST_SUITE_P(Modes, Moves, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "solution" : "conflict"; });

TEST(GameStateRecords, PencilMarksAreWrittenInTheGamesForm) {
    rules::GameState s = Known({{0, 0}}, false);
    Select(s, 0, 0);
    s.SetPencilMode(true);
    for (int d : {7, 1, 4, 1})
        rules::EnterNumber(s, d);
    const CellData& data = s.CellDataList()[static_cast<size_t>(s.At(0, 0)->record)];
    EXPECT_EQ(data.pencilNumbers, "4,7");
    EXPECT_TRUE(data.isPencilOn);
    EXPECT_EQ(s.At(0, 0)->value, 0);
}

// Every change of a digit tells the keys which digits are used up, a wrong one too: in
// conflict-checked mode a right entry stays open, so a wrong digit can replace the ninth of one.
TEST(GameStateKeys, AWrongDigitTellsTheUsedUpDigits) {
    // (4, 4) stays open so that the board is never finished (a finished board takes no moves).
    rules::GameState s = Known({{0, 0}, {4, 4}}, false);
    Select(s, 0, 0);
    const size_t one = static_cast<size_t>(Sol(0, 0)), wrong = static_cast<size_t>(Sol(0, 1));
    rules::MoveOutcome out = rules::EnterNumber(s, Sol(0, 0));
    ASSERT_TRUE(out.completion && out.completion->keyHidden[one]);
    out = rules::EnterNumber(s, Sol(0, 1)); // the row holds it: wrong, over the ninth
    ASSERT_EQ(out.wrongDigit, Sol(0, 1));
    ASSERT_TRUE(out.keysUsedUp);
    EXPECT_FALSE((*out.keysUsedUp)[one]) << "eight of them: the key comes back";
    EXPECT_EQ(rules::RemainingCounts(s)[one], 1);
    EXPECT_EQ(rules::RemainingCounts(s)[wrong], -1);
    rules::EnterNumber(s, Sol(0, 0));
    out = rules::Undo(s); // back to the wrong digit
    ASSERT_EQ(out.wrongDigit, Sol(0, 1));
    ASSERT_TRUE(out.keysUsedUp) << "an undo to a wrong digit tells them too";
    EXPECT_FALSE((*out.keysUsedUp)[one]);
}

// The finished-board tests on a solved board changed a little: conflict-checked mode wants a
// sudoku (rows, columns and boxes), solution-checked mode the solution itself.
TEST(GameStateFinished, FinishedBoardTable) {
    struct Case {
        const char* name;
        std::function<void(SudokuGrid&)> change;
        bool sudoku, solution;
    };
    const Case cases[] = {
        {"solved", [](auto&) {}, true, true},
        {"one empty cell", [](auto& g) { g[4][4] = 0; }, false, false},
        {"two cells of a row swapped", [](auto& g) { std::swap(g[0][0], g[0][1]); }, false, false},
        {"a digit ten times", [](auto& g) { g[0][0] = 5; }, false, false},
        {"a Latin square shifted by one a row: rows and columns hold, boxes repeat digits",
         [](auto& g) {
             for (int r = 0; r < 9; ++r)
                 for (int c = 0; c < 9; ++c)
                     g[r][c] = (r + c) % 9 + 1;
         },
         false, false},
        {"rows 0 and 1 swapped: another sudoku",
         [](auto& g) {
             for (int c = 0; c < 9; ++c)
                 std::swap(g[0][c], g[1][c]);
         },
         true, false},
    };
    for (const Case& c : cases)
        for (bool solutionChecked : {false, true}) {
            ASSERT_TRUE(rules::IsFinished(Known({}, solutionChecked))) << c.name;
            SudokuGrid shown = Solution();
            c.change(shown);
            rules::GameState s;
            s.SetSolutionChecked(solutionChecked);
            rules::BuildCells(s, Solution(), shown, shown);
            EXPECT_EQ(rules::IsGameComplete(s), c.sudoku) << c.name;
            EXPECT_EQ(rules::IsFinished(s), solutionChecked ? c.solution : c.sudoku) << c.name;
        }
}

TEST(GameStateRestart, BackToTheGivensWithNothingLeftBehind) {
    rules::GameState s = Known({{0, 0}, {0, 1}, {4, 4}}, false);
    Select(s, 0, 0);
    rules::EnterNumber(s, Sol(0, 5)); // wrong: the row holds it
    Select(s, 0, 1);
    s.SetPencilMode(true);
    rules::EnterNumber(s, 4);
    s.SetPencilMode(false);
    Select(s, 4, 4);
    rules::EnterNumber(s, Sol(4, 4));
    ASSERT_EQ(s.MistakeCount(), 1);
    rules::Restart(s);
    EXPECT_TRUE(s.UndoDataList().empty());
    EXPECT_EQ(s.MistakeCount(), 0);
    for (const rules::CellState& cell : s.Cells()) {
        EXPECT_EQ(cell.value, cell.given) << cell.row << "," << cell.col;
        EXPECT_EQ(cell.locked, cell.given > 0) << cell.row << "," << cell.col;
        EXPECT_EQ(cell.marks, 0) << cell.row << "," << cell.col;
    }
    for (const CellData& data : s.CellDataList()) {
        EXPECT_EQ(data.value, data.displayValue) << data.rowId << "," << data.colId;
        EXPECT_FALSE(data.isPencilOn || data.isWrongValue)
            << "nor in the saved game: " << data.rowId << "," << data.colId;
        EXPECT_EQ(data.pencilNumbers, "") << data.rowId << "," << data.colId;
    }
}

// Conflict-checked mode: (0,0), (0,1) and (3,0) open. The second digit of the row at (0,0) is free
// of conflicts but leaves (0,1) nothing: a dead end. However the board leaves it, the same dead end
// made again is told again.
TEST(GameStateDeadEnd, EveryWayOutOfADeadEndLetsTheNextOneBeTold) {
    struct Case {
        const char* way;
        std::function<void(rules::GameState&)> leave;
    };
    const Case cases[] = {
        {"erase", [](auto& s) { rules::Erase(s); }},
        {"undo", [](auto& s) { rules::Undo(s); }},
        {"the right digit over it", [](auto& s) { rules::EnterNumber(s, Sol(0, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        rules::GameState s = Known({{0, 0}, {0, 1}, {3, 0}}, false);
        Select(s, 0, 0);
        ASSERT_TRUE(rules::EnterNumber(s, Sol(0, 1)).deadEnd) << "the dead end is told";
        c.leave(s);
        EXPECT_FALSE(s.DeadEndNoticed()) << "out of it";
        Select(s, 0, 0);
        EXPECT_TRUE(rules::EnterNumber(s, Sol(0, 1)).deadEnd) << "and the next one is told again";
    }
}

TEST(GameStateMistakes, AtOrOverTheLimitTheGameIsLost) {
    EXPECT_EQ(rules::MistakeLimit(5), 5);
    EXPECT_EQ(rules::MistakeLimit(0), rules::kDefaultMistakeLimit) << "a limit no count could reach";
    EXPECT_EQ(rules::MistakeLimit(-1), rules::kDefaultMistakeLimit);
    EXPECT_FALSE(rules::IsLost(2, 3));
    EXPECT_TRUE(rules::IsLost(3, 3));
    EXPECT_TRUE(rules::IsLost(4, 3)) << "a lowered limit, a saved game";
}

// The limit is the core's rule: the mistake that reaches it loses the game at once, and a lost
// game takes no move, whoever plays it.
TEST_P(Moves, TheMistakeThatReachesTheLimitLosesTheGameAndTheNextDigitIsRefused) {
    rules::GameState s = Known({{0, 0}, {4, 4}}, GetParam());
    ASSERT_EQ(s.Limit(), rules::kDefaultMistakeLimit);
    Select(s, 0, 0);
    const int wrong[] = {Sol(0, 1), Sol(0, 2), Sol(0, 3)}; // the row holds each: wrong in both modes
    for (int i = 0; i < 3; ++i) {
        const rules::MoveOutcome out = rules::EnterNumber(s, wrong[i]);
        EXPECT_EQ(out.wrongDigit, wrong[i]);
        EXPECT_EQ(out.lost, i == 2) << "mistake " << i + 1;
        EXPECT_EQ(s.IsGameOver(), i == 2);
    }
    EXPECT_EQ(s.MistakeCount(), 3);
    const size_t records = s.UndoDataList().size();
    const rules::MoveOutcome fourth = rules::EnterNumber(s, Sol(0, 4));
    EXPECT_FALSE(fourth.applied);
    EXPECT_FALSE(fourth.lost) << "lost once";
    EXPECT_EQ(s.At(0, 0)->value, wrong[2]) << "the fourth digit is not applied";
    EXPECT_EQ(s.MistakeCount(), 3);
    EXPECT_EQ(s.UndoDataList().size(), records);
    Select(s, 4, 4);
    EXPECT_FALSE(rules::EnterNumber(s, Sol(4, 4)).applied) << "nor a right one elsewhere";

    s.SecondChance();
    EXPECT_FALSE(s.IsGameOver());
    EXPECT_EQ(s.MistakeCount(), 0);
    Select(s, 0, 0);
    EXPECT_TRUE(rules::EnterNumber(s, Sol(0, 0)).applied) << "the board takes moves again";
}

TEST_P(Moves, AnUndoBackToAWrongDigitCountsTowardsTheLimit) {
    rules::GameState s = Known({{0, 0}, {4, 4}}, GetParam());
    s.SetMistakeLimit(2);
    Select(s, 0, 0);
    rules::EnterNumber(s, Sol(0, 1));                          // wrong: one mistake
    rules::EnterNumber(s, GetParam() ? Sol(0, 2) : Sol(0, 0)); // wrong (locked if right), or right
    if (GetParam()) {
        EXPECT_TRUE(s.IsGameLost());
        return;
    }
    const rules::MoveOutcome out = rules::Undo(s); // back to the wrong digit
    EXPECT_EQ(out.wrongDigit, Sol(0, 1));
    EXPECT_TRUE(out.lost);
    EXPECT_TRUE(s.IsGameOver());
    EXPECT_FALSE(rules::Undo(s).applied);
}

TEST(GameStateMistakes, ASavedCountIsHeldAtTheLimitAndAtTheLimitTheGameIsLost) {
    struct Case {
        int limit, saved, count;
        bool lost;
    };
    const Case cases[] = {{3, 0, 0, false}, {3, 2, 2, false}, {3, 3, 3, true},
                          {3, 7, 3, true},  {0, 5, 3, true},  {5, -2, 0, false}};
    for (const Case& c : cases) {
        rules::GameState s = Known({{0, 0}}, false);
        s.SetMistakeLimit(c.limit);
        std::vector<CellData> records = s.CellDataList();
        s.LoadSaved(records, {}, c.saved);
        EXPECT_EQ(s.MistakeCount(), c.count) << c.limit << " " << c.saved;
        EXPECT_EQ(s.IsGameLost(), c.lost) << c.limit << " " << c.saved;
        SudokuGrid shown = Solution();
        shown[0][0] = 0;
        rules::BuildCells(s, Solution(), shown, shown); // the board built from the loaded records
        Select(s, 0, 0);
        EXPECT_EQ(rules::Hint(s).applied, !c.lost) << c.limit << " " << c.saved;
    }
}

TEST(GameStateMistakes, ALimitLoweredUnderTheCountLosesAtTheNextMistake) {
    rules::GameState s = Known({{0, 0}, {4, 4}}, false);
    Select(s, 0, 0);
    rules::EnterNumber(s, Sol(0, 1));
    s.SetMistakeLimit(1);
    EXPECT_FALSE(s.IsGameLost()) << "judged by a mistake, not by the setting";
    EXPECT_TRUE(rules::EnterNumber(s, Sol(0, 2)).lost);
    s.SetMistakeLimit(-4);
    EXPECT_EQ(s.Limit(), rules::kDefaultMistakeLimit) << "a limit no count could reach";
}

} // namespace
