/*
 * Runs the popup's two buttons: accepting does its lasting work at once and leaves only the
 * closing to the delayed tap action, while the policy link goes wholly through that action.
 */
#include "screens/popups/privacy_policy_ask.h"

#include "controllers/input_controller.h"
#include "engine/platform/application.h"
#include "game/game_services.h"
#include "profile/pref_keys.h"
#include "screens/popups/popup_actions.h"

using Orchardline::Controllers::InputController;

void PrivacyPolicyAsk::BtnAcceptClick() {
    // Storing and service start-up run ahead of ButtonAction::Perform, so the gate must be tested
    // here; a second tap within the 0.5 s returns before repeating them.
    if (!InputController::canInput()) return;
    InputController::DisableInputForDelay(0.5f);
    PrefKeys::PrivacyPolicy.Set(1);
    ServicesOf(*this).profile.InitRemoteConfig();
    ServicesOf(*this).ads.InitAdmob();
    // The gate is already closed for 0.5 s: the feedback and the delayed close follow without it.
    ButtonActionOptions options = PopupActions::Tap(this, "OnClose");
    options.checkInput = false;
    options.blockSeconds = 0;
    ButtonAction::Perform(
        *this, "OnClose", [this] { OnClose(); }, options);
}

void PrivacyPolicyAsk::BtnPrivacyClick() {
    ButtonAction::Perform(
        *this, "OnPrivacy", [this] { OnPrivacy(); }, PopupActions::Tap(this, "OnPrivacy"));
}

void PrivacyPolicyAsk::OnClose() {
    PopupActions::CloseFront(*this);
}

// Nothing is stored or closed here, so the player still has to accept after reading.
void PrivacyPolicyAsk::OnPrivacy() {
    engine::Application::OpenURL(engine::Application::privacyPolicyUrl());
}
