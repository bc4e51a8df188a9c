#include "app/game_screen_wiring.h"

#include "audio/ui_audio_controller.h"
#include "controllers/input_controller.h"
#include "controllers/stack_manager.h"
#include "game/key_pad_ui_manage.h"

namespace Orchardline::Controllers {

bool StackScreenFlow::SpawnScreen(const std::string& screenName) {
    StackManager* stack = StackManager::Instance();
    return stack && stack->SpawnUIScreen(screenName, false, 0, true, true) != nullptr;
}

void StackScreenFlow::BackButtonPressed(bool ignoreInput) {
    if (StackManager* stack = StackManager::Instance()) stack->OnBackButtonPressed(ignoreInput);
}

void StackScreenFlow::FadeLoadingOverlay(float alpha, double seconds) {
    if (StackManager* stack = StackManager::Instance()) stack->FadeLoading(alpha, seconds);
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
    if (UIAudioController* audio = UIAudioController::Instance()) audio->OnButtonTap();
}

void UIAudioTap::GamePlayMusic() {
    if (UIAudioController* audio = UIAudioController::Instance()) audio->EnableBGSoundForGamePlay();
}

} // namespace Orchardline::Controllers
