/*
 * Closes whatever window is in front, after the usual tap feedback.
 */
#include "screens/popups/no_internet.h"

#include "screens/popups/popup_actions.h"

void NoInternet::BtnCloseClick() {
    ButtonAction::Perform(
        *this, "Close", [] { PopupActions::CloseFront(); }, PopupActions::Tap(this, "Close"));
}
