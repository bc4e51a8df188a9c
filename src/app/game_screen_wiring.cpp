#include "app/game_screen_wiring.h"

#include "audio/ui_audio_controller.h"
#include "controllers/input_controller.h"
#include "controllers/stack_manager.h"
#include "game/key_pad_ui_manage.h"
#include "screens/popups/consent_error.h"

namespace Orchardline::Controllers {

bool StackScreenFlow::SpawnScreen(const std::string& screenName) {
    StackManager* stack = StackManager::InstanceOrCreate();
    return stack && stack->SpawnUIScreen(screenName, false, 0, true, true) != nullptr;
}

void StackScreenFlow::ShowConsentError(const std::string& message) {
    if (!StackManager::HasInstance()) return;
    engine::GameObject* popup = StackManager::InstanceOrCreate()->SpawnUIScreen("ConsentError", false, true);
    if (ConsentError* notice = popup ? popup->GetComponent<ConsentError>() : nullptr)
        notice->mError = message;
}

void StackScreenFlow::BackButtonPressed(bool ignoreInput) {
    if (StackManager* stack = StackManager::InstanceOrCreate()) stack->OnBackButtonPressed(ignoreInput);
}

void StackScreenFlow::FadeLoadingOverlay(float alpha, double seconds) {
    if (StackManager* stack = StackManager::InstanceOrCreate()) stack->FadeLoading(alpha, seconds);
}

bool StackScreenFlow::CanInput() {
    return InputController::canInput();
}

void StackScreenFlow::DisableInputForDelay(double seconds) {
    InputController::DisableInputForDelay(float(seconds));
}

engine::Subscription StackScreenFlow::SubscribeKeyPressed(std::function<void(int)> listener) {
    return KeyPadUIManage::KeyPressed.Subscribe(std::move(listener));
}

void UIAudioTap::ButtonTap() {
    if (UIAudioController* audio = UIAudioController::InstanceOrCreate()) audio->OnButtonTap();
}

void UIAudioTap::GamePlayMusic() {
    if (UIAudioController* audio = UIAudioController::InstanceOrCreate()) audio->EnableBGSoundForGamePlay();
}

} // namespace Orchardline::Controllers
