/*
 * Closes the connection notice through the shared button pattern when tapped.
 */
#include "screens/popups/no_internet.h"

#include "screens/popups/popup_actions.h"

void NoInternet::BtnCloseClick() {
    ButtonAction::Perform(
        *this, "Close", [this] { PopupActions::CloseFront(*this); }, PopupActions::Tap(this, "Close"));
}
