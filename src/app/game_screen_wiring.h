#pragma once
#include "game/game_services.h"

namespace Orchardline::Controllers {

// The real screen stack, input gate and keypad, as the screens' ScreenFlowService. Each call reaches
// the single instance at the moment it is made, so the service can be built before the main scene.
class StackScreenFlow : public ScreenFlowService {
  public:
    bool SpawnScreen(const std::string& screenName) override;
    void BackButtonPressed(bool ignoreInput) override;
    void FadeLoadingOverlay(float alpha, double seconds) override;
    bool CanInput() override;
    void DisableInputForDelay(double seconds) override;
    engine::Subscription SubscribeKeyPressed(std::function<void(int)> listener) override;
};

// The music player's button tap.
class UIAudioTap : public AudioService {
  public:
    void ButtonTap() override;
    void GamePlayMusic() override;
};

} // namespace Orchardline::Controllers
