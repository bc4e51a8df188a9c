#pragma once
// Whether what a hint line says holds on the board the player sees, checked apart from the rules
// core: plain scans of the grid, no candidates, no solver. `shown` is the visible board (givens and
// the player's digits, right or wrong) and `solution` the stored solution; only right digits count
// as facts.
#include <string>
#include <vector>

#include "rules/sudoku_board.h"

namespace hint_claims {

inline int At(const SudokuGrid& g, int cell) {
    return g[static_cast<std::size_t>(cell / 9)][static_cast<std::size_t>(cell % 9)];
}
inline bool SameHouse(int a, int b) {
    return a / 9 == b / 9 || a % 9 == b % 9 || (a / 27 == b / 27 && a % 9 / 3 == b % 9 / 3);
}
inline std::vector<int> House(int house) { // 0-8 rows, 9-17 columns, 18-26 boxes
    std::vector<int> cells;
    for (int c = 0; c < 81; ++c)
        if ((house < 9 && c / 9 == house) || (house >= 9 && house < 18 && c % 9 == house - 9) ||
            (house >= 18 && (c / 27) * 3 + (c % 9) / 3 == house - 18))
            cells.push_back(c);
    return cells;
}

struct Board {
    SudokuGrid shown;
    SudokuGrid solution;
    bool Right(int cell) const { return At(shown, cell) != 0 && At(shown, cell) == At(solution, cell); }
    // Open for the argument: empty, or holding a wrong digit (which the board shows as wrong).
    bool Empty(int cell) const { return !Right(cell); }
    // A right digit d stands in a cell that shares a house with `cell`.
    bool Sees(int cell, int d) const {
        for (int o = 0; o < 81; ++o)
            if (o != cell && SameHouse(o, cell) && Right(o) && At(shown, o) == d) return true;
        return false;
    }
    // The right digits of a house, as a bit set.
    unsigned HouseDigits(int house) const {
        unsigned m = 0;
        for (int c : House(house))
            if (Right(c)) m |= 1u << At(shown, c);
        return m;
    }
    // The digits the right digits around `cell` rule out.
    unsigned PeerDigits(int cell) const {
        unsigned m = 0;
        for (int o = 0; o < 81; ++o)
            if (o != cell && SameHouse(o, cell) && Right(o)) m |= 1u << At(shown, o);
        return m;
    }
    // Every other empty cell of the house sees a d, d is not in the house, and `cell` is free of it.
    bool OnlyPlaceIn(int house, int cell, int d) const {
        if (!Empty(cell) || Sees(cell, d) || (HouseDigits(house) & (1u << d))) return false;
        for (int o : House(house))
            if (o != cell && Empty(o) && !Sees(o, d)) return false;
        return true;
    }
    bool NakedSingle(int cell, int d) const {
        return Empty(cell) && (PeerDigits(cell) | (1u << d)) == 0x3FEu && !(PeerDigits(cell) & (1u << d));
    }
    // d goes in `cell` by a single read off the board: naked, or hidden in one of its houses.
    bool Single(int cell, int d) const {
        if (NakedSingle(cell, d)) return true;
        for (int h : {cell / 9, 9 + cell % 9, 18 + (cell / 27) * 3 + (cell % 9) / 3})
            if (OnlyPlaceIn(h, cell, d)) return true;
        return false;
    }
    bool AnySingle() const {
        for (int c = 0; c < 81; ++c)
            if (Empty(c) && Single(c, At(solution, c))) return true;
        return false;
    }
};

} // namespace hint_claims
