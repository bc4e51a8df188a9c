#pragma once
#include <memory>

#include "engine/core/game_object.h"
#include "widgets/theme.h"

class SudokuGamePlay;

// The board's pieces of the game screen template: the cell template (a cell view on a background
// image, the digit label "Text" and the pencil-mark layer "Pencil" with the marks "1".."9" laid out
// 3 x 3), the box template, and the board container.
namespace GameBoardTemplate {

// One cell, 64 x 64, built inactive (the grid builder shows it once it is filled). `design` 0 is
// the normal style, any other value the alternative style.
std::shared_ptr<engine::GameObject> BuildCell(int design);
// One box: an empty, inactive grid layout.
std::shared_ptr<engine::GameObject> BuildBox(int design);
// The board container "Board" under `area` (the space the board must fit into): a grid layout
// with its background image.
engine::GameObject* BuildBoardContainer(engine::GameObject& area);
// Points the game at the container and the templates above.
void Install(SudokuGamePlay& game, engine::GameObject* container);

} // namespace GameBoardTemplate
