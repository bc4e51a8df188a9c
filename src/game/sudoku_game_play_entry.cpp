/*
 * Turns pointer hits, digit keys, hint, erase and undo into changes of state_ and shows the
 * result. A move first copies the current settings into the state (SyncMode), then calls a rules
 * function that changes the state and returns a MoveOutcome, which PlayMove passes to Play for the
 * events and cell views before it asks for a save. Selecting by pointer skips that path: it
 * changes the state directly and asks for no save. Views are found through byPosition_, whose
 * entries can be nullptr, so each look-up is checked before use.
 */
#include "game/board_view_builder.h"
#include "game/cell_details.h"
#include "game/sudoku_game_play.h"
#include "profile/pref_keys.h"

// Cell selection, number entry, hint, erase and undo.

// ---- look-ups -----------------------------------------------------------------------------------

CellDetails* SudokuGamePlay::CellAt(int row, int col) const {
    // Row and column are checked separately because a bad pair can still give a valid index: (0,
    // 9) would give 9, which is the cell (1, 0).
    if (row < 0 || row >= totalGrid || col < 0 || col >= totalGrid) return nullptr;
    return byPosition_[static_cast<size_t>(row * totalGrid + col)];
}

int SudokuGamePlay::FindCellDataIndex(int row, int col, int hint) const {
    const std::vector<CellData>& cellDataList = state_.CellDataList();
    const int n = static_cast<int>(cellDataList.size());
    // The hint is trusted only if the record there really has this position; otherwise, as with
    // the default -1, the whole list is searched.
    if (hint >= 0 && hint < n) {
        const CellData& d = cellDataList[static_cast<size_t>(hint)];
        if (d.rowId == row && d.colId == col) return hint;
    }
    for (int i = 0; i < n; ++i) {
        const CellData& d = cellDataList[static_cast<size_t>(i)];
        if (d.rowId == row && d.colId == col) return i;
    }
    return -1;
}

void SudokuGamePlay::OnCellViewDestroyed(CellDetails* cell) {
    // Entries are set to nullptr, not erased, so the other views keep their index in build order.
    for (CellDetails*& c : _cellDataList)
        if (c == cell) c = nullptr;
    for (CellDetails*& c : byPosition_)
        if (c == cell) c = nullptr;
}

bool SudokuGamePlay::IsNumberPresentInRow(int rowNo, int number) const {
    return rules::IsNumberPresentInRow(state_, rowNo, number);
}

bool SudokuGamePlay::IsNumberPresentInColumn(int columnNo, int number) const {
    return rules::IsNumberPresentInColumn(state_, columnNo, number);
}

bool SudokuGamePlay::IsNumberPresentInBox(int boxNo, int number) const {
    return rules::IsNumberPresentInBox(state_, boxNo, number);
}

// ---- selection -------------------------------------------------------------------------------

void SudokuGamePlay::OnPointerDown(engine::PointerEventData& e) {
    ManageCellSelection(e);
}
void SudokuGamePlay::OnDrag(engine::PointerEventData& e) {
    ManageCellSelection(e);
}
void SudokuGamePlay::OnPointerUp(engine::PointerEventData& e) {
    ManageCellSelection(e);
}

void SudokuGamePlay::ManageCellSelection(engine::PointerEventData& e) {
    ManageCellSelection(e.pointerCurrentRaycast);
}

void SudokuGamePlay::ManageCellSelection(engine::GameObject* hit) {
    // A child of a cell (its digit, its marks) stands for the cell: climb to the object carrying
    // the cell view, but never past the board or this component's object.
    CellDetails* cell = nullptr;
    for (engine::GameObject* o = hit; o && o != boardBuilder.containerTrans && o != owner();
         o = o->parent()) {
        if (auto* c = o->GetComponent<CellDetails>()) {
            // The climb ends at the first cell view found, even one without a box, which then
            // selects nothing.
            if (c->cellBox >= 1) cell = c; // one of the board's, placed in its box
            break;
        }
    }
    // A hit outside the cells, or no hit at all, leaves the current selection as it is.
    if (!cell) return;
    BoardEvents& events = Events();
    // The old selection is cleared in both state and views before the new one is set. This also
    // runs when the same cell is hit again, as during a drag.
    state_.Deselect();
    events.CellDeselectUI.Raise();
    state_.Select(cell->cellRow, cell->cellColumn);
    events.CellSelectUI.Raise(cell->cellRow, cell->cellColumn, cell->cellBox);
    // An empty cell has no digit whose equals could be highlighted.
    if (cell->cellValue > 0) events.HighlightCellUI.Raise(cell->cellValue);
}

