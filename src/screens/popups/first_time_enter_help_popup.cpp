/*
 * Handles the welcome popup's two buttons; the deferred step either closes the popup or picks the
 * next window.
 */
#include "screens/popups/first_time_enter_help_popup.h"

#include "profile/pref_keys.h"
#include "profile/user_profile.h"
#include "screens/popups/popup_actions.h"

void FirstTimeEnterHelpPopup::BtnCloseClick(engine::GameObject* pressed) {
    ButtonAction::Perform(
        *this, "OnCloseDialog", [this] { OnCloseDialog(); }, PopupActions::TapOnButton(this, "OnCloseDialog"),
        pressed);
}

void FirstTimeEnterHelpPopup::BtnShowGameHelp(engine::GameObject* pressed) {
    ButtonActionOptions options = PopupActions::TapOnButton(this, "LoadGamePlay");
    options.checkInput = false; // this handler does not consult the input gate
    ButtonAction::Perform(
        *this, "LoadGamePlay", [this] { LoadGamePlay(); }, options, pressed);
}

void FirstTimeEnterHelpPopup::OnCloseDialog() {
    PopupActions::CloseFront(*this);
}

void FirstTimeEnterHelpPopup::LoadGamePlay() {
    if (PrefKeys::NeverPlayedUser.Get() == 0) {
        // Stored before the rules dialog opens, so a later press takes the other branch. The popup
        // stays open here, because HelpDialog::StartButton runs two back operations and counts on
        // it lying beneath.
        PrefKeys::NeverPlayedUser.Set(1);
        PopupActions::Spawn(*this, "HelpDialog");
        return;
    }
    const bool isDaily = ServicesOf(*this).profile.IsDaily();
    PopupActions::CloseFront(*this);
    PopupActions::Spawn(*this, isDaily ? "SudokuGamePlay" : "SelectionDialog");
}
