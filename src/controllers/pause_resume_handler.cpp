/*
 * Both notifications feed one two-state flag, and a repeat of the current state returns early:
 * focus lost and then paused raises true once.
 */
#include "controllers/pause_resume_handler.h"

namespace Orchardline::Controllers {

void PauseResumeHandler::OnApplicationFocus(bool focus) {
    if (focus)
        CameBack();
    else
        GoneToBackground();
}

void PauseResumeHandler::OnApplicationPause(bool paused) {
    if (paused)
        GoneToBackground();
    else
        CameBack();
}

void PauseResumeHandler::GoneToBackground() {
    if (isPauseCalled) return;
    // Set before the event is raised, so a listener that causes another notification already meets
    // the new state.
    isPauseCalled = true;
    OnAppPauseResumeHandle.Raise(true);
}

void PauseResumeHandler::CameBack() {
    if (!isPauseCalled) return;
    isPauseCalled = false;
    OnAppPauseResumeHandle.Raise(false);
}

} // namespace Orchardline::Controllers
