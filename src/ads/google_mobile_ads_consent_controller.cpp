/*
 * Wraps the consent service's asynchronous calls so that an answer refreshes the ad controller's
 * privacy flag and then hands the caller a plain error text or nothing. Start asks for the consent
 * information; the ad controller later reads mConsentError and CanRequestAds to choose how it
 * starts. The callbacks hold a Ref, since the service outlives this component and may answer after
 * it is gone.
 */
#include "ads/google_mobile_ads_consent_controller.h"

#include <cassert>

#include "ads/google_mobile_ads_controller.h"
#include "engine/core/log.h"

namespace {

// The controller of the companion's set, on its object.
GoogleMobileAdsController* Ads(const GoogleMobileAdsConsentController& consent) {
    return consent.gameObject().GetComponent<GoogleMobileAdsController>();
}

std::optional<std::string> MessageOf(const std::optional<standins::FormError>& error) {
    if (!error) return std::nullopt;
    return error->message;
}

} // namespace

standins::ConsentService& GoogleMobileAdsConsentController::Service() const {
    assert(service && "BuildAdvertising hands the consent companion its service");
    return *service;
}

std::string GoogleMobileAdsConsentController::StatusText() const {
    return standins::ToString(Service().Status());
}

void GoogleMobileAdsConsentController::Start() {
    // The flag stays down until the service has answered the update below and UpdatePrivacyButton
    // sets it from that answer.
    if (GoogleMobileAdsController* ads = Ads(*this)) ads->PrivacyButtonFlag = false;
    request = standins::ConsentRequestParameters{};
    request.tagForUnderAgeOfConsent = false;
    UpdateConsentInformation(nullptr);
}

void GoogleMobileAdsConsentController::UpdateConsentInformation(Completion onComplete) {
    engine::Ref<GoogleMobileAdsConsentController> self = SelfRef<GoogleMobileAdsConsentController>();
    Service().Update(request, [self, onComplete](std::optional<standins::FormError> error) {
        GoogleMobileAdsConsentController* c = self.Get();
        // With the component gone the caller is not told either; the two form methods below do
        // pass the answer on in that case.
        if (!c) return;
        c->UpdatePrivacyButton();
        // Set before onComplete runs, so a caller reading it there sees this answer. A later
        // update without an error clears it.
        c->mConsentError = error.has_value();
        if (error) engine::LogWarning("Consent information update failed: " + error->message);
        if (onComplete) onComplete(MessageOf(error));
    });
}

bool GoogleMobileAdsConsentController::CanRequestAds() const {
    return Service().CanRequestAds();
}

void GoogleMobileAdsConsentController::GatherConsent(Completion onComplete) {
    engine::LogInfo("Gathering consent.");
    if (CanRequestAds()) {
        // The completion runs inside this call, so the caller's state must be ready before it
        // calls GatherConsent.
        if (onComplete) onComplete(std::nullopt);
        return;
    }
    engine::Ref<GoogleMobileAdsConsentController> self = SelfRef<GoogleMobileAdsConsentController>();
    Service().LoadAndShowConsentFormIfRequired([self, onComplete](std::optional<standins::FormError> error) {
        if (GoogleMobileAdsConsentController* c = self.Get()) c->UpdatePrivacyButton();
        if (onComplete) onComplete(MessageOf(error));
    });
}

void GoogleMobileAdsConsentController::ShowPrivacyOptionsForm(Completion onComplete) {
    engine::LogInfo("Showing privacy options form.");
    engine::Ref<GoogleMobileAdsConsentController> self = SelfRef<GoogleMobileAdsConsentController>();
    Service().ShowPrivacyOptionsForm([self, onComplete](std::optional<standins::FormError> error) {
        if (GoogleMobileAdsConsentController* c = self.Get()) c->UpdatePrivacyButton();
        if (onComplete) onComplete(MessageOf(error));
    });
}

void GoogleMobileAdsConsentController::ResetConsentInformation() {
    Service().Reset();
    // Reset takes no callback that could refresh the flag, so it is done here.
    UpdatePrivacyButton();
}

void GoogleMobileAdsConsentController::UpdatePrivacyButton() {
    if (GoogleMobileAdsController* ads = Ads(*this))
        ads->PrivacyButtonFlag =
            Service().PrivacyOptionsRequirement() == standins::PrivacyOptionsRequirementStatus::Required;
}
