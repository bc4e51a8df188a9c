#include <gtest/gtest.h>

#include "engine/platform/application.h"
#include "standins/remote_config_service.h"
#include "standins/service_test_support.h"

using namespace standins;
using service_test::Frames;
using service_test::RunFor;

namespace {

class RemoteConfigServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fixed start makes fetch times predictable: an answer after 30 frames is stamped
        // 1'700'000'000.5.
        engine.SetVirtualClockStart(1'700'000'000);
        server = dir / "remote-config.json";
        service_test::WriteFile(server, R"({"total_mistake": 4.9, "isMistakeAllow": true, "label": "x"})");
        svc.SetServerFile(server);
    }
    engine::Engine engine;
    service_test::LogCapture log;
    service_test::ScratchDir dir;
    std::filesystem::path server;
    RemoteConfigService svc;

    // Fetches and waits for the answer (at most 2 s).
    ConfigInfo FetchNow(double expiration) {
        // A completed task means that the fetch has ended, not that it succeeded; the outcome is
        // in the returned info. An expiration of 0 accepts no cached answer, so such a fetch goes
        // to the server.
        auto t = svc.FetchAsync(expiration);
        for (int i = 0; i < 120 && !t.IsCompleted(); ++i)
            engine.Step(1.0 / 60);
        EXPECT_TRUE(t.IsCompleted());
        return svc.Info();
    }
    bool ActivateNow() {
        auto t = svc.ActivateAsync();
        // One frame is enough for an activation. Its result is true when newly fetched values came
        // into force and false when there was nothing new.
        Frames(engine, 1);
        EXPECT_TRUE(t.IsCompleted());
        return t.Result();
    }
};

TEST_F(RemoteConfigServiceTest, FetchAnswersAfterItsLatencyDuringFrames) {
    svc.SetFetchLatency(0.5);
    bool called = false;
    auto t = svc.FetchAsync(0, [&](const ConfigInfo& info) {
        called = true;
        EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Success);
    });
    EXPECT_FALSE(t.IsCompleted()) << "never answered inside the call";
    EXPECT_EQ(svc.Info().lastFetchStatus, LastFetchStatus::Pending);
    EXPECT_TRUE(svc.FetchInFlight());
    // The latency of 0.5 s is 30 frames: after 29 the answer must still be missing, and the next
    // one brings it.
    Frames(engine, 29);
    EXPECT_FALSE(t.IsCompleted());
    Frames(engine, 1);
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_TRUE(called);
    EXPECT_EQ(svc.ServerFetchCount(), 1);
    // The stamp is the moment of the answer, half a second after the clock's start, not the moment
    // of the request.
    EXPECT_NEAR(svc.Info().fetchTimeUnixSeconds, 1'700'000'000.5, 1e-6);
}

TEST_F(RemoteConfigServiceTest, FetchedValuesApplyOnlyAfterActivation) {
    FetchNow(0);
    // The fetched 4.9 is held back until activation; until then the key reads as if it were
    // unknown, with a static 0.
    EXPECT_EQ(svc.GetValue("total_mistake").Source(), ValueSource::Static);
    EXPECT_EQ(svc.GetValue("total_mistake").DoubleValue(), 0.0);
    EXPECT_TRUE(ActivateNow());
    EXPECT_EQ(svc.GetValue("total_mistake").Source(), ValueSource::Remote);
    EXPECT_DOUBLE_EQ(svc.GetValue("total_mistake").DoubleValue(), 4.9);
    EXPECT_FALSE(ActivateNow()) << "nothing new fetched since";
}

