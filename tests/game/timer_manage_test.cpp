// The game timer: per-type stored time, HH:MM:SS text, the tick, pause and resume.
#include "game/timer_manage.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/text.h"
#include "game/board_events.h"
#include "profile/user_profile.h"

using engine::PlayerPrefs;

namespace {

// Each test builds its view with MakeTimer, moves time only by stepping the engine, and judges the
// timer by its label, currentTime and the stored preference. obj and label refer to the view made
// last, so a test making several must finish with one first.
class TimerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PlayerPrefs::Install(nullptr); // a fresh, in-memory store
        // The selected type decides which key the timer loads and stores. Setting it here lets a
        // test switch types without putting it back.
        UserProfile::InstanceOrCreate()->currentGameSelectionType = GameSelectionType::Easy;
    }
    void TearDown() override { PlayerPrefs::Install(nullptr); }

    // The timer view as the game screen has it: a label with the timer on the same object.
    TimerManage* MakeTimer() {
        obj = engine.CreateObject("Timer");
        // Inactive while it is put together: enabling loads and shows the time, which needs
        // timerText to be set already.
        obj->SetActive(false);
        label = obj->AddComponent<engine::ui::Text>();
        TimerManage* t = obj->AddComponent<TimerManage>();
        t->timerText = label;
        obj->SetActive(true); // enabled: load, show, tick
        return t;
    }
    void Frame() { engine.Step(1.0 / 60.0); }
    void Run(double seconds) {
        // Rounded, not cut, so a product a hair under a whole number loses no frame: 0.9 s gives
        // 54 frames, 0.1 s gives 6.
        for (int i = 0, n = int(std::lround(seconds * 60)); i < n; ++i)
            Frame();
    }
    std::string Shown() const { return label->text; }
    // The events the timer follows: it sits in no game screen, so those of its tree.
    BoardEvents& Events() { return BoardEvents::Of(engine.SceneRoot()); }

    engine::Engine engine;
    engine::GameObject* obj = nullptr;
    engine::ui::Text* label = nullptr;
};

} // namespace

TEST(TimerFormat, HoursMinutesSecondsWithAtLeastTwoDigits) {
    EXPECT_EQ(TimerManage::FormatTime(0), "00:00:00");
    EXPECT_EQ(TimerManage::FormatTime(59), "00:00:59");
    EXPECT_EQ(TimerManage::FormatTime(60), "00:01:00");
    EXPECT_EQ(TimerManage::FormatTime(3725), "01:02:05");
    EXPECT_EQ(TimerManage::FormatTime(359999), "99:59:59");
    EXPECT_EQ(TimerManage::FormatTime(360000), "100:00:00");
    // 596523 x 3600 leaves 847 s, which is 14 min 7 s. The hours are neither wrapped nor cut to a
    // fixed width.
    EXPECT_EQ(TimerManage::FormatTime(INT_MAX), "596523:14:07");
    EXPECT_EQ(TimerManage::FormatTime(-5), "00:00:00");
}

TEST_F(TimerTest, ContinuedGameShowsItsTimeThenTicksAtOnce) {
    PlayerPrefs::SetInt("EasyDifficultyTimer", 59);
    TimerManage* t = MakeTimer();
    EXPECT_EQ(t->currentTime, 59);
    EXPECT_EQ(Shown(), "00:00:59");
    Frame(); // the first tick comes at once
    EXPECT_EQ(Shown(), "00:01:00");
    // The first tick fell on frame 1, so the next is due on frame 61: these 54 frames end at 55,
    // and the six after them reach it.
    Run(0.9);
    EXPECT_EQ(Shown(), "00:01:00");
    Run(0.1);
    EXPECT_EQ(Shown(), "00:01:01");
    Run(10);
    EXPECT_EQ(Shown(), "00:01:11");
    EXPECT_EQ(PlayerPrefs::GetInt("EasyDifficultyTimer", -1), 59) << "the tick does not store";
}

