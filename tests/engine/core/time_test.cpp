/*
 * Steps an engine by hand at 60 frames a second and checks what runs on its clock: named
 * invocations, coroutines, tweens and sequences, and the hold that a pause or a cover puts on game
 * time. A test schedules work on a component, runs some frames, then reads what the callbacks
 * counted or logged. The engine belongs to the fixture and outlives the locals those callbacks
 * refer to, so no frame may run once a test body has returned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/tween.h"

using namespace engine;

namespace {

class Probe : public Component {};

class TimeTest : public ::testing::Test {
  protected:
    Engine engine;
    Probe* probe = nullptr;
    void SetUp() override { probe = engine.CreateObject("P")->AddComponent<Probe>(); }
    void Run(double seconds) {
        // Rounds up to whole frames, so 1.02 s (61.2 frames) runs 62. The small subtraction keeps
        // a product that rounding left just above a whole number from costing an extra frame.
        int frames = int(std::ceil(seconds * 60 - 1e-9));
        for (int i = 0; i < frames; ++i)
            engine.Step(1.0 / 60);
    }
};

TEST_F(TimeTest, InvocationsByNameInScheduleOrder) {
    std::vector<std::string> calls;
    probe->Invoke("b", 0.5, [&] { calls.push_back("b"); });
    probe->Invoke("a", 0.5, [&] { calls.push_back("a"); });
    probe->InvokeRepeating("tick", 0, 1.0, [&] { calls.push_back("tick"); });
    probe->Invoke("cancelled", 0.2, [&] { calls.push_back("cancelled"); });
    probe->CancelInvoke("cancelled");
    EXPECT_TRUE(probe->IsInvoking("tick"));
    Run(2.5);
    // "tick" falls due at 0, 1 and 2 s. "b" and "a" share 0.5 s and run in the order they were
    // scheduled, not by name. "cancelled" would have stood between the first "tick" and "b".
    EXPECT_EQ(calls, (std::vector<std::string>{"tick", "b", "a", "tick", "tick"}));
    probe->CancelInvoke("tick");
    Run(2);
    EXPECT_EQ(calls.size(), 5u);
}

TEST_F(TimeTest, InvocationsEndWithTheirComponent) {
    int n = 0;
    probe->InvokeRepeating("tick", 0, 0.1, [&] { ++n; });
    Run(0.5);
    int before = n;
    Destroy(&probe->gameObject());
    Run(1);
    // Ticks due at 0, 0.1, 0.2, 0.3 and 0.4 s make at least five, whichever side of the last frame
    // the one at 0.5 s falls.
    EXPECT_GE(before, 5);
    // One late tick around the destruction is tolerated; a repetition that lived on would add
    // about ten in the second just run.
    EXPECT_LE(n, before + 1);
}

// Stamps each resumption with the frame number, which shows the exact frame a wait ended in. Half
// a second is 30 steps, hence 32 for a wait begun in frame 2.
Routine Steps(std::vector<std::string>& log, Engine& e) {
    log.push_back("start@" + std::to_string(e.frameCount));
    co_await NextFrame{};
    log.push_back("next@" + std::to_string(e.frameCount));
    co_await WaitForSeconds{0.5};
    log.push_back("half@" + std::to_string(e.frameCount));
    co_await WaitForEndOfFrame{};
    log.push_back("eof@" + std::to_string(e.frameCount));
}

TEST_F(TimeTest, RoutineWaitsForFramesAndSeconds) {
    std::vector<std::string> log;
    engine.Step(1.0 / 60); // frame 1
    probe->StartCoroutine("steps", Steps(log, engine));
    EXPECT_EQ(log, (std::vector<std::string>{"start@1"})) << "runs at once to its first wait";
    Run(1);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[1], "next@2");
    EXPECT_EQ(log[2], "half@32"); // 0.5 s after frame 2
    EXPECT_EQ(log[3], "eof@32");  // same frame, after drawing
}

Routine Inner(int& stage) {
    stage = 1;
    co_await WaitForSeconds{0.25};
    stage = 2;
}
Routine Outer(int& stage, bool& flag, bool& done) {
    // The inner routine runs to its own first wait as part of this await, so `stage` is already 1
    // when StartCoroutine returns. The outer one goes on only after the inner has ended.
    co_await Inner(stage);
    // The condition is a local, so it lives in the routine's frame across the suspension, and it
    // reads `flag` by reference to see the test change it later.
    WaitUntil ready{[&] { return flag; }};
    co_await ready;
    done = true;
}

TEST_F(TimeTest, NestedRoutinesAndConditions) {
    int stage = 0;
    bool flag = false, done = false;
    probe->StartCoroutine("outer", Outer(stage, flag, done));
    EXPECT_EQ(stage, 1);
    // 18 frames outlast the 0.25 s wait (15 frames), which leaves the outer routine held by the
    // condition alone.
    Run(0.3);
    EXPECT_EQ(stage, 2);
    EXPECT_FALSE(done);
    flag = true;
    Run(1.0 / 60);
    EXPECT_TRUE(done);
    EXPECT_FALSE(probe->IsRunning("outer"));
}

Routine Forever(int& n) {
    for (;;) {
        // Counts once inside StartCoroutine and then once per frame, so a counter that stands
        // still proves that the routine no longer runs.
        ++n;
        co_await NextFrame{};
    }
}

TEST_F(TimeTest, StopByNameAndDeactivationStopRoutines) {
    int a = 0, b = 0;
    probe->StartCoroutine("x", Forever(a));
    probe->StartCoroutine("x", Forever(a)); // a second routine under the same name
    probe->StartCoroutine("y", Forever(b));
    Run(0.1);
    probe->StopCoroutine("x");
    int stoppedAt = a;
    Run(0.1);
    // Both routines named "x" share this counter; had only one been stopped, it would have grown
    // by six.
    EXPECT_EQ(a, stoppedAt);
    EXPECT_GT(b, 6);
    probe->gameObject().SetActive(false);
    int bAt = b;
    Run(0.1);
    EXPECT_EQ(b, bAt);
}

// Counts its own destruction. As a local of a coroutine it goes when the routine's frame is
// destroyed, even if the routine never reaches its end.
struct Guard {
    int& destroyed;
    ~Guard() { ++destroyed; }
};
Routine GuardedWait(int& destroyed) {
    Guard g{destroyed};
    co_await WaitForSeconds{10};
}
Routine GuardedOuter(int& destroyed) {
    Guard g{destroyed};
    co_await GuardedWait(destroyed);
}

TEST_F(TimeTest, StoppingARoutineDestroysTheInnerRoutineItAwaits) {
    // Each way a routine ends early: stopped by name, its object deactivated, destroyed.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        // Each way gets a fresh object, since deactivating or destroying one leaves it of no use
        // to the next pass.
        auto* p = engine.CreateObject("Q")->AddComponent<Probe>();
        int destroyed = 0;
        p->StartCoroutine("outer", GuardedOuter(destroyed));
        Run(0.5);
        EXPECT_EQ(destroyed, 0);
        if (way == 0) p->StopCoroutine("outer");
        if (way == 1) p->gameObject().SetActive(false);
        if (way == 2) Destroy(&p->gameObject());
        Run(0.1);
        // The inner wait of 10 s is far from over after 0.6 s, so the guards can only have gone
        // because the suspended frames were destroyed. A count of 1 would mean that one of the two
        // frames was left behind.
        EXPECT_EQ(destroyed, 2) << "outer and inner locals";
    }
}

// A parameter lives in the routine's frame until the frame is destroyed, after the routine
// ended: its last owner going runs `onDestroy` then.
Routine EndsHoldingLast(std::shared_ptr<void> /*held*/) {
    // Makes the routine end during a later step instead of inside StartCoroutine.
    co_await NextFrame{};
}
std::shared_ptr<void> StopsAndStartsWhenReleased(Probe* other, int& started) {
    // A shared_ptr made from nullptr with a deleter still has an owner count and calls the deleter
    // when the last owner goes, so it serves as a pure release hook.
    return std::shared_ptr<void>(nullptr, [other, &started](void*) {
        other->StopCoroutine("x");
        other->StartCoroutine("y", Forever(started));
    });
}

