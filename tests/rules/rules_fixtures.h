#pragma once
// Puzzles as the game makes them, for the rules tests and the proof benchmark.
#include <cstdint>

#include "rules/random_source.h"
#include "rules/sudoku_board.h"

namespace rules_fixtures {

struct Generated {
    SudokuGrid puzzle;
    SudokuGrid solution;
};

// Puzzle number `i` of game type `type` (0..4), the same on every run.
inline Generated Make(int type, std::uint64_t i) {
    DefaultRandomSource random(i * 5 + static_cast<std::uint64_t>(type) + 1);
    SudokuBoard board(random);
    const DifficultyRangeSetting& s = SudokuBoard::RangeSettingFor(type);
    board.GenerateNewPuzzle(SudokuBoard::ParseRange(s.defaultText, s.fallbackLo, s.fallbackHi));
    return {board.cellArrDefaultPuzzle, board.cellArrGrid};
}

} // namespace rules_fixtures
