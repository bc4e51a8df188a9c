#include "rules/sudoku_board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "brute_force.h"
#include "rules/solution_count.h"

namespace {

// ---------------------------------------------------------------------------------------------
// The slow, literal reference: the puzzle generation written down step by step, with no shortcut.
// It is kept here only, to check the fast code against it.
// ---------------------------------------------------------------------------------------------

struct LiteralSolver {
    SudokuGrid g{};
    // The number of placements allowed. UINT64_MAX stands for no limit in practice.
    std::uint64_t budget = UINT64_MAX;
    // Counts digits written into a cell; a digit refused by CheckAll costs nothing.
    std::uint64_t nodes = 0;
    // Tells a search cut short from one that tried everything, since SolveSudoku returns false for
    // both.
    bool exhausted = false;
    // The cell each placement went to, by depth, to check the claim about the visiting order.
    std::vector<std::pair<int, int>> cellAtDepth;
    // Turns false once a search level works on another cell than the one predicted for its depth.
    bool orderHeld = true;
    int depth = 0;

    // Tests for a full grid, not a correct one. That is enough for the search, which writes a
    // digit just after CheckAll has accepted it, but conflicts among the givens go unseen.
    bool IsValid() const {
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
                if (g[r][c] == 0) return false;
        return true;
    }
    bool RowContainsValue(int row, int value) const {
        for (int c = 0; c < 9; ++c)
            if (g[row][c] == value) return true;
        return false;
    }
    bool ColumnContainsValue(int col, int value) const {
        for (int r = 0; r < 9; ++r)
            if (g[r][col] == value) return true;
        return false;
    }
    bool SquareContainsValue(int row, int col, int value) const {
        // Integer division finds the top left cell of the box: row 5 gives 3 and column 7 gives 6.
        const int r0 = (row / 3) * 3, c0 = (col / 3) * 3;
        for (int r = r0; r < r0 + 3; ++r)
            for (int c = c0; c < c0 + 3; ++c)
                if (g[r][c] == value) return true;
        return false;
    }
    bool CheckAll(int row, int col, int value) const {
        return !ColumnContainsValue(col, value) && !RowContainsValue(row, value) &&
               !SquareContainsValue(row, col, value);
    }
    // Depth-first search by recursion, with the digits tried in rising order. On success the grid
    // stays filled; when the budget runs out it is left part filled, so `g` is a result only after
    // Solved.
    bool SolveSudoku() {
        if (IsValid()) return true;
        // The loops run on without a break, so the last empty cell in row-major order wins. The
        // search thus works from (8, 8) back towards (0, 0).
        int row = -1, col = -1;
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
                if (g[r][c] == 0) {
                    row = r;
                    col = c;
                }
        if (depth < static_cast<int>(cellAtDepth.size()) && cellAtDepth[depth] != std::make_pair(row, col))
            orderHeld = false;
        for (int v = 1; v <= 9; ++v) {
            if (!CheckAll(row, col, v)) continue;
            // Tested before the placement, so a budget of n allows exactly n nodes: a search that
            // needs n succeeds with n and is cut short with n - 1.
            if (nodes == budget) {
                exhausted = true;
                return false;
            }
            ++nodes;
            g[row][col] = v;
            ++depth;
            const bool ok = SolveSudoku();
            --depth;
            if (ok) return true;
            // Without this the levels above would go on trying digits after the budget is spent.
            if (exhausted) return false;
            // The cell must be empty again before the next digit is tried, or the old digit would
            // count as a conflict and the level above would see a fuller grid.
            g[row][col] = 0;
        }
        return false;
    }
    // Status as the fast solver reports it; cellAtDepth gets the predicted order first.
    SolveStatus Run(const SudokuGrid& start, std::uint64_t nodeBudget) {
        // The node count, the exhausted flag and orderHeld are not reset here, so each run takes a
        // fresh LiteralSolver.
        g = start;
        budget = nodeBudget;
        cellAtDepth.clear();
        // Lists the empty cells from the last to the first. Entry k is the cell that the search
        // must work on at depth k.
        for (int r = 8; r >= 0; --r)
            for (int c = 8; c >= 0; --c)
                if (g[r][c] == 0) cellAtDepth.emplace_back(r, c);
        const bool ok = SolveSudoku();
        // Asked before `ok`, because a search that ran out also returns false and would otherwise
        // pass for NoSolution.
        if (exhausted) return SolveStatus::BudgetExhausted;
        return ok ? SolveStatus::Solved : SolveStatus::NoSolution;
    }
};

// CreateGrid steps 1, 4, 5, 7 and CreatePuzzle, literally.
struct LiteralGenerator {
    // Held by reference: the caller's source must outlive the generator, and its record of draws
    // can be read afterwards.
    RandomSource& random;
    SudokuGrid grid{}, fill{}, def{};

    void RandomizeList(std::vector<int>& list) {
        for (int i = 0; i + 1 < static_cast<int>(list.size()); ++i) {
            const int j = random.Range(i, static_cast<int>(list.size()));
            std::swap(list[i], list[j]);
        }
    }
    int Generate(int lo, int hi) {
        grid = {};
        fill = {};
        def = {};
        const int p = lo < hi ? random.Range(lo, hi) : lo;
        std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8, 9};
        for (int j = 0; j < 9; ++j) {
            const int index = random.Range(0, static_cast<int>(list.size()));
            grid[j][j] = list[index];
            list.erase(list.begin() + index);
        }
        LiteralSolver s;
        EXPECT_EQ(s.Run(grid, UINT64_MAX), SolveStatus::Solved);
        grid = s.g;
        const int difficulty = 81 - (81 * p) / 100;
        fill = grid;
        // A cell is cleared only when the puzzle keeps exactly one solution, counted in full at
        // every draw; the clearing ends at `difficulty`, or once every cell still given has been
        // drawn and found needed.
        if (difficulty > 0) {
            int count = 0;
            std::set<int> needed;
            while (count < difficulty && !AllNeeded(needed)) {
                const int r = random.Range(0, 9);
                const int c = random.Range(0, 9);
                if (fill[r][c] == 0) continue;
                if (KeepsOneSolutionWithout(r, c)) {
                    fill[r][c] = 0;
                    ++count;
                } else {
                    needed.insert(r * 9 + c);
                }
            }
        }
        std::vector<int> L{1, 2, 3, 4, 5, 6, 7, 8, 9};
        RandomizeList(L);
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
                for (int k = 0; k < static_cast<int>(L.size()) - 1; ++k)
                    if (L[k] == fill[r][c]) L.erase(L.begin() + k);
        while (L.size() > 2) {
            const int r = random.Range(0, 9);
            const int c = random.Range(0, 9);
            if (grid[r][c] == L[0]) {
                fill[r][c] = grid[r][c];
                L.erase(L.begin());
            }
        }
        int counts[10]{};
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
                ++counts[fill[r][c]];
        for (int d = 1; d <= 9; ++d) {
            if (counts[d] != 9) continue;
            std::vector<std::pair<int, int>> cells;
            for (int r = 0; r < 9; ++r)
                for (int c = 0; c < 9; ++c)
                    if (fill[r][c] == d) cells.emplace_back(r, c);
            const auto [r, c] = cells[random.Range(0, static_cast<int>(cells.size()))];
            if (KeepsOneSolutionWithout(r, c)) fill[r][c] = 0;
        }
        def = fill;
        return p;
    }
    bool KeepsOneSolutionWithout(int r, int c) const {
        SudokuGrid without = fill;
        without[r][c] = 0;
        return rules::CountSolutions(without).solutions == 1;
    }
    bool AllNeeded(const std::set<int>& needed) const {
        for (int cell = 0; cell < 81; ++cell)
            if (fill[cell / 9][cell % 9] != 0 && !needed.count(cell)) return false;
        return true;
    }
};

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

