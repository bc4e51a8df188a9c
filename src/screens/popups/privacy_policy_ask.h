#pragma once
#include "engine/core/game_object.h"

// The privacy-policy popup "PrivacyPolicyAsk", opened by the main menu while "PrivacyPolicy"
// reads 0. Accepting stores the acceptance and starts the remote configuration and the ads at
// once; the link opens the policy page in the system browser. The back key is ignored while it is
// in front (the input gate's rule).
class PrivacyPolicyAsk : public engine::Component {
  public:
    // At once, in this order: "PrivacyPolicy" = 1, InitFirebase, InitAdmob; then the tap; after
    // 0.3 s OnClose.
    void BtnAcceptClick();
    // Tap; after 0.3 s OnPrivacy.
    void BtnPrivacyClick();

    // Closes the popup.
    void OnClose();
    // Opens Application::privacyPolicyUrl() (never through a shell); the popup stays.
    void OnPrivacy();
};
