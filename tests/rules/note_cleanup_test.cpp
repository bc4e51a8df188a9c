#include "rules/note_cleanup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "rules/save_game.h"
#include "support/pattern_board.h"

// Notes that clean themselves up: which moves take a digit's marks out of the placed cell's row,
// column and box, and one undo that brings the digit out and the marks back in, also after the
// game went through its saved file.
namespace {

using pattern_board::Sol;

struct Cell {
    int r, c;
};

// The placed cell, one peer per unit, one cell outside them.
constexpr Cell kPlaced{0, 0}, kRowPeer{0, 5}, kColPeer{5, 0}, kBoxPeer{1, 1}, kOutside{4, 4};
const int kDigit = Sol(0, 0);
const int kWrong = Sol(0, 1); // wrong against the solution, and clashing with the given at (0, 1)

rules::GameState Build(const std::vector<CellData>& records, bool solutionChecked,
                       const std::vector<UndoData>& undo = {}) {
    SudokuGrid solution{}, shown{}, given{};
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            solution[r][c] = shown[r][c] = given[r][c] = Sol(r, c);
    for (const CellData& d : records) {
        shown[d.rowId][d.colId] = d.value;
        given[d.rowId][d.colId] = d.displayValue;
    }
    rules::GameState s;
    s.SetSolutionChecked(solutionChecked);
    s.LoadSaved(records, undo, 0);
    rules::BuildCells(s, solution, shown, given);
    return s;
}

// Five empty cells, each marked with the digit and the wrong digit, and 9 besides.
rules::GameState Fixture(bool solutionChecked) {
    std::vector<CellData> records;
    for (Cell cell : {kPlaced, kRowPeer, kColPeer, kBoxPeer, kOutside}) {
        CellData d;
        d.rowId = cell.r;
        d.colId = cell.c;
        d.boxId = 3 * (cell.r / 3) + cell.c / 3 + 1;
        d.originalValue = Sol(cell.r, cell.c);
        d.isPencilOn = true;
        d.pencilNumbers =
            rules::PencilText(static_cast<std::uint16_t>(1u << kDigit | 1u << kWrong | 1u << 9));
        records.push_back(d);
    }
    rules::GameState s = Build(records, solutionChecked);
    s.Select(kPlaced.r, kPlaced.c);
    return s;
}

// The game as its saved file brings it back.
rules::GameState Reload(const rules::GameState& s) {
    SaveGameData data;
    data.mistakeCount = s.MistakeCount();
    data.cellDataList = s.CellDataList();
    data.undoDataList = s.UndoDataList();
    SaveGameParseResult parsed = ParseSaveGame(SerializeSaveGame(data));
    EXPECT_TRUE(parsed) << parsed.error;
    rules::GameState back =
        Build(parsed.data ? parsed.data->cellDataList : std::vector<CellData>{}, s.SolutionChecked(),
              parsed.data ? parsed.data->undoDataList : std::vector<UndoData>{});
    back.SetCleanNotes(s.CleanNotes());
    if (const rules::CellState* selected = s.Selected()) back.Select(selected->row, selected->col);
    return back;
}

// The marks of the five cells; the peers' records say the same (the placed cell's record is the
// hint's to forget).
std::string MarksOf(const rules::GameState& s) {
    std::string out;
    for (Cell cell : {kPlaced, kRowPeer, kColPeer, kBoxPeer, kOutside}) {
        const rules::CellState& state = *s.At(cell.r, cell.c);
        out += rules::PencilText(state.marks) + ";";
        if (cell.r != kPlaced.r || cell.c != kPlaced.c)
            EXPECT_EQ(s.CellDataList()[static_cast<size_t>(state.record)].pencilNumbers,
                      rules::PencilText(state.marks));
    }
    return out;
}

enum class Action { Right, Wrong, Hint, Pencil };

struct Case {
    const char* name;
    Action action;
    bool cleanNotes;
    bool reload;  // the undo comes after the saved file was written and read back
    bool cleared; // the digit's marks left the row, column and box peers
};

class NoteCleanup : public ::testing::TestWithParam<bool> {};

TEST_P(NoteCleanup, MovesAndTheirOneUndo) {
    const Case cases[] = {
        {"right digit", Action::Right, true, false, true},
        {"right digit, undone after a save", Action::Right, true, true, true},
        {"hint", Action::Hint, true, false, true},
        {"setting off", Action::Right, false, false, false},
        {"wrong digit", Action::Wrong, true, false, false},
        {"pencil mode", Action::Pencil, true, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        rules::GameState s = Fixture(GetParam());
        s.SetCleanNotes(k.cleanNotes);
        const std::string before = MarksOf(s);
        const size_t undos = s.UndoDataList().size();
        rules::MoveOutcome out;
        switch (k.action) {
        case Action::Right:
            out = rules::EnterNumber(s, kDigit);
            break;
        case Action::Wrong:
            out = rules::EnterNumber(s, kWrong);
            break;
        case Action::Hint:
            out = rules::Hint(s);
            break;
        case Action::Pencil:
            s.SetPencilMode(true);
            out = rules::EnterNumber(s, kDigit);
            break;
        }
        ASSERT_TRUE(out.applied);

        const std::string all =
            rules::PencilText(static_cast<std::uint16_t>(1u << kDigit | 1u << kWrong | 1u << 9));
        const std::string kept = rules::PencilText(static_cast<std::uint16_t>(1u << kWrong | 1u << 9));
        const std::string peer = k.cleared ? kept : all;
        const std::string placed =
            k.action == Action::Pencil ? kept : all; // its own marks stay under the digit
        EXPECT_EQ(MarksOf(s), placed + ";" + peer + ";" + peer + ";" + peer + ";" + all + ";");
        const std::vector<int> peers = {rules::GameState::Position(kRowPeer.r, kRowPeer.c),
                                        rules::GameState::Position(kColPeer.r, kColPeer.c),
                                        rules::GameState::Position(kBoxPeer.r, kBoxPeer.c)};
        std::vector<int> told = out.peerMarks;
        std::sort(told.begin(), told.end());
        std::vector<int> expected = k.cleared ? peers : std::vector<int>{};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(told, expected);
        EXPECT_EQ(s.UndoDataList().size(), undos + 1 + (k.cleared ? 3 : 0));

        if (k.reload) s = Reload(s);
        const rules::MoveOutcome undo = rules::Undo(s);
        ASSERT_TRUE(undo.applied);
        EXPECT_EQ(s.At(kPlaced.r, kPlaced.c)->value, 0);
        EXPECT_EQ(MarksOf(s), before);
        EXPECT_EQ(s.UndoDataList().size(), undos) << "one undo takes the placement and its marks";
        EXPECT_EQ(undo.peerMarks.size(), k.cleared ? 3u : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, NoteCleanup, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "solution" : "conflict"; });

// A damaged or hand-made file may hold clean-up records with no placement above them: one undo
// puts their marks back and touches no digit.
TEST(NoteCleanupRecords, StrayRecordsAreOneUndoOfMarksOnly) {
    rules::GameState s = Fixture(false);
    rules::EnterNumber(s, kWrong); // an ordinary record underneath
    const size_t undos = s.UndoDataList().size();
    UndoData stray;
    stray.pencilPower = stray.erasePower = true;
    stray.keyValue = 4;
    stray.rowId = kOutside.r;
    stray.colId = kOutside.c;
    std::vector<UndoData> undo = s.UndoDataList();
    undo.push_back(stray);
    s = Build(s.CellDataList(), false, undo); // as a file holding it brings the game back
    s.Select(kPlaced.r, kPlaced.c);
    EXPECT_TRUE(rules::IsNoteCleanup(stray));
    rules::Undo(s);
    EXPECT_TRUE(s.At(kOutside.r, kOutside.c)->MarkOn(4));
    EXPECT_EQ(s.At(kPlaced.r, kPlaced.c)->value, kWrong) << "the wrong digit underneath stays";
    EXPECT_EQ(s.UndoDataList().size(), undos);
    UndoData erase = stray;
    erase.keyValue = 0; // an ordinary pencil-mode erase
    EXPECT_FALSE(rules::IsNoteCleanup(erase));
}

} // namespace