bool IsSolvedGrid(const SudokuGrid& g) {
    // One pass checks row i, column i and box i. For i = 4, j = 5 the box cell is row 3 + 1 = 4,
    // column 3 + 2 = 5. A repeated digit leaves its set short of another one, so comparing with
    // 1..9 catches it.
    for (int i = 0; i < 9; ++i) {
        std::set<int> row, col, box;
        for (int j = 0; j < 9; ++j) {
            row.insert(g[i][j]);
            col.insert(g[j][i]);
            box.insert(g[(i / 3) * 3 + j / 3][(i % 3) * 3 + j % 3]);
        }
        const std::set<int> all{1, 2, 3, 4, 5, 6, 7, 8, 9};
        if (row != all || col != all || box != all) return false;
    }
    return true;
}

int CountEmpty(const SudokuGrid& g) {
    int n = 0;
    for (const auto& row : g)
        for (const int v : row)
            n += v == 0;
    return n;
}

// Ten slots, so that a digit is its own index; slot 0 counts the empty cells.
std::vector<int> DigitCounts(const SudokuGrid& g) {
    std::vector<int> counts(10, 0);
    for (const auto& row : g)
        for (const int v : row)
            ++counts[v];
    return counts;
}

// Every given of `puzzle` equals the solution digit.
bool GivensMatch(const SudokuGrid& puzzle, const SudokuGrid& solution) {
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            if (puzzle[r][c] != 0 && puzzle[r][c] != solution[r][c]) return false;
    return true;
}

SudokuGrid DiagonalGrid(const std::vector<int>& diagonal) {
    SudokuGrid g{};
    for (int j = 0; j < 9; ++j)
        g[j][j] = diagonal[j];
    return g;
}

// Takes its nine draws from the caller's source, so repeated calls move on to new diagonals while
// the whole sequence stays fixed by the seed.
SudokuGrid RandomDiagonal(DefaultRandomSource& random) {
    SudokuBoard b(random);
    b.CreateGrids();
    b.SeedDiagonal();
    return b.cellArrGrid;
}

// A full solution from a random diagonal.
SudokuGrid RandomSolution(DefaultRandomSource& random) {
    SudokuBoard b(random);
    b.CreateGrids();
    b.SeedDiagonal();
    EXPECT_TRUE(b.SolveSudoku());
    return b.cellArrGrid;
}

// Compares the fast solvers with the literal one on `start`, under `budget`.
void ExpectSameAsLiteral(const SudokuGrid& start, std::uint64_t budget, const std::string& what) {
    // The reference runs first and sets what is expected. Any budget works, since a search that is
    // cut short has to stop with the same status and the same node count in both.
    LiteralSolver ref;
    const SolveStatus refStatus = ref.Run(start, budget);
    EXPECT_TRUE(ref.orderHeld) << what << ": the literal search left the reverse row-major order";

    SudokuBoard board;
    board.cellArrGrid = start;
    const SolveStatus status = board.SolveSudokuBounded(budget);
    ASSERT_EQ(status, refStatus) << what;
    EXPECT_EQ(board.LastSolveNodes(), ref.nodes) << what;
    if (status == SolveStatus::Solved) {
        EXPECT_EQ(board.cellArrGrid, ref.g) << what;
    } else {
        EXPECT_EQ(board.cellArrGrid, start) << what << ": a failed solve must leave the grid";
    }

    // A reference that ran out of nodes has no answer to compare with. Otherwise the guided search
    // runs without a practical limit and must reach the same status and grid; its node count is
    // not compared.
    if (refStatus == SolveStatus::BudgetExhausted) return;
    SudokuBoard guided;
    guided.cellArrGrid = start;
    const SolveStatus guidedStatus = guided.SolveSudokuGuided(UINT64_MAX);
    ASSERT_EQ(guidedStatus, refStatus) << what << " (guided)";
    if (guidedStatus == SolveStatus::Solved) {
        EXPECT_EQ(guided.cellArrGrid, ref.g) << what << " (guided)";
    }
}

// ---------------------------------------------------------------------------------------------
// RandomSource
// ---------------------------------------------------------------------------------------------

TEST(RandomSource, DefaultStaysInRangeAndIsDeterministic) {
    DefaultRandomSource a(123), b(123), c(124);
    bool differs = false;
    for (int i = 0; i < 10000; ++i) {
        // lo runs through -10..10 and the width through 1..13, so negative bounds and ranges with
        // a single value are covered.
        const int lo = (i % 21) - 10, hi = lo + 1 + i % 13;
        const int x = a.Range(lo, hi);
        EXPECT_GE(x, lo);
        EXPECT_LT(x, hi);
        EXPECT_EQ(x, b.Range(lo, hi));
        // Collected over all rounds, because two seeds may well agree on a single draw and must
        // agree when the range holds one value.
        differs |= x != c.Range(lo, hi);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.Seed(), 123u);
}

TEST(RandomSource, EmptyAndExtremeRanges) {
    // An empty or reversed range gives back its lower bound.
    DefaultRandomSource r(7);
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
    EXPECT_EQ(r.Range(-3, -2), -3);
    for (int i = 0; i < 1000; ++i) {
        // The width of this range is 2^32 - 1, which does not fit in an int, so a plain hi - lo
        // would overflow.
        const int x = r.Range(INT_MIN, INT_MAX);
        EXPECT_LT(x, INT_MAX);
        const int y = r.Range(INT_MAX - 2, INT_MAX);
        EXPECT_GE(y, INT_MAX - 2);
        EXPECT_LT(y, INT_MAX);
    }
}

