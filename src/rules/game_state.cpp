/*
 * Applies the player's moves to a GameState and reports what changed in a MoveOutcome. BuildCells
 * comes first, since it links each cell to its saved CellData record; after that EnterNumber,
 * Hint, Erase and Undo work on the selected cell and keep cell and record in step. A changed digit
 * can finish a row, column, box or the board, and each applied move may bring a dead-end notice.
 * The first three push an undo record, which Undo pops. The solutionChecked switch decides whether
 * a digit is right by matching the solution or by not clashing.
 */
#include "rules/game_state.h"

#include <climits>
#include <cstdlib>
#include <string>

#include "rules/completion.h"
#include "rules/note_cleanup.h"

namespace rules {

namespace {

// Search nodes per dead-end check. Boards reached from a real puzzle settle in a few hundred; a
// board the search cannot settle within this is taken as finishable (no notice), so the check
// never costs a key press more than about a millisecond.
constexpr std::uint64_t kDeadEndNodeBudget = 20'000;

int BoxOf(int row, int col) {
    // Boxes are numbered 1 to 9 from left to right and top to bottom: row 4, column 7 gives 3 * 1
    // + 2 + 1 = 6.
    return 3 * (row / 3) + col / 3 + 1;
}

CellData* RecordOf(GameState& s, const CellState& cell) {
    // The link is an index, so it survives growth of the list, while the returned pointer is good
    // only until the list is next resized. A cell without a valid index gives null, which callers
    // must test.
    const int i = cell.record;
    return i >= 0 && i < static_cast<int>(s.cellDataList.size())
               ? &s.cellDataList[static_cast<std::size_t>(i)]
               : nullptr;
}

// Turns a comma-separated list into a mask with bit d set for digit d: "1,5,9" gives 0x222. Items
// that are not a single digit from 1 to 9 are skipped, so "1,,12,5" gives just 1 and 5, and an
// empty list gives 0.
std::uint16_t MarksOf(const std::string& list) {
    std::uint16_t marks = 0;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        // The length test comes first, so the character is read only when the item really has one.
        if (comma - start == 1 && list[start] >= '1' && list[start] <= '9')
            marks = static_cast<std::uint16_t>(marks | 1u << (list[start] - '0'));
        start = comma + 1;
    }
    return marks;
}

void ToggleMark(CellState& cell, int digit) {
    // Flipping the bit means the same digit entered twice leaves the marks as they were. Undo
    // depends on this: it reverses a pencil entry by toggling the same digit again.
    if (digit >= 1 && digit <= 9) cell.marks = static_cast<std::uint16_t>(cell.marks ^ 1u << digit);
}

// A digit put into a cell, as the cell shows it: an empty or wrong cell is open, a right entry
// locks in solution-checked mode.
void SetValue(GameState& s, CellState& cell, int value, bool wrong) {
    // A right digit in conflict-checked mode leaves the lock as it was, so the player can still
    // change the entry.
    cell.value = value;
    if (value <= 0 || wrong)
        cell.locked = false;
    else if (s.solutionChecked)
        cell.locked = true;
    if (CellData* data = RecordOf(s, cell)) data->value = value;
}

// The form for moves, which also reports the new digit. ConfirmRightEntries uses the shorter form,
// because the digits it passes are already on the board.
void SetValue(GameState& s, CellState& cell, MoveOutcome& out, int value, bool wrong) {
    SetValue(s, cell, value, wrong);
    out.valueChanged = true;
    out.value = value;
    out.wrong = wrong;
}

void CountMistake(GameState& s) {
    if (s.mistakeCount < INT_MAX) ++s.mistakeCount;
}

// Shows or hides the pencil marks of a cell. The record's text is rebuilt from the cell's marks
// even when they are hidden, so a mark has to be toggled before this call or the record would keep
// the old list.
void PencilLayer(GameState& s, CellState& cell, MoveOutcome& out, bool shown) {
    out.pencilShown = shown;
    if (CellData* data = RecordOf(s, cell)) {
        data->isPencilOn = shown;
        data->pencilNumbers = PencilText(cell.marks);
    }
}

// Decides whether a cell helps to fill its row, column or box. In conflict-checked mode a clashing
// digit counts as well, so a unit can be full without being right.
bool Counts(const GameState& s, const CellState& cell) {
    return s.solutionChecked ? cell.value == cell.solution : cell.value > 0;
}

} // namespace

