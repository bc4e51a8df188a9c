/*
 * Takes a placed digit's pencil marks out of its peers and puts them back on undo, using the undo
 * list as a stack. ClearPeerMarks pushes one record per mark taken; RestorePeerMarks pops from the
 * back, so anything pushed above those records must be popped first.
 */
#include "rules/note_cleanup.h"

namespace rules {

namespace {

bool SharesUnit(const CellState& a, const CellState& b) {
    return a.row == b.row || a.col == b.col || a.box == b.box;
}

void SetMark(GameState& s, CellState& cell, int digit, bool on) {
    // Digit d is bit d, so 4 is 0x10 and bit 0 stays unused.
    const auto bit = static_cast<std::uint16_t>(1u << digit);
    cell.marks = static_cast<std::uint16_t>(on ? cell.marks | bit : cell.marks & ~bit);
    // A cell without a valid record index changes its marks only.
    if (cell.record >= 0 && cell.record < static_cast<int>(s.cellDataList.size()))
        s.cellDataList[static_cast<std::size_t>(cell.record)].pencilNumbers = PencilText(cell.marks);
}

} // namespace

bool IsNoteCleanup(const UndoData& record) {
    // The digit range keeps a plain pencil-mode erase, whose keyValue is 0, from matching.
    return record.pencilPower && record.erasePower && record.keyValue >= 1 && record.keyValue <= 9;
}

std::vector<int> ClearPeerMarks(GameState& s, int pos, int digit) {
    std::vector<int> changed;
    if (pos < 0 || pos >= kSize * kSize || digit < 1 || digit > 9) return changed;
    const CellState& placed = s.cells[static_cast<std::size_t>(pos)];
    for (int p = 0; p < kSize * kSize; ++p) {
        CellState& cell = s.cells[static_cast<std::size_t>(p)];
        // Marks already off get no record, so undo cannot switch them on.
        if (p == pos || !SharesUnit(cell, placed) || !cell.MarkOn(digit)) continue;
        SetMark(s, cell, digit, false);
        UndoData record;
        record.pencilPower = true;
        record.erasePower = true;
        record.keyValue = digit;
        record.rowId = cell.row;
        record.colId = cell.col;
        s.undoDataList.push_back(record);
        changed.push_back(p);
    }
    return changed;
}

std::vector<int> RestorePeerMarks(GameState& s) {
    std::vector<int> changed;
    while (!s.undoDataList.empty() && IsNoteCleanup(s.undoDataList.back())) {
        // Copied because pop_back destroys the element.
        const UndoData record = s.undoDataList.back();
        s.undoDataList.pop_back();
        if (CellState* cell = s.At(record.rowId, record.colId)) {
            SetMark(s, *cell, record.keyValue, true);
            changed.push_back(GameState::Position(record.rowId, record.colId));
        }
    }
    return changed;
}

} // namespace rules
