// Building the board, its layout styles, fitting, the first cell, restoring a continued game and
// restart.
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "sudoku_game_play_fixture.h"

using namespace gameplay_test;

namespace {

using Grid = GameFixture;

TEST_F(Grid, ObjectsAreNamedBoxByBox) {
    // Has to be set before the start. With a new game there is no saved file to read, and the
    // puzzle is drawn from the seeded source of the fixture.
    play = GamePlayType::NewGame;
    StartGame(std::nullopt);
    ASSERT_EQ(board->ChildCount(), 9u);
    // Counts on across the boxes, so cell k of box l has the number 9 * l + k + 1: the first cell
    // of Box_1 is Cell_10.
    int running = 0;
    for (int l = 0; l < 9; ++l) {
        engine::GameObject* box = board->Child(size_t(l));
        EXPECT_EQ(box->name(), "Box_" + std::to_string(l));
        ASSERT_EQ(box->ChildCount(), 9u);
        for (size_t k = 0; k < 9; ++k) {
            const CellDetails* cell = box->Child(k)->GetComponent<CellDetails>();
            EXPECT_EQ(box->Child(k)->name(), "Cell_" + std::to_string(++running));
            EXPECT_EQ(cell, game->_cellDataList[size_t(running - 1)]);
            // The box index gives the block and k the place inside it. For l = 5 and k = 7 the row
            // is 3 * 1 + 2 = 5, the column 3 * 2 + 1 = 7 and the box, counted from 1, is 6.
            EXPECT_EQ(std::make_tuple(cell->cellRow, cell->cellColumn, cell->cellBox),
                      std::make_tuple(3 * (l / 3) + int(k) / 3, 3 * (l % 3) + int(k) % 3, l + 1));
            // The saved cells stand in the same box-by-box order as the views, so one index serves
            // both lists.
            const CellData& d = game->State().CellDataList()[size_t(running - 1)];
            EXPECT_EQ(std::make_tuple(d.rowId, d.colId, d.boxId, d.originalValue, d.displayValue, d.value),
                      std::make_tuple(cell->cellRow, cell->cellColumn, l + 1,
                                      game->Board().cellArrGrid[d.rowId][d.colId],
                                      game->Board().cellArrDefaultPuzzle[d.rowId][d.colId],
                                      game->Board().cellArrFillPuzzle[d.rowId][d.colId]));
        }
    }
    const CellDetails* tenth = board->Find("Box_1/Cell_10")->GetComponent<CellDetails>();
    EXPECT_EQ(std::make_pair(tenth->cellRow, tenth->cellColumn), std::make_pair(0, 3));
}

// The builder is ready only with its container and the templates of its style (the alternative
// style falls back to the normal ones); a build that cannot be made leaves the game without a
// board, not with the last build's.
TEST_F(Grid, TheBuilderWantsItsContainerAndTheTemplatesOfItsStyle) {
    StartKnown({{0, 0}});
    BoardViewBuilder& builder = game->boardBuilder;
    builder.design = 1;
    builder.boxTemplate_1 = nullptr;
    builder.cellTemplate_1 = nullptr;
    EXPECT_TRUE(builder.Complete()) << "the alternative style falls back to the normal templates";
    builder.cellTemplate = nullptr;
    EXPECT_FALSE(builder.Complete());
    // Has to exist before the build, because it captures the log only while it is alive.
    LogCapture log;
    game->GenerateGridUI();
    // The first build had succeeded, so a false here shows that the failed one withdrew the
    // earlier result.
    EXPECT_FALSE(game->IsGridGenerated());
    EXPECT_NE(log.Text().find("templates are missing"), std::string::npos);
    // Puts the cell template back, so that the missing container is the one reason left for the
    // builder to be incomplete.
    builder.cellTemplate = [] { return GameBoardTemplate::BuildCell(0); };
    builder.containerTrans = nullptr;
    EXPECT_FALSE(builder.Complete());
}

TEST_F(Grid, GivenCellsAreLockedAndShown) {
    StartKnown({{0, 0}});
    // The fixture starts in conflict mode, where a right entry stays open. Givens are locked even
    // there.
    EXPECT_TRUE(Cell(1, 1)->IsNotChangable());
    EXPECT_EQ(Cell(1, 1)->LabelText(), std::to_string(Sol(1, 1)));
    EXPECT_EQ(Cell(1, 1)->LabelColor(), Theme::kLight.givenDigit) << "givens keep the template's colour";
    EXPECT_FALSE(Cell(0, 0)->IsNotChangable());
    EXPECT_EQ(Cell(0, 0)->LabelText(), "");
}

// The sizes follow from cells of 64. A box is 3 * 64 plus two gaps: 192 + 2 * 2 = 196, or 192 - 2
// = 190 with the spacing of -1. A board is three boxes, two gaps and 6 of padding: 588 + 6 + 6 =
// 600, or 570 + 0 + 6 = 576. Changing a spacing means changing the sizes with it.
struct StyleCase {
    int design;
    float box, board;
    bool background;
    float cellSpacing, boxSpacing;
};
class Styles : public GameFixture, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(Styles, SizesAndDecorations) {
    const StyleCase& c = GetParam();
    StartGame(KnownPuzzle({{0, 0}, {8, 8}}), c.design);
    EXPECT_EQ(board->Child(0)->rect().sizeDelta, (engine::Vec2{c.box, c.box}));
    EXPECT_EQ(board->rect().sizeDelta, (engine::Vec2{c.board, c.board}));
    EXPECT_FLOAT_EQ(board->rect().localScale.x, (1080.f - 20) / c.board) << "fitted to the 1080 x 1500 area";
    EXPECT_EQ(board->GetComponent<engine::ui::Image>()->enabled(), c.background);
    using engine::ui::GridLayoutGroup;
    const auto* boxGrid = board->Child(0)->GetComponent<GridLayoutGroup>();
    const auto* boardGrid = board->GetComponent<GridLayoutGroup>();
    EXPECT_EQ(boxGrid->cellSize, (engine::Vec2{64, 64}));
    EXPECT_EQ(boxGrid->spacing, (engine::Vec2{c.cellSpacing, c.cellSpacing}));
    EXPECT_EQ(boxGrid->padding.left + boxGrid->padding.top, 0);
    EXPECT_EQ(boxGrid->constraintCount, 3);
    EXPECT_EQ(boardGrid->cellSize, (engine::Vec2{c.box, c.box}));
    EXPECT_EQ(boardGrid->spacing, (engine::Vec2{c.boxSpacing, c.boxSpacing}));
    // The four sides are summed: 12 in all, of which 6 go into the width and 6 into the height of
    // the board.
    EXPECT_EQ(boardGrid->padding.left + boardGrid->padding.right + boardGrid->padding.top +
                  boardGrid->padding.bottom,
              12);
    EXPECT_EQ(boardGrid->constraintCount, 3);
    const auto* empty = Cell(0, 0)->gameObject().GetComponent<engine::ui::Image>();
    const auto* given = Cell(4, 4)->gameObject().GetComponent<engine::ui::Image>();
    // The puzzle of this test has (0,0) and (8,8) empty, while (4,4) and (0,8) are givens. In the
    // alternative style the border and the shadow depend on a cell being empty.
    const auto* corner = Cell(8, 8)->gameObject().GetComponent<engine::ui::Image>();
    const auto* topRight = Cell(0, 8)->gameObject().GetComponent<engine::ui::Image>();
    if (c.design == 0) {
        EXPECT_EQ(empty->borderWidth, 0);
        EXPECT_FALSE(corner->shadow);
        return;
    }
    EXPECT_EQ(empty->borderWidth, 4);
    EXPECT_TRUE(empty->shadow);
    EXPECT_EQ(given->borderWidth, 0);
    EXPECT_FALSE(given->shadow);
    EXPECT_TRUE(corner->shadow) << "last row and last column";
    // The first three entries are top left, top right and bottom right, as the three corner cells
    // show. The rounding depends on the place on the board, so the given cell at (0,8) has it too.
    EXPECT_EQ(empty->cornerRadius, (std::array<float, 4>{10, 0, 0, 0}));
    EXPECT_EQ(topRight->cornerRadius, (std::array<float, 4>{0, 10, 0, 0}));
    EXPECT_EQ(corner->cornerRadius, (std::array<float, 4>{0, 0, 10, 0}));
}
INSTANTIATE_TEST_SUITE_P(Table, Styles,
                         ::testing::Values(StyleCase{0, 196, 600, true, 2, 3},
                                           StyleCase{1, 190, 576, false, -1, 0}),
                         [](const auto& info) { return info.param.design ? "alternative" : "normal"; });

TEST_F(Grid, FitToSpaceTable) {
    StartKnown({{0, 0}});
    struct Case {
        engine::Vec2 area, board;
        float scale;
    };
    // The shorter side of the area decides. When it is longer than the board, 20 is taken off as a
    // margin: 610 gives 590 / 600. When it is shorter, it is used whole: 590 gives 590 / 600 as
    // well, and 400 gives 400 / 600. A board without width keeps its scale, which avoids a
    // division by zero.
    const Case cases[] = {
        {{1080, 1500}, {600, 600}, (1080.f - 20) / 600},
        {{500, 400}, {600, 600}, 400.f / 600},
        {{1500, 610}, {600, 600}, (610.f - 20) / 600},
        {{590, 2000}, {600, 600}, 590.f / 600},
        {{1080, 1500}, {0, 600}, 1}, // not scaled
    };
    for (const Case& c : cases) {
        area->rect().sizeDelta = c.area;
        board->rect().sizeDelta = c.board;
        // Undoes the scale of the case before. The last case expects 1 and would otherwise find a
        // leftover value.
        board->rect().localScale = {1, 1, 1};
        game->boardBuilder.FitToSpace();
        EXPECT_FLOAT_EQ(board->rect().localScale.x, c.scale) << c.area.x << "x" << c.area.y;
        EXPECT_EQ(board->rect().localScale.x, board->rect().localScale.z);
    }
}

TEST_F(Grid, StartFitsTheBoardIntoItsArea) {
    StartKnown({{0, 0}});
    // The fixture never calls FitToSpace() itself, so the scale of 1060 / 600 comes from the start
    // of the game.
    EXPECT_FLOAT_EQ(board->rect().localScale.y, (1080.f - 20) / 600);
}

struct FirstCase {
    const char* name;
    Cells empty;
    std::optional<std::pair<int, int>> chosen;
};
// The first case has two empty cells in row 2, three in row 6 and one in row 4, so row 4 wins
// although it is neither the first nor the last. Rows without an empty cell do not compete, and a
// full board leaves nothing to choose.
const FirstCase kFirstCases[] = {
    {"fullest_open_row", {{2, 5}, {2, 7}, {6, 1}, {6, 8}, {6, 0}, {4, 2}}, {{4, 2}}},
    {"tie_goes_up", {{5, 2}, {1, 4}}, {{1, 4}}},
    {"leftmost_in_row", {{3, 7}, {3, 2}}, {{3, 2}}},
    {"full_board", {}, std::nullopt},
};
class FirstCell : public GameFixture, public ::testing::WithParamInterface<FirstCase> {};

TEST_P(FirstCell, Choice) {
    StartKnown(GetParam().empty);
    if (!GetParam().chosen) {
        EXPECT_EQ(game->LastSelectedCell(), nullptr);
        EXPECT_TRUE(game->State().UndoDataList().empty()) << "nothing selected, no record";
        return;
    }
    auto [r, c] = *GetParam().chosen;
    EXPECT_EQ(game->LastSelectedCell(), Cell(r, c));
    EXPECT_TRUE(game->State().UndoDataList().empty()) << "a continued game records no selection";
    EXPECT_EQ(Cell(r, c)->BackgroundColor(), CellDetails::kSelected);
    // The selection happens while the board is built, so it is found in startEvents; StartGame has
    // moved it out of the current log. The prefix ends after the column and leaves the box open.
    EXPECT_EQ(CountIn(startEvents, "CellSelectUI(" + std::to_string(r) + "," + std::to_string(c)), 1);
}
INSTANTIATE_TEST_SUITE_P(Table, FirstCell, ::testing::ValuesIn(kFirstCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Grid, ContinuedGameRestoresMarksWrongFlagsMistakesAndUndoLinks) {
    SaveGameData saved = KnownPuzzle({{0, 0}, {0, 1}, {4, 4}}, 2);
    // Returns a reference into the saved game, so the assignments below change the save itself.
    // They must come before StartGame, which takes its own copy.
    auto at = [&](int r, int c) -> CellData& {
        for (CellData& d : saved.cellDataList)
            if (d.rowId == r && d.colId == c) return d;
        throw std::logic_error("no cell");
    };
    at(0, 0).pencilNumbers = "3,7"; // listed, layer off
    at(0, 1).pencilNumbers = "4";
    at(0, 1).isPencilOn = true;
    // Row 4 already holds a given 5, because its one empty cell wants 9.
    at(4, 4).value = 5; // a conflicting number, as saved
    at(4, 4).isWrongValue = true;
    UndoData undo;
    undo.keyValue = 5;
    undo.wrongNumber = true;
    undo.rowId = 4;
    undo.colId = 4;
    saved.undoDataList.push_back(undo);
    StartGame(saved);

    EXPECT_FALSE(Cell(0, 0)->PencilShown());
    // The marks are restored from the list even though the layer is off, so hidden marks survive
    // saving and loading.
    EXPECT_TRUE(Cell(0, 0)->IsMarkOn(3) && Cell(0, 0)->IsMarkOn(7) && !Cell(0, 0)->IsMarkOn(4));
    EXPECT_TRUE(Cell(0, 1)->PencilShown());
    EXPECT_TRUE(Cell(0, 1)->IsMarkOn(4));
    EXPECT_EQ(Cell(4, 4)->LabelColor(), CellDetails::kWrongDigit);
    EXPECT_EQ(game->CurrentMistakeCount(), 2);
    EXPECT_EQ(CountIn(startEvents, "OnMistakeSet(2)"), 1);
    ASSERT_EQ(game->State().UndoDataList().size(), 1u) << "the saved record, and no selection added";
    const UndoData& first = game->State().UndoDataList()[0];
    EXPECT_EQ(game->CellAt(first.rowId, first.colId), Cell(4, 4)) << "found by row and column";

    // Pencil mode on a cell whose marks are listed but hidden brings them back with the new one.
    Select(0, 0);
    game->PencilManage(nullptr);
    Key(1);
    EXPECT_TRUE(Cell(0, 0)->PencilShown());
    // The new mark joins the hidden ones in digit order; it neither replaces them nor is added at
    // the end.
    EXPECT_EQ(Data(0, 0).pencilNumbers, "1,3,7");
    game->PencilManage(nullptr);
    game->UndoManage(); // the pencil record
    // Selecting a cell makes no record, so the list holds the saved record and then the pencil
    // record. The second undo therefore reaches the saved one.
    game->UndoManage(); // the saved record acts on the rebuilt cell: back to empty
    EXPECT_EQ(Cell(4, 4)->cellValue, 0);
}

TEST_F(Grid, ContinuedGameWithAUsedUpDigitHidesItsKey) {
    // With (0,0) empty, digit 1 is on the board eight times and 5 nine times. The keys must be
    // told at the start, before any move.
    StartKnown({{0, 0}});
    EXPECT_EQ(CountIn(startEvents, "KeyHide(1,5)"), 1);
    EXPECT_EQ(CountIn(startEvents, "KeyHide(1,1)"), 0) << "digit 1 has an empty cell";
}

TEST_F(Grid, RestartGoesBackToTheGivens) {
    StartKnown({{0, 0}, {0, 1}, {4, 4}});
    Place(0, 0, 5); // wrong: a 5 stands in row 0
    Place(4, 4, 9);
    game->SetPencilMode(true);
    Place(0, 1, 3); // a pencil mark
    game->SetPencilMode(false);
    // These two checks make sure there is something to clear, or the checks after the restart
    // would prove nothing. The wrong flag is kept because the fixture starts in conflict mode.
    ASSERT_TRUE(Data(0, 0).isWrongValue);
    ASSERT_TRUE(Cell(0, 1)->IsMarkOn(3));
    game->RestartGame();
    EXPECT_TRUE(game->State().UndoDataList().empty());
    EXPECT_FALSE(Cell(0, 1)->PencilShown()) << "no marks left on an emptied cell";
    EXPECT_FALSE(Cell(0, 1)->IsMarkOn(3));
    EXPECT_FALSE(Data(0, 1).isPencilOn);
    EXPECT_EQ(Data(0, 1).pencilNumbers, "");
    EXPECT_FALSE(Data(0, 0).isWrongValue) << "nor a wrong flag, in the saved file either";
    EXPECT_EQ(Count("OnResetGameUI()"), 1);
    EXPECT_EQ(Cell(0, 0)->cellValue, 0);
    EXPECT_EQ(Cell(4, 4)->LabelText(), "");
    EXPECT_EQ(Data(4, 4).value, 0);
    EXPECT_EQ(Cell(1, 1)->cellValue, Sol(1, 1));
    // Removes what the moves and the restart itself raised, so that the log shows just the delayed
    // refresh.
    events.clear();
    // 15 frames make 0.25 s, still short of the delay. The 6 frames of the second wait bring it to
    // 0.35 s, past it.
    Wait(0.25);
    EXPECT_TRUE(events.empty()) << "the refresh comes 0.3 s later";
    Wait(0.1);
    ASSERT_EQ(game->State().UndoDataList().size(), 1u) << "the first cell is selected again";
    EXPECT_EQ(Count("KeyHide"), 9);
    // The restart emptied (4,4) again, so 9 is no longer used up and its key is shown.
    EXPECT_EQ(Count("KeyHide(0,9)"), 1);
    EXPECT_EQ(Count("RemainNumbers"), 9);
}

} // namespace
