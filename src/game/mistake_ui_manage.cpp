#include "game/mistake_ui_manage.h"

#include <climits>

#include "controllers/stack_manager.h"
#include "engine/ui/text.h"
#include "game/sudoku_game_play.h"
#include "profile/pref_keys.h"

using Orchardline::Controllers::StackManager;

int MistakeUIManage::EffectiveLimit(int stored) {
    // "total_mistake" mirrors a remote setting and is stored as received; the rules say what a
    // limit of 0 or less means.
    return rules::MistakeLimit(stored);
}

void MistakeUIManage::OnEnable() {
    totalMistakeCount = EffectiveLimit(PrefKeys::TotalMistake.Get(totalMistakeCount));
    subs_ += SudokuGamePlay::WrongCellSelectUI.Subscribe(
        [this](int r, int c, int b, int n) { WrongCellSelect(r, c, b, n); });
    subs_ += SudokuGamePlay::OnResetGameUI.Subscribe([this] { ResetGameUI(); });
    subs_ += SudokuGamePlay::OnMistakeRest.Subscribe([this] { ResetGameUI(); });
    subs_ += SudokuGamePlay::OnMistakeSet.Subscribe([this](int count) { setGameUI(count); });
    mistakeText = gameObject().GetComponent<engine::ui::Text>();
    ShowCount();
}

void MistakeUIManage::OnDisable() {
    subs_.Clear();
}

void MistakeUIManage::WrongCellSelect(int, int, int, int) {
    if (currentMistakeCount < INT_MAX) ++currentMistakeCount;
    SudokuGamePlay* game = SudokuGamePlay::Instance();
    if (game) game->SetCurrentMistakeCount(currentMistakeCount);
    ShowCount();
    if (rules::IsLost(currentMistakeCount, totalMistakeCount)) GameOver();
}

void MistakeUIManage::GameOver() {
    // Once per loss: the stack shows the dialog only at the end of the frame, and the board takes
    // no move from now on (a key later in the frame, a tap's delayed action).
    SudokuGamePlay* game = SudokuGamePlay::Instance();
    if (game && game->isGameLost) return;
    if (game) game->isGameLost = true;
    OpenGameOverDialog();
}

void MistakeUIManage::OpenGameOverDialog() {
    StackManager* stack = StackManager::Instance();
    if (stack && stack->PeekScreenName() == kGameOverDialog) return;
    if (SudokuGamePlay* game = SudokuGamePlay::Instance()) game->OnPauseTimer(); // saves, stops the timer
    if (stack) stack->SpawnUIScreen(kGameOverDialog, false, true);
}

void MistakeUIManage::setGameUI(int count) {
    currentMistakeCount = count;
    ShowCount();
    // A saved game loaded at or over the limit is lost at once; the dialog opens once its board
    // is built.
    if (!rules::IsLost(currentMistakeCount, totalMistakeCount)) return;
    if (SudokuGamePlay* game = SudokuGamePlay::Instance()) game->isGameLost = true;
    Invoke(kLoadedGameOver, 0, [this] { OpenGameOverDialog(); });
}

void MistakeUIManage::ResetGameUI() {
    currentMistakeCount = 0;
    if (SudokuGamePlay* game = SudokuGamePlay::Instance()) {
        game->SetCurrentMistakeCount(0);
        game->isGameLost = false;
    }
    ShowCount();
}

std::string MistakeUIManage::LabelText() const {
    return std::to_string(currentMistakeCount) + "/" + std::to_string(totalMistakeCount);
}

void MistakeUIManage::ShowCount() {
    if (mistakeText) mistakeText->text = LabelText();
}