std::string PencilText(std::uint16_t marks) {
    // Digits come out in rising order whatever order they were entered in, and MarksOf reads the
    // same text back into the same mask.
    std::string out;
    for (int d = 1; d <= 9; ++d) {
        if (!(marks >> d & 1)) continue;
        if (!out.empty()) out.push_back(',');
        out.push_back(static_cast<char>('0' + d));
    }
    return out;
}

// Expects the row, column and box of the cell that just changed, with its new digit already in
// place. It collects the cells that count in each unit and flashes a unit only when all nine do.
// It also sets isLevelCompleted, so it must not be called merely to look at the board.
CompletionOutcome CheckGameComplete(GameState& s, int r, int c, int b) {
    CompletionOutcome out;
    std::vector<const CellState*> row, col, box;
    for (int k = 0; k < kSize; ++k) {
        if (const CellState* cell = s.At(r, k); cell && Counts(s, *cell)) row.push_back(cell);
        if (const CellState* cell = s.At(k, c); cell && Counts(s, *cell)) col.push_back(cell);
    }
    if (b >= 1 && b <= kSize) {
        // Top left cell of the box: box 6 gives row 3 * (5 / 3) = 3 and column 3 * (5 % 3) = 6.
        const int r0 = 3 * ((b - 1) / 3), c0 = 3 * ((b - 1) % 3);
        for (int rr = r0; rr < r0 + 3; ++rr)
            for (int cc = c0; cc < c0 + 3; ++cc)
                if (const CellState* cell = s.At(rr, cc); cell && Counts(s, *cell)) box.push_back(cell);
    }
    // The last number of a flash is its distance from the changed cell, measured by column for the
    // row and the box and by row for the column. Cells shared with a unit already listed are left
    // out, so none flashes twice: with all three units full there are 9 + 8 + 4 = 21 flashes.
    const bool rowDone = row.size() == kSize, colDone = col.size() == kSize;
    if (rowDone)
        for (const CellState* cell : row)
            out.flashes.push_back({cell->row, cell->col, std::abs(cell->col - c)});
    if (colDone)
        for (const CellState* cell : col)
            if (!(rowDone && cell->row == r))
                out.flashes.push_back({cell->row, cell->col, std::abs(cell->row - r)});
    if (box.size() == kSize)
        for (const CellState* cell : box)
            if (!(rowDone && cell->row == r) && !(colDone && cell->col == c))
                out.flashes.push_back({cell->row, cell->col, std::abs(cell->col - c)});

    // A board finished again while the game is ending (erased and refilled in conflict-checked
    // mode) does not end it a second time.
    if (IsFinished(s) && !s.isLevelCompleted) {
        out.finished = true;
        s.isLevelCompleted = true;
    }
    out.keyHidden = UsedUpDigits(s);
    return out;
}

// Settles open entries that match the solution, for instance ones whose wrong flag dates from a
// clash that has since gone, and returns their positions as row * 9 + column. The selected cell is
// passed over and is picked up by a later move, once the selection is elsewhere. Only
// solution-checked mode locks the entries.
std::vector<int> ConfirmRightEntries(GameState& s) {
    std::vector<int> confirmed;
    for (int pos = 0; pos < 81; ++pos) {
        CellState& cell = s.cells[static_cast<std::size_t>(pos)];
        if (cell.value <= 0 || cell.locked || pos == s.selected || cell.value != cell.solution) continue;
        if (CellData* data = RecordOf(s, cell)) data->isWrongValue = false;
        SetValue(s, cell, cell.value, false);
        confirmed.push_back(pos);
    }
    return confirmed;
}

