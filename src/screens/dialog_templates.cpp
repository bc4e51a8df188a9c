/*
 * Hands the engine the address of each dialog's builder under a screen name; registering builds no
 * window, so anything a builder reads is read when it is called.
 */
#include "screens/dialog_templates.h"

#include "engine/core/engine.h"

void RegisterDialogTemplates(engine::Engine& engine) {
    engine.RegisterTemplate("SelectionDialog", &DialogTemplates::BuildSelectionDialog);
    engine.RegisterTemplate("GameOverDialog", &DialogTemplates::BuildGameOverDialog);
    engine.RegisterTemplate("LevelCompleteDialog", &DialogTemplates::BuildLevelCompleteDialog);
    engine.RegisterTemplate("PauseDialog", &DialogTemplates::BuildPauseDialog);
    engine.RegisterTemplate("StatisticsDialog", &DialogTemplates::BuildStatisticsDialog);
}
