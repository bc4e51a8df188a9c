#pragma once
#include <vector>

#include "rules/game_state.h"
#include "rules/records.h"

// Notes that clean themselves up: a right digit placed takes its pencil marks out of the other
// cells of its row, column and box, and the undo of that placement puts them back.
//
// Each mark taken is kept as one undo record, written just under the placement's own record: a
// pencil-mode erase that names the digit (pencilPower and erasePower set, keyValue the digit, at
// the cell the mark left). No other action writes that combination (an erase names no digit), so
// the records go through the saved-game file as they are and the file keeps its format. A game
// without this rule undoes such a record as one pencil mark switched back, one undo each.
namespace rules {

bool IsNoteCleanup(const UndoData& record);

// Takes `digit`'s mark out of the other cells of the row, column and box of board position
// `pos`, recording each. The positions whose marks changed.
std::vector<int> ClearPeerMarks(GameState& s, int pos, int digit);

// Puts back the marks of the clean-up records now at the end of the undo list (those of the
// placement just undone) and removes the records. The positions whose marks changed.
std::vector<int> RestorePeerMarks(GameState& s);

} // namespace rules
