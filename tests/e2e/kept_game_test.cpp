// What a game keeps, through the real binary: every move survives a kill -9, Continue brings back
// the undo list as it was left, and a quit right after the last digit records the time.
//
// SUDOKU_KILL_TRIALS sets the number of kill -9 trials (default 15, about ten seconds).
#include "e2e/e2e_fixture.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <random>

namespace {

using namespace e2e;

using Board = std::array<int, 81>;

long EnvOr(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// The digits of a saved game by board position; nullopt when it is not a whole game.
std::optional<Board> SavedBoard(const nlohmann::json& saved) {
    if (!saved.is_object() || !saved.contains("cellDataList") || saved["cellDataList"].size() != 81)
        return std::nullopt;
    Board b{};
    for (auto& c : saved["cellDataList"])
        b[size_t(c.value("rowId", 0) * 9 + c.value("colId", 0))] = c.value("value", 0);
    return b;
}

// The digits shown in a dump by board position (0 for an empty cell).
Board ShownBoard(const nlohmann::json& dump) {
    Board b{};
    auto texts = CellTexts(dump);
    for (int i = 0; i < 81; ++i) {
        const std::string& t = texts[CellName(i / 9, i % 9)];
        b[size_t(i)] = t.size() == 1 && t[0] >= '1' && t[0] <= '9' ? t[0] - '0' : 0;
    }
    return b;
}

const char* kContinueEasy = "wait 4\ntap BtnPlayClick\nwait 1.5\ntap btn_easyContinue\nwait 2\n";

class KeptGame : public E2E {
  protected:
    Board solution{};
    Board start{};
    std::vector<int> empty; // open cells of the saved game, in board order

    // A played-once installation with an Easy game in progress; its cells read from the file.
    void SavedEasyGame() {
        PlayedOnce();
        auto saved = Json("data/Easy.json");
        ASSERT_TRUE(SavedBoard(saved));
        start = *SavedBoard(saved);
        for (auto& c : saved["cellDataList"])
            solution[size_t(c.value("rowId", 0) * 9 + c.value("colId", 0))] = c.value("originalValue", 0);
        for (int i = 0; i < 81; ++i)
            if (start[size_t(i)] == 0) empty.push_back(i);
        ASSERT_GT(empty.size(), 10u);
    }
    std::string Fill(int i) const {
        return "tap " + CellName(i / 9, i % 9) + "\nkey " + std::to_string(solution[size_t(i)]) +
               "\nwait 0.6\n";
    }
    // Continues the Easy game on the data folder and reads the board it shows.
    Board Continued() {
        Write("again.txt", std::string(kContinueEasy) + "dump continued.json\n");
        GameRun again = Game("--ads nofill --script again.txt");
        EXPECT_EQ(again.status, 0) << again.output;
        return ShownBoard(Json("continued.json"));
    }
};

// Random moments of play, each ended by kill -9: the saved game is never torn, and it holds the
// board as it stood at most one move before the kill. Each move is followed by a dump: dump k
// exists once move k's frame has ended, so the file then holds move k or, if the next one's frame
// has ended too, move k + 1.
TEST_F(KeptGame, KillNineAtRandomMomentsOfPlayLosesAtMostTheLastMove) {
    SavedEasyGame();
    fs::copy(dir / "data", dir / "base", fs::copy_options::recursive);

    // The plan: right digits, every fourth move an erase of the last digit, every seventh an undo
    // of the digit just placed.
    std::string moves;
    std::vector<Board> boards{start}; // boards[k]: after move k
    Board b = start;
    size_t next = 0;
    int last = -1;
    bool lastWasFill = false;
    for (int k = 1; next + 2 < empty.size() && k <= 40; ++k) {
        if (k % 7 == 0 && lastWasFill) {
            moves += "key U\nwait 0.6\n";
            b[size_t(last)] = 0;
            lastWasFill = false;
        } else if (k % 4 == 0 && last >= 0 && b[size_t(last)] != 0) {
            moves += "tap " + CellName(last / 9, last % 9) + "\nkey E\nwait 0.6\n";
            b[size_t(last)] = 0;
            lastWasFill = false;
        } else {
            last = empty[next++];
            moves += Fill(last);
            b[size_t(last)] = solution[size_t(last)];
            lastWasFill = true;
        }
        moves += "dump m" + std::to_string(k) + ".json\n";
        boards.push_back(b);
    }
    const int planned = int(boards.size()) - 1;
    const std::string script = std::string(kContinueEasy) + "dump m0.json\n" + moves;
    auto fresh = [&] {
        fs::remove_all(dir / "data");
        fs::copy(dir / "base", dir / "data", fs::copy_options::recursive);
        for (int k = 0; k <= planned; ++k)
            fs::remove(dir / ("m" + std::to_string(k) + ".json"));
    };

    // How long the moves take on this machine: the kills fall anywhere in that span.
    fresh();
    Write("play.txt", script + "quit\n");
    pid_t pid = Launch("--ads nofill --script play.txt");
    ASSERT_TRUE(WaitForFile("m0.json"));
    const auto t1 = std::chrono::steady_clock::now();
    ASSERT_EQ(Reap(pid), 0) << Read("out.txt");
    const double span = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
    ASSERT_EQ(Continued(), boards.back()) << "the whole plan, continued";

    Write("play.txt", script + "wait 3600\n");
    const long trials = EnvOr("SUDOKU_KILL_TRIALS", 15);
    std::mt19937 random(unsigned(EnvOr("SUDOKU_KILL_SEED", 1)));
    std::uniform_real_distribution<double> moment(0, span * 1.1);
    int torn = 0, atDump = 0, oneAhead = 0, temporaries = 0;
    for (long t = 0; t < trials; ++t) {
        SCOPED_TRACE("trial " + std::to_string(t));
        fresh();
        pid = Launch("--ads nofill --script play.txt");
        ASSERT_TRUE(WaitForFile("m0.json")) << Read("out.txt");
        std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
        ::kill(pid, SIGKILL);
        ASSERT_EQ(Reap(pid), -SIGKILL);
        int k = 0;
        while (k < planned && fs::exists(dir / ("m" + std::to_string(k + 1) + ".json")))
            ++k;
        // No file of the data folder is torn: each reads whole (a temporary file of a write the kill
        // cut short may stay beside; it is cleaned up a minute later).
        for (const auto& e : fs::directory_iterator(dir / "data")) {
            const std::string name = e.path().filename().string();
            if (name[0] == '.') {
                ++temporaries;
                continue;
            }
            if (e.path().extension() == ".json" && Json(fs::path("data") / name).is_discarded()) {
                ++torn;
                ADD_FAILURE() << name << " is torn";
            }
        }
        const std::optional<Board> saved = SavedBoard(Json("data/Easy.json"));
        ASSERT_TRUE(saved) << "the game in progress is saved";
        int j = -1;
        for (int m = k; m <= std::min(k + 1, planned) && j < 0; ++m)
            if (boards[size_t(m)] == *saved) j = m;
        ASSERT_GE(j, 0) << "the file holds neither move " << k << " nor the one after";
        (j == k ? atDump : oneAhead)++;
        EXPECT_EQ(Continued(), boards[size_t(j)]) << "Continue shows the saved board";
    }
    std::printf("kill -9: %ld trials over %.0f ms of play, %d torn files, the file at the last dumped move "
                "%d times, one move further %d times, %d temporary files left\n",
                trials, span * 1000, torn, atDump, oneAhead, temporaries);
}

// However the game was left and continued, the first undo takes back its last move: a Continue
// adds nothing to the undo list.
TEST_F(KeptGame, ContinueThenUndoTakesBackTheLastMove) {
    struct Case {
        const char* how;
        std::string leave;    // after the two moves
        std::string comeBack; // continues the game
    };
    const std::string home = "tap BtnBackfromGameplay\nwait 1\n";
    const std::string menuContinue = "tap BtnPlayClick\nwait 1.5\ntap btn_easyContinue\nwait 2\n";
    const Case cases[] = {
        {"home, continued twice", home + menuContinue + home, menuContinue},
        {"quit, continued in the next launch", "quit\n", kContinueEasy},
    };
    SavedEasyGame();
    fs::copy(dir / "data", dir / "base", fs::copy_options::recursive);
    const int first = empty[0], second = empty[1];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        fs::remove_all(dir / "data");
        fs::copy(dir / "base", dir / "data", fs::copy_options::recursive);
        std::string play = std::string(kContinueEasy) + Fill(first) + Fill(second) + c.leave;
        std::string back = c.comeBack + "key U\nwait 0.6\ndump undone.json\n";
        if (c.leave == "quit\n") {
            Write("play.txt", play);
            ASSERT_EQ(Game("--ads nofill --script play.txt").status, 0);
            Write("play.txt", back);
        } else {
            Write("play.txt", play + back);
        }
        GameRun r = Game("--ads nofill --script play.txt");
        ASSERT_EQ(r.status, 0) << r.output;
        const Board shown = ShownBoard(Json("undone.json"));
        EXPECT_EQ(shown[size_t(second)], 0) << "the last move is taken back";
        EXPECT_EQ(shown[size_t(first)], solution[size_t(first)]) << "the one before stays";
    }
}

// A quit in the seconds after the last digit, before the result dialog: the win's time becomes the
// best time (Easy and Daily), the play time goes back to 0.
TEST_F(KeptGame, AQuitRightAfterTheLastDigitRecordsTheTime) {
    struct Case {
        const char* type; // "Easy" or "Daily"
        double after;     // seconds from the last digit
        bool signal;      // SIGTERM (what closing the window sends) instead of the quit step
    };
    const Case cases[] = {
        {"Easy", 0, false}, {"Easy", 1.5, false}, {"Easy", 2.9, false},
        {"Easy", 1, true},  {"Daily", 1, false},
    };
    PlayedOnce();
    fs::copy(dir / "data", dir / "base", fs::copy_options::recursive);
    for (const Case& c : cases) {
        const std::string type = c.type;
        SCOPED_TRACE(type + " after " + std::to_string(c.after) + (c.signal ? " s, SIGTERM" : " s"));
        fs::remove_all(dir / "data");
        fs::copy(dir / "base", dir / "data", fs::copy_options::recursive);
        fs::remove(dir / "won.json");
        const std::string open =
            type == "Easy" ? std::string(kContinueEasy) : "wait 4\ntap BtnDailyChallengeClick\nwait 3\n";
        if (type == "Daily") {
            Write("open.txt", open + "tap BtnPauseClick\nwait 1\nquit\n");
            ASSERT_EQ(Game("--ads nofill --script open.txt").status, 0);
        }
        const nlohmann::json file = Json("data/" + type + ".json");
        const std::optional<Board> saved = SavedBoard(file);
        ASSERT_TRUE(saved);
        Board sol{};
        for (auto& cell : file["cellDataList"])
            sol[size_t(cell.value("rowId", 0) * 9 + cell.value("colId", 0))] = cell.value("originalValue", 0);
        std::string script = open + "wait 5\n";
        for (int i = 0; i < 81; ++i)
            if ((*saved)[size_t(i)] == 0)
                script += "tap " + CellName(i / 9, i % 9) + "\nkey " + std::to_string(sol[size_t(i)]) +
                          "\nwait 0.6\n";
        // The last fill's wait is replaced by the seconds to the quit.
        script.erase(script.size() - std::string("wait 0.6\n").size());
        script += "wait 0.05\ndump won.json\nwait " + std::to_string(c.after) + "\n" +
                  (c.signal ? "dump signal.json\nwait 3600\n" : "quit\n");
        Write("play.txt", script);
        if (c.signal) {
            fs::remove(dir / "signal.json");
            pid_t pid = Launch("--ads nofill --script play.txt");
            ASSERT_TRUE(WaitForFile("signal.json")) << Read("out.txt");
            ::kill(pid, SIGTERM);
            ASSERT_EQ(Reap(pid), 0);
        } else {
            GameRun r = Game("--ads nofill --script play.txt");
            ASSERT_EQ(r.status, 0) << r.output;
        }
        const int time = Seconds(TextOf(Json("won.json"), "timerText"));
        ASSERT_GT(time, 5);
        auto prefs = Json("data/prefs.json");
        EXPECT_FALSE(IsActive(Json("won.json"), "LevelCompleteDialog"));
        EXPECT_EQ(prefs.value("TotalCompleted" + type + "Games", 0), 1) << "the win is counted";
        EXPECT_EQ(prefs.value(type + "DifficultyTimerBest", -1), time) << "and its time recorded";
        EXPECT_EQ(prefs.value(type + "DifficultyTimer", -1), 0);
    }
}

} // namespace
