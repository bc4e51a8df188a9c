#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rules/records.h"
#include "rules/sudoku_board.h"

// A game in progress as plain data, and the player's moves applied to it. Each move returns what
// it changed, in the order the views are to hear of it; the game screen turns that into its
// events. Nothing here knows a view: a cell is named by its row and column.
namespace rules {

inline constexpr int kSize = 9;

// One cell as the rules see it, by board position (row * 9 + col).
struct CellState {
    int row = 0, col = 0, box = 0; // box 1-based
    int solution = 0;
    int given = 0;           // 0 when the player fills the cell
    int value = 0;           // 0 when empty
    bool locked = false;     // a given, or a right entry in solution-checked mode
    std::uint16_t marks = 0; // pencil marks, bit d for digit d
    int record = -1;         // its CellData in GameState::cellDataList
    bool MarkOn(int digit) const { return digit >= 1 && digit <= 9 && (marks >> digit & 1) != 0; }
};

// A cell of a completed row, column or box, flashed after `distance` steps from the entry.
struct Flash {
    int row = 0, col = 0, distance = 0;
};

// The completion check run after a change of a digit.
struct CompletionOutcome {
    std::vector<Flash> flashes;       // completed groups' cells, row first, then column, then box
    bool finished = false;            // the board became finished now (the game ends once)
    std::array<bool, 10> keyHidden{}; // by digit 1..9: every cell of it is placed
};

// What a move changed, in the order it is told: the pencil layer and marks, a new selection (and
// the digit highlighted), the cell's digit, a wrong entry, the completion check, other cells
// found right, the remaining counts, the dead-end notice.
struct MoveOutcome {
    bool applied = false; // false: refused (no cell selected, a locked cell, nothing to hint)
    int row = -1, col = -1, box = 0;
    std::optional<bool> pencilShown; // the cell's pencil layer shown or hidden
    bool marksChanged = false;       // the cell's marks changed (read them from the state)
    bool reselect = false;           // the cell is selected again before its digit changes
    int highlight = 0;               // then this digit is highlighted (0: none)
    bool valueChanged = false;
    int value = 0;
    bool wrong = false; // the new digit is shown as wrong
    int wrongDigit = 0; // a wrong entry of this digit is told after the digit changed (0: none)
    // After a wrong entry, the used-up digits (by digit 1..9): it may replace one of a used-up
    // digit. A right entry tells them through its completion check.
    std::optional<std::array<bool, 10>> keysUsedUp;
    std::optional<CompletionOutcome> completion;
    std::vector<int> confirmed; // positions of other entries now seen to be right
    bool remainChanged = false; // the remaining counts are told again
    std::optional<int> deadEnd; // the board cannot be finished: undos back to one that can (-1 unknown)
    bool hintPlaced = false;
    std::vector<int> peerMarks; // positions of other cells whose marks the notes rule changed
};

struct GameState {
    // Solution-checked mode (an entry is right when it is the solution digit, and then locks);
    // otherwise conflict-checked (an entry is wrong when its row, column or box holds it).
    bool solutionChecked = false;
    bool isPencilPowerEnable = false;
    bool isLevelCompleted = false;
    // The mistakes reached the limit: set by whoever judges them against it (the game screen's
    // mistake counter), cleared by a restart or a second chance.
    bool isGameLost = false;
    // Won or lost: the board takes no move.
    bool IsGameOver() const { return isLevelCompleted || isGameLost; }
    int mistakeCount = 0;
    int selected = -1; // board position of the selected cell, -1 when none
    std::array<CellState, 81> cells{};
    std::vector<CellData> cellDataList; // the saved records, one per cell, in build order
    std::vector<UndoData> undoDataList; // oldest first
    bool deadEndNoticed = false;
    // A right digit placed takes its marks out of its row, column and box (rules/note_cleanup.h).
    bool cleanNotes = false;

    static int Position(int row, int col) {
        return row >= 0 && row < kSize && col >= 0 && col < kSize ? row * kSize + col : -1;
    }
    CellState* At(int row, int col);
    const CellState* At(int row, int col) const;
    CellState* Selected() { return selected >= 0 ? &cells[static_cast<std::size_t>(selected)] : nullptr; }
};

// The pencil list of a cell's record: the digits of `marks` (bit d for digit d), ascending, "1,4,7".
std::string PencilText(std::uint16_t marks);

// Builds the cells from the three grids (solution, shown digits, givens) and the records: a
// record missing for a position is added, a record's pencil list becomes the cell's marks. A given
// that is shown is locked.
void BuildCells(GameState& s, const SudokuGrid& solution, const SudokuGrid& shown, const SudokuGrid& given);

bool IsNumberPresentInRow(const GameState& s, int row, int number);
bool IsNumberPresentInColumn(const GameState& s, int col, int number);
bool IsNumberPresentInBox(const GameState& s, int box, int number);

// The mistakes that lose a game. A stored limit of 0 or less (it mirrors a remote setting, which
// can be anything) gives the default: a count that starts at 0 could never reach it.
inline constexpr int kDefaultMistakeLimit = 3;
int MistakeLimit(int stored);
// At or over the limit the game is lost: a count can pass it (a lowered limit, a saved game).
bool IsLost(int mistakes, int limit);

// The finished-board tests: every cell right (solution-checked), or every cell filled with no
// digit twice in a row, column or box and each digit nine times (conflict-checked).
bool IsGameComplete(const GameState& s);
bool IsFinished(const GameState& s);
// How many of each digit (1..9) are still to be placed.
std::array<int, 10> RemainingCounts(const GameState& s);
// By digit 1..9: every cell of it is placed (right, in solution-checked mode).
std::array<bool, 10> UsedUpDigits(const GameState& s);

// The completion check after a change at (r, c) in box b: the completed groups to flash, the
// finished board (reported once per game), the used-up digits.
CompletionOutcome CheckGameComplete(GameState& s, int r, int c, int b);
// Other open entries that are the solution digit are shown as right (and lock in
// solution-checked mode); the selected cell is left as its move left it. Their positions.
std::vector<int> ConfirmRightEntries(GameState& s);

// The moves. Each records its undo entry as the game did. A finished or lost board takes none: it
// stays as it was won or lost while the result dialog comes.
void SelectFirst(GameState& s, int row, int col);
MoveOutcome EnterNumber(GameState& s, int number);
MoveOutcome Hint(GameState& s);
MoveOutcome Erase(GameState& s);
MoveOutcome Undo(GameState& s);
// Back to the givens: the undo list emptied, every cell's digit its given, no pencil mark and no
// wrong flag left in the cells or their records, no mistake counted (the game no longer lost) and
// no dead end noticed.
void Restart(GameState& s);
// The digits shown now (0 for empty) and the solution, row by row.
SudokuGrid ShownDigits(const GameState& s);

} // namespace rules
