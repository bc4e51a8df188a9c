#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "controllers/singleton.h"
#include "engine/core/event.h"
#include "profile/session_info.h"

// Counts sessions of use: one at every launch, and another whenever the player comes back after
// the application stayed in the background for at least backgroundSessionTerminationTime. Keeps
// the running count ("currentSessionCount"), a count per calendar day ("SD" + year + day of the
// year), the previous session's length and the time away, and publishes them as a SessionInfo.
//
// Time is the engine's wall clock (Engine::NowUnixSeconds), so headless runs and tests steer it:
// it starts at --now and moves with frames and with Engine::SkipRealTime ("background S").
//
// Points in time are stored as date values: the decimal text of a signed 64-bit integer whose
// bit 63 is set and bit 62 clear (the mark of a local time) and whose bits 0..61 hold the instant
// in UTC as 100-nanosecond ticks since 0001-01-01 00:00:00, so the text is negative. Calendar
// days are local days of that instant.
class LaunchSessionCounter : public Orchardline::Controllers::Singleton<LaunchSessionCounter> {
  public:
    using TimeSpan = SessionInfo::TimeSpan;

    // Time in the background after which a return counts as a new session (inclusive).
    TimeSpan backgroundSessionTerminationTime = std::chrono::minutes(2);
    // The current session; empty until the first session is counted (at Start).
    std::optional<SessionInfo> currentSessionInfo;

    // Told of every new session.
    static inline engine::Event<SessionInfo> OnSessionChangedEvent;
    static engine::Event<SessionInfo>::Id
    AddSessionChangedListener(std::function<void(SessionInfo)> listener) {
        return OnSessionChangedEvent.Add(std::move(listener));
    }
    static void RemoveSessionChangedListener(engine::Event<SessionInfo>::Id id) {
        OnSessionChangedEvent.Remove(id);
    }

    const std::optional<SessionInfo>& GetSessionInfo() const { return currentSessionInfo; }
    // Now minus "SessionLastOpenedTime" when that key holds a date value, else zero.
    TimeSpan GetCurrentSessionLength() const;
    // Counts a fresh session, as the start does.
    void Init();

    // The number of the current session for readers that must not wait (the game screen, the
    // update check): the live counter's, or before it has counted (or without a counter) the
    // stored "currentSessionCount", the last counted session's number. Never creates a counter.
    static int CurrentSessionCount();

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // The resume check runs this long (game time) after the return, as an invocation by this name.
    static constexpr double kResumeCheckDelay = 0.1;
    static constexpr const char* kResumeCheck = "CheckForNewSession";

    // ---- date values ----
    // 100-nanosecond ticks from 0001-01-01 00:00:00 UTC to the Unix epoch.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    // The last tick of 9999-12-31, the largest instant a date value holds.
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
    // The wall clock as UTC ticks.
    static std::int64_t NowTicks();
    static std::int64_t TicksFromUnixSeconds(double unixSeconds);
    // The stored text of an instant (UTC ticks), marked as a local time.
    static std::string ToDateValue(std::int64_t utcTicks);
    // The instant (UTC ticks) of a stored text; nothing for text that is no date value.
    static std::optional<std::int64_t> FromDateValue(std::string_view text);
    // The local calendar day of an instant.
    struct LocalDay {
        int year = 0;
        int dayOfYear = 0; // 1..366
    };
    static LocalDay LocalDayOf(std::int64_t utcTicks);
    // The day counter key of that day: "SD" + year + day of the year.
    static std::string DayKey(const LocalDay& day);

  private:
    void OnAppPauseResume(bool paused);
    void CheckForNewSession();
    void CountNewSession(bool fresh, TimeSpan background);

    engine::Subscription pauseResume_;
};
