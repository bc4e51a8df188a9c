#pragma once
#include <cstdint>
#include <vector>

#include "rules/sudoku_board.h"

// Whether a position can still be finished, and how far back a player has to go to reach one that
// can. Pure code, no engine.
namespace rules {

enum class Completion { Possible, Impossible, Unknown };

// Is there at least one way to fill every empty cell of `grid` (0 = empty) without breaking the
// rules? Digits that already clash are taken as a dead end. The search stops after `nodeBudget`
// placements with Unknown, so a caller with a time budget never waits longer than that.
Completion CheckCompletion(const SudokuGrid& grid, std::uint64_t nodeBudget, std::uint64_t* nodes = nullptr);

// `grid` with every digit that clashes with another digit of its row, column or box taken out
// (both of a clashing pair, givens too). The board already shows such digits as wrong; what is
// asked of the rest is whether it can be finished.
SudokuGrid WithoutClashes(const SudokuGrid& grid);

// One undoable change to a cell: undoing it puts `previousValue` back. Records that change no
// digit (pencil marks) carry changesValue false and still count as one undo.
struct UndoMove {
    int row = 0;
    int col = 0;
    int previousValue = 0;
    bool changesValue = true;
};

// Undoes `moves` (newest last) one by one on a copy of `grid` and returns how many undos reach a
// board that can be finished (clashing digits left out, as above); -1 when none does, or when the
// budget per check runs out first.
int UndosToFinishable(SudokuGrid grid, const std::vector<UndoMove>& moves, std::uint64_t nodeBudgetPerCheck);

} // namespace rules
