// Every way of ending the program keeps the game in progress, and the next launch continues it.
#include "e2e/e2e_fixture.h"

#include <algorithm>
#include <tuple>

namespace {

using namespace e2e;

class QuitAndResume : public E2E {
  protected:
    std::string puzzle, solution;
    std::vector<std::string> played; // cells filled by PlayMoves, in order
    std::vector<char> digits;

    void SetUp() override {
        E2E::SetUp();
        std::tie(puzzle, solution) = ToolPuzzle(7);
        ASSERT_EQ(puzzle.size(), 81u);
    }
    // Script lines filling the next `n` empty cells with their right digits.
    std::string PlayMoves(int n) {
        std::string script;
        for (int i = 0; i < 81 && n > 0; ++i) {
            if (puzzle[size_t(i)] != '0') continue;
            const std::string cell = CellName(i / 9, i % 9);
            if (std::find(played.begin(), played.end(), cell) != played.end()) continue;
            played.push_back(cell);
            digits.push_back(solution[size_t(i)]);
            script += "tap " + cell + "\nkey " + std::string(1, solution[size_t(i)]) + "\nwait 0.6\n";
            --n;
        }
        return script;
    }
    // Three moves, a pause and a resume, two more moves after it, five seconds of play.
    std::string PlayWithAPause() {
        return StartEasyScript() + PlayMoves(3) + "tap BtnPauseClick\nwait 1\ntap BtnResumeClick\nwait 1\n" +
               PlayMoves(2) + "wait 5\ndump ready.json\n";
    }
    // The next launch continues the Easy game: every played digit is there, and the clock goes on
    // from at least `atLeast` seconds.
    void ExpectContinued(int atLeast, const std::string& path) {
        ASSERT_TRUE(fs::exists(dir / "data/Easy.json")) << path << ": the game in progress is saved";
        Write("again.txt",
              "wait 4\ntap BtnPlayClick\nwait 1.5\ntap btn_easyContinue\nwait 2\ndump continued.json\n");
        GameRun again = Game("--ads nofill --script again.txt");
        ASSERT_EQ(again.status, 0) << again.output;
        auto dump = Json("continued.json");
        auto cells = CellTexts(dump);
        ASSERT_EQ(cells.size(), 81u) << path;
        for (size_t i = 0; i < played.size(); ++i)
            EXPECT_EQ(cells[played[i]], std::string(1, digits[i])) << path << ": " << played[i];
        const int shown = Seconds(TextOf(dump, "timerText"));
        EXPECT_GE(shown, atLeast) << path << ": the play time up to the quit is kept";
        EXPECT_LE(shown, atLeast + 3600) << path;
    }
};

TEST_F(QuitAndResume, AStopSignalOrAClosedWindowSavesAndEnds) {
    struct Case {
        const char* path;
        int signal;
        bool window; // a real SDL window (offscreen video driver): SDL turns the signal into the quit
                     // event that closing the window sends
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM, false},
        {"SIGINT", SIGINT, false},
        {"SIGTERM to the window", SIGTERM, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        fs::remove(dir / "ready.json");
        played.clear();
        digits.clear();
        std::string script = PlayWithAPause();
        if (c.window) {
            // The first launch and the pause headless; the window continues that game (real-time
            // frames: the shorter its script, the less a loaded machine matters).
            const std::string resume = "tap BtnResumeClick\nwait 1\n";
            std::string first = script.substr(0, script.find(resume)) + "quit\n";
            Write("first.txt", first);
            ASSERT_EQ(Game("--ads nofill --script first.txt").status, 0);
            script = "wait 3\ntap BtnPlayClick\nwait 2\ntap btn_easyContinue\nwait 3\n" +
                     script.substr(script.find(resume) + resume.size());
        }
        Write("play.txt", script + "wait 3600\ndump never.json\n");
        // Leak reports of the GL driver at exit (sanitizer builds) are not the game's.
        pid_t pid = Launch(
            "--ads nofill --script play.txt", !c.window,
            c.window ? "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0" : "");
        // A window paces its script by its frames, which a loaded machine (a sanitizer build
        // beside the other tests) slows several times; headless runs do not wait on frames.
        ASSERT_TRUE(WaitForFile("ready.json", c.window ? 240 : 60)) << Read("out.txt");
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the dump is complete
        const int atReady = Seconds(TextOf(Json("ready.json"), "timerText"));
        ASSERT_GT(atReady, 5);
        ::kill(pid, c.signal);
        EXPECT_EQ(Reap(pid), 0) << "a stop signal ends the program normally\n" << Read("out.txt");
        EXPECT_FALSE(fs::exists(dir / "never.json"));
        ExpectContinued(atReady, c.path);
    }
}

TEST_F(QuitAndResume, TheQuitPopupsYesSavesAndEnds) {
    Write("play.txt", PlayWithAPause() + "tap BtnBackfromGameplay\nwait 1\nkey Escape\nwait 1\n"
                                         "tap OnYesButtonPressed\nwait 2\ndump never.json\n");
    GameRun r = Game("--ads nofill --script play.txt");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(fs::exists(dir / "never.json")) << "Yes ends the program";
    EXPECT_NE(Read("data/sudoku.log").find("sudoku stopped"), std::string::npos);
    ExpectContinued(Seconds(TextOf(Json("ready.json"), "timerText")), "quit popup");
}

TEST_F(QuitAndResume, AGameKilledInTheBackgroundContinuesAtItsTime) {
    // No pause before: the background trip is the only thing that stores the clock.
    Write("play.txt", StartEasyScript() + PlayMoves(2) +
                          "wait 6\ndump before.json\nbackground 1\n"
                          "dump ready.json\nwait 3600\n");
    pid_t pid = Launch("--ads nofill --script play.txt");
    ASSERT_TRUE(WaitForFile("ready.json")) << Read("out.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(pid, SIGKILL);
    Reap(pid);
    const int atBackground = Seconds(TextOf(Json("before.json"), "timerText"));
    ASSERT_GE(atBackground, 6);
    EXPECT_EQ(Json("data/prefs.json").value("EasyDifficultyTimer", -1), atBackground);
    ExpectContinued(atBackground, "killed in the background");
}

} // namespace