namespace {

// Conflict-checked mode: tells once when the digits leave no completion, and again only after
// the board could be finished in between.
std::optional<int> CheckDeadEnd(GameState& s) {
    if (s.solutionChecked) return std::nullopt;
    // Clashing digits are taken out for the check only; the unstripped grid is kept for the undo
    // walk below, which has to start from the digits really on the board.
    const SudokuGrid shown = ShownDigits(s);
    const Completion now = rules::CheckCompletion(WithoutClashes(shown), kDeadEndNodeBudget);
    if (now != Completion::Impossible) {
        // An undecided search leaves the flag alone: it proves neither that the board recovered
        // nor that it is dead.
        if (now == Completion::Possible) s.deadEndNoticed = false;
        return std::nullopt;
    }
    if (s.deadEndNoticed) return std::nullopt;
    s.deadEndNoticed = true;
    std::vector<UndoMove> moves;
    moves.reserve(s.undoDataList.size());
    // The undo list has its newest record last, the order the walk expects. A cleanup record is no
    // step of its own for the player, so passing it on would make the count too high.
    for (const UndoData& u : s.undoDataList)
        if (!IsNoteCleanup(u)) // undone with the placement above it
            moves.push_back({u.rowId, u.colId, u.previousValue, !u.pencilPower});
    // The number may be -1, meaning a dead end with no way back found; an empty optional means
    // there is nothing to tell.
    return UndosToFinishable(shown, moves, kDeadEndNodeBudget);
}

// Leaves previousValue and wrongNumber at their defaults; EnterNumber fills them in when it
// changes the digit.
UndoData RecordFor(const CellState& cell, int key, bool erase, bool pencil) {
    UndoData u;
    u.rowId = cell.row;
    u.colId = cell.col;
    u.keyValue = key;
    u.erasePower = erase;
    u.pencilPower = pencil;
    return u;
}

// Starts the outcome of a move that goes ahead. Refused moves return a default MoveOutcome instead
// and leave the state untouched.
MoveOutcome Begin(const CellState& cell) {
    MoveOutcome out;
    out.applied = true;
    out.row = cell.row;
    out.col = cell.col;
    out.box = cell.box;
    return out;
}

} // namespace

CellState* GameState::At(int row, int col) {
    const int p = Position(row, col);
    return p < 0 ? nullptr : &cells[static_cast<std::size_t>(p)];
}

const CellState* GameState::At(int row, int col) const {
    const int p = Position(row, col);
    return p < 0 ? nullptr : &cells[static_cast<std::size_t>(p)];
}

