#include "game/cell_details.h"
#include "game/sudoku_game_play.h"
#include "profile/pref_keys.h"

// Cell selection, number entry, hint, erase and undo.

namespace {

bool NameIsCell(const engine::GameObject& o) {
    return o.name().find("Cell_") != std::string::npos;
}

} // namespace

// ---- look-ups -----------------------------------------------------------------------------------

CellDetails* SudokuGamePlay::CellAt(int row, int col) const {
    if (row < 0 || row >= totalGrid || col < 0 || col >= totalGrid) return nullptr;
    return byPosition_[static_cast<size_t>(row * totalGrid + col)];
}

int SudokuGamePlay::FindCellDataIndex(int row, int col, int hint) const {
    const int n = static_cast<int>(cellDataList.size());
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
    for (CellDetails*& c : _cellDataList)
        if (c == cell) c = nullptr;
    for (CellDetails*& c : byPosition_)
        if (c == cell) c = nullptr;
}

bool SudokuGamePlay::IsNumberPresentInRow(int rowNo, int number) const {
    return rules::IsNumberPresentInRow(*this, rowNo, number);
}

bool SudokuGamePlay::IsNumberPresentInColumn(int columnNo, int number) const {
    return rules::IsNumberPresentInColumn(*this, columnNo, number);
}

bool SudokuGamePlay::IsNumberPresentInBox(int boxNo, int number) const {
    return rules::IsNumberPresentInBox(*this, boxNo, number);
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
    for (engine::GameObject* o = hit; o && o != containerTrans && o != owner(); o = o->parent()) {
        if (auto* c = o->GetComponent<CellDetails>()) {
            if (NameIsCell(*o)) cell = c;
            break;
        }
    }
    if (!cell) return;
    selected = -1;
    CellDeselectUI.Raise();
    selected = Position(cell->cellRow, cell->cellColumn);
    CellSelectUI.Raise(cell->cellRow, cell->cellColumn, cell->cellBox);
    if (cell->cellValue > 0) HighlightCellUI.Raise(cell->cellValue);
}

void SudokuGamePlay::FirstCellSelection(CellDetails* cell) {
    if (!cell) return;
    // A continued game's undo list is the one it was left with: its first undo takes back the last
    // move, not a selection added by each Continue.
    if (continued_)
        selected = Position(cell->cellRow, cell->cellColumn);
    else
        rules::SelectFirst(*this, cell->cellRow, cell->cellColumn);
    CellDeselectUI.Raise();
    CellSelectUI.Raise(cell->cellRow, cell->cellColumn, cell->cellBox);
}

// ---- the moves ---------------------------------------------------------------------------------

void SudokuGamePlay::SyncMode() {
    solutionChecked = ModeSolutionChecked();
    cleanNotes = PrefKeys::CleanNotes.IsSet();
}

void SudokuGamePlay::ShowMarks(CellDetails& cell, const rules::CellState& state) {
    for (int d = 1; d <= 9; ++d)
        if (cell.IsMarkOn(d) != state.MarkOn(d)) cell.SetMark(d, state.MarkOn(d));
}

void SudokuGamePlay::Play(const rules::MoveOutcome& out) {
    CellDetails* cell = CellAt(out.row, out.col);
    if (cell) {
        if (out.pencilShown) cell->SetPencilShown(*out.pencilShown);
        if (out.marksChanged)
            if (const rules::CellState* state = At(out.row, out.col)) ShowMarks(*cell, *state);
    }
    if (out.reselect) {
        CellDeselectUI.Raise();
        CellSelectUI.Raise(out.row, out.col, out.box);
        if (out.highlight) HighlightCellUI.Raise(out.highlight);
    }
    if (out.valueChanged && cell) cell->UpdateValue(out.value, out.wrong, false);
    for (int pos : out.peerMarks)
        if (CellDetails* other = byPosition_[static_cast<size_t>(pos)])
            ShowMarks(*other, cells[static_cast<size_t>(pos)]);
    if (out.wrongDigit) WrongCellSelectUI.Raise(out.row, out.col, out.box, out.wrongDigit);
    if (out.keysUsedUp) RaiseKeyHide(*out.keysUsedUp);
    if (out.completion) PlayCompletion(*out.completion);
    for (int pos : out.confirmed)
        if (CellDetails* other = byPosition_[static_cast<size_t>(pos)])
            other->UpdateValue(other->cellValue, false, false);
    if (out.remainChanged) SetRemainNumber();
    if (out.deadEnd) OnDeadEndUI.Raise(*out.deadEnd);
    if (out.hintPlaced) HintPlacedUI.Raise(out.row, out.col);
}

void SudokuGamePlay::KeyPressedUI(int number) {
    if (!LastSelectedCell()) return;
    SyncMode();
    PlayMove(rules::EnterNumber(*this, number));
}

void SudokuGamePlay::CheckPlacedNumerIsRight() {
    SyncMode();
    for (int pos : rules::ConfirmRightEntries(*this))
        if (CellDetails* cell = byPosition_[static_cast<size_t>(pos)])
            cell->UpdateValue(cell->cellValue, false, false);
}

void SudokuGamePlay::SetRemainNumber() {
    const std::array<int, 10> remain = rules::RemainingCounts(*this);
    for (int d = 1; d <= totalGrid; ++d)
        RemainNumbers.Raise(d, remain[static_cast<size_t>(d)]);
}

// ---- hint, erase, undo -------------------------------------------------------------------------

bool SudokuGamePlay::HintManage() {
    if (!LastSelectedCell()) return false;
    SyncMode();
    const rules::MoveOutcome out = rules::Hint(*this);
    PlayMove(out);
    return out.applied;
}

void SudokuGamePlay::EraseManage() {
    if (!LastSelectedCell()) return;
    SyncMode();
    PlayMove(rules::Erase(*this));
}

void SudokuGamePlay::UndoManage() {
    SyncMode();
    PlayMove(rules::Undo(*this));
}

void SudokuGamePlay::PlayMove(const rules::MoveOutcome& out) {
    Play(out);
    if (out.applied) SaveProgressAtFrameEnd();
}
