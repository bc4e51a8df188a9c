#pragma once

// Fixed values shared by the screens (spec Part 6.1).
class Constants {
  public:
    Constants() = delete;

    // Seconds between a button's tap feedback and its action (button handler pattern, Part 3.2);
    // also the wait before the first-time help popup (Part 4.1) and before the selection dialog
    // starts a game (Part 4.2).
    static constexpr float MethodInvokeDelay = 0.3f;
};
