#pragma once
#include <memory>

#include "engine/core/game_object.h"

namespace engine {
class Engine;
}

// The screen templates of the settings and language dialogs and of the help, quit, privacy and
// notice popups, built with the shared look (widgets/theme.h). Object names are listed in
// docs/ui-names.md.

// Registers every template below under its screen name, so that the screen stack loads it by name:
// "SettingsDialog", "LanguageDialog", "PrivacyPolicyAsk", "FirstTimeEnterHelpPopup", "HelpDialog",
// "QuitGamePopup", "HintPurchase", "NoInternet", "NoAdsAvailable", "ConsentError", "CommonPopup",
// "DailyChallengeIntro".
void RegisterPopupTemplates(engine::Engine& engine);

namespace PopupTemplates {

// Each window, detached (what the registered factories return): a "BlackBg" backdrop and a
// "MainContent" panel with the screen's component on the window root.
std::shared_ptr<engine::GameObject> BuildSettingsDialog();
std::shared_ptr<engine::GameObject> BuildLanguageDialog();
std::shared_ptr<engine::GameObject> BuildPrivacyPolicyAsk();
std::shared_ptr<engine::GameObject> BuildFirstTimeEnterHelpPopup();
std::shared_ptr<engine::GameObject> BuildHelpDialog();
std::shared_ptr<engine::GameObject> BuildQuitGamePopup();
std::shared_ptr<engine::GameObject> BuildHintPurchase();
std::shared_ptr<engine::GameObject> BuildNoInternet();
std::shared_ptr<engine::GameObject> BuildNoAdsAvailable();
std::shared_ptr<engine::GameObject> BuildConsentError();
std::shared_ptr<engine::GameObject> BuildCommonPopup();
std::shared_ptr<engine::GameObject> BuildDailyChallengeIntro();

} // namespace PopupTemplates