// Serves both a new game and a loaded one. With an empty record list it creates a record for each
// cell; where a record exists, its marks and wrong flag are taken over, while the digit still
// comes from the shown grid. The list is not cleared here, so records left from another game would
// be taken for this one's.
void BuildCells(GameState& s, const SudokuGrid& solution, const SudokuGrid& shown, const SudokuGrid& given) {
    for (int row = 0; row < kSize; ++row)
        for (int col = 0; col < kSize; ++col) {
            CellState& cell = s.cells[static_cast<std::size_t>(row * kSize + col)];
            // Drops the marks, the lock and the record link of an earlier board before the new
            // values go in.
            cell = CellState{};
            cell.row = row;
            cell.col = col;
            cell.box = BoxOf(row, col);
            cell.solution = solution[row][col];
            cell.value = shown[row][col];
            cell.given = given[row][col];
        }
    // Records in build order: box by box, each box row by row.
    for (int l = 0; l < kSize; ++l)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // For l = 5, i = 1, j = 2 this is row 3 * 1 + 1 = 4 and column 3 * 2 + 2 = 8,
                // which lies in box 6, the same number as l + 1.
                const int row = 3 * (l / 3) + i, col = 3 * (l % 3) + j;
                CellState& cell = *s.At(row, col);
                int index = -1;
                // Records are found by row and column, so a loaded list may be in any order. The
                // first match wins, and a second record for the same cell is never linked.
                for (int k = 0; k < static_cast<int>(s.cellDataList.size()) && index < 0; ++k)
                    if (s.cellDataList[static_cast<std::size_t>(k)].rowId == row &&
                        s.cellDataList[static_cast<std::size_t>(k)].colId == col)
                        index = k;
                bool wrong = false;
                if (index < 0) {
                    CellData data;
                    data.rowId = row;
                    data.colId = col;
                    data.boxId = l + 1;
                    data.originalValue = cell.solution;
                    data.value = cell.value;
                    // Keeps the given digit, or 0, as the value Restart goes back to.
                    data.displayValue = cell.given;
                    s.cellDataList.push_back(std::move(data));
                    index = static_cast<int>(s.cellDataList.size()) - 1;
                } else {
                    const CellData& data = s.cellDataList[static_cast<std::size_t>(index)];
                    cell.marks = MarksOf(data.pencilNumbers);
                    wrong = data.isWrongValue;
                }
                cell.record = index;
                // A shown given is locked; in conflict-checked mode one marked wrong stays open.
                cell.locked = cell.value > 0 && cell.given > 0 && (s.solutionChecked || !wrong);
            }
}

bool IsNumberPresentInRow(const GameState& s, int row, int number) {
    for (int c = 0; c < kSize; ++c)
        if (const CellState* cell = s.At(row, c); cell && cell->value == number) return true;
    return false;
}

bool IsNumberPresentInColumn(const GameState& s, int col, int number) {
    for (int r = 0; r < kSize; ++r)
        if (const CellState* cell = s.At(r, col); cell && cell->value == number) return true;
    return false;
}

bool IsNumberPresentInBox(const GameState& s, int box, int number) {
    // Box numbers start at 1. This test also keeps the rows and columns below on the board, which
    // is why the result of At is used without a null check.
    if (box < 1 || box > kSize) return false;
    const int r0 = 3 * ((box - 1) / 3), c0 = 3 * ((box - 1) % 3);
    for (int r = r0; r < r0 + 3; ++r)
        for (int c = c0; c < c0 + 3; ++c)
            if (s.At(r, c)->value == number) return true;
    return false;
}

int MistakeLimit(int stored) {
    // Without the fallback a stored 0 would make IsLost true before the first mistake.
    return stored > 0 ? stored : kDefaultMistakeLimit;
}

bool IsLost(int mistakes, int limit) {
    // With a limit of 3 the game goes on after two mistakes and is lost at the third.
    return mistakes >= limit;
}

// Judges the board by the rules alone and never looks at the solution, so any valid filling
// counts.
bool IsGameComplete(const GameState& s) {
    int count[10] = {};
    int inRow[9][10] = {};
    int inCol[9][10] = {};
    int inBox[9][10] = {};
    for (const CellState& cell : s.cells) {
        const int v = cell.value;
        if (v == 0) return false;
        // A value outside 1 to 9 is not counted, which leaves some digit short of nine, so the
        // board fails the count test below.
        if (v < 1 || v > kSize) continue;
        ++count[v];
        ++inRow[cell.row][v];
        ++inCol[cell.col][v];
        ++inBox[cell.box - 1][v];
    }
    // Rows, columns and boxes: a board with two equal digits in a box is no sudoku.
    for (int d = 1; d <= kSize; ++d) {
        // Nine copies of a digit with no two in one row, column or box mean exactly one in each,
        // so the two tests together prove the board right.
        if (count[d] != kSize) return false;
        for (int j = 0; j < kSize; ++j)
            if (inRow[j][d] > 1 || inCol[j][d] > 1 || inBox[j][d] > 1) return false;
    }
    return true;
}

