#pragma once
#include <array>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "rules/game_state.h"
#include "rules/sudoku_board.h"

class CellDetails;

// The game screen's templates of the board: its container (a grid layout with a background image;
// its parent's rectangle is the space the board fits into), a box and a cell, each with its
// alternative style, and the style in use (0 normal, any other value the alternative).
struct BoardTemplates {
    engine::GameObject* container = nullptr;
    const engine::TemplateFactory& box;
    const engine::TemplateFactory& box1;
    const engine::TemplateFactory& cell;
    const engine::TemplateFactory& cell1;
    int design = 0;
};

// Makes the 81 cell views of a board and lays them out; knows nothing of the moves.
class BoardViewBuilder {
  public:
    // Nine boxes of nine cells under the container, each cell view showing its cell of `state`
    // (built from `board`); records from before index `recordsBefore` bring their pencil layer,
    // marks and wrong flag. The views in build order and by board position. False (and a log
    // line) when the container or a template is missing.
    static bool Build(const BoardTemplates& templates, const SudokuBoard& board,
                      const rules::GameState& state, int recordsBefore, std::vector<CellDetails*>& inOrder,
                      std::array<CellDetails*, 81>& byPosition);
    // The container is there and so are the templates of the style in use.
    static bool Complete(const BoardTemplates& templates);
    // Scales the board to the space it fits into.
    static void FitToSpace(engine::GameObject* container);
    // The cell first selected: the first empty one of the fullest unfinished row, else column.
    static CellDetails* FirstCell(const SudokuGrid& fill, const std::vector<CellDetails*>& views);
    // The marks of a cell view made to follow the state's.
    static void ShowMarks(CellDetails& cell, const rules::CellState& state);

    // The board's sizes for a style: box size and board size (square, in layout units).
    static float BoxSizeFor(int design, int cellSize = 64);
    static float BoardSizeFor(int design, int cellSize = 64);
};