TEST_F(TimeTest, ARoutineWhoseEndStopsAndStartsRoutinesLeavesTheListWhole) {
    // An ad's last handle dropped with a delivery routine's frame closes an overlay, which stops
    // routines; that must not meet the routine list half erased.
    int a = 0, b = 0, started = 0;
    auto* other = engine.CreateObject("Other")->AddComponent<Probe>();
    probe->StartCoroutine("ends", EndsHoldingLast(StopsAndStartsWhenReleased(other, started)));
    for (int i = 0; i < 5; ++i)
        other->StartCoroutine("x", Forever(a));
    // Started on the other side of the five "x" routines but due to end in the same frame as the
    // first, so routines are stopped and started from two places in one pass.
    probe->StartCoroutine("ends", EndsHoldingLast(StopsAndStartsWhenReleased(other, started)));
    probe->StartCoroutine("z", Forever(b)); // runs on behind the ended ones
    Run(0.1);
    EXPECT_FALSE(other->IsRunning("x"));
    EXPECT_TRUE(other->IsRunning("y"));
}

Routine RealWait(bool& done) {
    co_await WaitForSecondsRealtime{1.0};
    done = true;
}

TEST_F(TimeTest, RealTimeWaitsIgnoreTimeScale) {
    bool realDone = false;
    int gameTicks = 0;
    engine.timeScale = 0.5;
    probe->StartCoroutine("real", RealWait(realDone));
    probe->Invoke("game", 1.0, [&] { ++gameTicks; });
    // 62 frames are about 1.03 s of real time but only 0.52 s of game time; the next 60 bring game
    // time to about 1.02 s, just past the invocation.
    Run(1.02);
    EXPECT_TRUE(realDone);
    EXPECT_EQ(gameTicks, 0) << "one second of game time takes two real seconds at half speed";
    Run(1.0);
    EXPECT_EQ(gameTicks, 1);
}