bool IsFinished(const GameState& s) {
    // Conflict-checked play accepts any valid filling; solution-checked play accepts only the
    // stored solution.
    if (!s.solutionChecked) return IsGameComplete(s);
    for (const CellState& cell : s.cells)
        if (cell.value != cell.solution) return false;
    return true;
}

std::array<int, 10> RemainingCounts(const GameState& s) {
    std::array<int, 10> remain{};
    for (const CellState& cell : s.cells)
        if (cell.value >= 1 && cell.value <= 9) ++remain[static_cast<std::size_t>(cell.value)];
    // Wrong digits are counted too, unlike in UsedUpDigits, and nothing stops at zero: ten 4s on
    // the board give -1 for 4.
    for (int d = 1; d <= kSize; ++d)
        remain[static_cast<std::size_t>(d)] = kSize - remain[static_cast<std::size_t>(d)];
    remain[0] = 0;
    return remain;
}

std::array<bool, 10> UsedUpDigits(const GameState& s) {
    int count[10] = {};
    // In solution-checked mode a wrong digit does not use up its key, so a misplaced ninth 7
    // leaves the 7 available for its right cell.
    for (const CellState& cell : s.cells)
        if (cell.value >= 1 && cell.value <= 9 && (!s.solutionChecked || cell.value == cell.solution))
            ++count[cell.value];
    std::array<bool, 10> used{};
    for (int d = 1; d <= kSize; ++d)
        used[static_cast<std::size_t>(d)] = count[d] == kSize;
    return used;
}

SudokuGrid ShownDigits(const GameState& s) {
    SudokuGrid g{};
    for (const CellState& cell : s.cells)
        g[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.col)] =
            cell.value > 0 && cell.value <= 9 ? cell.value : 0;
    return g;
}

void SelectFirst(GameState& s, int row, int col) {
    const int pos = GameState::Position(row, col);
    if (pos < 0) return;
    s.selected = pos;
    // The first selection gets a record of its own with key 0, so it takes up one step of the undo
    // list.
    s.undoDataList.push_back(
        RecordFor(s.cells[static_cast<std::size_t>(pos)], 0, false, s.isPencilPowerEnable));
}

// Puts a digit or, with the pencil on, a mark into the selected cell. Nothing happens without a
// selection, on a locked cell or after the game is over. A right digit may clear marks and
// complete units, while a wrong one stays on the board, open to change, and costs a mistake.
MoveOutcome EnterNumber(GameState& s, int number) {
    CellState* cell = s.Selected();
    if (!cell || cell->locked || s.IsGameOver()) return {};
    MoveOutcome out = Begin(*cell);
    UndoData record = RecordFor(*cell, number, false, s.isPencilPowerEnable);
    CellData* data = RecordOf(s, *cell);
    const int r = cell->row, c = cell->col, b = cell->box;

    if (s.isPencilPowerEnable) {
        ToggleMark(*cell, number);
        out.marksChanged = true;
        PencilLayer(s, *cell, out, true);
    } else {
        // Hides the marks but keeps them in the cell and its record, so they can be shown again
        // later.
        PencilLayer(s, *cell, out, false);
        // The selected cell is searched as well, so entering the digit it already holds counts as
        // a clash. The branch for wrong digits then sees no change of value, and no further
        // mistake is counted.
        const bool clash = !s.solutionChecked &&
                           (IsNumberPresentInRow(s, r, number) || IsNumberPresentInColumn(s, c, number) ||
                            IsNumberPresentInBox(s, b, number));
        const bool right = s.solutionChecked ? number == cell->solution : !clash;
        if (right) {
            out.reselect = true;
            out.highlight = number;
            if (data && !s.solutionChecked) data->isWrongValue = false;
            // Has to be read before SetValue overwrites the cell, since Undo puts this digit back.
            record.previousValue = cell->value;
            SetValue(s, *cell, out, number, false);
            if (s.cleanNotes) out.peerMarks = ClearPeerMarks(s, s.selected, number);
            out.completion = CheckGameComplete(s, r, c, b);
        } else if (number != cell->value) {
            if (data && !s.solutionChecked) data->isWrongValue = true;
            record.wrongNumber = true;
            record.previousValue = cell->value;
            SetValue(s, *cell, out, number, true);
            out.wrongDigit = number;
            CountMistake(s);
            out.keysUsedUp = UsedUpDigits(s);
        }
    }
    // Pushed last so that it lies above the cleanup records of this placement: Undo pops the
    // placement first and then restores the marks it finds beneath.
    s.undoDataList.push_back(std::move(record));
    out.confirmed = ConfirmRightEntries(s);
    out.remainChanged = true;
    // Runs after the push so that this move is part of the undo walk: if taking it back is enough
    // to make the board finishable, the result is 1.
    out.deadEnd = CheckDeadEnd(s);
    return out;
}

