#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/sudoku_board.h"

// Human-style solving: candidates per cell and named techniques, each step an object that says
// which cells and digits it looks at, why, and what it concludes. Pure code, no engine.
namespace rules {

// Cells are numbered 0..80 row by row; houses 0..8 are the rows, 9..17 the columns, 18..26 the
// boxes (row-major). A candidate set is a bit mask with bit d set for digit d (1..9).
using CandidateMask = std::uint16_t;
inline int RowOf(int cell) {
    return cell / 9;
}
inline int ColOf(int cell) {
    return cell % 9;
}
inline int BoxOf(int cell) {
    return (cell / 27) * 3 + (cell % 9) / 3;
}
const std::array<int, 9>& HouseCells(int house);
// The 20 other cells that share a row, column or box with `cell`.
const std::array<int, 20>& Peers(int cell);
bool SeesEachOther(int a, int b);
std::string HouseName(int house); // "row 3", "column 5", "box 7" (1-based)
std::string CellName(int cell);   // "r3c5" (1-based)

// In the order a tutor teaches them, easiest first; the solver always takes the first that applies.
enum class Technique {
    NakedSingle,
    HiddenSingleBox,
    HiddenSingleRow,
    HiddenSingleColumn,
    Pointing, // a box's candidates of a digit lie on one line: the rest of the line loses it
    BoxLine,  // a line's candidates of a digit lie in one box: the rest of the box loses it
    NakedPair,
    HiddenPair,
    NakedTriple,
    HiddenTriple,
    XWing,
    YWing,
    Swordfish,
};
constexpr int kTechniqueCount = 13;
std::string_view TechniqueName(Technique t); // "naked single", "x-wing", ...
std::optional<Technique> TechniqueFromName(std::string_view name);

struct Elimination {
    int cell;
    int digit;
    bool operator==(const Elimination&) const = default;
};

struct Step {
    Technique technique{};
    std::vector<int> houses; // the houses of the premise (for fish: base lines, then cover lines)
    std::vector<int> cells;  // the pattern cells the premise is about
    std::vector<int> digits; // the pattern digits
    int placeCell = -1;      // a placement (singles) ...
    int placeDigit = 0;
    std::vector<Elimination> eliminations; // ... or candidates taken away
    bool IsPlacement() const { return placeCell >= 0; }
    // One line in English: technique, pattern, conclusion.
    std::string Describe() const;
};

struct SolveResult {
    std::vector<Step> steps;
    bool solved = false;        // every cell filled by the techniques
    bool contradiction = false; // the start position already breaks the rules
    // The hardest technique used; nullopt when no step was needed.
    std::optional<Technique> hardest;
};

// The working position: digits and the candidates left for the empty cells.
class LogicalSolver {
  public:
    // Takes the digits of `grid` (0 = empty). Candidates start as the digits no peer holds.
    explicit LogicalSolver(const SudokuGrid& grid);
    // A position of 81 digits, '0' or '.' for empty.
    static std::optional<LogicalSolver> FromString(std::string_view text);

    // The first applicable step in technique order, without applying it.
    std::optional<Step> NextStep() const;
    // The naked or hidden single that fills `cell` now, if any.
    std::optional<Step> SingleAt(int cell) const;
    void Apply(const Step& step);
    // Steps until solved or stuck.
    SolveResult Solve();

    bool Contradiction() const; // two equal digits in a house, or an empty cell with no candidate
    bool Solved() const;
    int Value(int cell) const { return values_[static_cast<std::size_t>(cell)]; }
    CandidateMask Candidates(int cell) const { return cand_[static_cast<std::size_t>(cell)]; }
    SudokuGrid Grid() const;

  private:
    std::optional<Step> FindNakedSingle() const;
    std::optional<Step> FindHiddenSingle(int firstHouse) const;
    std::optional<Step> FindLockedCandidates(bool pointing) const;
    std::optional<Step> FindNakedSubset(int size) const;
    std::optional<Step> FindHiddenSubset(int size) const;
    std::optional<Step> FindFish(int size) const;
    std::optional<Step> FindYWing() const;
    std::optional<Step> HiddenSingleIn(int house, int digit) const;
    void Place(int cell, int digit);

    std::array<int, 81> values_{};
    std::array<CandidateMask, 81> cand_{};
    bool badStart_ = false;
};

// The hardest technique a puzzle needs, or nullopt with `solved` false when the set does not
// reach the end (the puzzle needs guessing or has several solutions).
struct Rating {
    bool solved = false;
    std::optional<Technique> hardest;
    int steps = 0;
};
Rating RatePuzzle(const SudokuGrid& puzzle);

int PopCount(CandidateMask m);
std::vector<int> DigitsOf(CandidateMask m);

} // namespace rules
