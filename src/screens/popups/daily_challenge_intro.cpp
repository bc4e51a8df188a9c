/*
 * Closes the intro through the screen flow and marks it as seen on disable, whichever way the
 * window goes.
 */
#include "screens/popups/daily_challenge_intro.h"

#include "profile/pref_keys.h"
#include "screens/popups/popup_actions.h"

void DailyChallengeIntro::BtnOkClick() {
    ButtonAction::Perform(
        *this, "Close", [this] { Close(); }, PopupActions::Tap(this, "Close"));
}

void DailyChallengeIntro::Close() {
    PopupActions::CloseFront(*this);
}

void DailyChallengeIntro::OnDisable() {
    PrefKeys::IsDailyIntro.Set(1);
}
