/*
 * Runs the launch session counter through whole game runs on a virtual clock and checks the
 * counts, times and events it leaves behind. Launch ends the running engine and builds a new one
 * at a chosen wall-clock time while PlayerPrefs stays, so successive launches act as runs of one
 * installation. Background plays a trip out of the app and back, after which the counter decides
 * whether a new session began. Results are read from the counter's SessionInfo, from the stored
 * keys and from the events collected in `raised`. A closing engine writes its close time, so a
 * test that wants a fresh store must reset the engine first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/session_store_wiring.h"
#include "controllers/pause_resume_handler.h"
#include "engine/core/engine.h"
#include "engine/storage/player_prefs.h"
#include "profile/launch_session_counter.h"
#include "profile/pref_keys.h"
#include "standins/review_service.h"
#include "standins/service_test_support.h"

using engine::PlayerPrefs;
using service_test::RunFor;
using TimeSpan = SessionInfo::TimeSpan;
using std::chrono::minutes;
using std::chrono::seconds;

namespace {

// Seconds since the epoch of a local wall-clock time.
double LocalUnix(int year, int month, int day, int hour, int minute, int second = 0) {
    // The tm fields count years from 1900 and months from 0, so May 2024 becomes 124 and 4.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving time applies on that date, so
    // the hour stays the one asked for in whatever zone the test runs.
    tm.tm_isdst = -1;
    return double(std::mktime(&tm));
}
std::int64_t LocalTicks(int year, int month, int day, int hour, int minute) {
    return LaunchSessionCounter::TicksFromUnixSeconds(LocalUnix(year, month, day, hour, minute));
}
double Seconds(TimeSpan t) {
    return std::chrono::duration<double>(t).count();
}

// 15 May 2024 is day 136 of its year; 16 May 2023 is day 136 of its own.
constexpr const char* kMay14 = "SD2024135";
// The keys depend on the local day, which is why the tests build their times from local wall-clock
// values and not from fixed UTC seconds.
constexpr const char* kMay15 = "SD2024136";
constexpr const char* kMay16 = "SD2024137";

// Holds one game run at a time, together with every session event raised since the test began or
// last cleared the list. The engine is made by Launch and not in SetUp, because many tests must
// fill the preferences before the counter first reads them.
class SessionCounterTest : public ::testing::Test {
  protected:
    std::unique_ptr<engine::Engine> engine;
    std::vector<SessionInfo> raised;
    engine::Subscription listener;
    service_test::LogCapture log;

    void SetUp() override {
        PlayerPrefs::Install(nullptr);
        // The event is static and outlives any engine, so one subscription covers all launches of
        // a test; it is made before the first of them so that the launch's own event is caught.
        listener = LaunchSessionCounter::OnSessionChangedEvent.Subscribe(
            [this](SessionInfo s) { raised.push_back(s); });
    }
    void TearDown() override {
        // The listener goes first, so nothing is pushed into `raised` during the shutdown, and the
        // store goes last, because the closing engine still writes its close time to it.
        listener.Reset();
        engine.reset();
        PlayerPrefs::Install(nullptr);
    }

    // Ends the previous run, if any (its counter stores its close time), and starts the game with
    // the wall clock at `unixNow`; returns the counter after its first frame.
    LaunchSessionCounter* Launch(double unixNow) {
        // The old engine must be gone before the new one is made: its close time has to be in the
        // store when the new counter looks for the previous session.
        engine.reset();
        engine = std::make_unique<engine::Engine>();
        // The clock is set before any component exists, so that the counter cannot see another
        // time first.
        engine->SetVirtualClockStart(unixNow);
        engine::GameObject* managers = engine->CreateObject("Managers");
        managers->AddComponent<Orchardline::Controllers::PauseResumeHandler>();
        auto* counter = managers->AddComponent<LaunchSessionCounter>();
        engine->Step(1.0 / 60);
        return counter;
    }
    // What the driver's "background S" step does, then long enough for the resume check.
    void Background(double away) {
        // Losing focus comes before the pause, and the return undoes them in the opposite order.
        engine->Feed({engine::InputEvent::Type::Focus, {}, engine::Key::None, false});
        engine->Feed({engine::InputEvent::Type::Pause, {}, engine::Key::None, true});
        engine->Step(1.0 / 60);
        // The frame before this lets the pause be handled at the old time; the jump then makes the
        // return look `away` seconds later without stepping through them.
        engine->SkipRealTime(away);
        engine->Feed({engine::InputEvent::Type::Pause, {}, engine::Key::None, false});
        engine->Feed({engine::InputEvent::Type::Focus, {}, engine::Key::None, true});
        engine->Step(1.0 / 60);
        // The check after a return is delayed, so frames must run past kResumeCheckDelay; the
        // extra 0.1 s keeps rounding to whole frames from stopping just short of it.
        RunFor(*engine, LaunchSessionCounter::kResumeCheckDelay + 0.1);
    }
};

TEST(SessionDateValue, StoresUtcTicksMarkedAsLocalTime) {
    // 2024-01-15 00:00:00 UTC.
    const std::int64_t ticks = 638408736000000000;
    // A tick is 100 ns counted from the year 1: 1705276800 s x 10,000,000 plus 621355968000000000
    // ticks up to 1970 gives 638408736000000000.
    EXPECT_EQ(LaunchSessionCounter::TicksFromUnixSeconds(1705276800), ticks);
    // The local mark is the top bit, which makes the signed number negative: 638408736000000000 -
    // 2^63 = -8584963300854775808.
    EXPECT_EQ(LaunchSessionCounter::ToDateValue(ticks), "-8584963300854775808");
    EXPECT_EQ(LaunchSessionCounter::FromDateValue("-8584963300854775808"), ticks);
    // A UTC-marked value names the same instant.
    EXPECT_EQ(LaunchSessionCounter::FromDateValue(std::to_string(ticks | (std::int64_t(1) << 62))), ticks);
    // The whole text must be one marked number. A trailing letter, a leading space, plain ticks
    // with no mark and a number too large for 64 bits are all refused.
    for (const char* bad : {"", "abc", "-8584963300854775808x", " -8584963300854775808", "638408736000000000",
                            "99999999999999999999"})
        EXPECT_FALSE(LaunchSessionCounter::FromDateValue(bad)) << "'" << bad << "'";

    // Noon keeps the time well away from both ends of the local day, so the key tests only the day
    // number: 366 for the last day of a leap year, 365 otherwise.
    auto key = [](int y, int m, int d) {
        return LaunchSessionCounter::DayKey(LaunchSessionCounter::LocalDayOf(LocalTicks(y, m, d, 12, 0)));
    };
    EXPECT_EQ(key(2024, 1, 15), "SD202415");
    EXPECT_EQ(key(2024, 12, 31), "SD2024366");
    EXPECT_EQ(key(2023, 12, 31), "SD2023365");
}

TEST_F(SessionCounterTest, FreshInstallationCountsSessionOneAndTodaysDay) {
    // A pause left over from an earlier run does not count.
    PrefKeys::SessionPauseTime.Set(LaunchSessionCounter::ToDateValue(LocalTicks(2024, 5, 15, 9, 0)));
    // The leftover pause is an hour old by now, far beyond the threshold, so counting it as a
    // return would show up as a second session.
    const double now = LocalUnix(2024, 5, 15, 10, 0);
    LaunchSessionCounter* counter = Launch(now);

    ASSERT_TRUE(counter->GetSessionInfo());
    EXPECT_EQ(*counter->GetSessionInfo(), SessionInfo(1, 1, TimeSpan::zero(), true, TimeSpan::zero()));
    EXPECT_EQ(LaunchSessionCounter::CurrentSessionCount(), 1);
    EXPECT_EQ(PrefKeys::CurrentSessionCount.Get(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(kMay15, 0), 1);
    EXPECT_FALSE(PrefKeys::SessionPauseTime.Exists());
    const std::string opened = PrefKeys::SessionLastOpenedTime.Get();
    EXPECT_EQ(opened.front(), '-') << opened;
    auto ticks = LaunchSessionCounter::FromDateValue(opened);
    ASSERT_TRUE(ticks);
    // The allowed difference is 1e7 x 0.1 = 1,000,000 ticks, a tenth of a second, which leaves
    // room for the first frame.
    EXPECT_NEAR(double(*ticks - LaunchSessionCounter::TicksFromUnixSeconds(now)), 0.0, 1e7 * 0.1);
    // A launch raises its event exactly once, with the same record that the counter hands out.
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], *counter->GetSessionInfo());

    RunFor(*engine, 30);
    EXPECT_NEAR(Seconds(counter->GetCurrentSessionLength()), 30, 0.1);
}

TEST_F(SessionCounterTest, AReturnAfterTheThresholdStartsANewSession) {
    // The pairs close in on the two-minute threshold: 119 s away is measured as about 119.1 s and
    // continues the session, while 120 s is measured as about 120.1 s and starts a new one.
    struct Case {
        double away;
        bool newSession;
    };
    // The check runs 0.1 s after the return, so the time away is measured a little longer.
    for (Case c : {Case{60, false}, Case{119, false}, Case{120, true}, Case{3600, true}}) {
        SCOPED_TRACE(c.away);
        engine.reset(); // before the fresh store: a closing run writes its close time
        PlayerPrefs::Install(nullptr);
        raised.clear();
        // Consent is needed here, since a return without it counts nothing.
        PrefKeys::PrivacyPolicy.Set(1);
        LaunchSessionCounter* counter = Launch(LocalUnix(2024, 5, 15, 10, 0));
        RunFor(*engine, 5);
        Background(c.away);

        EXPECT_FALSE(PrefKeys::SessionPauseTime.Exists()) << "deleted after every check";
        EXPECT_TRUE(PrefKeys::SessionLastClosedTime.Exists());
        const SessionInfo& info = *counter->GetSessionInfo();
        if (!c.newSession) {
            EXPECT_EQ(info.currentSessionCount, 1);
            EXPECT_TRUE(info.isFreshLaunchSession);
            // The one event is that of the launch; a short absence raises none.
            EXPECT_EQ(raised.size(), 1u);
            continue;
        }
        EXPECT_EQ(info.currentSessionCount, 2);
        EXPECT_EQ(info.sessionCountOfDay, 2);
        // Only a session begun by starting the game is a fresh launch; one begun by a return is
        // not.
        EXPECT_FALSE(info.isFreshLaunchSession);
        EXPECT_NEAR(Seconds(info.sessionBackgroundDuration), c.away + 0.1, 0.1);
        // From the start to the pause: the time away is not part of it.
        EXPECT_NEAR(Seconds(info.lastSessionLength), 5, 0.1);
        EXPECT_EQ(PrefKeys::CurrentSessionCount.Get(), 2);
        EXPECT_EQ(PlayerPrefs::GetInt(kMay15, 0), 2);
        EXPECT_EQ(raised.size(), 2u);
    }
}

TEST_F(SessionCounterTest, ANewDayDeletesTheDayCounterOfThePreviousSession) {
    PrefKeys::PrivacyPolicy.Set(1);
    LaunchSessionCounter* counter = Launch(LocalUnix(2024, 5, 15, 23, 58));
    EXPECT_EQ(PlayerPrefs::GetInt(kMay15, 0), 1);
    // 23:58 plus 600 s is 00:08 on 16 May, so the return is both a new session and the first of a
    // new day. The running total goes on to 2, while the day count starts again at 1 under another
    // key.
    Background(600); // past midnight
    EXPECT_EQ(counter->GetSessionInfo()->currentSessionCount, 2);
    EXPECT_EQ(counter->GetSessionInfo()->sessionCountOfDay, 1);
    EXPECT_FALSE(PlayerPrefs::HasKey(kMay15));
    EXPECT_EQ(PlayerPrefs::GetInt(kMay16, 0), 1);
}

TEST_F(SessionCounterTest, ALaunchComparesOnlyTheDayOfTheYearOfTheLastClose) {
    struct Case {
        const char* name;
        std::int64_t closed;
        const char* closedDayKey;
        bool deleted;
    };
    // 16 May 2023 and 15 May 2024 are both day 136, so the middle case looks like the same day to
    // the comparison and its old counter stays, although a year has passed.
    const Case cases[] = {
        {"yesterday", LocalTicks(2024, 5, 14, 22, 0), kMay14, true},
        {"same day of the year, a year earlier", LocalTicks(2023, 5, 16, 22, 0), "SD2023136", false},
        {"earlier today", LocalTicks(2024, 5, 15, 8, 0), kMay15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.reset(); // before the stored times: a closing run writes its close time
        PlayerPrefs::Install(nullptr);
        PrefKeys::CurrentSessionCount.Set(4);
        // The length of the last session is close minus open, so opening 25 minutes
        // (15,000,000,000 ticks) before the close must give back exactly 25 minutes.
        PrefKeys::SessionLastOpenedTime.Set(
            LaunchSessionCounter::ToDateValue(c.closed - TimeSpan(minutes(25)).count()));
        PrefKeys::SessionLastClosedTime.Set(LaunchSessionCounter::ToDateValue(c.closed));
        PlayerPrefs::SetInt(c.closedDayKey, 3);

        LaunchSessionCounter* counter = Launch(LocalUnix(2024, 5, 15, 10, 0));
        const SessionInfo& info = *counter->GetSessionInfo();
        EXPECT_EQ(info.currentSessionCount, 5);
        EXPECT_EQ(info.lastSessionLength, TimeSpan(minutes(25)));
        EXPECT_EQ(PlayerPrefs::HasKey(c.closedDayKey), !c.deleted);
        const bool today = std::string(c.closedDayKey) == kMay15;
        // The stored 3 becomes 4 only when it sits under today's key; in the other two cases
        // today's key is new and starts at 1, whether or not the old one was deleted.
        EXPECT_EQ(PlayerPrefs::GetInt(kMay15, 0), today ? 4 : 1);
        EXPECT_EQ(info.sessionCountOfDay, today ? 4 : 1);
    }
}

TEST_F(SessionCounterTest, WithoutPrivacyConsentAReturnCountsNothingUntilTheNextLaunch) {
    LaunchSessionCounter* counter = Launch(LocalUnix(2024, 5, 15, 10, 0));
    Background(600);
    EXPECT_EQ(counter->GetSessionInfo()->currentSessionCount, 1);
    EXPECT_TRUE(PrefKeys::SessionPauseTime.Exists()) << "left for the next launch";

    // Launching again closes the first run at about 10:10, which gives the previous session its
    // length. The leftover pause is deleted, and the ten minutes away do not show up as background
    // time.
    counter = Launch(LocalUnix(2024, 5, 15, 11, 0));
    EXPECT_FALSE(PrefKeys::SessionPauseTime.Exists());
    // The length is taken from the record itself because it depends on the frames run; the line
    // after this only bounds it from below.
    EXPECT_EQ(*counter->GetSessionInfo(),
              SessionInfo(2, 2, counter->GetSessionInfo()->lastSessionLength, true, TimeSpan::zero()));
    EXPECT_GT(Seconds(counter->GetSessionInfo()->lastSessionLength), 600)
        << "closed when the first run ended";
}

TEST_F(SessionCounterTest, AStoredTimeThatIsNoDateValueCountsAsAbsent) {
    PrefKeys::CurrentSessionCount.Set(2);
    // Only the opening time is damaged. The valid close time alone gives neither a session length
    // nor a day to compare, so yesterday's counter survives, but the session count still goes from
    // 2 to 3.
    PrefKeys::SessionLastOpenedTime.Set("yesterday");
    PrefKeys::SessionLastClosedTime.Set(LaunchSessionCounter::ToDateValue(LocalTicks(2024, 5, 14, 22, 0)));
    PlayerPrefs::SetInt(kMay14, 1);
    LaunchSessionCounter* counter = Launch(LocalUnix(2024, 5, 15, 10, 0));
    EXPECT_EQ(counter->GetSessionInfo()->currentSessionCount, 3);
    EXPECT_EQ(counter->GetSessionInfo()->lastSessionLength, TimeSpan::zero());
    EXPECT_TRUE(PlayerPrefs::HasKey(kMay14)) << "no day comparison without both times";
    EXPECT_EQ(log.Count("holds no date value"), 1);
}

TEST_F(SessionCounterTest, TheSessionServiceReadsTheLiveSessionCount) {
    LaunchSessionService services;
    PrefKeys::CurrentSessionCount.Set(6);
    // This engine has no counter, so the service has to fall back to the stored 6; Launch then
    // replaces the engine and counts the seventh session.
    engine = std::make_unique<engine::Engine>();
    EXPECT_EQ(services.CurrentSessionCount(), 6) << "before the counter has counted: the last session's";
    EXPECT_FALSE(LaunchSessionCounter::HasInstance()) << "asking makes no counter";
    Launch(LocalUnix(2024, 5, 15, 10, 0));
    EXPECT_EQ(services.CurrentSessionCount(), 7);
}

} // namespace
