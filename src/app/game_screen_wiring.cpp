/*
 * Passes the screens' requests on to the stack, input and music controllers, looking up the stack
 * or the music player anew on each call. Calls that open or show something may create the stack,
 * while those that ask about, close or quit what is there use Existing and so leave a missing
 * stack missing. Without a stack, a call does nothing or answers false, null or an empty string.
 */
#include "app/game_screen_wiring.h"

#include "audio/ui_audio_controller.h"
#include "controllers/input_controller.h"
#include "controllers/stack_manager.h"
#include "game/board_events.h"
#include "screens/popups/consent_error.h"

namespace Orchardline::Controllers {

bool StackScreenFlow::SpawnScreen(const std::string& screenName) {
    StackManager* stack = StackManager::InstanceOrCreate();
    return stack && stack->SpawnUIScreen(screenName, false, 0, true, true) != nullptr;
}

void StackScreenFlow::ShowConsentError(const std::string& message) {
    // Checked first so that an error message alone never creates a stack; without one the message
    // is dropped.
    if (!StackManager::HasInstance()) return;
    engine::GameObject* popup = StackManager::InstanceOrCreate()->SpawnUIScreen("ConsentError", false, true);
    // The text can be set only once the popup exists; a failed spawn, or a popup without the
    // component, is passed over.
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

engine::Subscription StackScreenFlow::SubscribeKeyPressed(BoardEvents& screen,
                                                          std::function<void(int)> listener) {
    // Listens on the given board's own event, so this works without a stack.
    return screen.KeyPressed.Subscribe(std::move(listener));
}

engine::GameObject* StackScreenFlow::OpenWindow(const std::string& screenName) {
    StackManager* stack = StackManager::InstanceOrCreate();
    return stack ? stack->SpawnUIScreen(screenName, false, 0, true, true) : nullptr;
}

void StackScreenFlow::QuitGame() {
    if (StackManager* stack = StackManager::Existing()) stack->QuitGame(0);
}

std::string StackScreenFlow::FrontWindowName() {
    StackManager* stack = StackManager::Existing();
    engine::GameObject* front = stack ? stack->PeekScreen() : nullptr;
    // An empty name means that there is no stack or that nothing is in front.
    return front ? front->name() : std::string();
}

void StackScreenFlow::CloseWindowOf(engine::GameObject& inside) {
    StackManager* stack = StackManager::Existing();
    if (!stack) return;
    engine::GameObject* window = &inside;
    // Climbs from the given object to the nearest ancestor on the stack, so a button inside a
    // panel closes the window around both. If no ancestor is on the stack, the climb ends at the
    // topmost parent, and that one is passed to CloseWindow.
    while (window->parent() && !stack->StackContains(window))
        window = window->parent();
    stack->CloseWindow(*window);
}

void StackScreenFlow::AnnounceOpened(const std::string& windowName) {
    if (StackManager* stack = StackManager::Existing()) stack->invokeScreenStatusMethod(true, windowName);
}

void StackScreenFlow::PushWindow(engine::GameObject& window) {
    if (StackManager* stack = StackManager::Existing()) stack->PushScreen(&window);
}

void UIAudioService::ButtonTap() {
    if (UIAudioController* audio = UIAudioController::InstanceOrCreate()) audio->OnButtonTap();
}

void UIAudioService::GamePlayMusic() {
    if (UIAudioController* audio = UIAudioController::InstanceOrCreate()) audio->EnableBGSoundForGamePlay();
}

void UIAudioService::MainMenuMusic() {
    if (UIAudioController* audio = UIAudioController::InstanceOrCreate()) audio->EnableBGSoundForMainMenu();
}

void UIAudioService::PlayOneShot(const engine::AudioClipPtr& clip, float delay) {
    if (UIAudioController* audio = UIAudioController::InstanceOrCreate())
        audio->OnPlayAudioOneShot(clip, delay);
}

void UIAudioService::PressButton(engine::GameObject* button, bool withTapSound) {
    // This overload hands over the button as well, and the caller decides about the tap sound.
    if (UIAudioController* audio = UIAudioController::InstanceOrCreate())
        audio->OnButtonTap(button, withTapSound);
}

} // namespace Orchardline::Controllers
