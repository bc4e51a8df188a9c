// Number entry, its undo records, hint, erase, pencil, undo and pointer selection.
#include "engine/backend/headless/headless_platform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "sudoku_game_play_fixture.h"

using namespace gameplay_test;

namespace {

// (0,0) wants 1; 5 stands in row 0, so it is wrong in both modes; 2 is wrong against the solution
// but free of conflicts while (0,1) and (3,0) are empty. The first selection is (3,0).
const Cells kEmpty = {{0, 0}, {0, 1}, {3, 0}, {4, 4}};

// Tells which of the two mode runs a case of the table belongs to. A case that enters 2 at (0,0)
// needs conflict mode: there the 2 is accepted, while solution mode would mark it wrong and write
// another record.
enum Modes { Both, SolutionOnly, ConflictOnly };

struct RecordCase {
    const char* name;
    Modes modes;
    // May make several moves, because the test reads just the last record. With 5 and then 1 it is
    // the record of the 1 that is compared.
    std::function<void(GameFixture&, SudokuGamePlay&)> act; // after selecting (0,0)
    // Expected last record: pencilPower, erasePower, wrongNumber, keyValue, previousValue.
    bool pencil, erase, wrong;
    // The previous value is what the cell held before the key, so 1 over 5 gives key 1, previous
    // 5. An erase writes 0 for both, even when it removes a 5.
    int key, previous;
};

// The digits are picked for their effect at (0,0): 1 is right, 5 is wrong in both modes, 2 passes
// in conflict mode. Pressing 5 twice still adds a second record, but a neutral one: not wrong and
// with previous value 0, since the cell did not change.
const RecordCase kRecordCases[] = {
    {"number_in_pencil_mode", Both, [](auto& f, auto& g) { g.PencilManage(nullptr), f.Key(5); }, true, false,
     false, 5, 0},
    {"right_number", Both, [](auto& f, auto&) { f.Key(1); }, false, false, false, 1, 0},
    {"conflict_free_number", ConflictOnly, [](auto& f, auto&) { f.Key(2); }, false, false, false, 2, 0},
    {"wrong_number", Both, [](auto& f, auto&) { f.Key(5); }, false, false, true, 5, 0},
    {"right_over_wrong", Both, [](auto& f, auto&) { f.Key(5), f.Key(1); }, false, false, false, 1, 5},
    {"wrong_over_conflict_free", ConflictOnly, [](auto& f, auto&) { f.Key(2), f.Key(5); }, false, false, true,
     5, 2},
    {"number_that_changed_nothing", Both, [](auto& f, auto&) { f.Key(5), f.Key(5); }, false, false, false, 5,
     0},
    {"hint", Both, [](auto&, auto& g) { EXPECT_TRUE(g.HintManage()); }, false, false, false, 1, 0},
    {"erase", Both, [](auto& f, auto& g) { f.Key(5), g.EraseManage(); }, false, true, false, 0, 0},
    {"erase_in_pencil_mode", Both,
     [](auto& f, auto& g) { f.Key(5), g.PencilManage(nullptr), g.EraseManage(); }, true, true, false, 0, 0},
};

// The bool of the tuple is the mode, true for solution checking. Every case is paired with both
// values, and the test skips the pairs that do not fit.
class UndoRecords : public GameFixture, public ::testing::WithParamInterface<std::tuple<RecordCase, bool>> {};

TEST_P(UndoRecords, ActionWritesItsRecord) {
    const auto& [c, solutionMode] = GetParam();
    if ((c.modes == SolutionOnly && !solutionMode) || (c.modes == ConflictOnly && solutionMode)) GTEST_SKIP();
    // The fake service reads this member at every call, so it is set before the start; the build
    // and the moves then see the same mode.
    mistakeAllow = solutionMode;
    StartKnown(kEmpty);
    const size_t before = game->State().UndoDataList().size();
    Select(0, 0);
    EXPECT_EQ(game->State().UndoDataList().size(), before) << "a pointer selection makes no record";
    c.act(*this, *game);
    // A reference into the undo list, so no move may come between here and the last check on it.
    const UndoData& u = game->State().UndoDataList().back();
    EXPECT_EQ(std::make_tuple(u.pencilPower, u.erasePower, u.wrongNumber, u.keyValue, u.previousValue),
              std::make_tuple(c.pencil, c.erase, c.wrong, c.key, c.previous));
    EXPECT_EQ(std::make_pair(u.rowId, u.colId), std::make_pair(0, 0));
    EXPECT_EQ(game->CellAt(u.rowId, u.colId), Cell(0, 0)) << "the record finds its view by row and column";
}

INSTANTIATE_TEST_SUITE_P(Table, UndoRecords,
                         ::testing::Combine(::testing::ValuesIn(kRecordCases), ::testing::Bool()),
                         [](const auto& info) {
                             // The suffix keeps the names unique, since each case occurs once per
                             // mode: "hint" becomes "hint_solution" and "hint_conflict".
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_solution" : "_conflict");
                         });

// Runs each of its tests once per mode. GetParam() is true in solution mode, where entries are
// compared with the solution, and false in conflict mode, where they are compared with the digits
// on the board.
class Entry : public GameFixture, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        mistakeAllow = GetParam();
    }
};
INSTANTIATE_TEST_SUITE_P(Modes, Entry, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "solution" : "conflict"; });