TEST_F(TimerTest, AStoredTimeOutOfRangeIsClampedWhereItIsRead) {
    struct Case {
        int stored;
        int loaded;
        const char* afterTwoTicks;
    };
    // Negative values load as 0 and count on to 2. INT_MAX - 1 loads unchanged, reaches INT_MAX on
    // the first tick and must stay there on the second instead of overflowing.
    for (const Case& c : {Case{-100, 0, "00:00:02"}, Case{INT_MIN, 0, "00:00:02"},
                          Case{INT_MAX - 1, INT_MAX - 1, "596523:14:07"}}) {
        SCOPED_TRACE(c.stored);
        PlayerPrefs::Install(nullptr);
        PlayerPrefs::SetInt("EasyDifficultyTimer", c.stored);
        TimerManage* t = MakeTimer();
        EXPECT_EQ(t->currentTime, c.loaded) << "when enabled";
        Frame();
        Run(1);
        EXPECT_EQ(Shown(), c.afterTwoTicks);
        // The same when a resume reads it again.
        Events().OnTimerPause.Raise();
        // Written after the pause, because the pause itself stores the running time and would
        // replace the value under test.
        PlayerPrefs::SetInt("EasyDifficultyTimer", c.stored);
        Events().OnTimerResume.Raise();
        EXPECT_EQ(t->currentTime, c.loaded) << "when resumed";
        ::engine::Destroy(obj);
        Frame();
    }
}

TEST_F(TimerTest, PauseStoresAndResumeGoesOnFromTheStoredValue) {
    TimerManage* t = MakeTimer();
    Frame();
    Run(3);
    EXPECT_EQ(t->currentTime, 4); // ticks at 0, 1, 2 and 3 s
    Events().OnTimerPause.Raise();
    EXPECT_EQ(PlayerPrefs::GetInt("EasyDifficultyTimer", -1), 4);
    Run(5);
    EXPECT_EQ(Shown(), "00:00:04") << "paused";
    // Something else (the level-complete dialog, a new game) changed the stored time meanwhile.
    PlayerPrefs::SetInt("EasyDifficultyTimer", 30);
    Events().OnTimerResume.Raise();
    EXPECT_EQ(t->currentTime, 30);
    Frame(); // first tick at the moment of resuming
    EXPECT_EQ(Shown(), "00:00:31");
    Run(1);
    EXPECT_EQ(Shown(), "00:00:32");
    // A resume without a stored key keeps the current value.
    Events().OnTimerPause.Raise();
    // The pause has just stored 32, so the key has to be deleted after it for the resume to find
    // none.
    PlayerPrefs::DeleteKey("EasyDifficultyTimer");
    Events().OnTimerResume.Raise();
    EXPECT_EQ(t->currentTime, 32);
    Frame();
    EXPECT_EQ(Shown(), "00:00:33");
}

TEST_F(TimerTest, ASecondResumeDoesNotDoubleTheSpeed) {
    TimerManage* t = MakeTimer();
    Frame();
    Events().OnTimerResume.Raise();
    Events().OnTimerResume.Raise();
    const int at = t->currentTime;
    Run(10);
    // One tick loop adds 10 in 600 frames, with one more allowed for where the first tick falls. A
    // loop left over from a resume would add about 20.
    EXPECT_LE(t->currentTime - at, 11);
    EXPECT_GE(t->currentTime - at, 10);
}

TEST_F(TimerTest, OneHundredHoursShowThreeHourDigits) {
    PlayerPrefs::SetInt("DailyDifficultyTimer", 100 * 3600 - 1);
    UserProfile::InstanceOrCreate()->currentGameSelectionType = GameSelectionType::Daily;
    MakeTimer();
    EXPECT_EQ(Shown(), "99:59:59");
    Frame();
    EXPECT_EQ(Shown(), "100:00:00");
}

