#include "game/board_view_builder.h"
#include "game/cell_details.h"
#include "game/sudoku_game_play.h"

// Building the board (BoardViewBuilder makes the views), the first cell and the refresh after a
// restart.

void SudokuGamePlay::GenerateGridUI() {
    // The rules' cells first: a record missing for a position is added, and the views follow them.
    const int recordsBefore = static_cast<int>(state_.CellDataList().size());
    if (boardBuilder.Complete()) {
        SyncMode();
        rules::BuildCells(state_, board_.cellArrGrid, board_.cellArrFillPuzzle, board_.cellArrDefaultPuzzle);
    }
    if (!boardBuilder.Build(board_, state_, recordsBefore, _cellDataList, byPosition_)) return;
    FirstCellFind();
    SetRemainNumber();
}

void SudokuGamePlay::FirstCellFind() {
    if (CellDetails* pick = BoardViewBuilder::FirstCell(board_.cellArrFillPuzzle, _cellDataList))
        FirstCellSelection(pick);
}

void SudokuGamePlay::InvokeResetFunction() {
    FirstCellFind();
    SyncMode();
    RaiseKeyHide(rules::UsedUpDigits(state_));
    SetRemainNumber();
}
