#pragma once
#include <chrono>
#include <cstdint>
#include <ratio>

// The counters of one session of use, as LaunchSessionCounter publishes them. Built once per
// session; the fields never change afterwards.
struct SessionInfo {
    // A span of time in 100-nanosecond ticks: the resolution of the stored date values, so a
    // difference of two stored times is exact.
    using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

    SessionInfo(int currentSessionCount, int sessionCountOfDay, TimeSpan lastSessionLength,
                bool isFreshLaunchSession, TimeSpan sessionBackgroundDuration)
        : currentSessionCount(currentSessionCount), sessionCountOfDay(sessionCountOfDay),
          lastSessionLength(lastSessionLength), isFreshLaunchSession(isFreshLaunchSession),
          sessionBackgroundDuration(sessionBackgroundDuration) {}

    // Number of this session since installation, from 1.
    int currentSessionCount;
    // Number of this session on the current calendar day, from 1.
    int sessionCountOfDay;
    // The previous session's last close (or pause) time minus its start; zero when either is not
    // stored.
    TimeSpan lastSessionLength;
    // True when the session began with a launch, false when with a return from the background.
    bool isFreshLaunchSession;
    // Time in the background before this session; zero for a fresh launch.
    TimeSpan sessionBackgroundDuration;

    bool operator==(const SessionInfo&) const = default;
};