TEST_F(TimeTest, TweensEaseDelayYoyoAndComplete) {
    GameObject* o = &probe->gameObject();
    bool complete = false;
    engine.Tweens().AnchorPosY(o, 260, 0.3)->SetEase(Ease::Linear);
    auto t = engine.Tweens().Scale(o, {2, 2, 2}, 0.5);
    t->SetDelay(0.5).SetEase(Ease::OutBack).OnComplete([&] { complete = true; });
    Run(0.15);
    // Half of 0.3 s gives half of 260. One frame moves the value by about 14.4, so the tolerance
    // of 10 would catch a tween that is a frame off.
    EXPECT_NEAR(o->rect().anchoredPosition.y, 130, 10);
    Run(0.35);
    EXPECT_FLOAT_EQ(o->rect().anchoredPosition.y, 260);
    EXPECT_FLOAT_EQ(o->rect().localScale.x, 1) << "delay not over";
    // At 0.8 s the scale tween is 0.3 s past its delay, 60% through its duration, where the ease
    // is already beyond the target. It is due to end at 1.0 s, and the next run goes on to 1.1 s.
    Run(0.3);
    EXPECT_GT(o->rect().localScale.x, 2) << "OutBack overshoots";
    Run(0.3);
    EXPECT_TRUE(complete);
    EXPECT_FLOAT_EQ(o->rect().localScale.x, 2);

    float v = 0;
    // There is no target object here, only a getter and a setter on a plain float. Two loops of
    // 0.5 s carry it from 0 to 1 and back; a frame moves it by 1/30, so 0.05 allows for one frame
    // around the turn.
    engine.Tweens()
        .To(
            nullptr, [&] { return v; }, [&](float x) { v = x; }, 1, 0.5)
        ->SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo);
    Run(0.5);
    EXPECT_NEAR(v, 1, 0.05);
    Run(0.5);
    EXPECT_FLOAT_EQ(v, 0) << "yoyo comes back";
}

TEST_F(TimeTest, TweenOnDestroyedTargetEndsQuietly) {
    GameObject* o = engine.CreateObject("Victim");
    bool complete = false;
    engine.Tweens().Scale(o, {3, 3, 3}, 1)->OnComplete([&] { complete = true; });
    Run(0.2);
    Destroy(o);
    // Runs well past the tween's 1 s length, so a completion that was merely late would show up
    // too.
    Run(1.5);
    EXPECT_FALSE(complete);
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
}

TEST_F(TimeTest, SequencePlaysItemsInOrder) {
    GameObject* o = &probe->gameObject();
    std::vector<std::string> log;
    auto seq = engine.Tweens().NewSequence();
    seq->Append(engine.Tweens().AnchorPosX(o, 100, 0.5))
        .AppendCallback([&] { log.push_back("mid"); })
        .Append(engine.Tweens().AnchorPosX(o, 0, 0.5))
        .OnComplete([&] { log.push_back("done"); });
    Run(0.5);
    // Both moves were created before anything played; reading 100 shows that the second, aimed at
    // 0, waited for its turn.
    EXPECT_NEAR(o->rect().anchoredPosition.x, 100, 1e-3);
    Run(0.6);
    EXPECT_EQ(log, (std::vector<std::string>{"mid", "done"}));
    EXPECT_NEAR(o->rect().anchoredPosition.x, 0, 1e-3);
}

