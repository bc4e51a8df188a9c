#pragma once
#include "engine/core/game_object.h"
#include "engine/ui/text_layout.h"

namespace engine::ui {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Lays out its active children as a grid of equal cells, filled row by row from the upper left.
class GridLayoutGroup : public Component {
  public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Padding padding;
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    // Grows or shrinks the object's height to the rows it holds (a list's content).
    bool fitHeightToContent = false;

    // Columns and rows for n children in the current rectangle.
    void GridSize(int n, int& columns, int& rows) const;
    // Size of the whole grid with padding.
    Vec2 PreferredSize(int n) const;

    void OnLayout() override;
};

} // namespace engine::ui
