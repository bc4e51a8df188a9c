#include "board/cell_details.h"
#include "game/sudoku_game_play.h"

// Cell selection, number entry, hint, erase and undo.

namespace {

bool NameIsCell(const engine::GameObject& o) { return o.name().find("Cell_") != std::string::npos; }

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

CellData* SudokuGamePlay::CellDataFor(CellDetails& cell) {
    const int index = FindCellDataIndex(cell.cellRow, cell.cellColumn, cell.dataIndexHint);
    if (index < 0) return nullptr;
    cell.dataIndexHint = index;
    return &cellDataList[static_cast<size_t>(index)];
}

void SudokuGamePlay::OnCellViewDestroyed(CellDetails* cell) {
    for (CellDetails*& c : _cellDataList)
        if (c == cell) c = nullptr;
    for (CellDetails*& c : byPosition_)
        if (c == cell) c = nullptr;
}

void SudokuGamePlay::RebuildPencilNumbers(CellDetails& cell, CellData& data) {
    std::string& out = data.pencilNumbers;
    out.clear();
    for (int k = 1; k <= 9; ++k) {
        if (!cell.IsMarkOn(k)) continue;
        if (!out.empty()) out.push_back(',');
        out.push_back(static_cast<char>('0' + k));
    }
}

bool SudokuGamePlay::IsNumberPresentInRow(int rowNo, int number) const {
    for (int c = 0; c < totalGrid; ++c)
        if (const CellDetails* cell = CellAt(rowNo, c); cell && cell->cellValue == number) return true;
    return false;
}

bool SudokuGamePlay::IsNumberPresentInColumn(int columnNo, int number) const {
    for (int r = 0; r < totalGrid; ++r)
        if (const CellDetails* cell = CellAt(r, columnNo); cell && cell->cellValue == number) return true;
    return false;
}

bool SudokuGamePlay::IsNumberPresentInBox(int boxNo, int number) const {
    if (boxNo < 1 || boxNo > totalGrid) return false;
    const int r0 = boxRow * ((boxNo - 1) / boxRow), c0 = boxCol * ((boxNo - 1) % boxRow);
    for (int r = r0; r < r0 + boxRow; ++r)
        for (int c = c0; c < c0 + boxCol; ++c)
            if (const CellDetails* cell = CellAt(r, c); cell && cell->cellValue == number) return true;
    return false;
}

// ---- selection -------------------------------------------------------------------------------

void SudokuGamePlay::OnPointerDown(engine::PointerEventData& e) { ManageCellSelection(e); }
void SudokuGamePlay::OnDrag(engine::PointerEventData& e) { ManageCellSelection(e); }
void SudokuGamePlay::OnPointerUp(engine::PointerEventData& e) { ManageCellSelection(e); }

void SudokuGamePlay::ManageCellSelection(engine::PointerEventData& e) { ManageCellSelection(e.pointerCurrentRaycast); }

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
    _lastSelectedCell.Reset();
    CellDeselectUI.Raise();
    _lastSelectedCell = cell->SelfRef<CellDetails>();
    CellSelectUI.Raise(cell->cellRow, cell->cellColumn, cell->cellBox);
    if (cell->cellValue > 0) HighlightCellUI.Raise(cell->cellValue);
}

void SudokuGamePlay::FirstCellSelection(CellDetails* cell) {
    if (!cell) return;
    _lastSelectedCell = cell->SelfRef<CellDetails>();
    UndoData record;
    record.selectedCell = _lastSelectedCell;
    record.rowId = cell->cellRow;
    record.colId = cell->cellColumn;
    record.keyValue = 0;
    record.erasePower = false;
    record.pencilPower = isPencilPowerEnable;
    undoDataList.push_back(std::move(record));
    CellDeselectUI.Raise();
    CellSelectUI.Raise(cell->cellRow, cell->cellColumn, cell->cellBox);
}

// ---- number entry ------------------------------------------------------------------------------

