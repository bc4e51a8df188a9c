// The game's side of the rules core: the board as plain digits, and the dead-end notice.
#include "board/cell_details.h"
#include "game/sudoku_game_play.h"
#include "rules/completion.h"

namespace {
// Search nodes per completion check. Boards reached from a real puzzle settle in a few hundred;
// a board the search cannot settle within this is taken as finishable (no notice), so the check
// never costs a key press more than about a millisecond.
constexpr std::uint64_t kDeadEndNodeBudget = 20'000;
} // namespace

SudokuGrid SudokuGamePlay::ShownDigits() const {
    SudokuGrid g{};
    for (const CellDetails* c : _cellDataList)
        if (c && c->cellRow >= 0 && c->cellRow < 9 && c->cellColumn >= 0 && c->cellColumn < 9)
            g[static_cast<std::size_t>(c->cellRow)][static_cast<std::size_t>(c->cellColumn)] =
                c->cellValue > 0 && c->cellValue <= 9 ? c->cellValue : 0;
    return g;
}

SudokuGrid SudokuGamePlay::SolutionDigits() const {
    SudokuGrid g{};
    for (const CellDetails* c : _cellDataList)
        if (c && c->cellRow >= 0 && c->cellRow < 9 && c->cellColumn >= 0 && c->cellColumn < 9)
            g[static_cast<std::size_t>(c->cellRow)][static_cast<std::size_t>(c->cellColumn)] = c->cellValueOriginal;
    return g;
}

void SudokuGamePlay::CheckDeadEnd() {
    if (ModeSolutionChecked() || _cellDataList.size() != 81) return;
    const SudokuGrid shown = ShownDigits();
    const rules::Completion now = rules::CheckCompletion(rules::WithoutClashes(shown), kDeadEndNodeBudget);
    if (now != rules::Completion::Impossible) {
        if (now == rules::Completion::Possible) deadEndNoticed_ = false;
        return;
    }
    if (deadEndNoticed_) return;
    deadEndNoticed_ = true;
    std::vector<rules::UndoMove> moves;
    moves.reserve(undoDataList.size());
    for (const UndoData& u : undoDataList) moves.push_back({u.rowId, u.colId, u.previousValue, !u.pencilPower});
    OnDeadEndUI.Raise(rules::UndosToFinishable(shown, moves, kDeadEndNodeBudget));
}