MoveOutcome Hint(GameState& s) {
    CellState* cell = s.Selected();
    if (!cell || cell->locked || s.IsGameOver()) return {};
    // A hint is refused where it would add nothing: on a right digit in solution-checked mode, on
    // any digit in conflict-checked mode. A wrong digit in solution-checked mode is replaced.
    if (s.solutionChecked ? cell->value == cell->solution : cell->value > 0) return {};
    MoveOutcome out = Begin(*cell);
    const int digit = cell->solution;
    // Comes before the push below, so that the cleanup records lie under the placement, as they do
    // in EnterNumber.
    if (s.cleanNotes) out.peerMarks = ClearPeerMarks(s, s.selected, digit);
    s.undoDataList.push_back(RecordFor(*cell, digit, false, false));
    out.reselect = true;
    out.highlight = digit;
    out.pencilShown = false;
    // The marks stay on the cell, hidden; the record forgets them.
    if (CellData* data = RecordOf(s, *cell)) {
        data->isPencilOn = false;
        data->pencilNumbers.clear();
        if (!s.solutionChecked) data->isWrongValue = false;
    }
    // The solution's digit is taken as right without a clash test, so it costs no mistake even if
    // the player has put the same digit elsewhere in the row.
    SetValue(s, *cell, out, digit, false);
    out.completion = CheckGameComplete(s, cell->row, cell->col, cell->box);
    out.confirmed = ConfirmRightEntries(s);
    out.remainChanged = true;
    out.deadEnd = CheckDeadEnd(s);
    out.hintPlaced = true;
    return out;
}

MoveOutcome Erase(GameState& s) {
    CellState* cell = s.Selected();
    if (!cell || cell->locked || s.IsGameOver()) return {};
    MoveOutcome out = Begin(*cell);
    // Pushed before it is known whether anything will change, so erasing a cell that is already
    // empty also takes up one undo.
    s.undoDataList.push_back(RecordFor(*cell, 0, true, s.isPencilPowerEnable));
    if (s.isPencilPowerEnable) {
        cell->marks = 0;
        out.marksChanged = true;
    } else if (!s.solutionChecked || cell->value != cell->solution) {
        // Reached for any open cell in conflict-checked mode, but in solution-checked mode only
        // when the digit is not the right one.
        out.reselect = true;
        SetValue(s, *cell, out, 0, false);
        // With this cell empty none of its units can be full. The call is still needed for
        // keyHidden: a digit that falls from nine copies to eight is no longer reported as used
        // up.
        out.completion = CheckGameComplete(s, cell->row, cell->col, cell->box);
    }
    out.confirmed = ConfirmRightEntries(s);
    out.remainChanged = true;
    // An erase can take the board out of a dead end: the check runs, so the next one is told.
    out.deadEnd = CheckDeadEnd(s);
    return out;
}

