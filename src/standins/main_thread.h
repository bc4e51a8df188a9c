#pragma once
#include <functional>

namespace standins {

// Delivery of the stand-in services' answers on the main thread: fn runs during a frame of the
// current engine once `realSeconds` of real time (the engine's unscaled clock, which a game time
// scale of 0 does not stop) have passed; never inside this call, at the earliest in the next
// frame. The wait is a real-time routine on a small dispatcher component that sits under the
// engine's persistent root ("[PlatformServices]"), so the windowed loop wakes for it and scene
// loads do not cancel it. Returns false (fn is dropped, with a log line) when no engine exists.
// Answers still waiting when the engine is destroyed are dropped with it.
bool RunLater(double realSeconds, std::function<void()> fn);

} // namespace standins
