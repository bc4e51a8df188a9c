/*
 * Builds the box and cell objects from templates, scales the board to its parent and picks the
 * first cell to select. Build needs a state with a valid record index for each cell; it copies the
 * board's values into the views, restores saved pencil marks and hands back plain pointers, owned
 * by the object tree, in two orders. FitToSpace works from the size Build gives the container, so
 * it comes afterwards. The value of design chooses both the templates and the spacing numbers.
 */
#include "game/board_view_builder.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "game/cell_details.h"

// Building the board's views, fitting them, and the first cell.

namespace {

struct StyleNumbers {
    float cellSpacing;  // between cells in a box
    float boxSpacing;   // between boxes
    float boardPadding; // around the boxes
};
constexpr StyleNumbers kNormal{2, 3, 3};
constexpr StyleNumbers kAlternative{-1, 0, 3};

const StyleNumbers& StyleOf(int design) {
    return design == 0 ? kNormal : kAlternative;
}

// The size of an object's rectangle: its size when its anchors are a point; else the layout
// pass's result when there is one, else what its anchors and size give in its parent's rectangle.
engine::Vec2 RectSizeOf(const engine::GameObject* o) {
    if (!o) return {};
    const engine::RectTransform& rt = o->rect();
    const engine::Vec2 span{rt.anchorMax.x - rt.anchorMin.x, rt.anchorMax.y - rt.anchorMin.y};
    if (span.x == 0 && span.y == 0) return rt.sizeDelta;
    if (rt.rectSize.x > 0 || rt.rectSize.y > 0) return rt.rectSize;
    const engine::Vec2 parent = RectSizeOf(o->parent());
    // With anchors from 0 to 1, sizeDelta is an offset: a parent 1000 wide and a sizeDelta of -40
    // give 960. An axis with point anchors takes sizeDelta alone.
    return {parent.x * span.x + rt.sizeDelta.x, parent.y * span.y + rt.sizeDelta.y};
}

// The grid layout of a box or of the board container, added when the template has none.
void SetGrid(engine::GameObject& o, float cell, float spacing, float padding, int columns) {
    auto* grid = o.GetComponent<engine::ui::GridLayoutGroup>();
    if (!grid) grid = o.AddComponent<engine::ui::GridLayoutGroup>();
    grid->padding = {padding, padding, padding, padding};
    grid->cellSize = {cell, cell};
    grid->spacing = {spacing, spacing};
    grid->constraint = engine::ui::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = columns;
}

} // namespace

// With 3 columns of 64-unit cells the normal style gives 2 * 2 + 64 * 3 = 196, the alternative -1
// * 2 + 192 = 190.
float BoardViewBuilder::BoxSizeFor(int design, int cellSize) {
    return StyleOf(design).cellSpacing * (SudokuBoard::boxCol - 1) + float(cellSize) * SudokuBoard::boxCol;
}

// Three boxes, the two gaps between them and both edges: 196 * 3 + 3 * 2 + 3 * 2 = 600 in the
// normal style, 190 * 3 + 0 + 6 = 576 in the alternative.
float BoardViewBuilder::BoardSizeFor(int design, int cellSize) {
    const StyleNumbers& s = StyleOf(design);
    return BoxSizeFor(design, cellSize) * 3 + s.boxSpacing * 2 + s.boardPadding * 2;
}

void BoardViewBuilder::ShowMarks(CellDetails& cell, const rules::CellState& state) {
    for (int d = 1; d <= 9; ++d)
        if (cell.IsMarkOn(d) != state.MarkOn(d)) cell.SetMark(d, state.MarkOn(d));
}

// Without an alternative template the normal one is used, yet StyleOf still gives the alternative
// spacing.
const engine::TemplateFactory& BoardViewBuilder::BoxOfStyle() const {
    return design != 0 && boxTemplate_1 ? boxTemplate_1 : boxTemplate;
}