TEST_F(RemoteConfigServiceTest, FetchWithinCacheExpirationUsesTheCacheWithoutReadingTheFile) {
    FetchNow(7200);
    ActivateNow();
    const double firstFetch = svc.Info().fetchTimeUnixSeconds;
    // The file changes behind the cache, so a value of 4.9 later on shows that the file was not
    // read again.
    service_test::WriteFile(server, R"({"total_mistake": 7})");

    // 7000 s is inside the 7200 s expiration, so the cache answers and the fetch time stays that
    // of the first fetch. Another 300 s makes the cached set older than 7200 s.
    engine.SkipRealTime(7000);
    ConfigInfo info = FetchNow(7200);
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Success);
    EXPECT_TRUE(info.servedFromCache);
    EXPECT_EQ(info.fetchTimeUnixSeconds, firstFetch);
    EXPECT_EQ(svc.ServerFetchCount(), 1);
    ActivateNow();
    EXPECT_EQ(svc.GetValue("total_mistake").StringValue(), "4.9");

    engine.SkipRealTime(300); // past the expiration: the file is read again
    info = FetchNow(7200);
    EXPECT_FALSE(info.servedFromCache);
    EXPECT_EQ(svc.ServerFetchCount(), 2);
    EXPECT_GT(info.fetchTimeUnixSeconds, firstFetch);
    EXPECT_TRUE(ActivateNow());
    EXPECT_EQ(svc.GetValue("total_mistake").LongValue(), 7);
    // Activation replaces the whole set and does not merge: a key missing from the new file falls
    // back to the static value, although the earlier set had it.
    EXPECT_EQ(svc.GetValue("isMistakeAllow").Source(), ValueSource::Static) << "the new file lacks it";
}

TEST_F(RemoteConfigServiceTest, TooManyServerFetchesAreThrottledUntilTheWindowPasses) {
    // Three server fetches are allowed within 60 s. With an expiration of 0 each call below counts
    // as one, so the fourth is refused.
    svc.SetThrottle(3, 60);
    svc.SetFetchLatency(0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(FetchNow(0).lastFetchStatus, LastFetchStatus::Success);
    // Activating now leaves nothing pending, so the false result after the throttled fetch shows
    // that the refusal brought no values.
    ActivateNow();
    service_test::WriteFile(server, R"({"total_mistake": 9})");
    ConfigInfo info = FetchNow(0);
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Throttled);
    EXPECT_GT(info.throttledEndUnixSeconds, engine.NowUnixSeconds());
    EXPECT_EQ(svc.ServerFetchCount(), 3) << "a throttled fetch never reaches the server";
    EXPECT_EQ(log.Count("remote config: fetch throttled"), 1);
    EXPECT_FALSE(ActivateNow());
    EXPECT_EQ(svc.GetValue("total_mistake").StringValue(), "4.9") << "values in force stay";

    // A cache answer is not throttled.
    EXPECT_EQ(FetchNow(3600).lastFetchStatus, LastFetchStatus::Success);

    // One second more than the window, so the earlier fetches no longer count.
    engine.SkipRealTime(61);
    EXPECT_EQ(FetchNow(0).lastFetchStatus, LastFetchStatus::Success);
    ActivateNow();
    EXPECT_EQ(svc.GetValue("total_mistake").LongValue(), 9);
}

