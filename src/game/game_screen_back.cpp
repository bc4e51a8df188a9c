#include "game/game_screen_back.h"

#include "controllers/stack_manager.h"
#include "game/sudoku_game_play.h"

namespace Orchardline::Controllers {

std::optional<bool> GamePlayBack::OnBackRequest(StackManager& stack, engine::GameObject&) {
    SudokuGamePlay* game = SudokuGamePlay::Instance();
    return stack.HandleGamePlayFlow(game && game->isHomeButtonPressed,
                                    game && (game->isHelpAvailable || game->IsLevelCompleted()), true);
}

std::optional<bool> ResultDialogBack::OnBackRequest(StackManager& stack, engine::GameObject& window) {
    SudokuGamePlay* game = SudokuGamePlay::Instance();
    stack.CloseResultDialog(window, game ? &game->gameObject() : nullptr, game && game->playAgain);
    return false;
}

} // namespace Orchardline::Controllers