const engine::TemplateFactory& BoardViewBuilder::CellOfStyle() const {
    return design != 0 && cellTemplate_1 ? cellTemplate_1 : cellTemplate;
}

bool BoardViewBuilder::Complete() const {
    return containerTrans && BoxOfStyle() && CellOfStyle();
}

bool BoardViewBuilder::Build(const SudokuBoard& board, const rules::GameState& state, int recordsBefore,
                             std::vector<CellDetails*>& inOrder, std::array<CellDetails*, 81>& byPosition) {
    // Cleared first, so that a failed call leaves Built() false; inOrder and byPosition are then
    // untouched.
    built_ = false;
    if (!Complete()) {
        engine::LogError("GenerateGridUI: the board container or its templates are missing");
        return false;
    }
    const bool alternative = design != 0;
    const engine::TemplateFactory& makeBox = BoxOfStyle();
    const engine::TemplateFactory& makeCell = CellOfStyle();
    const StyleNumbers& style = StyleOf(design);
    const float boxSize = BoxSizeFor(design, board.cellWidth);
    const float boardSize = BoardSizeFor(design, board.cellWidth);
    const int N = SudokuBoard::totalGrid;

    // The grid places box l by its order among the children, so this column count must match the l
    // / boxRow and l % boxRow that give the cells their positions.
    SetGrid(*containerTrans, boxSize, style.boxSpacing, style.boardPadding, SudokuBoard::boxRow);
    // The rules' cells first: a record missing for a position is added, and the views follow them.
    const int boxRow = SudokuBoard::boxRow, boxCol = SudokuBoard::boxCol;
    const SudokuGrid& cellArrGrid = board.cellArrGrid;
    const SudokuGrid& cellArrFillPuzzle = board.cellArrFillPuzzle;
    const SudokuGrid& cellArrDefaultPuzzle = board.cellArrDefaultPuzzle;
    inOrder.clear();
    byPosition.fill(nullptr);
    int running = 0;
    for (int l = 0; l < N; ++l) {
        std::shared_ptr<engine::GameObject> boxObject = makeBox();
        engine::GameObject* box = containerTrans->AddChild(std::move(boxObject));
        box->SetName("Box_" + std::to_string(l));
        box->rect().sizeDelta = {boxSize, boxSize};
        SetGrid(*box, float(board.cellWidth), style.cellSpacing, 0, boxCol);
        for (int i = 0; i < boxRow; ++i) {
            for (int j = 0; j < boxCol; ++j) {
                engine::GameObject* cellObject = box->AddChild(makeCell());
                cellObject->SetName("Cell_" + std::to_string(++running));
                // For l = 5, the sixth box, this gives rows 3 + i and columns 6 + j, so rows 3 to
                // 5 and columns 6 to 8.
                const int row = boxRow * (l / boxRow) + i, col = boxCol * (l % boxRow) + j;
                CellDetails* cell = cellObject->GetComponent<CellDetails>();
                if (!cell) cell = cellObject->AddComponent<CellDetails>();
                cell->cellName = cellObject->name();
                // Boxes are numbered from 1, rows and columns from 0; the selection events are
                // compared with these numbers.
                cell->cellBox = l + 1;
                cell->cellRow = row;
                cell->cellColumn = col;
                cell->cellValueOriginal = cellArrGrid[row][col];
                cell->cellValue = cellArrFillPuzzle[row][col];
                cell->cellInitialValue = cellArrDefaultPuzzle[row][col];

                const int index = state.At(row, col)->record;
                const CellData& data = state.CellDataList()[static_cast<size_t>(index)];
                bool wrong = false;
                // A record added for this build has no saved marks or wrong flag to bring back. A
                // saved one with the pencil on but no numbers leaves the layer as the template has
                // it.
                if (index < recordsBefore) {
                    if (!data.isPencilOn) cell->SetPencilShown(false);
                    if (!data.pencilNumbers.empty()) {
                        if (data.isPencilOn) cell->SetPencilShown(true);
                        // One of the SetPencilShown calls above has run by now and bound the marks
                        // that ShowMarks reads.
                        ShowMarks(*cell, *state.At(row, col));
                    }
                    wrong = data.isWrongValue;
                }
                cell->dataIndexHint = index;

                cell->DisplayValue(wrong);
                cellObject->SetActive(true);
                // inOrder goes box by box, byPosition row by row: the first cell of the second box
                // is entry 9 of one and entry 3 of the other.
                inOrder.push_back(cell);
                byPosition[static_cast<size_t>(row * N + col)] = cell;

                if (alternative) {
                    if (auto* image = cellObject->GetComponent<engine::ui::Image>()) {
                        if (cellArrFillPuzzle[row][col] == 0) {
                            image->borderWidth = 4;
                            image->shadow = true;
                        }
                        if (row == N - 1 || col == N - 1) image->shadow = true;
                        // top-left, top-right, bottom-right, bottom-left
                        if (row == 0 && col == 0) image->cornerRadius[0] = 10;
                        if (row == 0 && col == N - 1) image->cornerRadius[1] = 10;
                        if (row == N - 1 && col == N - 1) image->cornerRadius[2] = 10;
                        if (row == N - 1 && col == 0) image->cornerRadius[3] = 10;
                    }
                }
            }
        }
        box->SetActive(true);
    }
    if (alternative)
        if (auto* background = containerTrans->GetComponent<engine::ui::Image>())
            background->SetEnabled(false);
    containerTrans->rect().sizeDelta = {boardSize, boardSize};
    built_ = true;
    return true;
}

