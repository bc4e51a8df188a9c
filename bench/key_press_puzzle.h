// The board the key-press benchmarks play on, and their percentile.
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

#include "rules/records.h"

namespace key_press_bench {

inline int Sol(int r, int c) {
    return (r * 3 + r / 3 + c) % 9 + 1;
}

// The pattern solution with (0,0), (0,1) and (3,0) open: at (0,0) the digits 1 and 2 are both
// free of conflicts (pressed in turn they never finish the board), 5 and 6 both conflict, and both
// 5 and 6 are wrong against the solution 1.
inline SaveGameData Puzzle() {
    SaveGameData data;
    for (int l = 0; l < 9; ++l)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                CellData cell;
                cell.rowId = 3 * (l / 3) + i;
                cell.colId = 3 * (l % 3) + j;
                cell.boxId = l + 1;
                cell.originalValue = Sol(cell.rowId, cell.colId);
                const bool open =
                    (cell.rowId == 0 && cell.colId <= 1) || (cell.rowId == 3 && cell.colId == 0);
                cell.displayValue = cell.value = open ? 0 : cell.originalValue;
                data.cellDataList.push_back(cell);
            }
    return data;
}

inline double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    const auto k = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

} // namespace key_press_bench
