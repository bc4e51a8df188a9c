// The board the key-press benchmarks play on, and their percentile.
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

#include "rules/records.h"
#include "support/pattern_board.h"

namespace key_press_bench {

using pattern_board::Sol;

// The pattern solution with (0,0), (0,1) and (3,0) open: at (0,0) the digits 1 and 2 are both
// free of conflicts (pressed in turn they never finish the board), 5 and 6 both conflict, and both
// 5 and 6 are wrong against the solution 1.
inline SaveGameData Puzzle() {
    return pattern_board::Game(
        [](int row, int col) { return (row == 0 && col <= 1) || (row == 3 && col == 0); });
}

inline double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    const auto k = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

} // namespace key_press_bench
