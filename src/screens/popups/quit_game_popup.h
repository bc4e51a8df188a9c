#pragma once
#include "engine/core/game_object.h"

// The quit popup "QuitGamePopup", opened by the back key on the main menu.
class QuitGamePopup : public engine::Component {
  public:
    // Tap; after 0.3 s OnYesButton.
    void OnYesButtonPressed();
    // Tap; after 0.3 s OnNoButton.
    void OnNoButtonPressed();

    // The screen stack's QuitGame(0) (the application goes to the background), then the popup closes.
    void OnYesButton();
    // Closes the popup.
    void OnNoButton();
};
