#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rules/random_source.h"

// One 9 x 9 grid of cell values, indexed [row][col]; 0 is an empty cell, 1..9 a digit.
using SudokuGrid = std::array<std::array<std::int32_t, 9>, 9>;

// A difficulty range: the kept percentage p is drawn from [lo, hi). Both bounds lie in 0..100;
// when lo >= hi no draw is made and p = lo (see SudokuBoard::DrawKeptPercentage).
struct DifficultyRange {
    int lo = 0;
    int hi = 0;
    bool operator==(const DifficultyRange&) const = default;
};

// One row of the difficulty table of CreateGrid step 2, per GameSelectionType value.
struct DifficultyRangeSetting {
    std::string_view settingName;  // remote setting, e.g. "difficulty_easy_range"
    std::string_view defaultText;  // its initial value, e.g. "60,75"
    int fallbackLo;                // bound used when the setting's lower part is missing or bad
    int fallbackHi;                // bound used when the setting's upper part is missing or bad
    std::string_view saveFileName; // saved-game file, e.g. "/Easy.json"
};

// How a bounded solve ended.
enum class SolveStatus { Solved, NoSolution, BudgetExhausted };

// The pure board model and puzzle generator, without engine, preferences or files. SudokuGamePlay
// derives from it or owns it and runs CreateGrid as
//   CreateGrids();                                    // step 1 (the three grids, cleared)
//   auto& row = RangeSettingFor(type);                // step 2
//   auto range = ParseRange(text, row.fallbackLo, row.fallbackHi); // step 3
//   int p = DrawKeptPercentage(range.lo, range.hi);   // step 4
//   SeedDiagonal();                                   // step 5
//   ... step 6: counters and saved games (not here) ...
//   GenerateFromDiagonal(p);                          // step 7: SolveSudoku, CreatePuzzle
// Every random draw goes through the injected RandomSource, in exactly the order of the
// steps above (row before column), so a scripted source reproduces a generation draw by draw.
class SudokuBoard {
  public:
    // Board geometry. The grids are fixed 9 x 9 arrays, so the box shape is a constant here:
    // nothing in the system ever changes BoxRow/BoxCol.
    static constexpr int boxRow = 3;
    static constexpr int boxCol = 3;
    static constexpr int totalGrid = boxRow * boxCol;        // N
    static constexpr int totalCells = totalGrid * totalGrid; // T = N^2 = 81
    int cellWidth = 64;
    int cellHeight = 64;

    int BoxRow() const { return boxRow; }
    int BoxCol() const { return boxCol; }
    int TotalGrid() const { return totalGrid; }
    int CellWidth() const { return cellWidth; }
    int CellHeight() const { return cellHeight; }
    void SetCellWidth(int w) { cellWidth = w; }
    void SetCellHeight(int h) { cellHeight = h; }

    SudokuGrid cellArrGrid{};          // the full solution
    SudokuGrid cellArrFillPuzzle{};    // the values the board is built from
    SudokuGrid cellArrDefaultPuzzle{}; // the given digits

    // Uses a DefaultRandomSource of its own, seeded from the clock.
    SudokuBoard();
    // Draws from `random`, which must outlive the board (or be replaced by SetRandomSource).
    explicit SudokuBoard(RandomSource& random);
    SudokuBoard(const SudokuBoard&) = delete;
    SudokuBoard& operator=(const SudokuBoard&) = delete;
    virtual ~SudokuBoard();

    void SetRandomSource(RandomSource& random) { random_ = &random; }
    RandomSource& Random() { return *random_; }

    // --- The board operations -------------------------------------------------------------

    // Sets every cell of cellArrGrid and cellArrFillPuzzle to 0 (cellArrDefaultPuzzle untouched).
    void ClearGridData();
    // True when cellArrGrid has no empty cell; conflicts are not looked for.
    bool IsValid() const;
    // True when value may stand at (row, col) of cellArrGrid: column, row and box tested in
    // that order, each by a scan of cellArrGrid (the literal definitions).
    bool CheckAll(int row, int col, int value) const;
    bool RowContainsValue(int row, int value) const;
    bool ColumnContainsValue(int col, int value) const;
    bool SquareContainsValue(int row, int col, int value) const;