TEST(EaseTest, NamesAndEndpoints) {
    for (const char* n : {"Linear", "InSine", "OutSine", "InCubic", "OutCubic", "OutBack"}) {
        Ease e = EaseFromName(n);
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-4) << n;
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-4) << n;
    }
    // The two cubics mirror each other: halfway through, the In curve is at 0.125 and the Out
    // curve at 0.875.
    EXPECT_LT(Evaluate(Ease::InCubic, 0.5f), 0.5f);
    EXPECT_GT(Evaluate(Ease::OutCubic, 0.5f), 0.5f);
    EXPECT_EQ(EaseFromName("Nonsense"), Ease::Linear);
}

} // namespace

// Frames that run while the application is paused (a full-screen ad in front) move real time
// only: game-time invocations and routines wait, as no frame would run behind it on a phone.
TEST_F(TimeTest, GameTimeStandsStillWhileTheApplicationIsPaused) {
    int ticks = 0;
    probe->InvokeRepeating("tick", 1, 1, [&] { ++ticks; });
    Run(2.5);
    ASSERT_EQ(ticks, 2);
    const double game = engine.time, real = engine.unscaledTime;
    engine.Feed({InputEvent::Type::Pause, {}, Key::None, true});
    Run(10);
    EXPECT_EQ(ticks, 2);
    // Even a single frame of game time, 1/60 s, would break this bound, so the first step after
    // the event must already stand still.
    EXPECT_NEAR(engine.time, game, 1e-9);
    EXPECT_NEAR(engine.unscaledTime - real, 10, 0.02);
    engine.Feed({InputEvent::Type::Pause, {}, Key::None, false});
    // Game time goes on from 2.5 s, so this second passes 3 s and gives one tick; the ten paused
    // seconds are not made up for.
    Run(1);
    EXPECT_EQ(ticks, 3);
}

namespace {

class AppWatcher : public Component {
  public:
    std::vector<std::string> heard;
    void OnApplicationFocus(bool f) override { heard.push_back(f ? "focus" : "blur"); }
    void OnApplicationPause(bool p) override { heard.push_back(p ? "pause" : "resume"); }
};

} // namespace

// A cover (a full-screen ad) and the platform's trips away combine: the application is away while
// either says so, the components hear each change once, and game time stands still throughout.
TEST_F(TimeTest, ACoverKeepsTheApplicationAwayThroughATripToTheBackground) {
    using T = InputEvent::Type;
    auto* watch = engine.CreateObject("W")->AddComponent<AppWatcher>();
    // One event per step, so that the checks after it see the effect of that event alone.
    auto feed = [&](T type, bool flag) {
        engine.Feed({type, {}, Key::None, flag, {}});
        engine.Step(1.0 / 60);
    };
    struct Case {
        const char* name;
        std::vector<std::pair<T, bool>> events;
        const char* paused; // after each event: '1' away (game time stands still), '0' not
    };
    // The cover counts as lost focus and pause together, while lost focus alone does not stop
    // time: the third case therefore starts with '0'. In the second, closing the cover changes
    // nothing because the platform's pause still holds; time resumes with the fifth event.
    const Case cases[] = {
        {"a trip during the cover",
         {{T::Cover, true},
          {T::Focus, false},
          {T::Pause, true},
          {T::Pause, false},
          {T::Focus, true},
          {T::Cover, false}},
         "111110"},
        {"the cover closes while away",
         {{T::Cover, true},
          {T::Focus, false},
          {T::Pause, true},
          {T::Cover, false},
          {T::Pause, false},
          {T::Focus, true}},
         "111100"},
        {"a cover opened while away",
         {{T::Focus, false},
          {T::Pause, true},
          {T::Cover, true},
          {T::Pause, false},
          {T::Focus, true},
          {T::Cover, false}},
         "011110"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The watcher serves all three cases. Each ends with cover, pause and focus back to
        // normal, so the next starts in the foreground.
        watch->heard.clear();
        for (size_t i = 0; i < c.events.size(); ++i) {
            const double before = engine.time;
            feed(c.events[i].first, c.events[i].second);
            const bool away = c.paused[i] == '1';
            EXPECT_EQ(engine.ApplicationPaused(), away) << "after event " << i;
            if (away) EXPECT_EQ(engine.time, before) << "game time stands still";
        }
        EXPECT_EQ(watch->heard, (std::vector<std::string>{"blur", "pause", "resume", "focus"}))
            << "each change once";
    }
}