void SudokuGamePlay::KeyPressedUI(int number) {
    CellDetails* cell = _lastSelectedCell.Get();
    if (!cell || cell->IsNotChangable()) return;
    const int r = cell->cellRow, c = cell->cellColumn, b = cell->cellBox;
    UndoData record;
    record.selectedCell = _lastSelectedCell;
    record.rowId = r;
    record.colId = c;
    record.keyValue = number;
    record.erasePower = false;
    record.pencilPower = isPencilPowerEnable;
    CellData* data = CellDataFor(*cell);

    if (isPencilPowerEnable) {
        cell->SetPencilShown(true);
        cell->ToggleMark(number);
        if (data) {
            data->isPencilOn = true;
            RebuildPencilNumbers(*cell, *data);
        }
    } else {
        cell->SetPencilShown(false);
        if (data) {
            data->isPencilOn = false;
            RebuildPencilNumbers(*cell, *data);
        }
        if (ModeSolutionChecked()) {
            if (number == cell->cellValueOriginal) {
                CellDeselectUI.Raise();
                CellSelectUI.Raise(r, c, b);
                HighlightCellUI.Raise(number);
                record.previousValue = cell->cellValue;
                cell->UpdateValue(number, false, false);
                CheckGameCompleteUI(r, c, b);
            } else if (number != cell->cellValue && WrongCellSelectUI.HasListeners()) {
                record.wrongNumber = true;
                record.previousValue = cell->cellValue;
                cell->UpdateValue(number, true, false);
                WrongCellSelectUI.Raise(r, c, b, number);
                RaiseKeyHideForAllDigits(); // the wrong digit may replace one of a used-up digit
            }
        } else if (IsNumberPresentInRow(r, number) || IsNumberPresentInColumn(c, number) ||
                   IsNumberPresentInBox(b, number)) {
            if (number != cell->cellValue && WrongCellSelectUI.HasListeners()) {
                if (data) data->isWrongValue = true;
                record.wrongNumber = true;
                record.previousValue = cell->cellValue;
                cell->UpdateValue(number, true, false);
                WrongCellSelectUI.Raise(r, c, b, number);
                RaiseKeyHideForAllDigits(); // the wrong digit may replace one of a used-up digit
            }
        } else {
            CellDeselectUI.Raise();
            CellSelectUI.Raise(r, c, b);
            HighlightCellUI.Raise(number);
            if (data) data->isWrongValue = false;
            record.previousValue = cell->cellValue;
            cell->UpdateValue(number, false, false);
            CheckGameCompleteUI(r, c, b);
        }
    }
    undoDataList.push_back(std::move(record));
    CheckPlacedNumerIsRight();
    SetRemainNumber();
    CheckDeadEnd();
}

void SudokuGamePlay::CheckPlacedNumerIsRight() {
    const CellDetails* selected = _lastSelectedCell.Get();
    for (CellDetails* cell : _cellDataList) {
        if (!cell || cell->cellValue <= 0 || cell->IsNotChangable()) continue;
        if (selected && cell->cellRow == selected->cellRow && cell->cellColumn == selected->cellColumn) continue;
        if (cell->cellValue != cell->cellValueOriginal) continue;
        if (CellData* data = CellDataFor(*cell)) data->isWrongValue = false;
        cell->UpdateValue(cell->cellValue, false, false);
    }
}

void SudokuGamePlay::SetRemainNumber() {
    int count[10] = {};
    for (const CellDetails* cell : _cellDataList)
        if (cell && cell->cellValue >= 1 && cell->cellValue <= 9) ++count[cell->cellValue];
    for (int d = 1; d <= totalGrid; ++d) RemainNumbers.Raise(d, totalGrid - count[d]);
}

// ---- hint, erase, undo -------------------------------------------------------------------------