    // Fills the empty cells of cellArrGrid; true on success. Gives exactly the result of a
    // literal backtracking (take the last empty cell in row-major order, try 1..9 ascending,
    // recurse, reset on failure) but with row/column/box bitmasks and the visiting order
    // precomputed: the literal search always takes the last empty cell, so it visits the empty
    // cells in reverse row-major order at every depth, after backtracking too (at depth d exactly
    // the last d empty cells are filled, because a failed branch resets its cell). On failure
    // cellArrGrid is left as it was, as the literal search leaves it.
    bool SolveSudoku();
    // The same search, stopped after `nodeBudget` placements: BudgetExhausted leaves
    // cellArrGrid unchanged. Used where the input is arbitrary (sudoku-tool solve).
    SolveStatus SolveSudokuBounded(std::uint64_t nodeBudget);
    // The same solution as SolveSudoku (the first in the literal order: lexicographically
    // smallest over the empty cells in reverse row-major order), found cell by cell with a
    // most-constrained-first existence search instead, so sparse or unsolvable puzzles that
    // make the literal order search for ages finish quickly. `nodeBudget` bounds all nodes
    // of all existence searches together; BudgetExhausted leaves cellArrGrid unchanged.
    SolveStatus SolveSudokuGuided(std::uint64_t nodeBudget);
    // Search nodes of the last solve: placements of a digit into a cell (the root not counted).
    std::uint64_t LastSolveNodes() const { return lastSolveNodes_; }

    // True when two given digits of cellArrGrid share a row, column or box, or a cell holds a
    // value outside 0..9. The literal search does not look for this.
    bool HasConflictingGivens() const;

    // Cuts the puzzle from the solution in six steps (see the .cpp). `difficulty` is the number of
    // cells to clear; it is clamped to 0..(non-empty cells of the solution). A cell is emptied, in
    // the clearing and in the thinning, only when the puzzle keeps exactly one solution; a draw on
    // a cell that cannot be emptied empties nothing, and the clearing stops early once every cell
    // still given has been drawn and found needed (a needed cell stays needed). So the loop always
    // ends, and a puzzle cut from a full solution has that solution as its only one.
    void CreatePuzzle(int difficulty);
    // Shuffles in place: for i = 0 .. size-2, j = random in [i, size), swap.
    void RandomizeList(std::vector<int>& list);

    // --- The pure steps of CreateGrid -------------------------------------------------------

    // Step 1: creates the three grids anew (all cells 0), then ClearGridData.
    void CreateGrids();
    // Step 2: the table row of a GameSelectionType value (Easy 0, Medium 1, Hard 2, Expert 3,
    // Daily 4); any other value gives the Easy row.
    static const DifficultyRangeSetting& RangeSettingFor(int gameSelectionType);
    // Step 3: parses a range setting "LO,HI". The text is split at every ","; part 0 is the
    // lower bound, part 1 the upper bound, further parts are ignored. A part is accepted only
    // when it is, in full, an optional "-" and one or more ASCII digits whose value fits in a
    // 32-bit int (std::from_chars): "", " 60", "60 ", "+60", "60abc", "6.0" and
    // "99999999999" are rejected. A missing or rejected part takes its fallback bound. Both
    // bounds are then clamped to 0..100. Never throws, never loops on any text.
    static DifficultyRange ParseRange(std::string_view text, int fallbackLo, int fallbackHi);
    // Step 4: p = random in [lo, hi). When lo >= hi no draw is made and lo is returned. The
    // bounds are clamped to 0..100 first, so p always lies in 0..100.
    int DrawKeptPercentage(int lo, int hi);
    int DrawKeptPercentage(const DifficultyRange& r) { return DrawKeptPercentage(r.lo, r.hi); }
    // Step 5: writes a random permutation of 1..9 on the main diagonal of cellArrGrid
    // (list 1..9; for j = 0..8 draw an index in [0, list size), take it out, place it at [j][j]).
    void SeedDiagonal();
    // Step 7's difficulty: T - (T * p) div 100, p clamped to 0..100 (so 0..81).
    static int DifficultyFor(int keptPercentage);
    // Step 7: SolveSudoku, then CreatePuzzle(DifficultyFor(p)). False (and no puzzle cut)
    // when the grid cannot be solved, which cannot happen after SeedDiagonal on a clear grid.
    bool GenerateFromDiagonal(int keptPercentage);

    // Steps 1, 4, 5 and 7 in a row: a new puzzle from a range, as CreateGrid makes it for a
    // new game. Returns the kept percentage drawn. For sudoku-tool, benchmarks and tests.
    int GenerateNewPuzzle(const DifficultyRange& range);

  private:
    SolveStatus SolveLiteralOrder(std::uint64_t nodeBudget);

    std::unique_ptr<RandomSource> ownedRandom_;
    RandomSource* random_ = nullptr;
    std::uint64_t lastSolveNodes_ = 0;
};

// 81 characters, row-major, '0' for an empty cell.
std::string GridToString(const SudokuGrid& grid);