// The automatic selection takes the row with the fewest empty cells. Row 0 has two, rows 3 and 4
// have one each, and the upper of the tied rows wins, hence (3,0). Its record has key 0 because no
// number was entered.
TEST_P(Entry, FirstRecordIsTheAutomaticSelection) {
    StartKnownAfresh(kEmpty);
    ASSERT_EQ(game->State().UndoDataList().size(), 1u);
    const UndoData& u = game->State().UndoDataList()[0];
    EXPECT_EQ(std::make_tuple(u.pencilPower, u.erasePower, u.wrongNumber, u.keyValue, u.previousValue,
                              u.rowId, u.colId),
              std::make_tuple(false, false, false, 0, 0, 3, 0));
    EXPECT_EQ(game->LastSelectedCell(), Cell(3, 0));
}

TEST_P(Entry, RightNumberRaisesItsEventsInOrder) {
    StartKnown(kEmpty);
    Place(0, 0, 1);
    std::vector<std::string> expected = {"CellDeselectUI()", "CellSelectUI(0,0,1)", "HighlightCellUI(1)"};
    // The first argument is 1 for a digit that is used up. After the 1 is placed, 2 still lacks
    // two cells and 9 lacks one, so those two keys stay and the other seven are hidden.
    for (int d = 1; d <= 9; ++d)
        expected.push_back("KeyHide(" + std::string(d == 2 || d == 9 ? "0," : "1,") + std::to_string(d) +
                           ")");
    for (int d = 1; d <= 9; ++d) {
        const int missing = d == 2 ? 2 : d == 9 ? 1 : 0; // (0,1) and (3,0) want 2, (4,4) wants 9
        expected.push_back("RemainNumbers(" + std::to_string(d) + "," + std::to_string(missing) + ")");
    }
    // Selecting an empty cell raises a deselect and a select but no highlight, as there is no
    // digit to highlight. Dropping two entries therefore leaves exactly what the key press raised.
    events.erase(events.begin(), events.begin() + 2); // the pointer selection's own two events
    EXPECT_EQ(events, expected);
    EXPECT_EQ(Cell(0, 0)->cellValue, 1);
    EXPECT_EQ(Data(0, 0).value, 1);
    EXPECT_EQ(Cell(0, 0)->IsNotChangable(), GetParam())
        << "a right entry locks only in solution-checked mode";
}

// The second 5 finds the cell already holding 5. It must not raise the wrong event again, yet it
// does append a record, and that one is neutral.
TEST_P(Entry, SameWrongNumberTwiceCountsOnce) {
    StartKnown(kEmpty);
    Place(0, 0, 5);
    Key(5);
    EXPECT_EQ(Count("WrongCellSelectUI"), 1);
    EXPECT_EQ(game->State().UndoDataList().back().previousValue, 0);
    EXPECT_FALSE(game->State().UndoDataList().back().wrongNumber);
    EXPECT_EQ(Cell(0, 0)->LabelColor(), CellDetails::kWrongDigit);
    EXPECT_EQ(Data(0, 0).isWrongValue, !GetParam())
        << "the record's wrong flag is kept in conflict mode only";
}

