#pragma once
#include <optional>
#include <vector>

#include "rules/logical_solver.h"
#include "rules/sudoku_board.h"

// Why a hint's digit belongs in its cell, in words a player knows, reasoned from what is certain on
// the board. Pure code, no engine; the game turns the reason into a translated line.
namespace rules {

enum class HintReason {
    RowHoldsOthers,    // naked single: the cell's row already holds the eight other digits
    ColumnHoldsOthers, // ... its column
    BoxHoldsOthers,    // ... its box
    PeersHoldOthers,   // ... its row, column and box together
    OthersRuledOut,    // naked single read off the cell's candidates (not reached from a board)
    OnlyPlaceInBox,    // hidden single: the digit has no other place in the cell's box
    OnlyPlaceInRow,
    OnlyPlaceInColumn,
    // The cell's digit follows only after other steps, whose results are not on the board. The line
    // says so and names the first step, which does hold on the board:
    AfterStepsPlace, // ... the first step puts firstDigit in the outlined cell (a single there)
    AfterStepsLook,  // ... the first step rules out candidates in the outlined cells
    NeedsGuess,      // no technique of the set reaches the cell
};

struct HintExplanation {
    HintReason reason = HintReason::NeedsGuess;
    int digit = 0;
    // Naked singles read off the board: the other digits, ascending.
    std::vector<int> otherDigits;
    // AfterStepsPlace: the digit of the first step.
    int firstDigit = 0;
    // Cells to outline (0..80): the cell itself and the cells the reason points at (for the
    // AfterSteps reasons, those of the first step).
    std::vector<int> cells;
    // The steps taken before the last one, and the last one (absent for NeedsGuess).
    std::vector<Step> route;
};

// Explains the digit solution[row][col] for the empty cell (row, col) of `known`. `known` must hold
// only digits that agree with `solution` (the givens and the player's right digits), so every step
// is sound and no step can argue for another digit. Other cells may be filled on the way; the last
// step always fills the asked cell. Every reason holds on `known` as it stands: a naked or hidden
// single read off it when the cell has one, else an AfterSteps reason whose first step is read
// off it.
HintExplanation ExplainHint(const SudokuGrid& known, const SudokuGrid& solution, int row, int col);

// The givens and the player's digits that agree with the solution; other cells empty.
SudokuGrid AgreeingDigits(const SudokuGrid& board, const SudokuGrid& solution);

} // namespace rules
