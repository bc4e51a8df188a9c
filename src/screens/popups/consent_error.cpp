/*
 * Copies mError to its label once, at start, so later changes do not show; a tap closes it.
 */
#include "screens/popups/consent_error.h"

#include "engine/ui/text.h"
#include "screens/popups/popup_actions.h"

void ConsentError::BtnCloseClick() {
    ButtonAction::Perform(
        *this, "Close", [] { PopupActions::CloseFront(); }, PopupActions::Tap(this, "Close"));
}

void ConsentError::Start() {
    if (Error_MSG) Error_MSG->text = mError;
}
