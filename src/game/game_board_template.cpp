/*
 * Builds the board out of nested objects and hands the game factories for them. BuildCell
 * assembles one cell with its digit label, two hidden cue shapes and nine pencil marks, and gives
 * its CellDetails the theme's colours; BuildBox and BuildBoardContainer supply the three-column
 * grids around the cells. The child names are a contract, because other code finds these objects
 * by name. The design number has to agree between a box and its cells, since each design draws the
 * cell lines in a different place.
 */
#include "game/game_board_template.h"

#include <string>

#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/cell_details.h"
#include "game/sudoku_game_play.h"

namespace GameBoardTemplate {

namespace {

void Stretch(engine::GameObject& o) {
    o.rect().StretchToFill();
}

} // namespace

std::shared_ptr<engine::GameObject> BuildCell(int design) {
    auto cell = engine::GameObject::Create("Cell");
    cell->rect().sizeDelta = {64, 64};
    const Theme::Palette& colors = Theme::Colors();
    auto* image = cell->AddComponent<engine::ui::Image>();
    image->color = colors.board;
    if (design != 0) image->borderColor = colors.lineThin; // cell borders of the alternative style
    auto* details = cell->AddComponent<CellDetails>();
    details->cellColor = colors.board;
    details->cellSelectionPathColor = colors.unitShading;
    // Filled by position, so the order must follow the fields of CellDetails::Cues. All seven are
    // colours: a swapped pair would still compile and only show as wrong painting.
    details->cues = {colors.rightDigit,   colors.wrongDigit,          colors.selectedCell,
                     colors.conflictCell, colors.wrongCellOtherDigit, colors.sameDigitCell,
                     colors.flash};

    engine::GameObject* text = cell->CreateChild("Text");
    Stretch(*text);
    auto* label = text->AddComponent<engine::ui::Text>();
    label->fontSize = 40;
    label->color = colors.givenDigit;
    // Each child graphic of the cell opts out of raycasts, so a press reaches the cell's own image
    // and not a digit or mark lying over it.
    label->raycastTarget = false;

    // Colour-free cues: a bar under a wrong digit, a notch in the corner of a conflicting one.
    engine::GameObject* wrongMark = cell->CreateChild("WrongMark");
    wrongMark->rect().anchorMin = wrongMark->rect().anchorMax = {0.5f, 0};
    wrongMark->rect().pivot = {0.5f, 0};
    // With the pivot on its lower edge, the bar covers 7 to 12 units above the cell's bottom.
    wrongMark->rect().anchoredPosition = {0, 7};
    wrongMark->rect().sizeDelta = {30, 5};
    auto* bar = wrongMark->AddComponent<engine::ui::Image>();
    bar->color = colors.wrongDigit;
    bar->raycastTarget = false;
    wrongMark->SetActive(false);
    engine::GameObject* conflictMark = cell->CreateChild("ConflictMark");
    conflictMark->rect().anchorMin = conflictMark->rect().anchorMax = {1, 1};
    conflictMark->rect().pivot = {0.5f, 0.5f};
    // Turned by 45 degrees, the 11-unit square reaches about 7.8 units from its centre, so a
    // centre 11 units in from both edges keeps the whole notch inside the cell.
    conflictMark->rect().anchoredPosition = {-11, -11};
    conflictMark->rect().sizeDelta = {11, 11};
    conflictMark->rect().localRotation = 45;
    auto* notch = conflictMark->AddComponent<engine::ui::Image>();
    notch->color = colors.conflictMark; // dark on the conflict colour: the notch reads without its hue
    notch->raycastTarget = false;
    conflictMark->SetActive(false);

    engine::GameObject* pencil = cell->CreateChild("Pencil");
    Stretch(*pencil);
    const float mark = 64.f / 3.f;
    for (int d = 1; d <= 9; ++d) {
        engine::GameObject* m = pencil->CreateChild(std::to_string(d));
        // The digit is made zero-based before it is split into row and column: 6 becomes 5, which
        // gives row 1, column 2.
        const int row = (d - 1) / 3, col = (d - 1) % 3;
        m->rect().anchorMin = m->rect().anchorMax = {0, 1};
        m->rect().sizeDelta = {mark, mark};
        // Measured from the top-left corner with y pointing up, so lower rows are negative. Half a
        // mark is added to reach the middle of the slot: mark 6 lands at about (53.3, -32).
        m->rect().anchoredPosition = {mark * (col + 0.5f), -mark * (row + 0.5f)};
        auto* markText = m->AddComponent<engine::ui::Text>();
        markText->text = std::to_string(d);
        markText->fontSize = 18;
        markText->color = colors.pencilMark;
        markText->raycastTarget = false;
        // Only the text component is switched off; the object stays active, because CellDetails
        // takes the enabled text as the sign that a mark is on.
        markText->SetEnabled(false);
        // The ring of a mark of the selected digit (CellDetails shows it): a shape beside the colour.
        engine::GameObject* ring = m->CreateChild("Ring");
        Stretch(*ring);
        auto* ringImage = ring->AddComponent<engine::ui::Image>();
        // A transparent fill leaves just the border, so the digit inside the ring stays readable.
        ringImage->color = {0, 0, 0, 0};
        // A radius of half the side turns the square into a circle.
        ringImage->SetCornerRadius(mark / 2);
        ringImage->borderWidth = 2;
        ringImage->borderColor = Theme::Colors().accent;
        ringImage->raycastTarget = false;
        ring->SetActive(false);
    }
    cell->SetActive(false);
    return cell;
}

std::shared_ptr<engine::GameObject> BuildBox(int design) {
    auto box = engine::GameObject::Create("Box");
    // The other design gets no image here, as its cells carry their own borders from BuildCell.
    if (design == 0) {
        // The light lines between a box's cells; the board's dark background shows between the
        // boxes, so box lines read heavier than cell lines.
        auto* lines = box->AddComponent<engine::ui::Image>();
        lines->color = Theme::Colors().lineMedium;
        lines->raycastTarget = false;
    }
    auto* grid = box->AddComponent<engine::ui::GridLayoutGroup>();
    grid->constraint = engine::ui::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    box->SetActive(false);
    return box;
}

engine::GameObject* BuildBoardContainer(engine::GameObject& area) {
    engine::GameObject* board = area.CreateChild("Board");
    auto* background = board->AddComponent<engine::ui::Image>();
    background->color = Theme::Colors().lineDark; // shows between the boxes: the box lines
    background->raycastTarget = false;
    board->rect().sizeDelta = {600, 600};
    auto* grid = board->AddComponent<engine::ui::GridLayoutGroup>();
    grid->constraint = engine::ui::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    return board;
}

void Install(SudokuGamePlay& game, engine::GameObject* container) {
    BoardViewBuilder& board = game.boardBuilder;
    board.containerTrans = container;
    // These run later, whenever the builder needs a piece, so the theme's colours are read at that
    // moment and not at installation.
    board.boxTemplate = [] { return BuildBox(0); };
    board.boxTemplate_1 = [] { return BuildBox(1); };
    board.cellTemplate = [] { return BuildCell(0); };
    board.cellTemplate_1 = [] { return BuildCell(1); };
}

} // namespace GameBoardTemplate