void BoardViewBuilder::FitToSpace() const {
    if (!containerTrans) return;
    const engine::Vec2 space = RectSizeOf(containerTrans->parent());
    const engine::Vec2 board = RectSizeOf(containerTrans);
    const float w = space.x, h = space.y, a = board.x, b = board.y;
    // Written as negations so that a NaN size is turned away along with zero and negative ones.
    if (!(a > 0) || !(b > 0)) return;
    // A board larger than the space shrinks to touch its edges; a smaller one keeps at least 20
    // units free. A 600-unit board in 1000 x 800 gets 780 / 600 = 1.3, in 500 x 800 it gets 500 /
    // 600.
    const float scale = (a > w || b > h) ? std::fmin(w / a, h / b) : std::fmin((w - 20) / a, (h - 20) / b);
    if (!std::isfinite(scale)) return;
    containerTrans->rect().localScale = {scale, scale, scale};
}

CellDetails* BoardViewBuilder::FirstCell(const SudokuGrid& fill, const std::vector<CellDetails*>& views) {
    const int N = SudokuBoard::totalGrid;
    int rowCount[9] = {}, colCount[9] = {};
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c)
            if (fill[r][c] != 0) {
                ++rowCount[r];
                ++colCount[c];
            }
    // Picks the highest count below N. Starting at -1 lets an empty line win, and the strict
    // comparison keeps the lowest index on a tie: 9, 5, 7, 7 and nothing higher after them give 2.
    // If all lines are full the answer is 0.
    auto choose = [N](const int* count) {
        int chosen = 0, best = -1;
        for (int i = 0; i < N; ++i)
            if (count[i] < N && count[i] > best) {
                best = count[i];
                chosen = i;
            }
        return chosen;
    };
    const int row = choose(rowCount), col = choose(colCount);
    CellDetails* pick = nullptr;
    for (CellDetails* cell : views)
        if (cell && cell->cellRow == row && cell->cellValue == 0) {
            pick = cell;
            break;
        }
    if (!pick)
        for (CellDetails* cell : views)
            if (cell && cell->cellColumn == col && cell->cellValue == 0) {
                pick = cell;
                break;
            }
    // Null when neither the row nor the column has an empty view.
    return pick;
}
