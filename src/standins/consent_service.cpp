/*
 * Keeps the player's answer to the ad consent question, derives from it whether ads may be
 * requested, and shows the forms that ask. Update settles the status; if that is Required,
 * LoadAndShowConsentFormIfRequired leads through ShowConsentForm to ShowForm, whose buttons call
 * Answer to record and store the choice. Results reach the caller through callbacks run by
 * RunLater. The service can be destroyed before such a callback runs, so each one first checks the
 * shared flag alive_. The stored answer is read on first need and kept in personalized_, which
 * Answer and Reset change and then write back.
 */
#include "standins/consent_service.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/localization/localization.h"
#include "engine/platform/application.h"
#include "engine/storage/data_folder.h"
#include "standins/ad_overlay.h"
#include "standins/main_thread.h"

namespace standins {
namespace {

ConsentService* g_installed = nullptr;

std::unique_ptr<ConsentService>& PrivateService() {
    static std::unique_ptr<ConsentService> s = std::make_unique<ConsentService>();
    return s;
}

bool Reachable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

// Answers later, unless the service has gone meanwhile.
void Reply(const std::shared_ptr<bool>& alive, double seconds, ConsentCallback cb,
           std::optional<FormError> error) {
    // A weak pointer, so that a waiting reply does not keep the flag alive. The value is checked
    // as well as the lock, because the flag may still be held elsewhere after the destructor has
    // set it to false.
    std::weak_ptr<bool> weak = alive;
    RunLater(seconds, [weak, cb = std::move(cb), error] {
        if (auto a = weak.lock(); a && *a && cb) cb(error);
    });
}

} // namespace

const char* ToString(ConsentStatus status) {
    switch (status) {
    case ConsentStatus::Unknown:
        return "Unknown";
    case ConsentStatus::NotRequired:
        return "NotRequired";
    case ConsentStatus::Required:
        return "Required";
    case ConsentStatus::Obtained:
        return "Obtained";
    }
    return "Unknown";
}

// Turns the flag off so that replies and form buttons still waiting do nothing, then uninstalls
// itself if it is the installed instance.
ConsentService::~ConsentService() {
    *alive_ = false;
    if (g_installed == this) g_installed = nullptr;
}

ConsentService& ConsentService::DefaultInstance() {
    return g_installed ? *g_installed : *PrivateService();
}

void ConsentService::Install(ConsentService* service) {
    g_installed = service;
    if (!service) PrivateService() = std::make_unique<ConsentService>();
}

// An empty folder means the persistent data path, not memory only as in the analytics service.
std::filesystem::path ConsentService::Folder() const {
    return folder_.empty() ? engine::Application::persistentDataPath() : folder_;
}

namespace {
// The stored answer in the text of consent.json, or nothing when the text is not one.
std::optional<bool> ParseStored(const std::string& text) {
    // With exceptions off, broken text gives a discarded value, which is not an object and so ends
    // in the next check.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) return std::nullopt;
    const auto consent = doc.find("consent");
    const auto personalized = doc.find("personalized");
    if (consent == doc.end() || !consent->is_string() || *consent != "obtained") return std::nullopt;
    if (personalized == doc.end() || !personalized->is_boolean()) return std::nullopt;
    // {"consent":"obtained","personalized":false} returns an optional that holds false: the player
    // did answer, and declined. Only an empty optional means no answer.
    return personalized->get<bool>();
}
} // namespace

void ConsentService::LoadStored() const {
    if (loaded_) return;
    // Set before reading, so the file is read at most once, whatever the outcome; later calls
    // return what is in memory.
    loaded_ = true;
    personalized_.reset();
    const auto folder = Folder();
    if (folder.empty()) return;
    engine::DataFolder data(folder);
    std::string why;
    std::optional<std::string> text = data.Read(kFileName, kMaxFileBytes, &why);
    if (!text && why.empty()) return; // never answered
    if (text) {
        personalized_ = ParseStored(*text);
        if (personalized_) return;
        why = "not a stored answer";
    }
    // Kept under another name, as the other stored files are, so that the next answer does not
    // overwrite it.
    std::string moveError;
    if (auto aside = data.MoveAside(kFileName, &moveError))
        engine::LogWarning(std::string("consent: ") + kFileName + " is unreadable (" + why + "); kept as " +
                           *aside + "; the player will be asked again");
    else
        engine::LogWarning(std::string("consent: ") + kFileName + " is unreadable (" + why +
                           ") and cannot be moved aside (" + moveError + "); the player will be asked again");
}

void ConsentService::Store() {
    const auto folder = Folder();
    if (folder.empty()) return;
    engine::DataFolder data(folder);
    // Without an answer the file is removed, so that the next run takes the player as never asked.
    if (!personalized_) {
        data.Delete(kFileName);
        return;
    }
    // Must stay in the form ParseStored accepts; otherwise the next run would move the file aside
    // and ask again.
    nlohmann::json doc{{"consent", "obtained"}, {"personalized", *personalized_}};
    data.WriteAtomic(kFileName, doc.dump() + "\n");
}

ConsentStatus ConsentService::Status() const {
    // Until an Update or an Answer settles the status, the stored answer decides, so a returning
    // player counts as Obtained before the first update.
    if (statusKnown_) return status_;
    LoadStored();
    return personalized_ ? ConsentStatus::Obtained : ConsentStatus::Unknown;
}

bool ConsentService::CanRequestAds() const {
    const ConsentStatus s = Status();
    return s == ConsentStatus::Obtained || s == ConsentStatus::NotRequired;
}

std::optional<bool> ConsentService::PersonalizedAds() const {
    LoadStored();
    return personalized_;
}

void ConsentService::Update(const ConsentRequestParameters& request, ConsentCallback onDone) {
    ++updates_;
    updating_ = true;
    std::weak_ptr<bool> alive = alive_;
    // These values are fixed at the time of the call, so later changes to the settings do not
    // affect an update already under way. Reachability, in contrast, is checked when the delay is
    // over.
    const bool required = required_ && !request.tagForUnderAgeOfConsent;
    const std::optional<std::string> steered = updateError_;
    RunLater(latency_, [this, alive, required, steered, onDone = std::move(onDone)] {
        if (auto a = alive.lock(); !a || !*a) return;
        updating_ = false;
        std::optional<FormError> error;
        if (steered)
            error = FormError{kInternalError, *steered};
        else if (!Reachable())
            error = FormError{kNetworkError, "Network error: the consent information could not be updated."};
        // A failed update leaves the status and the privacy requirement as they were, so an
        // earlier stored answer still allows ads.
        if (error) {
            engine::LogInfo("consent: update failed: " + error->message);
        } else {
            LoadStored();
            // If consent is required, a stored answer gives Obtained and none gives Required. If
            // it is not, the status is NotRequired even with an answer stored.
            status_ = !required ? ConsentStatus::NotRequired
                                : (personalized_ ? ConsentStatus::Obtained : ConsentStatus::Required);
            privacy_ = required ? PrivacyOptionsRequirementStatus::Required
                                : PrivacyOptionsRequirementStatus::NotRequired;
            statusKnown_ = true;
            engine::LogInfo(std::string("consent: status ") + ToString(status_));
        }
        if (onDone) onDone(error);
        // Moved to a local list first, because a waiting call may start another update and add to
        // afterUpdate_ while the loop runs. The calls run after onDone, and after a failed update
        // too.
        auto waiting = std::move(afterUpdate_);
        afterUpdate_.clear();
        for (auto& fn : waiting)
            fn();
    });
}

void ConsentService::LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) {
    if (updating_) {
        // Until the update ends, a new player's status may still be Unknown, which would end below
        // without a form. The call is repeated afterwards and decides by the new status.
        afterUpdate_.push_back([this, onDismissed] { LoadAndShowConsentFormIfRequired(onDismissed); });
        return;
    }
    // Unknown also ends here without an error, for example when a new player's update failed;
    // callers learn from CanRequestAds whether ads are allowed.
    if (Status() != ConsentStatus::Required) {
        Reply(alive_, 0.0, std::move(onDismissed), std::nullopt);
        return;
    }
    ShowConsentForm(std::move(onDismissed));
}