TEST_P(Entry, UndoBackToAWrongNumberRaisesItAgain) {
    // The mistakes are the 5, the 6 and the 5 that undo brings back. A limit of 5 keeps the game
    // from being lost on the way, which would make it refuse the undo. SetUp deletes the
    // preferences, so the value does not reach other tests.
    engine::PlayerPrefs::SetInt("total_mistake", 5); // three mistakes here, none the last
    StartKnown(kEmpty);
    Place(0, 0, 5);
    Key(6);
    events.clear();
    // Takes back the 6. Its record has previous value 5, and 5 is still wrong at (0,0), so the
    // wrong event is raised for a digit the player did not press again.
    game->UndoManage();
    EXPECT_EQ(Count("WrongCellSelectUI(0,0,1,5)"), 1);
    EXPECT_EQ(Cell(0, 0)->cellValue, 5);
    EXPECT_EQ(Cell(0, 0)->LabelColor(), CellDetails::kWrongDigit);
    EXPECT_EQ(Count("HighlightCellUI"), 0) << "undo never highlights";
    game->UndoManage(); // back to empty: a plain reselection
    EXPECT_EQ(Cell(0, 0)->cellValue, 0);
    EXPECT_EQ(Count("CellSelectUI(0,0,1)"), 1);
}

// In solution mode the two right entries lock their cells, and undo has to empty them all the
// same.
TEST_P(Entry, UndoWalksBackToTheFirstSelection) {
    StartKnownAfresh(kEmpty);
    Place(0, 0, 1);
    Place(0, 1, 2);
    // Three rounds: the 2, the 1 and the automatic selection. The loop ends only because each undo
    // removes a record, so an undo that refused would hang the test.
    while (!game->State().UndoDataList().empty())
        game->UndoManage();
    EXPECT_EQ(Cell(0, 0)->cellValue, 0);
    EXPECT_EQ(Cell(0, 1)->cellValue, 0);
    EXPECT_EQ(game->LastSelectedCell(), Cell(3, 0)) << "the last undo is the automatic selection";
    // An undo ends by sending the remaining counts from 1 to 9. The last one reports 9 as missing
    // once, for the empty (4,4).
    EXPECT_EQ(events.back(), "RemainNumbers(9,1)");
}

TEST_P(Entry, UndoOfAPencilModeSelectionOnlyDropsIt) {
    StartKnownAfresh(kEmpty);
    game->PencilManage(nullptr);
    // Adds a second record after the one of the restart, so the undo below must leave one.
    game->FirstCellFind(); // a selection record made in pencil mode: keyValue 0
    ASSERT_TRUE(game->State().UndoDataList().back().pencilPower);
    events.clear();
    game->UndoManage();
    EXPECT_EQ(game->State().UndoDataList().size(), 1u);
    EXPECT_FALSE(Cell(3, 0)->PencilShown() && Cell(3, 0)->IsMarkOn(1));
    std::vector<std::string> remain;
    // The counts follow from the empty cells: 1 for (0,0), 2 for (0,1) and (3,0), 9 for (4,4).
    // Comparing the whole log also shows that this undo raises no selection and no key event.
    for (int d = 1; d <= 9; ++d)
        remain.push_back("RemainNumbers(" + std::to_string(d) + "," +
                         (d == 1   ? "1"
                          : d == 2 ? "2"
                          : d == 9 ? "1"
                                   : "0") +
                         ")");
    EXPECT_EQ(events, remain);
}

TEST_P(Entry, HintRules) {
    StartKnown(kEmpty);
    Select(1, 1); // a given cell
    EXPECT_FALSE(game->HintManage());
    Place(0, 0, 5); // wrong in both modes
    const size_t records = game->State().UndoDataList().size();
    const bool solutionMode = GetParam();
    // The cell holds a wrong 5. Solution mode replaces it by the 1 and adds a record; conflict
    // mode refuses, leaving both the 5 and the list as they were.
    EXPECT_EQ(game->HintManage(), solutionMode) << "conflict mode gives hints to empty cells only";
    EXPECT_EQ(game->State().UndoDataList().size(), records + (solutionMode ? 1 : 0));
    EXPECT_EQ(Cell(0, 0)->cellValue, solutionMode ? 1 : 5);
    if (solutionMode) {
        EXPECT_FALSE(game->HintManage()) << "the cell holds its solution digit";
        game->UndoManage();
        EXPECT_EQ(Cell(0, 0)->cellValue, 0) << "undoing a hint empties the cell, also over a wrong number";
    }
}

