/*
 * Builds the version label from its own current text. OnEnable starts one delayed append and
 * subscribes to language changes; both paths end in AppendVersion, and OnDisable drops the
 * subscription.
 */
#include "screens/popups/set_app_version.h"

#include "engine/platform/application.h"
#include "engine/ui/text.h"
#include "profile/user_profile.h"
#include "widgets/localized_text.h"

void SetAppVersion::AppendVersion() {
    auto* label = gameObject().GetComponent<engine::ui::Text>();
    if (!label) return;
    // Must precede the read below: otherwise "Version 1.0.0" would grow to "Version 1.0.0 1.0.0"
    // at the next append.
    if (auto* localized = gameObject().GetComponent<LocalizedText>()) localized->Refresh();
    label->text = label->text + " " + engine::Application::version();
}

engine::Routine SetAppVersion::AppendAfterDelay() {
    co_await engine::WaitForSeconds{kDelay};
    AppendVersion();
}

void SetAppVersion::OnEnable() {
    StartCoroutine("AppendVersion", AppendAfterDelay());
    engine::Ref<SetAppVersion> self = SelfRef<SetAppVersion>();
    languageChanged_ = UserProfile::LanguageChangesEvent.Subscribe([self](const std::string&) {
        if (SetAppVersion* label = self.Get()) label->AppendVersion();
    });
}

void SetAppVersion::OnDisable() {
    languageChanged_.Reset();
}
