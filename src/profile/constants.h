#pragma once

// Fixed values shared by the screens.
class Constants {
  public:
    Constants() = delete;

    // Seconds between a button's tap feedback and its action (button handler pattern); also the
    // wait before the first-time help popup and before the selection dialog starts a game.
    static constexpr float MethodInvokeDelay = 0.3f;
};
