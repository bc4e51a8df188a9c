#pragma once
#include "game/game_services.h"

namespace Orchardline::Controllers {

// The real screen stack, input gate and keypad, as the screens' ScreenFlowService. Each call reaches
// the single instance at the moment it is made, so the service can be built before the main scene.
class StackScreenFlow : public ScreenFlowService {
  public:
    bool SpawnScreen(const std::string& screenName) override;
    void ShowConsentError(const std::string& message) override;
    void BackButtonPressed(bool ignoreInput) override;
    void FadeLoadingOverlay(float alpha, double seconds) override;
    bool CanInput() override;
    void DisableInputForDelay(double seconds) override;
    engine::Subscription SubscribeKeyPressed(BoardEvents& screen, std::function<void(int)> listener) override;
    engine::GameObject* OpenWindow(const std::string& screenName) override;
    void QuitGame() override;
    std::string FrontWindowName() override;
    void CloseWindowOf(engine::GameObject& inside) override;
    void AnnounceOpened(const std::string& windowName) override;
    void PushWindow(engine::GameObject& window) override;
};

// The music player as the screens' audio service (made on first use when the scene has none yet).
class UIAudioService : public AudioService {
  public:
    void ButtonTap() override;
    void GamePlayMusic() override;
    void MainMenuMusic() override;
    void PlayOneShot(const engine::AudioClipPtr& clip, float delay) override;
    void PressButton(engine::GameObject* button, bool withTapSound) override;
};

} // namespace Orchardline::Controllers
