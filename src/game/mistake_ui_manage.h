#pragma once
#include <string>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "rules/game_state.h"

namespace engine::ui {
class Text;
}

// The mistake counter of the game screen: a label "count/limit" that counts each wrong number,
// writes the count back into the game (SudokuGamePlay::CurrentMistakeCount) and, when the count
// reaches the limit, marks the game lost (SudokuGamePlay::isGameLost, which stops the board taking
// moves until a restart or a second chance), pauses it (which saves it) and opens "GameOverDialog".
//
// While enabled it follows SudokuGamePlay::WrongCellSelectUI (WrongCellSelect), OnResetGameUI and
// OnMistakeRest (ResetGameUI) and OnMistakeSet (setGameUI).
class MistakeUIManage : public engine::Component {
  public:
    static constexpr int kDefaultMistakeLimit = rules::kDefaultMistakeLimit;
    static constexpr const char* kGameOverDialog = "GameOverDialog";
    static constexpr const char* kLoadedGameOver = "LoadedGameOver";

    int currentMistakeCount = 0;                  // mistakes in this game
    int totalMistakeCount = kDefaultMistakeLimit; // the limit
    engine::ui::Text* mistakeText = nullptr;      // this object's own label

    // Reads the limit from "total_mistake", listens, takes its label, shows the count.
    void OnEnable() override;
    void OnDisable() override;

    // A wrong number: one mistake more; at or over the limit, pause the game and open the dialog.
    void WrongCellSelect(int row, int column, int box, int number);
    // A loaded game's count: shown, the game's count untouched; at or over the limit the dialog
    // opens once the board is built.
    void setGameUI(int count);
    // Restart and second chance: the count (here and in the game) back to 0.
    void ResetGameUI();

    // The label text, "1/3".
    std::string LabelText() const;
    // A stored limit as used: values of 0 or less (a remote value can be anything) give the default.
    static int EffectiveLimit(int stored);

  private:
    void ShowCount();
    // Marks the game lost (SudokuGamePlay::isGameLost) and opens the dialog, once per loss.
    void GameOver();
    // Pauses (and saves) the game and opens the game-over dialog, unless it is already open.
    void OpenGameOverDialog();
    engine::Subscriptions subs_;
};