// Takes back the newest record and moves the selection to its cell. A pencil entry is toggled
// again, any other record puts its previous digit back, and afterwards the marks cleared by that
// placement return. Since the earlier digit is judged afresh, an undo can complete a unit or cost
// a mistake.
MoveOutcome Undo(GameState& s) {
    if (s.undoDataList.empty() || s.IsGameOver()) return {};
    if (IsNoteCleanup(s.undoDataList.back())) { // marks with no placement above them
        MoveOutcome out;
        out.applied = true;
        out.peerMarks = RestorePeerMarks(s);
        return out;
    }
    // Copied rather than referenced, because pop_back destroys the element while its fields are
    // still needed below.
    const UndoData record = s.undoDataList.back();
    s.undoDataList.pop_back();
    MoveOutcome out;
    out.applied = true;
    // A record that names a given (none of the game's own does: the reader refuses such a file) is
    // dropped without effect, as one whose cell is gone: undo never changes a given digit.
    const int at = GameState::Position(record.rowId, record.colId);
    const CellState* target = at < 0 ? nullptr : &s.cells[static_cast<std::size_t>(at)];
    if (target && target->given > 0) {
        out.remainChanged = true;
        return out;
    }
    s.selected = at;
    if (CellState* cell = s.Selected()) {
        out = Begin(*cell);
        const int r = cell->row, c = cell->col, b = cell->box;
        int v = record.previousValue;
        if (record.pencilPower) {
            // A pencil-mode erase or selection (keyValue 0) names no mark: it is only removed.
            if (record.keyValue != 0) {
                v = record.keyValue;
                ToggleMark(*cell, v);
                out.marksChanged = true;
                PencilLayer(s, *cell, out, true);
            }
        } else {
            PencilLayer(s, *cell, out, false);
            // The earlier digit is tested against the board as it stands now, not as it stood when
            // the digit was entered. A previous value of 0 only empties the cell and is never
            // wrong.
            const bool backToWrong = s.solutionChecked ? v != 0 && v != cell->solution
                                                       : v != 0 && (IsNumberPresentInRow(s, r, v) ||
                                                                    IsNumberPresentInColumn(s, c, v) ||
                                                                    IsNumberPresentInBox(s, b, v));
            CellData* data = RecordOf(s, *cell);
            if (data && !s.solutionChecked) data->isWrongValue = backToWrong;
            if (backToWrong) {
                SetValue(s, *cell, out, v, true);
                out.wrongDigit = v;
                // Going back to a wrong digit counts as a new mistake. In solution-checked mode
                // with solution 5, entering 3 and then 7 makes two mistakes, and undoing the 7
                // brings back the 3 and makes it three.
                CountMistake(s);
                out.keysUsedUp = UsedUpDigits(s);
            } else {
                out.reselect = true;
                SetValue(s, *cell, out, v, false);
                out.completion = CheckGameComplete(s, r, c, b);
            }
        }
    }
    // Works on the end of the undo list, so it must follow the pop: only then are the cleanup
    // records of the placement on top.
    out.peerMarks = RestorePeerMarks(s); // those the undone placement took away
    out.remainChanged = true;
    out.deadEnd = CheckDeadEnd(s);
    return out;
}

// Takes the board back to its given digits without building it again.
void Restart(GameState& s) {
    s.undoDataList.clear();
    s.mistakeCount = 0;
    s.isGameLost = false;
    s.deadEndNoticed = false;
    // The records are reset in place, because the cells refer to them by index and removing them
    // would break those links.
    for (CellData& data : s.cellDataList) {
        data.value = data.displayValue;
        data.isPencilOn = false;
        data.isWrongValue = false;
        data.pencilNumbers.clear();
    }
    for (CellState& cell : s.cells) {
        cell.value = cell.given;
        // Every given digit is locked again, including one that BuildCells left open because it
        // was marked wrong; those flags have just been cleared.
        cell.locked = cell.given > 0;
        cell.marks = 0;
    }
}

} // namespace rules
