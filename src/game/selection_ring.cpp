/*
 * Draws a single outline around the game's selected cell. Each layout pass reads the selection
 * from SudokuGamePlay and hides, builds or reparents the ring to match, so no selection event is
 * needed here. The ring is a child of the cell it marks, so it moves with it, and ring_ is checked
 * for nullptr before each use.
 */
#include "game/selection_ring.h"

#include "engine/ui/image.h"
#include "game/cell_details.h"
#include "game/sudoku_game_play.h"

engine::GameObject* SelectionRing::RingedCell() const {
    engine::GameObject* ring = ring_.Get();
    return ring && ring->activeSelf() ? ring->parent() : nullptr;
}

void SelectionRing::OnLayout() {
    SudokuGamePlay* g = game.Get();
    CellDetails* cell = g && g->IsGridGenerated() ? g->LastSelectedCell() : nullptr;
    engine::GameObject* ring = ring_.Get();
    if (!cell) {
        if (ring) ring->SetActive(false);
        return;
    }
    engine::GameObject& target = cell->gameObject();
    if (!ring) ring = MakeRing(target);
    if (ring->parent() != &target) ring->SetParent(&target);
    ring->SetAsLastSibling(); // over the digit and the pencil marks
    if (!ring->activeSelf()) ring->SetActive(true);
}

void SelectionRing::OnDisable() {
    if (engine::GameObject* ring = ring_.Get()) ring->SetActive(false);
}

engine::GameObject* SelectionRing::MakeRing(engine::GameObject& cell) {
    engine::GameObject* ring = cell.CreateChild("SelectionRing");
    ring->rect().StretchToFill();
    auto* image = ring->AddComponent<engine::ui::Image>();
    // A clear fill leaves the digit below visible; only the border is drawn.
    image->color = {0, 0, 0, 0};
    image->borderColor = color;
    image->borderWidth = width;
    image->SetCornerRadius(width);
    image->raycastTarget = false;
    ring_ = ring->SelfRef();
    return ring;
}
