/*
 * Sets up an Easy game and swaps the two help windows for the game screen.
 */
#include "screens/popups/help_dialog.h"

#include "profile/user_profile.h"
#include "screens/popups/popup_actions.h"

void HelpDialog::OnStartButtonClicked() {
    ButtonAction::Perform(
        *this, "StartButton", [this] { StartButton(); }, PopupActions::Tap(this, "StartButton"));
}

void HelpDialog::StartButton() {
    ServicesOf(*this).profile.SetGameSelectionType(GameSelectionType::Easy);
    // Both back operations must come before the spawn, since each takes whatever window is in
    // front.
    PopupActions::CloseFront(*this);
    PopupActions::CloseFront(*this);
    PopupActions::Spawn(*this, "SudokuGamePlay");
}
