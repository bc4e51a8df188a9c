#pragma once
#include <cstdint>

#include "rules/sudoku_board.h"

// How many ways a position can be filled in: the check behind unique puzzles. Pure code, no engine.
namespace rules {

// What a count found. `solutions` stops at the limit asked for; `exhausted` means the node budget
// ran out first, and `solutions` is then only a lower bound.
struct SolutionCount {
    int solutions = 0;
    bool exhausted = false;
    std::uint64_t nodes = 0; // branches taken: guesses, not the forced moves between them
};

// Counts the solutions of `grid` (0 = empty), stopping at `limit` (2 tells one from several). A value
// outside 0..9, or two equal digits in a row, column or box, gives 0. The search keeps the candidates
// of every cell as bit masks, fills forced cells (one candidate left, or a digit with one place left
// in a row, column or box) before it guesses, and guesses in a cell with the fewest candidates.
SolutionCount CountSolutions(const SudokuGrid& grid, int limit = 2, std::uint64_t nodeBudget = UINT64_MAX);

// Is there a solution of `grid` in which the empty cell (row, col) holds a digit other than
// `digit`? When `grid` with `digit` in that cell has exactly one solution, the answer tells
// whether emptying the cell leaves it with more than one.
bool HasSolutionAvoiding(const SudokuGrid& grid, int row, int col, int digit);

} // namespace rules
