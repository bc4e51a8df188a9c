#pragma once
#include "engine/core/game_object.h"

// The rules dialog "HelpDialog", opened by the first-time help popup for a new player. Its start
// button begins an Easy game and removes both popups.
class HelpDialog : public engine::Component {
  public:
    // Tap; after 0.3 s StartButton.
    void OnStartButtonClicked();
    // currentGameSelectionType = Easy (the play type is left as it is); two back operations (this
    // dialog and the first-time popup beneath it); spawn "SudokuGamePlay".
    void StartButton();
};
