#include "screens/no_internet.h"

#include "screens/popup_actions.h"

void NoInternet::BtnCloseClick() {
    ButtonAction::Perform(
        *this, "Close", [] { PopupActions::CloseFront(); }, PopupActions::Tap(this, "Close"));
}
