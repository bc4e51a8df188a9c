#include "rules/solution_count.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brute_force.h"
#include "rules/random_source.h"
#include "rules_fixtures.h"

namespace {

SudokuGrid FromText(const std::string& text) {
    SudokuGrid g{};
    for (int i = 0; i < 81; ++i)
        g[i / 9][i % 9] = text[i] == '.' ? 0 : text[i] - '0';
    return g;
}

SudokuGrid Solution(std::uint64_t seed) {
    DefaultRandomSource random(seed);
    SudokuBoard b(random);
    b.CreateGrids();
    b.SeedDiagonal();
    EXPECT_TRUE(b.SolveSudoku());
    return b.cellArrGrid;
}

const std::string kOneSolution =
    "8..........36......7..9.2...5...7.......457.....1...3...1....68..85...1..9....4..";

TEST(SolutionCount, NamedCases) {
    const SudokuGrid full = Solution(1);
    SudokuGrid clash = full;
    clash[4][4] = clash[4][5]; // the same digit twice in row 5
    SudokuGrid boxClash{};
    boxClash[0][0] = boxClash[1][1] = 7;
    SudokuGrid notADigit{};
    notADigit[3][3] = 10;
    // Row 1 holds 1..8 and column 9 a 9 further down: r1c9 has no digit, though nothing clashes.
    SudokuGrid deadCell{};
    for (int c = 0; c < 8; ++c)
        deadCell[0][c] = c + 1;
    deadCell[5][8] = 9;
    // Four cells of a full grid in two rows, two columns and two boxes whose two digits can swap.
    SudokuGrid twoWays = full;
    int r2 = -1, c2 = -1;
    for (int r = 3; r < 9 && r2 < 0; ++r)
        for (int c = 1; c < 3 && r2 < 0; ++c)
            if (full[r][c] == full[0][0] && full[0][c] == full[r][0]) r2 = r, c2 = c;
    ASSERT_GE(r2, 0) << "the grid of seed 1 is expected to hold such a rectangle";
    for (auto [r, c] : {std::pair{0, 0}, {0, c2}, {r2, 0}, {r2, c2}})
        twoWays[r][c] = 0;

    struct Case {
        const char* what;
        SudokuGrid grid;
        int limit;
        int expected;
    } cases[] = {
        {"empty grid", SudokuGrid{}, 2, 2},
        {"empty grid, limit 5", SudokuGrid{}, 5, 5},
        {"full grid", full, 2, 1},
        {"a clash in a row", clash, 2, 0},
        {"a clash in a box", boxClash, 2, 0},
        {"a value that is not a digit", notADigit, 2, 0},
        {"a cell with no digit left", deadCell, 2, 0},
        {"a puzzle with one solution", FromText(kOneSolution), 2, 1},
        {"a rectangle that swaps", twoWays, 2, 2},
        {"limit 1", SudokuGrid{}, 1, 1},
    };
    for (const Case& c : cases) {
        const rules::SolutionCount n = rules::CountSolutions(c.grid, c.limit);
        EXPECT_EQ(n.solutions, c.expected) << c.what;
        EXPECT_FALSE(n.exhausted) << c.what;
    }
}

// Against the plain count, on grids from full to sparse, with and without a digit changed.
TEST(SolutionCount, AgreesWithBruteForce) {
    DefaultRandomSource random(77);
    int counted[3] = {};
    for (int i = 0; i < 300; ++i) {
        SudokuGrid g = Solution(static_cast<std::uint64_t>(i) + 100);
        const int empty = random.Range(0, 62);
        for (int k = 0; k < empty; ++k)
            g[random.Range(0, 9)][random.Range(0, 9)] = 0;
        if (i % 3 == 0) g[random.Range(0, 9)][random.Range(0, 9)] = random.Range(1, 10);
        const int expected = brute_force::Count(g, 3);
        ++counted[expected < 2 ? expected : 2];
        EXPECT_EQ(rules::CountSolutions(g, 3).solutions, expected) << GridToString(g);
        EXPECT_EQ(rules::CountSolutions(g, 2).solutions, std::min(expected, 2)) << GridToString(g);
    }
    // The table reached each answer often enough to mean something.
    for (const int n : counted)
        EXPECT_GT(n, 30);
}

// Emptying a given of a puzzle with one solution adds solutions exactly when the cell could hold
// another digit.
TEST(SolutionCount, AvoidingTheDigitOfACell) {
    for (int type = 0; type < 4; ++type) {
        const rules_fixtures::Generated g = rules_fixtures::Make(type, 3);
        for (int cell = 0; cell < 81; ++cell) {
            const int r = cell / 9, c = cell % 9, v = g.puzzle[r][c];
            if (v == 0) {
                EXPECT_FALSE(rules::HasSolutionAvoiding(g.puzzle, r, c, g.solution[r][c]));
                EXPECT_TRUE(rules::HasSolutionAvoiding(g.puzzle, r, c, 0));
                continue;
            }
            SudokuGrid without = g.puzzle;
            without[r][c] = 0;
            EXPECT_EQ(rules::HasSolutionAvoiding(g.puzzle, r, c, v), brute_force::Count(without, 2) == 2)
                << "type " << type << " cell " << cell;
        }
    }
}

TEST(SolutionCount, BudgetStopsTheCount) {
    const rules::SolutionCount none = rules::CountSolutions(SudokuGrid{}, 2, 0);
    EXPECT_TRUE(none.exhausted);
    EXPECT_EQ(none.nodes, 0u);
    // A full grid needs no guess at all.
    const rules::SolutionCount full = rules::CountSolutions(Solution(5), 2, 0);
    EXPECT_EQ(full.solutions, 1);
    EXPECT_FALSE(full.exhausted);
    const rules::SolutionCount some = rules::CountSolutions(SudokuGrid{}, 2, 1000);
    EXPECT_EQ(some.solutions, 2);
    EXPECT_LE(some.nodes, 1000u);
}

} // namespace