bool SudokuGamePlay::HintManage() {
    CellDetails* cell = _lastSelectedCell.Get();
    if (!cell || cell->IsNotChangable()) return false;
    const bool solutionChecked = ModeSolutionChecked();
    if (solutionChecked ? cell->cellValue == cell->cellValueOriginal : cell->cellValue > 0) return false;
    const int r = cell->cellRow, c = cell->cellColumn, b = cell->cellBox, digit = cell->cellValueOriginal;
    UndoData record;
    record.selectedCell = _lastSelectedCell;
    record.rowId = r;
    record.colId = c;
    record.keyValue = digit;
    record.pencilPower = false;
    record.erasePower = false;
    CellDeselectUI.Raise();
    CellSelectUI.Raise(r, c, b);
    HighlightCellUI.Raise(digit);
    cell->SetPencilShown(false);
    if (CellData* data = CellDataFor(*cell)) {
        data->isPencilOn = false;
        data->pencilNumbers.clear();
        if (!solutionChecked) data->isWrongValue = false;
    }
    cell->UpdateValue(digit, false, false);
    CheckGameCompleteUI(r, c, b);
    undoDataList.push_back(std::move(record));
    CheckPlacedNumerIsRight();
    SetRemainNumber();
    CheckDeadEnd();
    HintPlacedUI.Raise(r, c);
    return true;
}

void SudokuGamePlay::EraseManage() {
    CellDetails* cell = _lastSelectedCell.Get();
    if (!cell || cell->IsNotChangable()) return;
    const int r = cell->cellRow, c = cell->cellColumn, b = cell->cellBox;
    UndoData record;
    record.selectedCell = _lastSelectedCell;
    record.rowId = r;
    record.colId = c;
    record.keyValue = 0;
    record.erasePower = true;
    record.pencilPower = isPencilPowerEnable;
    if (isPencilPowerEnable) {
        cell->ClearMarks();
    } else if (!ModeSolutionChecked() || cell->cellValue != cell->cellValueOriginal) {
        CellDeselectUI.Raise();
        CellSelectUI.Raise(r, c, b);
        cell->UpdateValue(0, false, false);
        CheckGameCompleteUI(r, c, b);
    }
    undoDataList.push_back(std::move(record));
    CheckPlacedNumerIsRight();
    SetRemainNumber();
}

void SudokuGamePlay::UndoManage() {
    if (undoDataList.empty()) return;
    const size_t index = undoDataList.size() - 1;
    const UndoData record = undoDataList[index];
    _lastSelectedCell = record.selectedCell;
    int v = record.previousValue;
    if (CellDetails* cell = record.selectedCell.Get()) {
        CellData* data = CellDataFor(*cell);
        const int r = cell->cellRow, c = cell->cellColumn, b = cell->cellBox;
        if (record.pencilPower) {
            // A pencil-mode erase or selection (keyValue 0) names no mark: it is only removed.
            if (record.keyValue != 0) {
                v = record.keyValue;
                cell->SetPencilShown(true);
                cell->ToggleMark(v);
                if (data) {
                    data->isPencilOn = true;
                    RebuildPencilNumbers(*cell, *data);
                }
            }
        } else {
            cell->SetPencilShown(false);
            if (data) {
                data->isPencilOn = false;
                RebuildPencilNumbers(*cell, *data);
            }
            const bool solutionChecked = ModeSolutionChecked();
            const bool backToWrong =
                solutionChecked
                    ? v != 0 && v != cell->cellValueOriginal
                    : v != 0 && (IsNumberPresentInRow(r, v) || IsNumberPresentInColumn(c, v) || IsNumberPresentInBox(b, v));
            if (backToWrong) {
                if (WrongCellSelectUI.HasListeners()) {
                    if (data && !solutionChecked) data->isWrongValue = true;
                    cell->UpdateValue(v, true, false);
                    WrongCellSelectUI.Raise(r, c, b, v);
                    RaiseKeyHideForAllDigits();
                }
            } else {
                CellDeselectUI.Raise();
                CellSelectUI.Raise(r, c, b);
                if (data && !solutionChecked) data->isWrongValue = false;
                cell->UpdateValue(v, false, false);
                CheckGameCompleteUI(r, c, b);
            }
        }
    }
    if (index < undoDataList.size()) undoDataList.erase(undoDataList.begin() + static_cast<long>(index));
    SetRemainNumber();
    CheckDeadEnd();
}
