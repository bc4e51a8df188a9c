#pragma once
#include <array>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "rules/game_state.h"
#include "rules/sudoku_board.h"

class CellDetails;

// Makes the 81 cell views of a board and lays them out; knows nothing of the moves. The game
// screen's template points it at the board's container and its templates.
class BoardViewBuilder {
  public:
    // The board container (a grid layout with a background image); its parent's rectangle is
    // the space the board fits into.
    engine::GameObject* containerTrans = nullptr;
    // Templates: a box (a grid layout, built empty), its alternative style, and one cell (cell
    // view, background image, "Text", "Pencil" with "1".."9"), with its alternative style.
    engine::TemplateFactory boxTemplate;
    engine::TemplateFactory boxTemplate_1;
    engine::TemplateFactory cellTemplate;
    engine::TemplateFactory cellTemplate_1;
    int design = 0; // 0 the normal style, any other value the alternative style

    // Nine boxes of nine cells under the container, each cell view showing its cell of `state`
    // (built from `board`); records from before index `recordsBefore` bring their pencil layer,
    // marks and wrong flag. The views in build order and by board position. False (and a log
    // line) when the container or a template is missing.
    bool Build(const SudokuBoard& board, const rules::GameState& state, int recordsBefore,
               std::vector<CellDetails*>& inOrder, std::array<CellDetails*, 81>& byPosition);
    // The last Build made the views (false while none has, and from the start of the next).
    bool Built() const { return built_; }
    // The container is there and so are the templates of the style in use.
    bool Complete() const;
    // Scales the board to the space it fits into.
    void FitToSpace() const;

    // The cell first selected: the first empty one of the fullest unfinished row, else column.
    static CellDetails* FirstCell(const SudokuGrid& fill, const std::vector<CellDetails*>& views);
    // The marks of a cell view made to follow the state's.
    static void ShowMarks(CellDetails& cell, const rules::CellState& state);
    // The board's sizes for a style: box size and board size (square, in layout units).
    static float BoxSizeFor(int design, int cellSize = 64);
    static float BoardSizeFor(int design, int cellSize = 64);

  private:
    // The templates of the style in use: the alternative ones where they are set.
    const engine::TemplateFactory& BoxOfStyle() const;
    const engine::TemplateFactory& CellOfStyle() const;
    bool built_ = false;
};
