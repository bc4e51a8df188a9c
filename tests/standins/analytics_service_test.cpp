/*
 * Follows logged events from the call, through the queue in memory, to one JSON line each in
 * analytics.jsonl. Events reads that file back, so the tests judge what reached the disk, while
 * the engine's frames move the clock that stamps each event. Nothing is written until collection
 * is switched on; until then events wait, up to a limit. The other tests put obstacles in the way:
 * invalid names, a missing folder, entries that are no plain file, and lines torn by a killed
 * writer.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <random>
#include <sys/stat.h>

#include "engine/platform/application.h"
#include "standins/analytics_service.h"
#include "standins/service_test_support.h"

using namespace standins;
using service_test::Frames;

namespace {

class AnalyticsServiceTest : public ::testing::Test {
  protected:
    // The order of the members counts: svc is built from dir's path, so dir comes before it, and
    // the engine is there first and goes last.
    engine::Engine engine;
    service_test::LogCapture log;
    service_test::ScratchDir dir;
    AnalyticsService svc{dir.path()};

    // parse throws on a line that is not whole JSON, so a torn or merged line fails the test that
    // reads it.
    std::vector<nlohmann::json> Events() const {
        std::vector<nlohmann::json> out;
        for (const auto& l : service_test::Lines(service_test::ReadFile(dir / "analytics.jsonl")))
            out.push_back(nlohmann::json::parse(l));
        return out;
    }
};

TEST_F(AnalyticsServiceTest, EachEventIsOneJsonLineWithTimeNameAndParams) {
    svc.SetAnalyticsCollectionEnabled(true);
    // 90 frames at 60 a second make the 1.5 expected as "t" in both lines.
    Frames(engine, 90); // 1.5 s since launch
    svc.LogEvent("mode_easy");
    svc.LogEvent("level", {{"score", std::int64_t(12)}, {"ratio", 0.5}, {"name", std::string("x")}});

    const auto lines = service_test::Lines(service_test::ReadFile(dir / "analytics.jsonl"));
    ASSERT_EQ(lines.size(), 2u);
    // Compared as text, which also fixes the order of the keys and the way numbers are written;
    // the parameters of the second line stay in the order given, not sorted.
    EXPECT_EQ(lines[0], R"({"t":1.5,"event":"mode_easy","params":{}})");
    EXPECT_EQ(lines[1], R"({"t":1.5,"event":"level","params":{"score":12,"ratio":0.5,"name":"x"}})");
    EXPECT_EQ(svc.WrittenCount(), 2u);
}

TEST_F(AnalyticsServiceTest, ScreenViewIsTheStandardEventWithNameAndClass) {
    svc.SetAnalyticsCollectionEnabled(true);
    svc.LogScreenView("SudokuGamePlay", "SudokuGamePlay");
    auto ev = Events();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0]["event"], "screen_view");
    EXPECT_EQ(ev[0]["params"],
              (nlohmann::json{{"screen_name", "SudokuGamePlay"}, {"screen_class", "SudokuGamePlay"}}));
}

TEST_F(AnalyticsServiceTest, EventsWhileCollectionIsOffAreRetainedAndWrittenWhenSwitchedOn) {
    EXPECT_FALSE(svc.CollectionEnabled()) << "off until the game switches it on";
    svc.LogEvent("ads_init_start");
    // The events are logged at 0 s and 1 s, and collection starts at 2 s. Stamps taken on writing
    // would both read 2, so the values 0.0 and 1.0 below prove they were taken on logging.
    Frames(engine, 60);
    svc.LogEvent("ads_init_done");
    EXPECT_FALSE(std::filesystem::exists(dir / "analytics.jsonl"));
    EXPECT_EQ(svc.PendingCount(), 2u);

    Frames(engine, 60);
    svc.SetAnalyticsCollectionEnabled(true);
    auto ev = Events();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0]["event"], "ads_init_start");
    EXPECT_EQ(ev[0]["t"], 0.0) << "the time of logging, not of writing";
    EXPECT_EQ(ev[1]["event"], "ads_init_done");
    EXPECT_EQ(ev[1]["t"], 1.0);
    EXPECT_EQ(svc.PendingCount(), 0u);

    svc.SetAnalyticsCollectionEnabled(false);
    svc.LogEvent("later");
    // Switching off does not lose the event: it waits, the file stays at two lines, and switching
    // on again brings the third.
    EXPECT_EQ(Events().size(), 2u);
    svc.SetAnalyticsCollectionEnabled(true);
    EXPECT_EQ(Events().size(), 3u);
}

TEST_F(AnalyticsServiceTest, InvalidNamesAreDroppedAndLogged) {
    svc.SetAnalyticsCollectionEnabled(true);
    // 40 characters are the most a name may have; the list below starts with 41.
    const std::string forty(40, 'a');
    EXPECT_TRUE(AnalyticsService::IsValidName(forty));
    EXPECT_TRUE(AnalyticsService::IsValidName("mode_easy_hint_watchvideo"));
    // Besides the length, these break one rule each: empty, a leading digit or underscore, a
    // space, a dash, three reserved prefixes, and a letter outside ASCII.
    for (std::string bad : {std::string(41, 'a'), std::string(""), std::string("1st"), std::string("_x"),
                            std::string("has space"), std::string("dash-ed"), std::string("firebase_x"),
                            std::string("ga_x"), std::string("google_x"), std::string("caf\xc3\xa9")}) {
        EXPECT_FALSE(AnalyticsService::IsValidName(bad)) << bad;
        svc.LogEvent(bad);
    }
    // A bad parameter name costs only that parameter, and a text that is too long is cut, not
    // dropped. The event itself is written, so the dropped count stays at the ten names above.
    svc.LogEvent("ok", {{"bad name", std::string("v")}, {"good", std::string(150, 'v')}});
    auto ev = Events();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0]["params"].size(), 1u);
    EXPECT_EQ(ev[0]["params"]["good"].get<std::string>().size(), AnalyticsService::kMaxTextValueBytes);
    EXPECT_EQ(svc.DroppedCount(), 10u);
    EXPECT_EQ(log.Count("analytics: dropped event with an invalid name"), 10);
    EXPECT_EQ(log.Count("dropped parameter with an invalid name \"bad name\""), 1);
}

TEST_F(AnalyticsServiceTest, AnUnwritableFolderIsLoggedOnceAndTheEventsWaitInMemory) {
    // The folder does not exist yet, so each write fails until it is created below.
    AnalyticsService lost(dir / "not-yet" / "data");
    lost.SetAnalyticsCollectionEnabled(true);
    lost.LogEvent("one");
    lost.LogEvent("two");
    lost.LogScreenView("MainMenu", "MainMenu");
    EXPECT_EQ(lost.PendingCount(), 3u);
    // Three events fail to be written, but the message must not repeat for each of them.
    EXPECT_EQ(log.Count("analytics: cannot write"), 1);

    std::filesystem::create_directories(dir / "not-yet" / "data");
    // The next event triggers the retry and takes the three waiting ones along, which makes four
    // lines.
    lost.LogEvent("four");
    EXPECT_EQ(lost.PendingCount(), 0u);
    EXPECT_EQ(
        service_test::Lines(service_test::ReadFile(dir / "not-yet" / "data" / "analytics.jsonl")).size(), 4u);
    EXPECT_EQ(log.Count("analytics: writing"), 1);
}

// A FIFO named analytics.jsonl blocked the launch for good, a link out of the folder was appended
// through: each is moved aside and the events go to a new file of the game's own.
TEST_F(AnalyticsServiceTest, AnEntryThatIsNotAPlainFileIsSetAsideAndNeverWrittenThrough) {
    using storage_test::Entry;
    for (Entry kind : {Entry::Fifo, Entry::SymlinkOut, Entry::Folder}) {
        SCOPED_TRACE(storage_test::NameOf(kind));
        // New folders for each kind, so the single entry set aside below belongs to this one.
        service_test::ScratchDir data, out;
        const auto outside = out / "elsewhere.jsonl";
        service_test::WriteFile(outside, "outside\n");
        ASSERT_TRUE(storage_test::MakeEntry(data / "analytics.jsonl", kind, outside));
        AnalyticsService s(data.path());
        s.SetAnalyticsCollectionEnabled(true);
        s.LogEvent("mode_easy");
        s.LogEvent("mode_hard");
        // Neither event may be lost while the entry is moved away.
        EXPECT_EQ(s.WrittenCount(), 2u);
        EXPECT_EQ(service_test::Lines(service_test::ReadFile(data / "analytics.jsonl")).size(), 2u);
        struct stat st {};
        // lstat looks at the entry itself where stat would follow a link, so a symlink left in
        // place could not pass as a regular file.
        ASSERT_EQ(::lstat((data / "analytics.jsonl").c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        // Only the owner may read and write the new file.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(storage_test::AsideNames(data.path(), "analytics.jsonl").size(), 1u);
        EXPECT_EQ(service_test::ReadFile(outside), "outside\n");
    }
}

TEST_F(AnalyticsServiceTest, ATornLastLineIsCutOffBeforeTheFirstAppend) {
    // One short fragment and one of 10000 bytes: looking for the last newline in only a short
    // stretch at the end of the file would miss it in the second case.
    for (const std::string& torn : {std::string("{\"t\":1,\"ev"), std::string(10000, 'x')}) {
        service_test::ScratchDir data;
        service_test::WriteFile(data / "analytics.jsonl", R"({"t":0,"event":"a","params":{}})"
                                                          "\n" +
                                                              torn);
        AnalyticsService s(data.path());
        s.SetAnalyticsCollectionEnabled(true);
        s.LogEvent("b");
        s.LogEvent("c");
        const auto lines = service_test::Lines(service_test::ReadFile(data / "analytics.jsonl"));
        // The whole line already there must survive: one old line plus "b" and "c".
        ASSERT_EQ(lines.size(), 3u) << torn.size();
        EXPECT_EQ(lines[0], R"({"t":0,"event":"a","params":{}})");
        EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], "b");
        EXPECT_EQ(nlohmann::json::parse(lines[2])["event"], "c");
    }
    EXPECT_EQ(log.Count("cut off the torn last line"), 2);
}

// A writer killed at any moment can leave a torn last line (a write is stopped between pages); the
// next run cuts it off before it appends, so the file holds whole events only, each once, in order.
TEST(AnalyticsCrashSafety, ATornLineOfAKilledWriterIsCutOffByTheNextRun) {
    service_test::ScratchDir data;
    service_test::LogCapture log;
    // A fixed seed draws the same numbers in each run, though the exact moment a writer is stopped
    // still depends on timing.
    std::mt19937 random(4242);
    constexpr int kTrials = 200;
    // Lines in the file after the previous trial. All trials share one file, and each checks only
    // what was added since.
    std::size_t lines = 0;
    int torn = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        storage_test::RunAndKill(random, [&](auto signal) {
            AnalyticsService s(data.path());
            s.SetAnalyticsCollectionEnabled(true);
            // The loop has no end of its own; the writer runs until it is killed.
            for (std::int64_t n = 0;; ++n) {
                s.LogEvent("level",
                           {{"trial", std::int64_t(trial)}, {"n", n}, {"pad", std::string(90, 'x')}});
                // If even the first event was not written, the writer gives up with an exit code
                // of its own instead of looping without effect.
                if (s.WrittenCount() == 0) ::_exit(5);
                signal();
            }
        });
        // A fatal failure inside RunAndKill leaves only that helper, so the test has to stop here
        // itself.
        if (HasFatalFailure()) return;
        const std::string before = service_test::ReadFile(data / "analytics.jsonl");
        // The comparison adds 1 when the file ends without a newline, that is, in a torn line. The
        // total must match the number of cuts logged.
        torn += !before.empty() && before.back() != '\n';
        {
            // The block ends the service's life before the file is read again.
            AnalyticsService next(data.path());
            next.SetAnalyticsCollectionEnabled(true);
            next.LogEvent("checked", {{"trial", std::int64_t(trial)}});
        }
        const auto all = service_test::Lines(service_test::ReadFile(data / "analytics.jsonl"));
        // At least one event of the killed writer and the "checked" line must have been added.
        ASSERT_GT(all.size(), lines + 1) << "trial " << trial;
        // n counts from 0 in each trial, so a writer stopped after three whole events leaves 0, 1,
        // 2 and then "checked". A gap would be a lost line, a repeat a doubled one.
        std::int64_t expect = 0;
        for (std::size_t i = lines; i < all.size(); ++i) {
            // With exceptions off, a broken line gives a value that is no object, so the assertion
            // can report the trial and the text.
            const auto j = nlohmann::json::parse(all[i], nullptr, false);
            ASSERT_TRUE(j.is_object()) << "trial " << trial << ": torn line " << all[i].substr(0, 80);
            ASSERT_EQ(j["params"]["trial"], trial);
            if (i + 1 == all.size())
                ASSERT_EQ(j["event"], "checked");
            else
                ASSERT_EQ(j["params"]["n"], expect++) << "trial " << trial << ": a line lost or doubled";
        }
        lines = all.size();
    }
    EXPECT_EQ(log.Count("cut off the torn last line"), torn) << log.Text();
    std::printf("[          ] %d trials, %zu whole lines, %d torn last lines cut off\n", kTrials, lines,
                torn);
}

TEST_F(AnalyticsServiceTest, RetainedEventsAreBounded) {
    // Five more than fit, named e0, e1 and so on: e0 to e4 are dropped as the oldest, which leaves
    // e5 in front. The message comes once, not five times.
    for (std::size_t i = 0; i < AnalyticsService::kMaxRetainedEvents + 5; ++i)
        svc.LogEvent("e" + std::to_string(i));
    EXPECT_EQ(svc.PendingCount(), AnalyticsService::kMaxRetainedEvents);
    EXPECT_EQ(log.Count("dropping the oldest"), 1);
    svc.SetAnalyticsCollectionEnabled(true);
    auto ev = Events();
    ASSERT_EQ(ev.size(), AnalyticsService::kMaxRetainedEvents);
    EXPECT_EQ(ev.front()["event"], "e5");
}

TEST_F(AnalyticsServiceTest, ThePrivateDefaultInstanceWritesToTheDataFolder) {
    // The data path belongs to the whole process, so it is saved here and put back at the end.
    const auto saved = engine::Application::persistentDataPath();
    engine::Application::SetPersistentDataPath(dir.path());
    // Cleared after the path is set and before the default instance is asked for, so that the
    // instance used here works in the scratch folder.
    AnalyticsService::Install(nullptr);
    AnalyticsService& def = AnalyticsService::DefaultInstance();
    EXPECT_EQ(def.FilePath(), dir / "analytics.jsonl");
    def.SetAnalyticsCollectionEnabled(true);
    def.LogEvent("mode_daily");
    EXPECT_EQ(Events().size(), 1u);
    // Cleared again so that later code does not go on with an instance tied to the scratch folder.
    AnalyticsService::Install(nullptr);
    engine::Application::SetPersistentDataPath(saved);
}

} // namespace
