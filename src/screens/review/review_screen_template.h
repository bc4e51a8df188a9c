#pragma once
#include <memory>

#include "engine/core/game_object.h"

namespace engine {
class Engine;
}

// The review prompt's window "GoogleReviewScreen": a "BlackBg" backdrop and a "MainContent" panel
// with a star badge, the question, and the buttons "OnLikeButtonClick" ("Yes") and
// "OnNoButtonPressed" ("Not Now"), handled by the ReviewManagerController on the window root.

// Registers the template under its screen name, so the screen stack loads it by name.
void RegisterReviewTemplates(engine::Engine& engine);

namespace ReviewScreenTemplate {

inline constexpr const char* kScreenName = "GoogleReviewScreen";

// The window, detached (what the registered factory returns).
std::shared_ptr<engine::GameObject> BuildGoogleReviewScreen();

} // namespace ReviewScreenTemplate
