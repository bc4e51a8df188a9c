/*
 * Fills the hooks with lambdas that capture nothing and look up their singleton on each call. When
 * the lookup gives null, spawnScreen returns false and the back, overlay and tap hooks do nothing.
 * The two input hooks go through the gate's static functions instead.
 */
#include "controllers/game_screen_wiring.h"

#include "audio/ui_audio_controller.h"
#include "controllers/input_controller.h"
#include "controllers/stack_manager.h"

namespace Orchardline::Controllers {

void PlugScreenFlowIntoGameScreen(GameScreenServices& services) {
    services.spawnScreen = [](const std::string& screenName) {
        StackManager* stack = StackManager::Instance();
        return stack && stack->SpawnUIScreen(screenName, false, 0, true, true) != nullptr;
    };
    services.backButtonPressed = [](bool ignoreInput) {
        if (StackManager* stack = StackManager::Instance()) stack->OnBackButtonPressed(ignoreInput);
    };
    services.fadeLoadingOverlay = [](float alpha, double seconds) {
        if (StackManager* stack = StackManager::Instance()) stack->FadeLoading(alpha, seconds);
    };
    services.canInput = [] { return InputController::canInput(); };
    // The gate takes a float and rounds it to the microsecond, so narrowing 0.3 here still ends as
    // a 0.3 s wait.
    services.disableInputForDelay = [](double seconds) { InputController::DisableInputForDelay(float(seconds)); };
    services.buttonTap = [] {
        if (UIAudioController* audio = UIAudioController::Instance()) audio->OnButtonTap();
    };
}

} // namespace Orchardline::Controllers
