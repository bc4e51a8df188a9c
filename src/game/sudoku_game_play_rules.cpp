// The game's side of the rules core: the board as plain digits.
#include "game/sudoku_game_play.h"

SudokuGrid SudokuGamePlay::ShownDigits() const {
    return rules::ShownDigits(state_);
}

SudokuGrid SudokuGamePlay::SolutionDigits() const {
    SudokuGrid g{};
    for (const rules::CellState& c : state_.Cells())
        g[static_cast<std::size_t>(c.row)][static_cast<std::size_t>(c.col)] = c.solution;
    return g;
}
