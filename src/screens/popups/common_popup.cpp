/*
 * Closes the message notice through the shared button pattern, with the feedback on the pressed
 * button.
 */
#include "screens/popups/common_popup.h"

#include "screens/popups/popup_actions.h"

void CommonPopup::BtnCloseClick(engine::GameObject* pressed) {
    ButtonAction::Perform(
        *this, "Close", [this] { PopupActions::CloseFront(*this); }, PopupActions::TapOnButton(this, "Close"),
        pressed);
}
