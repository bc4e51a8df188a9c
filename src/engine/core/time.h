#pragma once
#include <cstdint>

namespace engine {

// Game time (scaled by timeScale) and real time, advanced once per frame by the engine.
class Time {
  public:
    static double time();
    static double deltaTime();
    static double unscaledTime();
    static double unscaledDeltaTime();
    static double realtimeSinceStartup();
    static double timeScale();
    static void SetTimeScale(double scale);
    static uint64_t frameCount();
};

} // namespace engine
