/*
 * Routes both buttons of the quit prompt through ButtonAction::Perform to separate action methods;
 * each action ends by closing the front popup, and the Yes action first calls the screen flow's
 * QuitGame.
 */
#include "screens/popups/quit_game_popup.h"

#include "screens/popups/popup_actions.h"

void QuitGamePopup::OnYesButtonPressed() {
    ButtonAction::Perform(
        *this, "OnYesButton", [this] { OnYesButton(); }, PopupActions::Tap(this, "OnYesButton"));
}

void QuitGamePopup::OnNoButtonPressed() {
    ButtonAction::Perform(
        *this, "OnNoButton", [this] { OnNoButton(); }, PopupActions::Tap(this, "OnNoButton"));
}

void QuitGamePopup::OnYesButton() {
    ServicesOf(*this).screenFlow.QuitGame();
    PopupActions::CloseFront(*this);
}

void QuitGamePopup::OnNoButton() {
    PopupActions::CloseFront(*this);
}
