#include "game/game_screen_back.h"

#include "controllers/input_controller.h"
#include "controllers/result_dialog.h"
#include "controllers/scale_game_object_anim.h"
#include "controllers/stack_manager.h"
#include "game/sudoku_game_play.h"

namespace Orchardline::Controllers {

namespace {

constexpr const char* kGamePlay = "SudokuGamePlay";
constexpr const char* kMainMenu = "MainMenu";
constexpr const char* kPauseDialog = "PauseDialog";

} // namespace

// Once the pause dialog's home button was pressed the screen gives way to the main menu; else the
// pause dialog opens, unless help is up or the board is finished.
std::optional<bool> GamePlayBack::OnBackRequest(StackManager& stack, engine::GameObject&) {
    SudokuGamePlay* game = SudokuGamePlay::Current();
    if (game && game->isHomeButtonPressed) {
        stack.PopNow();
        stack.SpawnNow(kMainMenu);
        return true;
    }
    if (!(game && (game->isHelpAvailable || game->IsLevelCompleted()))) stack.SpawnNow(kPauseDialog);
    return false;
}

bool ResultDialogBack::OnBackKey() {
    engine::GameObject* card = gameObject().Find("MainContent");
    if (!card) card = gameObject().Find("SafeArea/MainContent");
    ScaleGameObjectAnim* scale = card ? card->GetComponent<ScaleGameObjectAnim>() : nullptr;
    return scale && !scale->IsScaledIn();
}

// Closes the dialog and the game screen beneath it, then starts a new game 1 s later (play again) or
// opens the main menu. Left by the back key for the menu, the dialog's ResultDialog hears of it
// first.
std::optional<bool> ResultDialogBack::OnBackRequest(StackManager& stack, engine::GameObject& window) {
    SudokuGamePlay* game = SudokuGamePlay::Current();
    const bool playAgain = game && game->playAgain;
    if (stack.BackByKey() && !playAgain) {
        ResultDialog* result = window.GetComponent<ResultDialog>();
        if (!result) result = window.GetComponentInChildren<ResultDialog>(true);
        if (result) result->OnLeftByBackKey();
    }
    stack.PopNow();
    engine::Destroy(&window);
    stack.CloseGameScreen(game ? &game->gameObject() : nullptr);
    if (playAgain) {
        // The overlay covers the second until the next board is built (the new game screen fades
        // it out).
        stack.FadeLoading(1, 0);
        InputController::DisableInputForDelay(1.5f);
        stack.Invoke("SpawnGameplay", 1.0,
                     [&stack] { stack.SpawnUIScreen(kGamePlay, false, 0, true, true); });
    } else {
        stack.SpawnNow(kMainMenu);
    }
    return false;
}

} // namespace Orchardline::Controllers
