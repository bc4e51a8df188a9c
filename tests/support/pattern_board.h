// The pattern solution the tests and benchmarks play on, and its saved games.
#pragma once
#include "rules/records.h"

namespace pattern_board {

// A valid solution: row r is 1..9 shifted by 3 (r mod 3) + r div 3.
inline int Sol(int r, int c) {
    return (r * 3 + r / 3 + c) % 9 + 1;
}

// The saved game of the pattern solution, its cells in build order (box by box, row by row inside
// a box), with the cells for which `open(row, col)` is true empty.
template <class Open> SaveGameData Game(Open open, int mistakes = 0) {
    SaveGameData data;
    data.mistakeCount = mistakes;
    for (int l = 0; l < 9; ++l)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                CellData cell;
                cell.rowId = 3 * (l / 3) + i;
                cell.colId = 3 * (l % 3) + j;
                cell.boxId = l + 1;
                cell.originalValue = Sol(cell.rowId, cell.colId);
                cell.displayValue = cell.value = open(cell.rowId, cell.colId) ? 0 : cell.originalValue;
                data.cellDataList.push_back(cell);
            }
    return data;
}

} // namespace pattern_board
