/*
 * Keeps the null check for labels in one place.
 */
#include "game/sudoku_game_play_labels.h"

#include "engine/ui/text.h"

void SetLabelText(engine::ui::Text* label, const std::string& text) {
    if (label) label->text = text;
}