TEST_F(RemoteConfigServiceTest, WithoutAFileEveryFetchFailsAndTheValuesInForceStay) {
    // A negative count lifts the limit; otherwise the later fetches could end as throttled and
    // hide the failures under test.
    svc.SetThrottle(-1, 0); // more fetches than the default limit follow
    FetchNow(0);
    ActivateNow();
    // An empty path means that there is no server file, which gives a different reason from a path
    // whose file is missing.
    svc.SetServerFile({});
    ConfigInfo info = FetchNow(0);
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_NE(info.failureReason.find("no server file"), std::string::npos);
    EXPECT_EQ(log.Count("remote config: fetch failed: no server file"), 1);
    EXPECT_FALSE(ActivateNow());
    EXPECT_DOUBLE_EQ(svc.GetValue("total_mistake").DoubleValue(), 4.9);

    svc.SetServerFile(dir / "missing.json");
    EXPECT_EQ(FetchNow(0).lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(log.Count("does not exist"), 1);

    // A cut-off object, an array, an empty file and a bare string: the last shows that valid JSON
    // is not enough, the root must be an object.
    for (const char* bad : {"{\"total_mistake\": ", "[1, 2]", "", "\"text\""}) {
        service_test::WriteFile(server, bad);
        // Set again because the service still points at the missing file from the step before.
        svc.SetServerFile(server);
        EXPECT_EQ(FetchNow(0).lastFetchStatus, LastFetchStatus::Failure) << bad;
    }
    EXPECT_FALSE(ActivateNow());
    EXPECT_DOUBLE_EQ(svc.GetValue("total_mistake").DoubleValue(), 4.9);

    RemoteConfigService none; // a service never given a file
    auto t = none.FetchAsync(0);
    RunFor(engine, 1);
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_EQ(none.Info().lastFetchStatus, LastFetchStatus::Failure);
}

TEST_F(RemoteConfigServiceTest, OfflineAServerFetchFailsAndTheValuesInForceStay) {
    FetchNow(0);
    ActivateNow();
    service_test::WriteFile(server, R"({"total_mistake": 7})");
    engine::Application::SetReachable(false);
    ConfigInfo info = FetchNow(0);
    // Reachability is shared by the whole process, so it is restored before the checks rather than
    // after them.
    engine::Application::SetReachable(true);
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_NE(info.failureReason.find("no connection"), std::string::npos);
    EXPECT_FALSE(ActivateNow());
    EXPECT_DOUBLE_EQ(svc.GetValue("total_mistake").DoubleValue(), 4.9);
    EXPECT_EQ(FetchNow(0).lastFetchStatus, LastFetchStatus::Success) << "online again, the file is read";
}

TEST_F(RemoteConfigServiceTest, MembersOfOtherTypesAreIgnoredAndTheRestIsKept) {
    // One null, one array and one object beside a number: the three are skipped and named together
    // in one log line, and the fetch still counts as a success.
    service_test::WriteFile(server, R"({"a": null, "b": [1], "c": {"d": 1}, "e": 5})");
    EXPECT_EQ(FetchNow(0).lastFetchStatus, LastFetchStatus::Success);
    ActivateNow();
    EXPECT_EQ(svc.GetValue("e").LongValue(), 5);
    EXPECT_EQ(svc.GetValue("a").Source(), ValueSource::Static);
    EXPECT_EQ(log.Count("ignored keys whose values are not a bool, number or string: a, b, c"), 1);
}

TEST_F(RemoteConfigServiceTest, ValuesConvertAsTheRealServiceDoes) {
    service_test::WriteFile(server, R"({
        "n49": 4.9, "neg": -4.9, "big": 4294967297, "huge": 1e300, "int": 7,
        "t": true, "f": false, "s_true": "TRUE", "s_yes": "yes", "s_one": "1", "s_num": "4.9",
        "abc": "abc", "empty": "", "plus": "+5", "range": "60,75", "exp": 1e3
    })");
    FetchNow(0);
    ActivateNow();
    auto v = [&](const char* k) { return svc.GetValue(k); };
    EXPECT_DOUBLE_EQ(v("n49").DoubleValue(), 4.9);
    // Conversion to a whole number cuts towards zero: 4.9 gives 4, and -4.9 gives -4 rather than
    // -5.
    EXPECT_EQ(v("n49").LongValue(), 4);
    EXPECT_EQ(v("n49").StringValue(), "4.9");
    EXPECT_EQ(v("neg").LongValue(), -4);
    // One more than 2 to the power of 32, so a pass through a 32-bit integer would turn it into 1.
    EXPECT_EQ(v("big").LongValue(), 4294967297LL);
    // A number beyond the 64-bit range is held at the largest value instead of overflowing.
    EXPECT_EQ(v("huge").LongValue(), INT64_MAX);
    EXPECT_EQ(v("int").StringValue(), "7");
    EXPECT_DOUBLE_EQ(v("exp").DoubleValue(), 1000.0);
    EXPECT_TRUE(v("t").BooleanValue());
    EXPECT_EQ(v("t").StringValue(), "true");
    EXPECT_FALSE(v("f").BooleanValue());
    EXPECT_TRUE(v("s_true").BooleanValue());
    EXPECT_TRUE(v("s_yes").BooleanValue());
    EXPECT_TRUE(v("s_one").BooleanValue());
    EXPECT_TRUE(v("int").LongValue() == 7 && !v("int").BooleanValue()) << "only \"1\" of the numbers is true";
    EXPECT_DOUBLE_EQ(v("s_num").DoubleValue(), 4.9);
    EXPECT_EQ(v("abc").DoubleValue(), 0.0);
    EXPECT_EQ(v("abc").LongValue(), 0);
    EXPECT_FALSE(v("abc").BooleanValue());
    EXPECT_EQ(v("empty").LongValue(), 0);
    EXPECT_EQ(v("plus").LongValue(), 5);
    EXPECT_EQ(v("range").StringValue(), "60,75");
    // The whole text must be a number: "60,75" gives 0, not the 60 it starts with, while "+5"
    // above is accepted.
    EXPECT_EQ(v("range").LongValue(), 0);
    EXPECT_EQ(v("missing").StringValue(), "");
    EXPECT_FALSE(v("missing").BooleanValue());
    EXPECT_EQ(v("missing").Source(), ValueSource::Static);

    // Defaults apply at once, without an activation. They fill only the keys that the active set
    // lacks, so "missing" becomes 3 and n49 keeps its remote 4.9.
    svc.SetDefaults({{"missing", std::int64_t(3)}, {"n49", std::int64_t(1)}});
    EXPECT_EQ(v("missing").LongValue(), 3);
    EXPECT_EQ(v("missing").Source(), ValueSource::Default);
    EXPECT_EQ(v("n49").Source(), ValueSource::Remote) << "active values win over defaults";
}

