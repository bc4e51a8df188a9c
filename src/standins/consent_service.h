#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace standins {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* ToString(ConsentStatus status);

enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };

struct ConsentRequestParameters {
    // A player under the age of consent is never asked: ads are then non-personalised.
    bool tagForUnderAgeOfConsent = false;
};

struct FormError {
    int code = 0;
    std::string message;
};

// Every answer: an error, or nothing when all went well.
using ConsentCallback = std::function<void(std::optional<FormError> error)>;

// Stand-in for the consent service that comes with the ad network's client library: whether the
// player must be asked before ads are requested, the consent form, and the privacy-options form
// through which the player can change the answer later. Both forms are simple overlays
// (AdOverlay): "ConsentForm" and "PrivacyOptionsForm", each with the buttons
// "BtnConsentAcceptClick" and "BtnConsentDeclineClick"; the privacy-options form also has
// "BtnPrivacyOptionsCloseClick" (close without a change).
//
// Region: by default the player is in a region that requires consent ("required"): until the
// player answered, the status is Required and ads may not be requested; privacy options are then
// required too. SetConsentRequired(false) is a region without that rule ("not required"). An
// answer, accept or decline, makes the status Obtained (decline means non-personalised ads, so ads
// may still be requested), as the real service does.
//
// Persistence: the answer is kept in "consent.json" in the storage folder (the persistent data
// folder unless SetStorageFolder says otherwise; nothing is written while it is empty), written
// atomically, read on first use. So a returning player may request ads at once, before the
// launch's consent update has answered. A file that holds no stored answer (not JSON, a member of
// another type, not a regular file) is moved aside (DataFolder::MoveAside, kept, never
// overwritten) and the player is asked again.
//
// Answers come on the main thread during a frame after a latency of real time (kDefaultLatency),
// never inside the call. Without network reachability the update and the forms fail. Errors can
// be steered. DefaultInstance() is the installed instance or a private default one. Main thread
// only.
class ConsentService {
  public:
    static constexpr double kDefaultLatency = 0.3;
    static constexpr const char* kFileName = "consent.json";
    // A stored answer is a few dozen bytes; a larger file is unreadable.
    static constexpr std::size_t kMaxFileBytes = 4096;
    static constexpr const char* kConsentForm = "ConsentForm";
    static constexpr const char* kPrivacyOptionsForm = "PrivacyOptionsForm";
    static constexpr const char* kAcceptButton = "BtnConsentAcceptClick";
    static constexpr const char* kDeclineButton = "BtnConsentDeclineClick";
    static constexpr const char* kCloseButton = "BtnPrivacyOptionsCloseClick";
    // Error codes.
    static constexpr int kInternalError = 1;
    static constexpr int kNetworkError = 2;
    static constexpr int kInvalidOperation = 3;

    ConsentService() = default;
    ~ConsentService(); // uninstalls itself
    ConsentService(const ConsentService&) = delete;
    ConsentService& operator=(const ConsentService&) = delete;

    static ConsentService& DefaultInstance();
    static void Install(ConsentService* service);

    // Asks whether consent is required here; answers after the latency. Until then the status is
    // the stored one (Obtained) or Unknown.
    void Update(const ConsentRequestParameters& request, ConsentCallback onDone);
    // While the status is Required: loads and shows the consent form and answers when the player
    // has chosen. Otherwise answers with no error at once (next frame). Waits for an update in
    // flight first.
    void LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed);
    // Shows the privacy-options form; an error when privacy options are not required.
    void ShowPrivacyOptionsForm(ConsentCallback onDismissed);
    // Forgets the stored answer: the status and privacy requirement go back to Unknown.
    void Reset();

    ConsentStatus Status() const;
    PrivacyOptionsRequirementStatus PrivacyOptionsRequirement() const { return privacy_; }
    // Ads may be requested: consent obtained or not required.
    bool CanRequestAds() const;
    // The player's answer: true accepted personalised ads; nothing before an answer.
    std::optional<bool> PersonalizedAds() const;
    // The form on screen (consent or privacy options), or an empty handle.
    const engine::Ref<engine::GameObject>& FormView() const { return form_; }
    // Presses a button of the form on screen, as the player would; false when there is none.
    bool PressFormButton(const std::string& button);

    // ---- steering ----
    void SetConsentRequired(bool required) { required_ = required; }
    void SetLatency(double seconds) { latency_ = seconds; }
    // The next updates / form loads / privacy-options forms fail with this message (nothing:
    // they work again).
    void SetUpdateError(std::optional<std::string> message) { updateError_ = std::move(message); }
    void SetFormError(std::optional<std::string> message) { formError_ = std::move(message); }
    void SetPrivacyOptionsFormError(std::optional<std::string> message) {
        privacyError_ = std::move(message);
    }
    // Where consent.json lives; empty: the persistent data folder.
    void SetStorageFolder(std::filesystem::path folder) {
        folder_ = std::move(folder);
        loaded_ = false;
    }
    int UpdateCount() const { return updates_; }
    int FormShowCount() const { return formsShown_; }

  private:
    std::filesystem::path Folder() const;
    void LoadStored() const;
    void Store();
    void ShowConsentForm(ConsentCallback onDismissed);
    void ShowForm(bool privacyOptions, ConsentCallback onDismissed);
    void Answer(bool accepted);

    bool required_ = true;
    double latency_ = kDefaultLatency;
    std::optional<std::string> updateError_, formError_, privacyError_;
    std::filesystem::path folder_;

    // The stored answer, read lazily.
    mutable bool loaded_ = false;
    mutable std::optional<bool> personalized_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    bool statusKnown_ = false; // an update has answered since the last reset
    PrivacyOptionsRequirementStatus privacy_ = PrivacyOptionsRequirementStatus::Unknown;
    bool updating_ = false;
    std::vector<std::function<void()>> afterUpdate_;
    engine::Ref<engine::GameObject> form_;
    int updates_ = 0;
    int formsShown_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace standins
