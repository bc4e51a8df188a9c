#pragma once
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"

namespace engine {

// The engine's real time, or 0 without an engine.
inline double EngineRealTime() {
    Engine* e = Engine::Current();
    return e ? e->unscaledTime : 0.0;
}

// Where one voice is in its clip, advanced by the engine's real time frame by frame. A voice
// started during a frame has not played yet when that frame ends; one started between frames
// plays the whole next frame. Time that passes without frames (the application in the
// background) does not move it.
struct VoiceTimer {
    double length = 0;    // seconds
    double position = 0;  // seconds into the clip
    double startedAt = 0; // engine real time at the start
    bool loop = false;

    static VoiceTimer Start(double length, bool loop) { return {length, 0, EngineRealTime(), loop}; }

    // False once a voice that does not loop has reached its end.
    bool Advance(double realDelta) {
        position += std::clamp(EngineRealTime() - startedAt, 0.0, realDelta);
        if (loop) {
            if (length > 0) position = std::fmod(position, length);
            return true;
        }
        return position < length - 1e-9;
    }
    double Remaining() const { return std::max(0.0, length - position); }
};

} // namespace engine
