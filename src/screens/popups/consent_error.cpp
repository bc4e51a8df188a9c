#include "screens/popups/consent_error.h"

#include "engine/localization/localization.h"
#include "engine/ui/text.h"
#include "screens/popups/popup_actions.h"

void ConsentError::BtnCloseClick() {
    ButtonAction::Perform(
        *this, "Close", [this] { PopupActions::CloseFront(*this); }, PopupActions::Tap(this, "Close"));
}

void ConsentError::Start() {
    // The consent service's messages are keys of the game's tables; any other shows as it came.
    if (Error_MSG) Error_MSG->text = ServicesOf(*this).localization.Translate(mError);
}