TEST(RandomSource, DefaultIsRoughlyUniform) {
    DefaultRandomSource r(99);
    std::vector<int> counts(9, 0);
    const int draws = 90000;
    for (int i = 0; i < draws; ++i)
        ++counts[r.Range(0, 9)];
    // Each of the nine values is expected 10,000 times. The seed is fixed, so the test gives the
    // same verdict on every run.
    double chi = 0;
    for (const int n : counts)
        chi += (n - draws / 9.0) * (n - draws / 9.0) / (draws / 9.0);
    EXPECT_LT(chi, 26.1); // chi-square, 8 degrees of freedom, p = 0.001
}

TEST(RandomSource, ScriptedReturnsQueueThenFallsBackAndRecords) {
    // Three scripted values, then a fallback seeded with 5.
    ScriptedRandomSource s({3, 0, 8}, 5);
    EXPECT_EQ(s.Range(0, 9), 3);
    EXPECT_EQ(s.Range(4, 4), 4); // empty range: consumes nothing
    EXPECT_EQ(s.Range(0, 9), 0);
    EXPECT_EQ(s.Remaining(), 1u);
    EXPECT_EQ(s.Range(2, 5), 4); // 8 is outside [2, 5): clamped and counted
    EXPECT_EQ(s.OutOfRangeCount(), 1);
    // A fresh source with the same seed must give the same first value, which shows that neither
    // scripted draws nor the empty range moved the fallback on.
    DefaultRandomSource same(5);
    const int x = s.Range(0, 100);
    EXPECT_EQ(x, same.Range(0, 100));
    using D = ScriptedRandomSource::Draw;
    // Each entry holds both bounds, the result and whether it came from the script. The empty
    // range is recorded too, and the clamped 8 appears as 4.
    const std::vector<D> expected{
        {0, 9, 3, true}, {4, 4, 4, false}, {0, 9, 0, true}, {2, 5, 4, true}, {0, 100, x, false}};
    EXPECT_EQ(s.Draws(), expected);
    s.Push({1, 2});
    EXPECT_EQ(s.Remaining(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Geometry, table, literal checks
// ---------------------------------------------------------------------------------------------

TEST(SudokuBoard, GeometryAndFreshGrids) {
    SudokuBoard b;
    EXPECT_EQ(b.BoxRow(), 3);
    EXPECT_EQ(b.BoxCol(), 3);
    EXPECT_EQ(b.TotalGrid(), 9);
    EXPECT_EQ(b.CellWidth(), 64);
    EXPECT_EQ(b.CellHeight(), 64);
    EXPECT_EQ(CountEmpty(b.cellArrGrid), 81);
    EXPECT_EQ(CountEmpty(b.cellArrFillPuzzle), 81);
    EXPECT_EQ(CountEmpty(b.cellArrDefaultPuzzle), 81);
}

TEST(SudokuBoard, ClearGridDataLeavesDefaultPuzzle) {
    SudokuBoard b;
    // One mark in each grid shows which ones a call clears: ClearGridData spares the default
    // puzzle, CreateGrids does not.
    b.cellArrGrid[1][2] = 5;
    b.cellArrFillPuzzle[3][4] = 6;
    b.cellArrDefaultPuzzle[5][6] = 7;
    b.ClearGridData();
    EXPECT_EQ(CountEmpty(b.cellArrGrid), 81);
    EXPECT_EQ(CountEmpty(b.cellArrFillPuzzle), 81);
    EXPECT_EQ(b.cellArrDefaultPuzzle[5][6], 7);
    b.CreateGrids();
    EXPECT_EQ(CountEmpty(b.cellArrDefaultPuzzle), 81);
}

TEST(SudokuBoard, RangeSettingTable) {
    struct Row {
        int type;
        const char* name;
        const char* text;
        int lo, hi;
        const char* file;
    };
    // The last three rows hold types outside 0..4, which all get the easy setting.
    const Row rows[] = {
        {0, "difficulty_easy_range", "60,75", 60, 75, "/Easy.json"},
        {1, "difficulty_medium_range", "50,65", 50, 65, "/Medium.json"},
        {2, "difficulty_hard_range", "40,55", 40, 55, "/Hard.json"},
        {3, "difficulty_expert_range", "30,45", 30, 45, "/Expert.json"},
        {4, "difficulty_daily_range", "30,45", 30, 45, "/Daily.json"},
        {5, "difficulty_easy_range", "60,75", 60, 75, "/Easy.json"},
        {-1, "difficulty_easy_range", "60,75", 60, 75, "/Easy.json"},
        {INT_MAX, "difficulty_easy_range", "60,75", 60, 75, "/Easy.json"},
    };
    for (const Row& r : rows) {
        const DifficultyRangeSetting& s = SudokuBoard::RangeSettingFor(r.type);
        EXPECT_EQ(s.settingName, r.name) << r.type;
        EXPECT_EQ(s.defaultText, r.text) << r.type;
        EXPECT_EQ(s.fallbackLo, r.lo) << r.type;
        EXPECT_EQ(s.fallbackHi, r.hi) << r.type;
        EXPECT_EQ(s.saveFileName, r.file) << r.type;
        // The fallbacks are 0 here, so a bound that failed to parse would show as 0 instead of the
        // table's number.
        EXPECT_EQ(SudokuBoard::ParseRange(s.defaultText, 0, 0), (DifficultyRange{r.lo, r.hi}));
    }
}

TEST(SudokuBoard, LiteralChecks) {
    SudokuBoard b;
    // The 5 stands in row 4, column 7 and the box of rows 3..5 and columns 6..8. The checks below
    // probe inside and just outside each of the three.
    b.cellArrGrid[4][7] = 5;
    EXPECT_TRUE(b.RowContainsValue(4, 5));
    EXPECT_FALSE(b.RowContainsValue(3, 5));
    EXPECT_TRUE(b.ColumnContainsValue(7, 5));
    EXPECT_FALSE(b.ColumnContainsValue(6, 5));
    EXPECT_TRUE(b.SquareContainsValue(3, 6, 5));
    EXPECT_TRUE(b.SquareContainsValue(5, 8, 5));
    EXPECT_FALSE(b.SquareContainsValue(2, 8, 5));
    EXPECT_FALSE(b.CheckAll(4, 0, 5));
    EXPECT_FALSE(b.CheckAll(0, 7, 5));
    EXPECT_FALSE(b.CheckAll(3, 8, 5));
    EXPECT_TRUE(b.CheckAll(0, 0, 5));
    EXPECT_TRUE(b.CheckAll(4, 0, 6));
    EXPECT_FALSE(b.IsValid());
    for (auto& row : b.cellArrGrid)
        row.fill(1); // full, with conflicts: IsValid does not look
    EXPECT_TRUE(b.IsValid());
}

// ---------------------------------------------------------------------------------------------
// Range parsing, kept percentage, difficulty
// ---------------------------------------------------------------------------------------------

TEST(SudokuBoard, ParseRangeTable) {
    struct Case {
        const char* text;
        int lo, hi;
    };
    // Easy fallbacks 60 and 75.
    const Case cases[] = {
        {"60,75", 60, 75},
        {"abc,75", 60, 75},
        {"45", 45, 75},
        {"", 60, 75},
        {",", 60, 75},
        {",70", 60, 70},
        {"50,", 50, 75},
        {"10,20,30", 10, 20},
        {"10,x,30", 10, 75},
        {"55abc,70", 60, 70},
        {" 55,70", 60, 70},
        {"50, 70", 50, 75},
        {"+50,70", 60, 70},
        {"50,70 ", 50, 75},
        {"5.0,70", 60, 70},
        {"050,070", 50, 70},
        {"-5,70", 0, 70},
        {"-0,70", 0, 70},
        {"-,70", 60, 70},
        {"150,200", 100, 100},
        {"99999999999,80", 60, 80},
        {"2147483647,80", 100, 80},
        {"-2147483648,80", 0, 80},
        {"-2147483649,80", 60, 80},
        {"80,40", 80, 40},
        {"70,70", 70, 70},
        {"\xef\xbc\x95,70", 60, 70},
        {"0x10,70", 60, 70},
        {"1e2,70", 60, 70},
        {"50;70", 60, 75},
        {"55\n,70", 60, 70},
    };
    // Each bound falls back on its own when its text is not a plain whole number that fits an int,
    // and is then clamped to 0..100. So 2147483647 becomes 100, while 99999999999 gives the
    // fallback 60. The two are not put in order: 80,40 stays as it is.
    for (const Case& c : cases)
        EXPECT_EQ(SudokuBoard::ParseRange(c.text, 60, 75), (DifficultyRange{c.lo, c.hi}))
            << '"' << c.text << '"';
    // Very long input: first nothing but empty parts, then a number far too large, so both bounds
    // fall back in the first case and only the upper one in the second.
    EXPECT_EQ(SudokuBoard::ParseRange(std::string(100000, ','), 60, 75), (DifficultyRange{60, 75}));
    EXPECT_EQ(SudokuBoard::ParseRange("50," + std::string(100000, '7'), 60, 75), (DifficultyRange{50, 75}));
    // An embedded NUL is just another bad character.
    EXPECT_EQ(SudokuBoard::ParseRange(std::string_view("50\0,70", 6), 60, 75), (DifficultyRange{60, 70}));
    // Fallbacks are clamped too.
    EXPECT_EQ(SudokuBoard::ParseRange("x,y", -10, 300), (DifficultyRange{0, 100}));
}

TEST(SudokuBoard, ParseRangeNeverThrowsOnAnyText) {
    DefaultRandomSource r(5);
    // The length is passed because the text holds a NUL, at which the constructor without a length
    // would stop.
    const std::string alphabet("0123456789,,-+ x\0\xff", 18);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int n = r.Range(0, 16);
        for (int k = 0; k < n; ++k)
            text.push_back(alphabet[r.Range(0, static_cast<int>(alphabet.size()))]);
        const DifficultyRange d = SudokuBoard::ParseRange(text, 30, 45);
        EXPECT_GE(d.lo, 0);
        EXPECT_LE(d.lo, 100);
        EXPECT_GE(d.hi, 0);
        EXPECT_LE(d.hi, 100);
    }
}

TEST(SudokuBoard, DrawKeptPercentage) {
    // With an empty script every value comes from the seeded fallback, but the draws are still
    // recorded and can be counted.
    ScriptedRandomSource s({}, 1);
    SudokuBoard b(s);
    for (int i = 0; i < 1000; ++i) {
        const int p = b.DrawKeptPercentage(60, 75);
        EXPECT_GE(p, 60);
        EXPECT_LT(p, 75);
    }
    // One draw for each call, no more.
    EXPECT_EQ(s.Draws().size(), 1000u);
    s.ClearDraws();
    // lo >= hi: the lower bound, without a draw.
    EXPECT_EQ(b.DrawKeptPercentage(70, 70), 70);
    EXPECT_EQ(b.DrawKeptPercentage(80, 40), 80);
    // Both bounds clamp to 100, which leaves an empty range and so takes no draw; the next line
    // does the same at 0.
    EXPECT_EQ(b.DrawKeptPercentage(150, 200), 100);
    EXPECT_EQ(b.DrawKeptPercentage(-20, -10), 0);
    EXPECT_TRUE(s.Draws().empty());
    // Bounds outside 0..100 are clamped before the draw.
    const int p = b.DrawKeptPercentage(90, 500);
    ASSERT_EQ(s.Draws().size(), 1u);
    EXPECT_EQ(s.Draws().back().a, 90);
    EXPECT_EQ(s.Draws().back().b, 100);
    EXPECT_EQ(p, s.Draws().back().result);
    // A scripted 0 shows that the lower bound became 0: the recorded range starts there, not at
    // -50.
    s.Push(0);
    EXPECT_EQ(b.DrawKeptPercentage(-50, 10), 0);
    EXPECT_EQ(s.Draws().back().a, 0);
}

TEST(SudokuBoard, DifficultyFor) {
    // 60 and 74 are the ends of the easy range, whose upper bound 75 is never drawn. For 74, 5994
    // / 100 gives 59 kept cells and 22 to clear.
    EXPECT_EQ(SudokuBoard::DifficultyFor(60), 33);
    EXPECT_EQ(SudokuBoard::DifficultyFor(74), 22);
    EXPECT_EQ(SudokuBoard::DifficultyFor(30), 57);
    EXPECT_EQ(SudokuBoard::DifficultyFor(44), 46);
    EXPECT_EQ(SudokuBoard::DifficultyFor(0), 81);
    EXPECT_EQ(SudokuBoard::DifficultyFor(100), 0);
    EXPECT_EQ(SudokuBoard::DifficultyFor(-7), 81);
    EXPECT_EQ(SudokuBoard::DifficultyFor(250), 0);
    for (int p = 0; p <= 100; ++p)
        EXPECT_EQ(SudokuBoard::DifficultyFor(p), 81 - (81 * p) / 100);
}

// ---------------------------------------------------------------------------------------------
// Diagonal and solving
// ---------------------------------------------------------------------------------------------

TEST(SudokuBoard, SeedDiagonalIsAPermutationDrawnFromShrinkingList) {
    ScriptedRandomSource s({8, 0, 3, 5, 4, 0, 1, 1, 0}, 0);
    SudokuBoard b(s);
    b.CreateGrids();
    b.SeedDiagonal();
    // list 1..9: take [8]=9, [0]=1, [3]=5 of 2345678, [5]=8 of 234678, [4]=7 of 23467, [0]=2,
    // [1]=4 of 346, [1]=6 of 36, [0]=3.
    const std::vector<int> expected{9, 1, 5, 8, 7, 2, 4, 6, 3};
    for (int j = 0; j < 9; ++j)
        EXPECT_EQ(b.cellArrGrid[j][j], expected[j]);
    EXPECT_EQ(CountEmpty(b.cellArrGrid), 72);
    ASSERT_EQ(s.Draws().size(), 9u);
    // The upper bound falls from 9 to 1 as the list shrinks, so even the last digit, which has no
    // choice left, takes a draw.
    for (int j = 0; j < 9; ++j) {
        EXPECT_EQ(s.Draws()[j].a, 0);
        EXPECT_EQ(s.Draws()[j].b, 9 - j);
    }
}

TEST(SudokuBoard, SameDiagonalSameSolution) {
    DefaultRandomSource r(2024);
    for (int i = 0; i < 200; ++i) {
        const SudokuGrid d = RandomDiagonal(r);
        SudokuBoard a, b;
        a.cellArrGrid = d;
        b.cellArrGrid = d;
        ASSERT_TRUE(a.SolveSudoku());
        ASSERT_TRUE(b.SolveSudoku());
        EXPECT_EQ(a.cellArrGrid, b.cellArrGrid);
        // Equal node counts show that the searches took the same amount of work, not just that
        // they ended alike.
        EXPECT_EQ(a.LastSolveNodes(), b.LastSolveNodes());
    }
}

TEST(SudokuBoard, SolutionIsValidAndKeepsTheDiagonal) {
    DefaultRandomSource r(77);
    for (int i = 0; i < 500; ++i) {
        const SudokuGrid d = RandomDiagonal(r);
        SudokuBoard b;
        b.cellArrGrid = d;
        ASSERT_TRUE(b.SolveSudoku());
        EXPECT_TRUE(IsSolvedGrid(b.cellArrGrid));
        EXPECT_TRUE(b.IsValid());
        EXPECT_TRUE(GivensMatch(d, b.cellArrGrid));
        EXPECT_FALSE(b.HasConflictingGivens());
    }
}

TEST(SudokuBoard, LiteralEquivalenceOnRandomDiagonals) {
    DefaultRandomSource r(31337);
    for (int i = 0; i < 300; ++i)
        ExpectSameAsLiteral(RandomDiagonal(r), UINT64_MAX, "diagonal " + std::to_string(i));
    // The diagonal with the most nodes of all 362,880 (see the benchmark), and the sorted ones.
    ExpectSameAsLiteral(DiagonalGrid({9, 3, 2, 8, 7, 1, 5, 6, 4}), UINT64_MAX, "slowest diagonal");
    ExpectSameAsLiteral(DiagonalGrid({1, 2, 3, 4, 5, 6, 7, 8, 9}), UINT64_MAX, "1..9");
    ExpectSameAsLiteral(DiagonalGrid({9, 8, 7, 6, 5, 4, 3, 2, 1}), UINT64_MAX, "9..1");
}

TEST(SudokuBoard, LiteralEquivalenceOnPuzzlesWithGivens) {
    DefaultRandomSource r(4242);
    // Keeps the literal search short on grids where it would run very long. Cases that hit the
    // limit still count, as both searches must stop at the same node.
    const std::uint64_t budget = 100000;
    for (int i = 0; i < 150; ++i) {
        // Generated puzzles of every type.
        ScriptedRandomSource s({}, 1000 + i);
        SudokuBoard gen(s);
        gen.GenerateNewPuzzle(SudokuBoard::ParseRange(SudokuBoard::RangeSettingFor(i % 5).defaultText, 0, 0));
        ExpectSameAsLiteral(gen.cellArrDefaultPuzzle, budget, "generated " + std::to_string(i));
        // A solution thinned to k givens, 20 <= k < 60 (many solutions when sparse).
        SudokuGrid g = RandomSolution(r);
        const int keep = r.Range(20, 60);
        // Cell numbers 0..80, shuffled below: the first `keep` of them stay as givens and the rest
        // are emptied, so no cell is picked twice.
        std::vector<int> cells(81);
        for (int k = 0; k < 81; ++k)
            cells[k] = k;
        SudokuBoard shuffler(r);
        shuffler.RandomizeList(cells);
        for (int k = keep; k < 81; ++k)
            g[cells[k] / 9][cells[k] % 9] = 0;
        ExpectSameAsLiteral(g, budget, "thinned " + std::to_string(i));
        // The same with one given changed: often unsolvable, sometimes conflicting givens.
        const int c = cells[r.Range(0, keep)];
        // The new digit may happen to equal the old one, in which case the grid is just the
        // thinned one again.
        g[c / 9][c % 9] = r.Range(1, 10);
        ExpectSameAsLiteral(g, budget, "altered " + std::to_string(i));
    }
    // Random digits dropped anywhere: conflicting givens, which the literal search ignores.
    for (int i = 0; i < 100; ++i) {
        SudokuGrid g{};
        // The number of digits, 0 to 11, is drawn once at the start of the loop. Later digits may
        // land on a cell that is already filled, so fewer can remain.
        for (int k = r.Range(0, 12); k > 0; --k)
            g[r.Range(0, 9)][r.Range(0, 9)] = r.Range(1, 10);
        ExpectSameAsLiteral(g, budget, "random " + std::to_string(i));
    }
    ExpectSameAsLiteral(SudokuGrid{}, budget, "empty grid");
}

TEST(SudokuBoard, BudgetExhaustionIsExactAndLeavesTheGrid) {
    const SudokuGrid d = DiagonalGrid({9, 3, 2, 8, 7, 1, 5, 6, 4});
    // A diagonal leaves 72 empty cells, so no solution takes fewer than 72 nodes. This one needs
    // 6095, which makes 6094 the largest budget that fails.
    for (const std::uint64_t budget : {0ull, 1ull, 72ull, 500ull, 6094ull, 6095ull})
        ExpectSameAsLiteral(d, budget, "budget");
    SudokuBoard b;
    b.cellArrGrid = d;
    EXPECT_EQ(b.SolveSudokuBounded(6094), SolveStatus::BudgetExhausted);
    EXPECT_EQ(b.cellArrGrid, d);
    EXPECT_EQ(b.SolveSudokuBounded(6095), SolveStatus::Solved);
    EXPECT_EQ(b.LastSolveNodes(), 6095u);
    b.cellArrGrid = {};
    // Three nodes are too few for an empty grid, and the guided search has to leave the grid
    // untouched as well.
    EXPECT_EQ(b.SolveSudokuGuided(3), SolveStatus::BudgetExhausted);
    EXPECT_EQ(b.cellArrGrid, SudokuGrid{});
}

TEST(SudokuBoard, SolveOnFullAndUnsolvableGrids) {
    DefaultRandomSource r(8);
    SudokuBoard b;
    b.cellArrGrid = RandomSolution(r);
    const SudokuGrid full = b.cellArrGrid;
    EXPECT_TRUE(b.SolveSudoku());
    // No cell is open, so nothing is placed.
    EXPECT_EQ(b.LastSolveNodes(), 0u);
    EXPECT_EQ(b.cellArrGrid, full);
    // Row 8 holds 1..8 and column 8 a 9 higher up: the cell (8, 8), the first the literal
    // order visits, has no digit.
    SudokuGrid g{};
    for (int c = 0; c < 8; ++c)
        g[8][c] = c + 1;
    g[3][8] = 9;
    b.cellArrGrid = g;
    EXPECT_FALSE(b.SolveSudoku());
    // The search fails on the first cell it visits, before any placement, so the count stays 0.
    EXPECT_EQ(b.LastSolveNodes(), 0u);
    EXPECT_EQ(b.cellArrGrid, g);
    // The same dead cell at (0, 8), the last one the literal order visits: the literal search
    // would fill and refill the 70 cells below it for ages; the guided search sees it at once.
    SudokuGrid top{};
    for (int c = 0; c < 8; ++c)
        top[0][c] = c + 1;
    top[5][8] = 9;
    b.cellArrGrid = top;
    EXPECT_EQ(b.SolveSudokuBounded(100000), SolveStatus::BudgetExhausted);
    EXPECT_EQ(b.cellArrGrid, top);
    EXPECT_EQ(b.SolveSudokuGuided(UINT64_MAX), SolveStatus::NoSolution);
    // Unlike the bounded search, the guided one finds the dead cell without placing a single
    // digit.
    EXPECT_EQ(b.LastSolveNodes(), 0u);
    EXPECT_EQ(b.cellArrGrid, top);
}

TEST(SudokuBoard, HasConflictingGivens) {
    SudokuBoard b;
    EXPECT_FALSE(b.HasConflictingGivens());
    b.cellArrGrid[0][0] = 5;
    // The second 5 shares in turn the row, the column and the box of the first; each is removed
    // again before the next. At (3, 3) it shares none of them.
    b.cellArrGrid[0][8] = 5;
    EXPECT_TRUE(b.HasConflictingGivens());
    b.cellArrGrid[0][8] = 0;
    b.cellArrGrid[8][0] = 5;
    EXPECT_TRUE(b.HasConflictingGivens());
    b.cellArrGrid[8][0] = 0;
    b.cellArrGrid[2][2] = 5;
    EXPECT_TRUE(b.HasConflictingGivens());
    b.cellArrGrid[2][2] = 0;
    b.cellArrGrid[3][3] = 5;
    EXPECT_FALSE(b.HasConflictingGivens());
    // A value outside the digits counts as a conflict even though nothing repeats it.
    b.cellArrGrid[4][4] = 10;
    EXPECT_TRUE(b.HasConflictingGivens());
}

TEST(SudokuBoard, GuidedMatchesLiteralOnSparsePuzzles) {
    // Few givens: many solutions, and the literal order may need many nodes. Whenever the
    // literal search finishes, the guided search must find its very solution.
    DefaultRandomSource r(555);
    int compared = 0;
    for (int i = 0; i < 60; ++i) {
        SudokuGrid g = RandomSolution(r);
        const int keep = r.Range(8, 20);
        std::vector<int> cells(81);
        for (int k = 0; k < 81; ++k)
            cells[k] = k;
        SudokuBoard shuffler(r);
        shuffler.RandomizeList(cells);
        for (int k = keep; k < 81; ++k)
            g[cells[k] / 9][cells[k] % 9] = 0;
        SudokuBoard fast;
        fast.cellArrGrid = g;
        // The bounded search stands in for the literal one here, since the tests above tie the two
        // together. Grids it cannot finish within the budget have no solution to compare and are
        // skipped.
        if (fast.SolveSudokuBounded(500000) != SolveStatus::Solved) continue;
        SudokuBoard guided;
        guided.cellArrGrid = g;
        ASSERT_EQ(guided.SolveSudokuGuided(UINT64_MAX), SolveStatus::Solved);
        EXPECT_EQ(guided.cellArrGrid, fast.cellArrGrid);
        ++compared;
    }
    // Keeps the test from passing with hardly anything compared: more than half of the 60 grids
    // must have been solved.
    EXPECT_GT(compared, 30);
}

// ---------------------------------------------------------------------------------------------
// Cutting the puzzle
// ---------------------------------------------------------------------------------------------

TEST(SudokuBoard, KeptPercentage100LeavesNineEmptyCells) {
    for (int seed = 0; seed < 100; ++seed) {
        DefaultRandomSource r(seed);
        SudokuBoard b(r);
        // Keeping 100 percent clears nothing, so every digit still has nine cells and thinning
        // takes one of each: nine empty cells, eight of every digit.
        EXPECT_EQ(b.GenerateNewPuzzle({100, 100}), 100);
        EXPECT_EQ(CountEmpty(b.cellArrDefaultPuzzle), 9);
        const std::vector<int> counts = DigitCounts(b.cellArrDefaultPuzzle);
        for (int d = 1; d <= 9; ++d)
            EXPECT_EQ(counts[d], 8) << "digit " << d;
        EXPECT_TRUE(GivensMatch(b.cellArrDefaultPuzzle, b.cellArrGrid));
        EXPECT_EQ(b.cellArrFillPuzzle, b.cellArrDefaultPuzzle);
    }
}

// Every given is needed: emptying any one of them gives the puzzle a second solution.
bool EveryGivenNeeded(const SudokuGrid& puzzle) {
    for (int cell = 0; cell < 81; ++cell) {
        if (!puzzle[cell / 9][cell % 9]) continue;
        SudokuGrid without = puzzle;
        without[cell / 9][cell % 9] = 0;
        if (rules::CountSolutions(without).solutions != 2) return false;
    }
    return true;
}

// The puzzles of every type and of ranges that ask too much or nothing: one solution, the one
// stored; givens that agree with it; and the cleared count at its target (give or take the
// thinning's nine) or, short of it, a puzzle from which no further given can go.
TEST(SudokuBoard, EveryPuzzleHasExactlyOneSolution) {
    struct Case {
        DifficultyRange range;
        int puzzles;
    };
    std::vector<Case> cases;
    for (int type = 0; type < 5; ++type) {
        const DifficultyRangeSetting& s = SudokuBoard::RangeSettingFor(type);
        cases.push_back({SudokuBoard::ParseRange(s.defaultText, s.fallbackLo, s.fallbackHi), 40});
    }
    for (const DifficultyRange r :
         {DifficultyRange{0, 0}, {0, 100}, {100, 100}, {10, 20}, {90, 10}, {99, 100}})
        cases.push_back({r, 15});
    int short_ = 0;
    for (const Case& c : cases) {
        for (int i = 0; i < c.puzzles; ++i) {
            DefaultRandomSource r(static_cast<std::uint64_t>(i) * 7919 +
                                  static_cast<std::uint64_t>(c.range.lo));
            SudokuBoard b(r);
            const int p = b.GenerateNewPuzzle(c.range);
            const std::string what = std::to_string(c.range.lo) + "," + std::to_string(c.range.hi) + " #" +
                                     std::to_string(i) + " " + GridToString(b.cellArrDefaultPuzzle);
            ASSERT_TRUE(IsSolvedGrid(b.cellArrGrid)) << what;
            EXPECT_TRUE(GivensMatch(b.cellArrDefaultPuzzle, b.cellArrGrid)) << what;
            EXPECT_EQ(brute_force::Count(b.cellArrDefaultPuzzle, 2), 1) << what;
            EXPECT_EQ(b.cellArrFillPuzzle, b.cellArrDefaultPuzzle) << what;
            const std::vector<int> counts = DigitCounts(b.cellArrDefaultPuzzle);
            for (int d = 1; d <= 9; ++d)
                EXPECT_LT(counts[d], 9) << what;
            const int target = SudokuBoard::DifficultyFor(p);
            const int empty = CountEmpty(b.cellArrDefaultPuzzle);
            EXPECT_LE(empty, target + 9) << what;
            if (empty < target) {
                ++short_;
                EXPECT_TRUE(EveryGivenNeeded(b.cellArrDefaultPuzzle)) << what;
            }
        }
    }
    EXPECT_GT(short_, 15); // "0,0" and most of "10,20" and the expert range fall short
}

TEST(SudokuBoard, KeptPercentage0GivesTheSparsestPuzzleTheClearingReaches) {
    for (int seed = 0; seed < 30; ++seed) {
        DefaultRandomSource r(seed);
        SudokuBoard b(r);
        EXPECT_EQ(b.GenerateNewPuzzle({0, 0}), 0);
        const int givens = 81 - CountEmpty(b.cellArrDefaultPuzzle);
        EXPECT_GE(givens, 17);
        EXPECT_LE(givens, 40);
        EXPECT_TRUE(EveryGivenNeeded(b.cellArrDefaultPuzzle)) << seed;
        // Two absent digits could swap, so at most one is absent.
        const std::vector<int> counts = DigitCounts(b.cellArrDefaultPuzzle);
        EXPECT_LE(std::count(counts.begin() + 1, counts.end(), 0), 1);
    }
}

TEST(SudokuBoard, GeneratorMatchesLiteralGeneratorDrawByDraw) {
    // Besides the ranges of the game these cover the edges: everything cleared, nothing cleared,
    // any percentage, and 95..98, where just 5 to 2 cells go.
    const DifficultyRange ranges[] = {{60, 75}, {50, 65},   {40, 55}, {30, 45},
                                      {0, 0},   {100, 100}, {0, 100}, {95, 99}};
    for (int seed = 0; seed < 200; ++seed) {
        const DifficultyRange range = ranges[seed % std::size(ranges)];
        // Same seed, empty scripts: both generators see the same values as long as they ask for
        // the same ranges in the same order.
        ScriptedRandomSource fastSource({}, seed), refSource({}, seed);
        SudokuBoard b(fastSource);
        LiteralGenerator ref{refSource};
        const int p = b.GenerateNewPuzzle(range);
        EXPECT_EQ(p, ref.Generate(range.lo, range.hi));
        EXPECT_EQ(b.cellArrGrid, ref.grid) << seed;
        EXPECT_EQ(b.cellArrFillPuzzle, ref.fill) << seed;
        EXPECT_EQ(b.cellArrDefaultPuzzle, ref.def) << seed;
        // The records hold the bounds too, so an extra, missing or reordered draw fails even where
        // the puzzles happen to agree.
        EXPECT_EQ(fastSource.Draws(), refSource.Draws()) << seed;
    }
}

TEST(SudokuBoard, ScriptedDrawOrderOfAWholeGeneration) {
    // p from [98, 98]: no draw, p = 98, difficulty 81 - 79 = 2.
    // Diagonal: index 0 each time, so 1..9 on the diagonal.
    // Clearing (row, then column): (0,0) clears; (0,0) again is already empty; (3,5) clears.
    // Shuffle: j = i for i = 0..7, so L stays 1..9. Every digit still occurs, so L ends as [9].
    // No revealing (L has 1 entry). Thinning: 7 digits have all 9 cells; clear each one's first.
    std::vector<int> script(9, 0);
    // Three pairs of row and column; the second repeats the first to show that a cell already
    // empty is not counted.
    const std::vector<int> clearing{0, 0, 0, 0, 3, 5};
    script.insert(script.end(), clearing.begin(), clearing.end());
    for (int i = 0; i < 8; ++i)
        script.push_back(i);
    for (int i = 0; i < 7; ++i)
        script.push_back(0);
    ScriptedRandomSource s(script, 0);
    SudokuBoard b(s);
    b.GenerateNewPuzzle({98, 98});
    // No value left over and none clamped: together with the check that every draw was scripted,
    // this shows that the generation took exactly the 30 values of the script.
    EXPECT_EQ(s.Remaining(), 0u);
    EXPECT_EQ(s.OutOfRangeCount(), 0);

    std::vector<std::pair<int, int>> bounds;
    for (const auto& d : s.Draws())
        bounds.emplace_back(d.a, d.b);
    std::vector<std::pair<int, int>> expected;
    for (int j = 0; j < 9; ++j)
        expected.emplace_back(0, 9 - j); // diagonal
    for (int k = 0; k < 6; ++k)
        expected.emplace_back(0, 9); // row, col, row, col, row, col
    for (int i = 0; i < 8; ++i)
        expected.emplace_back(i, 9); // shuffle
    for (int k = 0; k < 7; ++k)
        expected.emplace_back(0, 9); // thinning, [0, 9 cells)
    EXPECT_EQ(bounds, expected);
    for (const auto& d : s.Draws())
        EXPECT_TRUE(d.scripted);

    // Solution of the diagonal 1..9, from the literal search.
    LiteralSolver ref;
    ASSERT_EQ(ref.Run(DiagonalGrid({1, 2, 3, 4, 5, 6, 7, 8, 9}), UINT64_MAX), SolveStatus::Solved);
    EXPECT_EQ(b.cellArrGrid, ref.g);
    const int d00 = ref.g[0][0], d35 = ref.g[3][5];
    // If the digits were equal, eight digits instead of seven would still have nine cells, and the
    // script would be one thinning draw short.
    ASSERT_NE(d00, d35) << "the script assumes the two cleared cells hold different digits";
    SudokuGrid expectedPuzzle = ref.g;
    expectedPuzzle[0][0] = 0;
    expectedPuzzle[3][5] = 0;
    // Does the thinning by hand. The digits of the two cleared cells are down to eight already and
    // are skipped; each other digit loses its first cell in row-major order, since the script
    // draws index 0.
    for (int digit = 1; digit <= 9; ++digit) {
        if (digit == d00 || digit == d35) continue;
        bool done = false;
        for (int r = 0; r < 9 && !done; ++r)
            for (int c = 0; c < 9 && !done; ++c)
                if (expectedPuzzle[r][c] == digit) {
                    expectedPuzzle[r][c] = 0;
                    done = true;
                }
    }
    EXPECT_EQ(b.cellArrDefaultPuzzle, expectedPuzzle);
    EXPECT_EQ(CountEmpty(b.cellArrDefaultPuzzle), 9);
}

TEST(SudokuBoard, ScriptedClearingSkipsCellsThatMustStay) {
    // CreatePuzzle(81) by hand: the script offers the cells in row-major order, twice over.
    // A cell is cleared at its first offer unless that would give a second solution; a cell that
    // could not be cleared is never counted again. Then the shuffle (identity) and nothing else:
    // a puzzle with one solution lacks at most one digit, so the revealing draws nothing, and no
    // digit keeps all nine cells, so the thinning draws nothing.
    DefaultRandomSource seedSource(3);
    SudokuBoard b(seedSource);
    b.CreateGrids();
    b.SeedDiagonal();
    ASSERT_TRUE(b.SolveSudoku());
    std::vector<int> script;
    for (int pass = 0; pass < 2; ++pass)
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c) {
                script.push_back(r);
                script.push_back(c);
            }
    for (int i = 0; i < 8; ++i)
        script.push_back(i);
    ScriptedRandomSource s(script, 9);
    b.SetRandomSource(s);
    b.CreatePuzzle(81);

    // The same by hand: one sweep in row-major order, each cell emptied if the puzzle keeps one
    // solution: a cell that must stay when offered must stay for good.
    SudokuGrid expected = b.cellArrGrid;
    for (int cell = 0; cell < 81; ++cell) {
        SudokuGrid without = expected;
        without[cell / 9][cell % 9] = 0;
        if (brute_force::Count(without, 2) == 1) expected = without;
    }
    EXPECT_EQ(b.cellArrDefaultPuzzle, expected);
    EXPECT_TRUE(EveryGivenNeeded(b.cellArrDefaultPuzzle));
    // After one sweep no cell is left that could go: the clearing stops there, then 8 shuffles.
    ASSERT_EQ(s.Draws().size(), 162u + 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(s.Draws()[162 + i].a, static_cast<int>(i));
        EXPECT_EQ(s.Draws()[162 + i].b, 9);
    }
}

TEST(SudokuBoard, CreatePuzzleNeverLoopsOnBadInput) {
    DefaultRandomSource r(1);
    SudokuBoard b(r);
    b.CreateGrids();
    b.SeedDiagonal(); // not solved: 9 cells, every digit once, and many solutions
    for (const int difficulty : {81, -5, 1000}) {
        b.CreatePuzzle(difficulty); // no cell can go without leaving several solutions
        EXPECT_EQ(b.cellArrDefaultPuzzle, b.cellArrGrid) << difficulty;
    }
    b.CreateGrids();
    b.CreatePuzzle(40); // an empty grid: nothing to clear, no digit to reveal
    EXPECT_EQ(CountEmpty(b.cellArrDefaultPuzzle), 81);
    b.cellArrGrid[2][3] = 4; // one digit only: the absent ones are dropped without a draw
    b.CreatePuzzle(81);
    EXPECT_EQ(CountEmpty(b.cellArrDefaultPuzzle), 80);
    // A full grid with a clash has no solution; emptying one of the clashing cells may leave one,
    // and from there on the clearing keeps it.
    DefaultRandomSource r2(4);
    for (int k = 0; k < 20; ++k) {
        b.CreateGrids();
        b.SeedDiagonal();
        ASSERT_TRUE(b.SolveSudoku());
        const int r = r2.Range(0, 9), c = r2.Range(0, 9);
        b.cellArrGrid[r][c] = b.cellArrGrid[r][(c + 1) % 9];
        b.CreatePuzzle(50);
        const int n = brute_force::Count(b.cellArrDefaultPuzzle, 2);
        if (b.cellArrDefaultPuzzle == b.cellArrGrid)
            EXPECT_EQ(n, 0);
        else
            EXPECT_EQ(n, 1) << GridToString(b.cellArrDefaultPuzzle);
    }
}

TEST(SudokuBoard, RandomizeListDrawsFromIToSize) {
    ScriptedRandomSource s({2, 1, 2}, 0);
    SudokuBoard b(s);
    std::vector<int> list{10, 20, 30, 40};
    b.RandomizeList(list);
    // i=0 j=2: 30 20 10 40; i=1 j=1: same; i=2 j=2: same.
    EXPECT_EQ(list, (std::vector<int>{30, 20, 10, 40}));
    ASSERT_EQ(s.Draws().size(), 3u);
    EXPECT_EQ(s.Draws()[0].a, 0);
    EXPECT_EQ(s.Draws()[1].a, 1);
    EXPECT_EQ(s.Draws()[2].a, 2);
    for (const auto& d : s.Draws())
        EXPECT_EQ(d.b, 4);
    // Lists with one entry or none have nothing to swap and must not draw, so the count stays at
    // three.
    std::vector<int> one{7}, none;
    b.RandomizeList(one);
    b.RandomizeList(none);
    EXPECT_EQ(s.Draws().size(), 3u);
}

TEST(SudokuBoard, GridToString) {
    SudokuGrid g{};
    // The first and last cells are set to fix the direction: 81 characters in row order, with 0
    // for an empty cell.
    g[0][0] = 1;
    g[8][8] = 9;
    EXPECT_EQ(GridToString(g), "1" + std::string(79, '0') + "9");
}

} // namespace