TEST_P(Entry, HintHidesPencilMarksAndClearsTheList) {
    StartKnown(kEmpty);
    Select(0, 0);
    game->PencilManage(nullptr);
    Key(3);
    game->PencilManage(nullptr);
    ASSERT_EQ(Data(0, 0).pencilNumbers, "3");
    EXPECT_TRUE(game->HintManage());
    EXPECT_FALSE(Cell(0, 0)->PencilShown());
    EXPECT_TRUE(Cell(0, 0)->IsMarkOn(3)) << "the marks keep their state under the hidden layer";
    // Here a hint differs from a number entered by key, which hides the marks but leaves them
    // listed.
    EXPECT_EQ(Data(0, 0).pencilNumbers, "");
    EXPECT_FALSE(Data(0, 0).isPencilOn);
}

TEST_P(Entry, PencilMarksToggleAndStayListed) {
    StartKnown(kEmpty);
    auto* labelObject = screen->CreateChild("PencilLabel");
    auto* label = labelObject->AddComponent<engine::ui::Text>();
    game->PencilManage(label);
    // The fake translation puts "T:" before its key, so this also shows that the label text went
    // through the translation. Elsewhere the tests pass null, when there is no label to update.
    EXPECT_EQ(label->text, "T:ON");
    Select(0, 0);
    Key(5);
    Key(7);
    EXPECT_TRUE(Cell(0, 0)->PencilShown());
    EXPECT_EQ(Data(0, 0).pencilNumbers, "5,7");
    EXPECT_TRUE(Data(0, 0).isPencilOn);
    Key(5);
    EXPECT_EQ(Data(0, 0).pencilNumbers, "7");
    // The 5 comes back in front of the 7, so the list is ordered by digit and not by the time of
    // entry.
    Key(5);
    EXPECT_EQ(Data(0, 0).pencilNumbers, "5,7") << "5 twice leaves the list as before";
    EXPECT_EQ(Cell(0, 0)->cellValue, 0) << "pencil mode leaves the value alone";
    // The last record is the third press of 5, which had switched the mark on. Switching it again
    // takes it off.
    game->UndoManage();
    EXPECT_EQ(Data(0, 0).pencilNumbers, "7") << "undo switches the record's mark again";
    game->PencilManage(label);
    EXPECT_EQ(label->text, "T:OFF");
    Key(1);
    EXPECT_FALSE(Cell(0, 0)->PencilShown());
    EXPECT_FALSE(Data(0, 0).isPencilOn);
    EXPECT_EQ(Data(0, 0).pencilNumbers, "7") << "placing a number hides the marks but keeps them listed";
}

TEST_P(Entry, EraseInPencilModeClearsMarksAndKeepsTheNumber) {
    StartKnown(kEmpty);
    // The 5 is wrong in both modes, so the cell stays unlocked and can still take a mark and an
    // erase. A 1 would lock it in solution mode.
    Place(0, 0, 5);
    game->PencilManage(nullptr);
    Key(3);
    game->EraseManage();
    EXPECT_FALSE(Cell(0, 0)->IsMarkOn(3));
    EXPECT_EQ(Cell(0, 0)->cellValue, 5);
    game->PencilManage(nullptr);
    game->EraseManage();
    EXPECT_EQ(Cell(0, 0)->cellValue, 0);
    // The erase record carries previous value 0, so there is no 5 to bring back.
    game->UndoManage();
    EXPECT_EQ(Cell(0, 0)->cellValue, 0) << "undo of an erase leaves the cell empty";
}

TEST_P(Entry, EraseTellsTheKeysTheirRemainingCounts) {
    StartKnown(kEmpty);
    Place(0, 0, 5); // a tenth 5
    // No empty cell wants a 5, so nine of them are already given. The tenth makes the count 9 - 10
    // = -1, and the erase brings it back to 0.
    ASSERT_EQ(Count("RemainNumbers(5,-1)"), 1);
    events.clear();
    game->EraseManage();
    EXPECT_EQ(Count("RemainNumbers(5,0)"), 1) << "the erased digit is counted back";
    EXPECT_EQ(Count("RemainNumbers("), 9);
}

TEST_P(Entry, LockedOrMissingSelectionIgnoresKeys) {
    StartKnown(kEmpty);
    Select(1, 1);
    const size_t records = game->State().UndoDataList().size();
    Key(4);
    game->EraseManage();
    EXPECT_EQ(game->State().UndoDataList().size(), records);
    EXPECT_EQ(Cell(1, 1)->cellValue, Sol(1, 1));
    // Checked in solution mode only, because in conflict mode a right entry stays open and the 2
    // would be accepted.
    if (GetParam()) {
        Place(0, 0, 1);
        Key(2);
        EXPECT_EQ(Cell(0, 0)->cellValue, 1) << "a right entry locks its cell";
    }
}