void ConsentService::ShowConsentForm(ConsentCallback onDismissed) {
    std::weak_ptr<bool> alive = alive_;
    // The conditions are checked after the delay, since another form may have opened meanwhile. Of
    // two calls in a row, the first shows its form and the second gets kInvalidOperation.
    RunLater(latency_, [this, alive, onDismissed] {
        if (auto a = alive.lock(); !a || !*a) return;
        std::optional<FormError> error;
        if (formError_)
            error = FormError{kInternalError, *formError_};
        else if (!Reachable())
            error = FormError{kNetworkError, "Network error: the consent form could not be loaded."};
        else if (form_)
            error = FormError{kInvalidOperation, "A form is already on screen."};
        if (error) {
            engine::LogInfo("consent: form not shown: " + error->message);
            if (onDismissed) onDismissed(error);
            return;
        }
        ShowForm(false, onDismissed);
    });
}

void ConsentService::ShowPrivacyOptionsForm(ConsentCallback onDismissed) {
    std::weak_ptr<bool> alive = alive_;
    RunLater(latency_, [this, alive, onDismissed] {
        if (auto a = alive.lock(); !a || !*a) return;
        std::optional<FormError> error;
        if (privacyError_)
            error = FormError{kInternalError, *privacyError_};
        else if (privacy_ != PrivacyOptionsRequirementStatus::Required)
            error = FormError{kInvalidOperation, "Privacy options are not required for this player."};
        else if (!Reachable())
            error = FormError{kNetworkError, "Network error: the privacy options form could not be loaded."};
        else if (form_)
            error = FormError{kInvalidOperation, "A form is already on screen."};
        if (error) {
            engine::LogInfo("consent: privacy options form not shown: " + error->message);
            if (onDismissed) onDismissed(error);
            return;
        }
        ShowForm(true, onDismissed);
    });
}

