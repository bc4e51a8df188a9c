#include "game/board_view_builder.h"
#include "game/cell_details.h"
#include "game/sudoku_game_play.h"

// Building the board (BoardViewBuilder makes the views), fitting it, the first cell and the
// refresh after a restart.

float SudokuGamePlay::BoxSizeFor(int design, int cellSize) {
    return BoardViewBuilder::BoxSizeFor(design, cellSize);
}

float SudokuGamePlay::BoardSizeFor(int design, int cellSize) {
    return BoardViewBuilder::BoardSizeFor(design, cellSize);
}

void SudokuGamePlay::GenerateGridUI() {
    isGridGenerated = false;
    // The rules' cells first: a record missing for a position is added, and the views follow them.
    const int recordsBefore = static_cast<int>(state_.CellDataList().size());
    const BoardTemplates templates{containerTrans, boxTemplate,    boxTemplate_1,
                                   cellTemplate,   cellTemplate_1, design};
    if (BoardViewBuilder::Complete(templates)) {
        SyncMode();
        rules::BuildCells(state_, board_.cellArrGrid, board_.cellArrFillPuzzle, board_.cellArrDefaultPuzzle);
    }
    if (!BoardViewBuilder::Build(templates, board_, state_, recordsBefore, _cellDataList, byPosition_))
        return;
    isGridGenerated = true;
    FirstCellFind();
    SetRemainNumber();
}

void SudokuGamePlay::GirdSizeCalculate() {
    BoardViewBuilder::FitToSpace(containerTrans);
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