void SudokuGamePlay::FirstCellSelection(CellDetails* cell) {
    if (!cell) return;
    // A continued game's undo list is the one it was left with: its first undo takes back the last
    // move, not a selection added by each Continue.
    if (continued_)
        state_.Select(cell->cellRow, cell->cellColumn);
    else
        rules::SelectFirst(state_, cell->cellRow, cell->cellColumn);
    BoardEvents& events = Events();
    events.CellDeselectUI.Raise();
    events.CellSelectUI.Raise(cell->cellRow, cell->cellColumn, cell->cellBox);
}

// ---- the moves ---------------------------------------------------------------------------------

void SudokuGamePlay::SyncMode() {
    state_.SetSolutionChecked(ModeSolutionChecked());
    state_.SetCleanNotes(PrefKeys::CleanNotes.IsSet());
}

// The state already holds the move when this runs, so values read from state_ here, such as marks
// and the mistake count, are the new ones. Steps on the moved cell's own view are skipped when it
// has none, while the events are still raised.
void SudokuGamePlay::Play(const rules::MoveOutcome& out) {
    BoardEvents& events = Events();
    CellDetails* cell = CellAt(out.row, out.col);
    if (cell) {
        if (out.pencilShown) cell->SetPencilShown(*out.pencilShown);
        if (out.marksChanged)
            if (const rules::CellState* state = state_.At(out.row, out.col))
                BoardViewBuilder::ShowMarks(*cell, *state);
    }
    if (out.reselect) {
        events.CellDeselectUI.Raise();
        events.CellSelectUI.Raise(out.row, out.col, out.box);
        if (out.highlight) events.HighlightCellUI.Raise(out.highlight);
    }
    if (out.valueChanged && cell) cell->UpdateValue(out.value, out.wrong, false);
    // Positions are row * 9 + col, so 40 is the cell at row 4, column 4. The same number indexes
    // the views and the state's cells.
    for (int pos : out.peerMarks)
        if (CellDetails* other = byPosition_[static_cast<size_t>(pos)])
            BoardViewBuilder::ShowMarks(*other, state_.Cells()[static_cast<size_t>(pos)]);
    if (out.wrongDigit) {
        events.WrongCellSelectUI.Raise(out.row, out.col, out.box, out.wrongDigit);
        events.OnMistakeSet.Raise(state_.MistakeCount());
    }
    // Pausing inside this call saves the lost game, so the file holds the losing move.
    if (out.lost) OpenGameOverDialog();
    if (out.keysUsedUp) RaiseKeyHide(*out.keysUsedUp);
    if (out.completion) PlayCompletion(*out.completion);
    // Confirmed cells keep their digit; only their wrong mark is passed as false.
    for (int pos : out.confirmed)
        if (CellDetails* other = byPosition_[static_cast<size_t>(pos)])
            other->UpdateValue(other->cellValue, false, false);
    if (out.remainChanged) SetRemainNumber();
    if (out.deadEnd) events.OnDeadEndUI.Raise(*out.deadEnd);
    if (out.hintPlaced) events.HintPlacedUI.Raise(out.row, out.col);
}

void SudokuGamePlay::KeyPressedUI(int number) {
    // Without a selected cell there is nowhere to enter the digit, so the key is ignored.
    if (!LastSelectedCell()) return;
    SyncMode();
    PlayMove(rules::EnterNumber(state_, number));
}

void SudokuGamePlay::CheckPlacedNumerIsRight() {
    SyncMode();
    for (int pos : rules::ConfirmRightEntries(state_))
        if (CellDetails* cell = byPosition_[static_cast<size_t>(pos)])
            cell->UpdateValue(cell->cellValue, false, false);
}

void SudokuGamePlay::SetRemainNumber() {
    const std::array<int, 10> remain = rules::RemainingCounts(state_);
    BoardEvents& events = Events();
    // Entry 0 of the array is skipped, as only the digits 1 to 9 have a count to show.
    for (int d = 1; d <= totalGrid; ++d)
        events.RemainNumbers.Raise(d, remain[static_cast<size_t>(d)]);
}

// ---- hint, erase, undo -------------------------------------------------------------------------

bool SudokuGamePlay::HintManage() {
    if (!LastSelectedCell()) return false;
    SyncMode();
    const rules::MoveOutcome out = rules::Hint(state_);
    PlayMove(out);
    // Tells the caller whether the hint was applied; false also covers the case of no selected
    // cell.
    return out.applied;
}

void SudokuGamePlay::EraseManage() {
    if (!LastSelectedCell()) return;
    SyncMode();
    PlayMove(rules::Erase(state_));
}

// Unlike the other moves this needs no selected cell: the outcome names the row and column to
// show.
void SudokuGamePlay::UndoManage() {
    SyncMode();
    PlayMove(rules::Undo(state_));
}

void SudokuGamePlay::PlayMove(const rules::MoveOutcome& out) {
    Play(out);
    // A move that was not applied asks for no save. After one that ended the game the request
    // returns at once, since the loss was saved in OpenGameOverDialog and LevelComplete deletes
    // the file of a win.
    if (out.applied) SaveProgressAtFrameEnd();
}
