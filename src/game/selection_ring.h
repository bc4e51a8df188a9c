#pragma once
#include "engine/core/game_object.h"
#include "engine/core/math.h"

class SudokuGamePlay;

// The selected cell's own outline, drawn over whatever background the cell has (a selected cell
// holding a digit is painted like every cell with that digit, a flash may still be fading on a
// cell left a moment ago). There is one ring: it follows the game's selected cell every frame, so
// exactly one cell ever looks selected. The ring object "SelectionRing" is the last child of the
// selected cell; it is made again when the board is rebuilt.
class SelectionRing : public engine::Component {
  public:
    engine::Ref<SudokuGamePlay> game;
    engine::Color color{33, 37, 41, 255};
    float width = 5; // in cell units (a cell is 64 wide)

    // The cell carrying the ring, or nullptr when it is hidden.
    engine::GameObject* RingedCell() const;

    void OnLayout() override;
    void OnDisable() override;

  private:
    engine::GameObject* MakeRing(engine::GameObject& cell);
    engine::Ref<engine::GameObject> ring_;
};