// Lost (the mistake that reaches the limit) or finished, the game takes no move, and a pause or home
// tapped just before the end does not act when its delay is over.
TEST_P(Entry, AGameThatHasEndedTakesNoMove) {
    for (const bool lost : {true, false}) {
        SCOPED_TRACE(lost ? "lost" : "finished");
        StartKnown(kEmpty);
        // Leaves a record that a working undo could take back, and counts as the first mistake. In
        // the finished round Solve() replaces this 5 by the 1.
        Place(0, 0, 5);
        game->BtnPauseClick();
        game->BtnBackfromGameplay();
        if (lost) {
            // Digits row 0 holds: wrong in both modes, until the limit is reached.
            for (int d = 2; d < 9 && !game->IsGameLost(); ++d)
                Place(0, 1, Sol(0, d));
            ASSERT_EQ(spawned.size(), 1u);
            EXPECT_EQ(spawned[0].first, "GameOverDialog") << "the game opens its dialog itself";
            // Drops the dialog of the lost game, so that the check after the wait sees only
            // screens opened later.
            spawned.clear();
        } else {
            Solve();
        }
        ASSERT_TRUE(lost ? game->IsGameLost() : game->IsLevelCompleted());
        const SudokuGrid board = game->ShownDigits();
        const size_t records = game->State().UndoDataList().size();
        events.clear();

        Select(lost ? 0 : 4, lost ? 1 : 4);
        // Each key would change the board if it were taken: in the lost game (0,1) holds a wrong
        // digit and gets its right one, 2; in the finished game (4,4) holds 9 and gets 9 % 9 + 1 =
        // 1.
        Key(lost ? Sol(0, 1) : Sol(4, 4) % 9 + 1);
        EXPECT_FALSE(game->HintManage());
        game->EraseManage();
        game->UndoManage();
        // Runs 30 frames, so that the pause and home taps made before the end would come due here.
        Wait(0.5);
        EXPECT_EQ(game->ShownDigits(), board);
        EXPECT_EQ(game->State().UndoDataList().size(), records);
        EXPECT_EQ(Count("WrongCellSelectUI"), 0);
        EXPECT_TRUE(spawned.empty());
        EXPECT_EQ(backRequests, 0);

        // The next round builds a screen of its own. With this one left standing, two games would
        // share the fake services and the event log.
        engine::Destroy(screen);
        Frame();
    }
}

using EntryConflictMode = GameFixture;

// 2 at (0,0) is free of conflicts but leaves (0,1) no digit: a dead end, told. Erased (the E key's
// way), the board can be finished again, so the same dead end made again is told again.
TEST_F(EntryConflictMode, AnEraseOutOfADeadEndLetsTheNextOneBeTold) {
    // With 2 at (0,0), row 0 holds 2 to 9, which leaves 1 for (0,1). Column 1 already has its 1
    // among the givens, since its one empty cell wants 2, so no digit fits.
    std::vector<int> told;
    StartKnown(kEmpty);
    subs += game->Events().OnDeadEndUI.Subscribe([&](int undos) { told.push_back(undos); });
    Place(0, 0, 2);
    // The argument is the number of undos that lead out of the dead end, here one.
    ASSERT_EQ(told, std::vector<int>{1});
    game->EraseManage();
    EXPECT_FALSE(game->DeadEndNoticed());
    Place(0, 0, 2);
    EXPECT_EQ(told, (std::vector<int>{1, 1})) << "the new dead end is told";
}

TEST_F(EntryConflictMode, ConflictFreeWrongDigitIsAcceptedAndConflictsAreShown) {
    StartKnown(kEmpty);
    Place(0, 0, 2); // wrong against the solution, no conflict
    EXPECT_EQ(Cell(0, 0)->LabelColor(), CellDetails::kRightDigit);
    EXPECT_EQ(Count("WrongCellSelectUI"), 0);
    // Conflict mode looks at the digits on the board. The 2 already at (0,0) makes this one wrong,
    // and the earlier, accepted digit is coloured as its partner.
    Place(0, 1, 2); // now conflicts with (0,0), although 2 is its solution digit
    EXPECT_EQ(Count("WrongCellSelectUI(0,1,1,2)"), 1);
    EXPECT_TRUE(Data(0, 1).isWrongValue);
    EXPECT_EQ(Cell(0, 0)->BackgroundColor(), CellDetails::kConflict);
    Select(0, 0);
    game->EraseManage(); // the refresh shows (0,1) as right again
    // The flag of (0,1) changes although the erase was made at (0,0): a move has to judge the
    // other cells again as well.
    EXPECT_FALSE(Data(0, 1).isWrongValue);
    EXPECT_EQ(Cell(0, 1)->LabelColor(), CellDetails::kRightDigit);
}