TEST_F(RemoteConfigServiceTest, DependencyCheckAnswersAvailableUnlessSteered) {
    auto ok = svc.CheckAndFixDependenciesAsync();
    EXPECT_FALSE(ok.IsCompleted());
    RunFor(engine, RemoteConfigService::kDefaultDependencyLatency);
    ASSERT_TRUE(ok.IsCompleted());
    EXPECT_EQ(ok.Result(), DependencyStatus::Available);

    svc.SetDependencyStatus(DependencyStatus::UnavailableMissing);
    auto bad = svc.CheckAndFixDependenciesAsync();
    RunFor(engine, 0.2);
    EXPECT_EQ(bad.Result(), DependencyStatus::UnavailableMissing);
}

TEST_F(RemoteConfigServiceTest, ForcedOutcomesSteerServerFetches) {
    // The task completes even when the forced status is Pending, since the helper expects
    // completion; a caller has to look at the status, not just at the task.
    svc.ForceFetchOutcome(LastFetchStatus::Pending);
    EXPECT_EQ(FetchNow(0).lastFetchStatus, LastFetchStatus::Pending);
    svc.ForceFetchOutcome(LastFetchStatus::Failure);
    EXPECT_EQ(FetchNow(0).lastFetchStatus, LastFetchStatus::Failure);
    svc.ForceFetchOutcome(LastFetchStatus::Throttled);
    EXPECT_EQ(FetchNow(0).lastFetchStatus, LastFetchStatus::Throttled);
    // Without a forced outcome the fetch reads the server file again.
    svc.ForceFetchOutcome(std::nullopt);
    EXPECT_EQ(FetchNow(0).lastFetchStatus, LastFetchStatus::Success);
}

TEST_F(RemoteConfigServiceTest, DefaultInstanceIsTheInstalledOne) {
    EXPECT_NE(&RemoteConfigService::DefaultInstance(), &svc);
    RemoteConfigService::Install(&svc);
    EXPECT_EQ(&RemoteConfigService::DefaultInstance(), &svc);
    {
        RemoteConfigService other;
        RemoteConfigService::Install(&other);
        EXPECT_EQ(&RemoteConfigService::DefaultInstance(), &other);
    } // uninstalls itself
    // The inner service's end does not bring back the one installed before it. What answers now is
    // the fallback instance, which has no server file.
    EXPECT_NE(&RemoteConfigService::DefaultInstance(), &svc);
    EXPECT_TRUE(RemoteConfigService::DefaultInstance().ServerFile().empty());
    RemoteConfigService::Install(nullptr);
}

TEST_F(RemoteConfigServiceTest, AnAnswerAfterTheServiceIsGoneIsHarmless) {
    Task<Unit> t;
    {
        // The service is destroyed with its answer still due. The frames below must complete the
        // task, which outlives it, without touching the destroyed service.
        RemoteConfigService gone(server);
        t = gone.FetchAsync(0);
    }
    RunFor(engine, 1);
    EXPECT_TRUE(t.IsCompleted());
}

} // namespace