void ConsentService::ShowForm(bool privacyOptions, ConsentCallback onDismissed) {
    ++formsShown_;
    // The texts are keys of the game's tables: the form speaks the interface language.
    auto tr = [](std::string_view key) { return engine::Localization::Instance().Translate(key); };
    AdOverlay::Form form;
    if (privacyOptions) {
        const std::optional<bool> now = PersonalizedAds();
        form.name = kPrivacyOptionsForm;
        form.title = tr("Privacy options");
        // Only a stored true gives the first text; a stored false and a missing answer both give
        // the second.
        form.message = tr(
            now && *now ? "Your choice now: personalised test ads. Choose again, or close to keep it."
                        : "Your choice now: non-personalised test ads. Choose again, or close to keep it.");
        form.buttons = {{kAcceptButton, tr("Allow personalised ads")},
                        {kDeclineButton, tr("Only non-personalised ads")},
                        {kCloseButton, tr("Close")}};
        form.closeButton = kCloseButton;
    } else {
        form.name = kConsentForm;
        form.title = tr("Your privacy");
        form.message =
            tr("The game's test ad network would like to use your data to show you personalised test "
               "ads. You can change your choice at any time in Settings.");
        // No close button is named, so the back key does nothing and the form stays until the
        // player picks one of the two answers.
        form.buttons = {{kAcceptButton, tr("Consent")}, {kDeclineButton, tr("Do not consent")}};
    }
    std::weak_ptr<bool> alive = alive_;
    // The view belongs to the overlay and can outlast this service, hence the check of the flag
    // here as well.
    form.onButton = [this, alive, onDismissed](const std::string& button) {
        if (auto a = alive.lock(); !a || !*a) return;
        if (!form_) return; // a second tap in the same frame
        if (button == kAcceptButton)
            Answer(true);
        else if (button == kDeclineButton)
            Answer(false);
        // The close button matches neither answer, so the earlier choice stays. The view goes only
        // at the end of the frame, but form_ is emptied at once, which stops further taps and lets
        // the dismissal callback open another form.
        AdOverlay::Remove(form_);
        form_.Reset();
        Reply(alive_, 0.0, onDismissed, std::nullopt);
    };
    form_ = AdOverlay::ShowForm(std::move(form));
    engine::LogInfo(std::string("consent: ") + (privacyOptions ? kPrivacyOptionsForm : kConsentForm) +
                    " shown");
}

// Declining also gives Obtained, so ads may be requested either way; the answer only decides
// whether they are personalised.
void ConsentService::Answer(bool accepted) {
    // Loading first marks the file as read; otherwise a later LoadStored would replace the new
    // answer with what the file holds. It also moves an unreadable file aside before Store writes.
    LoadStored();
    personalized_ = accepted;
    status_ = ConsentStatus::Obtained;
    statusKnown_ = true;
    engine::LogInfo(accepted ? "consent: obtained (personalised ads)"
                             : "consent: obtained (non-personalised ads)");
    Store();
}

void ConsentService::Reset() {
    LoadStored();
    personalized_.reset();
    status_ = ConsentStatus::Unknown;
    statusKnown_ = false;
    privacy_ = PrivacyOptionsRequirementStatus::Unknown;
    // personalized_ is empty by now, so this deletes the file.
    Store();
    engine::LogInfo("consent: stored consent reset");
}

bool ConsentService::PressFormButton(const std::string& button) {
    return AdOverlay::Press(form_, button);
}

} // namespace standins