TEST_P(Entry, PointerSelection) {
    StartKnown(kEmpty);
    const size_t records = game->State().UndoDataList().size();
    game->ManageCellSelection(Cell(0, 3)->gameObject().Find("Text"));
    EXPECT_EQ(game->LastSelectedCell(), Cell(0, 3)) << "a cell's child stands for the cell";
    // This cell is a given 4, so the selection also raises a highlight, unlike that of an empty
    // cell.
    EXPECT_EQ(events,
              (std::vector<std::string>{"CellDeselectUI()", "CellSelectUI(0,3,2)", "HighlightCellUI(4)"}));
    events.clear();
    game->ManageCellSelection(Cell(0, 3)->gameObject().parent()); // the box: not a cell
    game->ManageCellSelection(nullptr);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(game->LastSelectedCell(), Cell(0, 3));
    // Press, drag across and release: each cell passed over is selected.
    engine::PointerEventData e;
    // The third value picks the call: 0 press, 1 drag, 2 release. The release falls on (0,2),
    // which the drag has just selected, and still selects it again, so there are four selections
    // for three cells.
    for (auto [r, c, call] : {std::tuple{0, 0, 0}, {0, 1, 1}, {0, 2, 1}, {0, 2, 2}}) {
        e.pointerCurrentRaycast = &Cell(r, c)->gameObject();
        if (call == 0)
            game->OnPointerDown(e);
        else if (call == 1)
            game->OnDrag(e);
        else
            game->OnPointerUp(e);
    }
    EXPECT_EQ(Count("CellDeselectUI"), 4);
    EXPECT_EQ(Count("CellSelectUI"), 4);
    EXPECT_EQ(game->LastSelectedCell(), Cell(0, 2));
    EXPECT_EQ(game->State().UndoDataList().size(), records);
}

} // namespace

namespace {

// The pointer through the UI toolkit: a press, a drag across cells and a release on the board
// move the selection; a cell's label and marks are not hit in its place.
TEST_F(EntryConflictMode, PointerThroughTheEventSystem) {
    engine::HeadlessPlatform platform(1080, 1920);
    engine.SetPlatform(&platform);
    engine::ui::UiSystem ui(engine);
    ui.Install();
    // Has to be set before StartKnown, which creates the game screen under this parent; the
    // pointer can then reach the board through the canvas.
    screenParent = engine.CreateObject("Canvas");
    screenParent->AddComponent<engine::ui::Canvas>();
    screenParent->AddComponent<engine::ui::CanvasScaler>();
    StartKnown(kEmpty);
    // One frame is run before any position is read, so that the layout has placed the cells.
    Frame();
    auto centre = [&](int r, int c) { return ui.ScreenRect(Cell(r, c)->gameObject())->Center(); };
    auto feed = [&](engine::InputEvent::Type t, engine::Vec2 p) {
        engine::InputEvent e{t};
        e.screen = p;
        engine.Feed(e);
        // Each event gets a frame of its own, so its effect can be checked before the next one is
        // fed.
        Frame();
    };
    EXPECT_EQ(ui.Raycast(centre(0, 3)).object, &Cell(0, 3)->gameObject());
    feed(engine::InputEvent::Type::PointerDown, centre(0, 3));
    EXPECT_EQ(game->LastSelectedCell(), Cell(0, 3));
    feed(engine::InputEvent::Type::PointerMove, centre(1, 3));
    EXPECT_EQ(game->LastSelectedCell(), Cell(1, 3));
    // No move to (2,4) was fed before, so this selection comes from the release alone.
    feed(engine::InputEvent::Type::PointerUp, centre(2, 4));
    EXPECT_EQ(game->LastSelectedCell(), Cell(2, 4));
    EXPECT_EQ(Count("CellSelectUI"), 3);
    // The engine is a member of the fixture and outlives this function, while the platform and the
    // UI system are locals. Both links are cut before the locals are destroyed, or the engine
    // would keep dangling pointers during teardown.
    engine.SetHooks(nullptr);
    engine.SetPlatform(nullptr);
}

} // namespace
