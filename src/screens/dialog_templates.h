#pragma once
#include <memory>

#include "engine/core/game_object.h"

namespace engine {
class Engine;
}

// The screen templates of the main menu and the game's dialogs, built with the shared look
// (widgets/theme.h). Object names are listed in docs/ui-names.md.

// Registers the dialog templates under their screen names, so that the screen stack loads them
// by name: "SelectionDialog", "GameOverDialog", "LevelCompleteDialog", "PauseDialog", "StatisticsDialog".
void RegisterDialogTemplates(engine::Engine& engine);

namespace DialogTemplates {

// The main menu, a pre-spawned full screen of the main scene: the window "MainMenu" with its
// MainMenu component, made as a child of parent (the UI canvas). The scene author registers it
// with the stack as PrespawedScreen(window, true) and leaves it active: it announces and pushes
// itself when it starts.
engine::GameObject* BuildMainMenu(engine::GameObject& parent);
// The game's mark (a tile of 3 x 3 cells) as a child "Logo" of parent, centred at position.
void BuildLogo(engine::GameObject& parent, engine::Vec2 position);

// Each dialog's window, detached (what the registered factories return).
std::shared_ptr<engine::GameObject> BuildSelectionDialog();
std::shared_ptr<engine::GameObject> BuildGameOverDialog();
// Shows "Play Again" for a Daily game and "New Game" otherwise, from the profile's game type at
// the moment the dialog is built (the template's choice).
std::shared_ptr<engine::GameObject> BuildLevelCompleteDialog();
std::shared_ptr<engine::GameObject> BuildPauseDialog();
std::shared_ptr<engine::GameObject> BuildStatisticsDialog();

} // namespace DialogTemplates
