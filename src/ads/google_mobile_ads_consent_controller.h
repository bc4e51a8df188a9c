#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "standins/consent_service.h"

// The ad controller's consent companion: asks the consent service (the one BuildAdvertising hands
// it) for the consent information when it starts, gathers consent through the
// consent form when one is required, shows the privacy-options form, and keeps the ad
// controller's PrivacyButtonFlag in step with the service.
class GoogleMobileAdsConsentController : public engine::Component {
  public:
    // Handed an error text, or nothing when all went well.
    using Completion = std::function<void(std::optional<std::string> error)>;

    // The consent request: the player is not under the age of consent.
    standins::ConsentRequestParameters request;
    // The consent-information update reported an error.
    bool mConsentError = false;

    // The consent service it asks; set by the wiring before the scene starts, outlives the scene.
    standins::ConsentService* service = nullptr;

    // The consent service's answer to whether ads may be requested now.
    bool CanRequestAds() const;
    // The consent status as the service names it, for the log.
    std::string StatusText() const;
    // Shows the consent form if one is required; onComplete at once when ads may already be
    // requested.
    void GatherConsent(Completion onComplete);
    void ShowPrivacyOptionsForm(Completion onComplete);
    // Asks the consent service for the consent information again; mConsentError follows the
    // answer. onComplete (may be empty) gets the error text or nothing.
    void UpdateConsentInformation(Completion onComplete);
    // Clears the stored consent and refreshes the privacy flag.
    void ResetConsentInformation();
    // PrivacyButtonFlag = the service says privacy options are required.
    void UpdatePrivacyButton();

    void Start() override;

  private:
    standins::ConsentService& Service() const;
};
