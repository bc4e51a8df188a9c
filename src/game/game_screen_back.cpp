/*
 * Answers the back button for the game window and its result dialogs by reading the running game's
 * flags and leaving the window changes to StackManager.
 */
#include "game/game_screen_back.h"

#include "controllers/scale_game_object_anim.h"
#include "controllers/stack_manager.h"
#include "game/sudoku_game_play.h"

namespace Orchardline::Controllers {

std::optional<bool> GamePlayBack::OnBackRequest(StackManager& stack, engine::GameObject&) {
    SudokuGamePlay* game = SudokuGamePlay::Instance();
    // Without a running game both flags are false instead of a null pointer being followed.
    return stack.HandleGamePlayFlow(game && game->isHomeButtonPressed,
                                    game && (game->isHelpAvailable || game->isLevelCompleted), true);
}

bool ResultDialogBack::OnBackKey() {
    engine::GameObject* card = gameObject().Find("MainContent");
    if (!card) card = gameObject().Find("SafeArea/MainContent");
    ScaleGameObjectAnim* scale = card ? card->GetComponent<ScaleGameObjectAnim>() : nullptr;
    // True only while a card is still scaling in; a dialog with no card or no animation gives
    // false, so it cannot hold the key back forever.
    return scale && !scale->IsScaledIn();
}

std::optional<bool> ResultDialogBack::OnBackRequest(StackManager& stack, engine::GameObject& window) {
    SudokuGamePlay* game = SudokuGamePlay::Instance();
    stack.CloseResultDialog(window, game ? &game->gameObject() : nullptr, game && game->playAgain);
    return false;
}

} // namespace Orchardline::Controllers
