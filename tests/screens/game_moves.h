#pragma once
// Moves the game screen tests make on the board the game dealt.
#include <utility>

#include "game/cell_details.h"
#include "game/sudoku_game_play.h"

// Selects an empty cell and enters a digit that clashes with one of its row: returns the wrong cell
// and the cell it clashes with (both nullptr when the board has no such pair).
inline std::pair<CellDetails*, CellDetails*> PlaceConflict(SudokuGamePlay& game) {
    for (CellDetails* c : game._cellDataList) {
        if (!c || c->cellValue != 0) continue;
        for (CellDetails* o : game._cellDataList)
            if (o && o != c && o->cellValue > 0 && o->cellRow == c->cellRow) {
                game.ManageCellSelection(&c->gameObject());
                game.KeyPressedUI(o->cellValue);
                return {c, o};
            }
    }
    return {nullptr, nullptr};
}

// The first empty cell, or nullptr.
inline CellDetails* FirstEmptyCell(SudokuGamePlay& game) {
    for (CellDetails* c : game._cellDataList)
        if (c && c->cellValue == 0) return c;
    return nullptr;
}