TEST_F(TimerTest, EachGameTypeHasItsKeyAndAnUnknownTypeNone) {
    const std::pair<GameSelectionType, const char*> types[] = {
        {GameSelectionType::Easy, "EasyDifficultyTimer"},
        {GameSelectionType::Medium, "MediumDifficultyTimer"},
        {GameSelectionType::Hard, "HardDifficultyTimer"},
        {GameSelectionType::Expert, "ExpertDifficultyTimer"},
        {GameSelectionType::Daily, "DailyDifficultyTimer"},
    };
    // Distinct values, 100 for Easy up to 104 for Daily, so that a timer reading another type's
    // key fails the check.
    int stored = 100;
    for (auto [type, key] : types)
        PlayerPrefs::SetInt(key, stored++);
    stored = 100;
    for (auto [type, key] : types) {
        UserProfile::InstanceOrCreate()->currentGameSelectionType = type;
        TimerManage* t = MakeTimer();
        EXPECT_EQ(t->currentTime, stored) << key;
        Frame();
        Events().OnTimerPause.Raise();
        EXPECT_EQ(PlayerPrefs::GetInt(key, -1), stored + 1) << key;
        // Disabled so that it no longer listens when the next type's timer answers the same
        // events.
        obj->SetActive(false);
        ++stored;
    }
    UserProfile::InstanceOrCreate()->currentGameSelectionType = static_cast<GameSelectionType>(9);
    TimerManage* t = MakeTimer();
    EXPECT_EQ(t->currentTime, 0);
    Frame();
    Events().OnTimerPause.Raise();
    stored = 100;
    // The first loop left 101 to 105 behind, one tick above each starting value. The unknown
    // type's pause must have changed none of them.
    for (auto [type, key] : types)
        EXPECT_EQ(PlayerPrefs::GetInt(key, -1), ++stored) << key;
    EXPECT_FALSE(PlayerPrefs::HasKey("")) << "no key written for an unknown type";
}

TEST_F(TimerTest, DisabledViewNeitherListensNorTicks) {
    PlayerPrefs::SetInt("EasyDifficultyTimer", 10);
    TimerManage* t = MakeTimer();
    Frame();
    obj->SetActive(false);
    EXPECT_EQ(Events().OnTimerPause.ListenerCount(), 0u);
    EXPECT_EQ(Events().OnTimerResume.ListenerCount(), 0u);
    Events().OnTimerPause.Raise();
    EXPECT_EQ(PlayerPrefs::GetInt("EasyDifficultyTimer", -1), 10);
    Run(3);
    EXPECT_EQ(t->currentTime, 11);
    // Enabled again: loads the stored time and runs one tick, not two.
    obj->SetActive(true);
    EXPECT_EQ(Shown(), "00:00:10");
    Frame();
    Run(5);
    // From the reloaded 10: one tick at once and five more in 5 s. A second loop would bring it to
    // about 22.
    EXPECT_EQ(t->currentTime, 16);
}

TEST_F(TimerTest, TheBackgroundAQuitAndEachSavedMoveStoreTheRunningTime) {
    PlayerPrefs::SetInt("EasyDifficultyTimer", 7);
    TimerManage* t = MakeTimer();
    Run(2);
    // The clock must have left the loaded 7, or the comparisons below would hold even if nothing
    // were stored.
    ASSERT_GT(t->currentTime, 7);
    Events().OnGameSaved.Raise();
    EXPECT_EQ(PlayerPrefs::GetInt("EasyDifficultyTimer", -1), t->currentTime) << "beside the saved board";
    Run(2);
    engine.SendPause(true);
    EXPECT_EQ(PlayerPrefs::GetInt("EasyDifficultyTimer", -1), t->currentTime)
        << "a game killed now keeps its time";
    engine.SendPause(false);
    Run(3);
    engine.RequestQuit();
    EXPECT_EQ(PlayerPrefs::GetInt("EasyDifficultyTimer", -1), t->currentTime);
}

// Once paused, the timer must leave the stored value alone: a save, the background or a quit
// writing the old time back would undo what others have stored since.
TEST_F(TimerTest, APausedClockIsNotOverwrittenByTheBackground) {
    TimerManage* t = MakeTimer();
    Run(2);
    Events().OnTimerPause.Raise();
    const int stored = PlayerPrefs::GetInt("EasyDifficultyTimer", -1);
    PlayerPrefs::SetInt("EasyDifficultyTimer", 0); // the result dialog has read and cleared it
    Events().OnGameSaved.Raise();
    engine.SendPause(true);
    engine.RequestQuit();
    // Shows that the pause did store the time, so the 0 below is a value left alone and not the
    // work of a timer that never writes.
    EXPECT_EQ(stored, t->currentTime);
    EXPECT_EQ(PlayerPrefs::GetInt("EasyDifficultyTimer", -1), 0);
}
