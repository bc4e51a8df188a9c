#include "rules/solution_count.h"

#include <bit>

namespace rules {

namespace {

using Mask = std::uint16_t;
constexpr Mask kAll = 0x3FE; // bits 1..9

constexpr int UnitBox(int cell) {
    return (cell / 27) * 3 + (cell % 9) / 3;
}

// The 27 units (rows, columns, boxes) and the 20 peers of every cell.
struct Geometry {
    std::uint8_t units[27][9]{};
    std::uint8_t unitsOf[81][3]{};
    std::uint8_t peers[81][20]{};
    constexpr Geometry() {
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j) {
                units[i][j] = static_cast<std::uint8_t>(i * 9 + j);
                units[9 + i][j] = static_cast<std::uint8_t>(j * 9 + i);
                units[18 + i][j] = static_cast<std::uint8_t>((i / 3 * 3 + j / 3) * 9 + i % 3 * 3 + j % 3);
            }
        for (int c = 0; c < 81; ++c) {
            unitsOf[c][0] = static_cast<std::uint8_t>(c / 9);
            unitsOf[c][1] = static_cast<std::uint8_t>(9 + c % 9);
            unitsOf[c][2] = static_cast<std::uint8_t>(18 + UnitBox(c));
            int n = 0;
            for (int o = 0; o < 81; ++o)
                if (o != c && (o / 9 == c / 9 || o % 9 == c % 9 || UnitBox(o) == UnitBox(c)))
                    peers[c][n++] = static_cast<std::uint8_t>(o);
        }
    }
};
constexpr Geometry kGeo;

// One position of the search: small enough to copy at every guess.
struct Position {
    Mask cand[81];   // candidates of the empty cells; 0 for a filled one
    Mask placed[27]; // the digits standing in each unit
    std::int8_t open = 0;

    // Puts d in the empty cell; false when a peer is left without a candidate.
    bool Place(int cell, int d) {
        const Mask bit = static_cast<Mask>(1u << d);
        cand[cell] = 0;
        --open;
        for (const std::uint8_t u : kGeo.unitsOf[cell])
            placed[u] |= bit;
        for (const std::uint8_t p : kGeo.peers[cell])
            if (cand[p] & bit) {
                cand[p] = static_cast<Mask>(cand[p] & ~bit);
                if (cand[p] == 0) return false;
            }
        return true;
    }

    // Fills forced cells until none is left: a cell with one candidate, or a digit with one place
    // left in a unit. False on a contradiction (a cell or a unit's digit with no place).
    bool Propagate() {
        for (bool progress = true; progress && open > 0;) {
            progress = false;
            for (int c = 0; c < 81; ++c) {
                const Mask m = cand[c];
                if (m != 0 && (m & (m - 1)) == 0) {
                    if (!Place(c, std::countr_zero(static_cast<unsigned>(m)))) return false;
                    progress = true;
                }
            }
            for (int u = 0; u < 27; ++u) {
                Mask once = 0, twice = 0;
                for (const std::uint8_t c : kGeo.units[u]) {
                    twice |= once & cand[c];
                    once |= cand[c];
                }
                const Mask need = kAll & static_cast<Mask>(~placed[u]);
                if (need & ~once) return false;
                for (Mask single = need & once & static_cast<Mask>(~twice); single != 0;
                     single &= single - 1) {
                    const Mask bit = single & static_cast<Mask>(0u - single);
                    if (placed[u] & bit) continue; // placed by an earlier single of this unit
                    int where = -1;
                    for (const std::uint8_t c : kGeo.units[u])
                        if (cand[c] & bit) where = c;
                    if (where < 0) return false;
                    if (!Place(where, std::countr_zero(static_cast<unsigned>(bit)))) return false;
                    progress = true;
                }
            }
        }
        return true;
    }
};

struct Counter {
    int limit = 2;
    std::uint64_t budget = UINT64_MAX;
    SolutionCount result;

    void Search(Position& p) {
        if (!p.Propagate()) return;
        if (p.open == 0) {
            ++result.solutions;
            return;
        }
        int cell = -1, fewest = 10;
        for (int c = 0; c < 81; ++c) {
            const int n = std::popcount(static_cast<unsigned>(p.cand[c]));
            if (n != 0 && n < fewest) {
                fewest = n;
                cell = c;
                if (n == 2) break;
            }
        }
        for (Mask m = p.cand[cell]; m != 0; m &= m - 1) {
            if (result.nodes >= budget) {
                result.exhausted = true;
                return;
            }
            ++result.nodes;
            Position next = p;
            if (next.Place(cell, std::countr_zero(static_cast<unsigned>(m)))) Search(next);
            if (result.solutions >= limit || result.exhausted) return;
        }
    }
};

// The digits of `grid` in a fresh position, with the cell `skip` (if any) left empty. False when a
// value is not a digit or two digits clash.
bool Load(const SudokuGrid& grid, int skip, Position& p) {
    for (Mask& m : p.cand)
        m = kAll;
    for (Mask& m : p.placed)
        m = 0;
    p.open = 81;
    for (int c = 0; c < 81; ++c) {
        const std::int32_t v = grid[static_cast<std::size_t>(c / 9)][static_cast<std::size_t>(c % 9)];
        if (v == 0 || c == skip) continue;
        if (v < 1 || v > 9 || !(p.cand[c] & (1u << v))) return false;
        if (!p.Place(c, v)) return false;
    }
    return true;
}

} // namespace

SolutionCount CountSolutions(const SudokuGrid& grid, int limit, std::uint64_t nodeBudget) {
    Counter counter;
    counter.limit = limit;
    counter.budget = nodeBudget;
    Position p;
    if (limit > 0 && Load(grid, -1, p)) counter.Search(p);
    return counter.result;
}

bool HasSolutionAvoiding(const SudokuGrid& grid, int row, int col, int digit) {
    const int cell = row * 9 + col;
    Position p;
    if (!Load(grid, cell, p)) return false;
    if (digit >= 1 && digit <= 9) p.cand[cell] = static_cast<Mask>(p.cand[cell] & ~(1u << digit));
    if (p.cand[cell] == 0) return false;
    Counter counter;
    counter.limit = 1;
    counter.Search(p);
    return counter.result.solutions > 0;
}

} // namespace rules
