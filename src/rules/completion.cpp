/*
 * Decides by depth-first search whether a sudoku position can still be filled, and how many undos
 * lead back to one that can. CheckCompletion loads the grid into a Search, whose row, column and
 * box masks give the free digits of a cell, and tries digits until the board is full, the choices
 * run out or the node budget is spent. UndosToFinishable winds the grid back move by move and
 * repeats that check after each change of a digit. It strips clashing digits first, because a grid
 * with a clash is rejected before the search begins.
 */
#include "rules/completion.h"

#include <array>
#include <bit>

namespace rules {

namespace {

using Mask = std::uint16_t;
// Bits 1 to 9 stand for the digits and bit 0 stays clear, so digit d is simply 1 << d.
constexpr Mask kAll = 0x3FE;

// The values and the three mask arrays describe the same board and must change together, through
// Set and Clear. The node count runs across the whole recursion, not per level.
struct Search {
    std::array<int, 81> values{};
    std::array<Mask, 9> rows{}, cols{}, boxes{};
    std::uint64_t nodes = 0;
    std::uint64_t budget = 0;
    bool outOfBudget = false;

    // Boxes count from 0 here: cell 40 is row 4, column 4, which gives 1 * 3 + 1 = 4, the middle
    // box.
    static int Box(int c) { return (c / 27) * 3 + (c % 9) / 3; }
    Mask Free(int c) const {
        return static_cast<Mask>(kAll & ~(rows[static_cast<std::size_t>(c / 9)] |
                                          cols[static_cast<std::size_t>(c % 9)] |
                                          boxes[static_cast<std::size_t>(Box(c))]));
    }
    void Set(int c, int d) {
        values[static_cast<std::size_t>(c)] = d;
        const Mask b = static_cast<Mask>(1u << d);
        rows[static_cast<std::size_t>(c / 9)] |= b;
        cols[static_cast<std::size_t>(c % 9)] |= b;
        boxes[static_cast<std::size_t>(Box(c))] |= b;
    }
    void Clear(int c, int d) {
        values[static_cast<std::size_t>(c)] = 0;
        // Dropping the bit is right only because a digit is set at most once per row, column and
        // box: both callers of Set take the digit from Free.
        const Mask b = static_cast<Mask>(~(1u << d));
        rows[static_cast<std::size_t>(c / 9)] &= b;
        cols[static_cast<std::size_t>(c % 9)] &= b;
        boxes[static_cast<std::size_t>(Box(c))] &= b;
    }
    // Most constrained cell first: unfinishable positions show it within a few nodes.
    bool Run() {
        // No cell has more than 9 free digits, so a start of 10 makes the first empty cell a
        // candidate whatever its count.
        int best = -1, bestCount = 10;
        Mask bestMask = 0;
        for (int c = 0; c < 81; ++c) {
            if (values[static_cast<std::size_t>(c)]) continue;
            const Mask m = Free(c);
            const int n = std::popcount(static_cast<unsigned>(m));
            if (n < bestCount) {
                best = c, bestCount = n, bestMask = m;
                // One free digit is a forced move and none is a dead end, so looking further gains
                // nothing. With none, the loop below does not run and the call returns false.
                if (n <= 1) break;
            }
        }
        // No empty cell is left, and since clashing digits were never placed, the board is solved.
        if (best < 0) return true;
        while (bestMask) {
            const int d = std::countr_zero(static_cast<unsigned>(bestMask));
            // Clears the lowest set bit, so digits are tried in rising order: a mask of 0x24 gives
            // 2, then 5.
            bestMask = static_cast<Mask>(bestMask & (bestMask - 1));
            if (++nodes > budget) {
                outOfBudget = true;
                return false;
            }
            Set(best, d);
            if (Run()) return true;
            Clear(best, d);
            // Passes the stop up through every level; otherwise the callers would go on trying
            // their remaining digits.
            if (outOfBudget) return false;
        }
        return false;
    }
};

} // namespace

namespace {
// Loads the digits; false when they already clash.
bool Load(Search& s, const SudokuGrid& grid) {
    for (int c = 0; c < 81; ++c) {
        const int v = grid[static_cast<std::size_t>(c / 9)][static_cast<std::size_t>(c % 9)];
        if (v == 0) continue;
        // The range test has to come before the shift, which needs a digit from 1 to 9. Free then
        // shows whether an earlier cell of the same row, column or box already holds it.
        if (v < 1 || v > 9 || !(s.Free(c) & (1u << v))) return false;
        s.Set(c, v);
    }
    return true;
}
} // namespace

Completion CheckCompletion(const SudokuGrid& grid, std::uint64_t nodeBudget, std::uint64_t* nodes) {
    Search s;
    s.budget = nodeBudget;
    if (!Load(s, grid)) {
        if (nodes) *nodes = 0;
        return Completion::Impossible;
    }
    const bool found = s.Run();
    if (nodes) *nodes = s.nodes;
    if (found) return Completion::Possible;
    // A failed search proves the position impossible only if it ran to its end within the budget.
    return s.outOfBudget ? Completion::Unknown : Completion::Impossible;
}

SudokuGrid WithoutClashes(const SudokuGrid& grid) {
    SudokuGrid out = grid;
    for (int a = 0; a < 81; ++a) {
        const int v = grid[static_cast<std::size_t>(a / 9)][static_cast<std::size_t>(a % 9)];
        if (v == 0) continue;
        for (int b = 0; b < 81; ++b) {
            // Compares against the untouched input, not the output: once the first digit of a pair
            // was blanked in the output, the second would no longer find its partner and would
            // stay.
            if (b == a || grid[static_cast<std::size_t>(b / 9)][static_cast<std::size_t>(b % 9)] != v)
                continue;
            if (a / 9 == b / 9 || a % 9 == b % 9 || Search::Box(a) == Search::Box(b)) {
                out[static_cast<std::size_t>(a / 9)][static_cast<std::size_t>(a % 9)] = 0;
                break;
            }
        }
    }
    return out;
}

int UndosToFinishable(SudokuGrid grid, const std::vector<UndoMove>& moves, std::uint64_t nodeBudgetPerCheck) {
    int undos = 0;
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        ++undos;
        // A pencil record has been counted but leaves the digits alone, so the previous verdict
        // still holds. If the newest move is a pencil mark and the one before it broke the board,
        // the result is 2.
        if (!it->changesValue) continue;
        grid[static_cast<std::size_t>(it->row)][static_cast<std::size_t>(it->col)] = it->previousValue;
        switch (CheckCompletion(WithoutClashes(grid), nodeBudgetPerCheck)) {
        case Completion::Possible:
            return undos;
        case Completion::Unknown:
            // An undecided board ends the walk, because a larger count found further back might
            // pass over a nearer finishable board.
            return -1;
        case Completion::Impossible:
            break;
        }
    }
    return -1;
}

} // namespace rules
