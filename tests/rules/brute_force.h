#pragma once
// A plain solution count for the tests, written apart from the rules core's: no candidate masks
// kept between nodes, no forced moves; each node looks for the empty cell with the fewest legal
// digits by scanning every cell's row, column and box.
#include "rules/sudoku_board.h"

namespace brute_force {

inline bool Sees(int a, int b) {
    return a != b && (a / 9 == b / 9 || a % 9 == b % 9 || (a / 27 == b / 27 && a % 9 / 3 == b % 9 / 3));
}

inline bool Legal(const SudokuGrid& g, int cell, int d) {
    for (int o = 0; o < 81; ++o)
        if (g[o / 9][o % 9] == d && Sees(o, cell)) return false;
    return true;
}

// Solutions of `g`, counted up to `limit`; 0 when a value is not 0..9 or two digits clash.
inline int CountFrom(SudokuGrid& g, int limit) {
    int best = -1, fewest = 10;
    for (int c = 0; c < 81 && fewest > 0; ++c) {
        if (g[c / 9][c % 9]) continue;
        int n = 0;
        for (int d = 1; d <= 9; ++d)
            n += Legal(g, c, d);
        if (n < fewest) fewest = n, best = c;
    }
    if (best < 0) return 1;
    int found = 0;
    for (int d = 1; d <= 9 && found < limit; ++d) {
        if (!Legal(g, best, d)) continue;
        g[best / 9][best % 9] = d;
        found += CountFrom(g, limit - found);
        g[best / 9][best % 9] = 0;
    }
    return found;
}

inline int Count(SudokuGrid g, int limit) {
    for (int c = 0; c < 81; ++c) {
        const int v = g[c / 9][c % 9];
        if (v < 0 || v > 9) return 0;
        if (v) {
            g[c / 9][c % 9] = 0;
            const bool ok = Legal(g, c, v);
            g[c / 9][c % 9] = v;
            if (!ok) return 0;
        }
    }
    return CountFrom(g, limit);
}

} // namespace brute_force
