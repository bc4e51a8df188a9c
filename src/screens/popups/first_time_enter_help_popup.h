#pragma once
#include "engine/core/game_object.h"

// The first-time help popup "FirstTimeEnterHelpPopup", opened once by the main menu. Its help
// button leads a new player to the rules dialog, and later players straight to the selection dialog
// (or to the Daily game while isDaily is set).
class FirstTimeEnterHelpPopup : public engine::Component {
  public:
    // Tap on the button; after 0.3 s OnCloseDialog.
    void BtnCloseClick(engine::GameObject* pressed);
    // Does not consult the input gate: blocks input for 0.5 s, tap on the button, LoadGamePlay
    // after 0.3 s.
    void BtnShowGameHelp(engine::GameObject* pressed);

    void OnCloseDialog();
    // "NeverPlayedUser" 0: store 1 and spawn "HelpDialog" over the popup. Otherwise note isDaily,
    // close the popup and spawn "SudokuGamePlay" (isDaily) or "SelectionDialog".
    void LoadGamePlay();
};
