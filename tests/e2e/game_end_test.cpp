// The moments around the end of a game, through the real binary: the seconds between the last
// digit and the result dialog, a lost game, and the clocks of the puzzles that follow.
#include "e2e/e2e_fixture.h"

#include <algorithm>
#include <tuple>

namespace {

using namespace e2e;

int OverlayAlpha(const nlohmann::json& dump) {
    const nlohmann::json* o = ObjectNamed(dump, "t_loading");
    return o && o->contains("color") ? (*o)["color"][3].get<int>() : -1;
}

class GameEnd : public E2E {
  protected:
    std::string puzzle, solution;
    void Load(const std::string& type) {
        std::tie(puzzle, solution) = ToolPuzzle(7, type);
        ASSERT_EQ(puzzle.size(), 81u);
    }
    // First launch to a new Daily game (privacy, consent, welcome, then the menu's Daily button).
    std::string StartDailyScript() {
        std::string easy = StartEasyScript();
        return easy.substr(0, easy.find("tap BtnPlayClick")) + "tap BtnDailyChallengeClick\nwait 3\n";
    }
    std::vector<int> EmptyCells() const {
        std::vector<int> out;
        for (int i = 0; i < 81; ++i)
            if (puzzle[size_t(i)] == '0') out.push_back(i);
        return out;
    }
    // Each key closes the input gate for 0.5 s: the next step waits it out unless `last`.
    std::string Fill(int i, bool last = false) const {
        return "tap " + CellName(i / 9, i % 9) + "\nkey " + std::string(1, solution[size_t(i)]) + "\n" +
               (last ? "" : "wait 0.6\n");
    }
};

// From a board one digit from finished: the last digit, then pause, the back button or the back
// key after 0.5, 1.3 or 2.6 s. The win is always shown, over one game screen, the overlay ends
// transparent, and the next New Game builds a whole board.
TEST_F(GameEnd, TheSecondsAfterTheLastDigit) {
    Load("easy");
    const std::vector<int> empty = EmptyCells();
    ASSERT_GT(empty.size(), 2u);
    std::string setup = StartEasyScript();
    for (size_t k = 0; k + 1 < empty.size(); ++k)
        setup += Fill(empty[k]);
    setup += "tap BtnPauseClick\nwait 1\nquit\n";
    Write("setup.txt", setup);
    GameRun first = Game("--ads nofill --script setup.txt");
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_TRUE(fs::exists(dir / "data/Easy.json"));
    fs::copy(dir / "data", dir / "base", fs::copy_options::recursive);

    const char* actions[] = {"tap BtnPauseClick", "tap BtnBackfromGameplay", "key Escape"};
    const double delays[] = {0.5, 1.3, 2.6};
    for (const char* action : actions)
        for (double delay : delays) {
            const std::string what = std::string(action) + " after " + std::to_string(delay) + " s";
            SCOPED_TRACE(what);
            fs::remove_all(dir / "data");
            fs::copy(dir / "base", dir / "data", fs::copy_options::recursive);
            Write("end.txt", "wait 4\ntap BtnPlayClick\nwait 1.5\ntap btn_easyContinue\nwait 3\n" +
                                 Fill(empty.back(), true) + "wait " + std::to_string(delay) + "\n" + action +
                                 "\nwait " + std::to_string(2.75 - delay) +
                                 "\ndump covered.json\nwait 5\n"
                                 "dump result.json\ntap BtnNewGameClick\nwait 0.8\ndump gap.json\nwait 3\n"
                                 "dump next.json\n");
            GameRun r = Game("--ads nofill --script end.txt");
            ASSERT_EQ(r.status, 0) << r.output;
            EXPECT_EQ(OverlayAlpha(Json("covered.json")), 255) << "covered just before the dialog";
            auto result = Json("result.json");
            EXPECT_TRUE(IsActive(result, "LevelCompleteDialog")) << "the win is always shown";
            EXPECT_FALSE(IsActive(result, "PauseDialog"));
            EXPECT_FALSE(IsActive(result, "MainMenu"));
            EXPECT_EQ(CountObjects(result, "SudokuGamePlay"), 1);
            EXPECT_EQ(OverlayAlpha(result), 0);
            EXPECT_EQ(OverlayAlpha(Json("gap.json")), 255) << "the overlay covers the wait for the next game";
            auto next = Json("next.json");
            EXPECT_EQ(CellTexts(next).size(), 81u);
            EXPECT_EQ(CountObjects(next, "SudokuGamePlay"), 1);
            EXPECT_FALSE(HasObject(next, "LevelCompleteDialog"));
            EXPECT_EQ(OverlayAlpha(next), 0);
        }
}

// A lost game, left by the game-over dialog's Main Menu button or by the back key: the fail event
// is logged and Continue is not offered. A new Daily game after it starts its clock at zero.
TEST_F(GameEnd, ALostGameStaysLost) {
    struct Case {
        const char* type;
        const char* leave;
    };
    const Case cases[] = {
        {"easy", "tap BtnCloseClicked"},
        {"easy", "key Escape"},
        {"daily", "tap BtnCloseClicked"},
        {"daily", "key Escape"},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.type) + ", " + c.leave;
        SCOPED_TRACE(what);
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        Load(c.type);
        const bool daily = std::string(c.type) == "daily";
        const std::vector<int> empty = EmptyCells();
        std::string script = daily ? StartDailyScript() : StartEasyScript();
        script += "wait 20\n" + ThreeMistakes(puzzle) + "wait 1\ndump over.json\n" + c.leave +
                  "\nwait 2\ndump left.json\n";
        script += daily ? "tap BtnDailyChallengeClick\nwait 2\ndump next.json\n"
                        : "tap BtnPlayClick\nwait 1.5\ndump selection.json\n";
        Write("lose.txt", script);
        GameRun r = Game("--ads nofill --script lose.txt");
        ASSERT_EQ(r.status, 0) << r.output;
        ASSERT_TRUE(IsActive(Json("over.json"), "GameOverDialog"));
        auto left = Json("left.json");
        EXPECT_TRUE(IsActive(left, "MainMenu"));
        EXPECT_FALSE(HasObject(left, "SudokuGamePlay"));
        EXPECT_NE(Read("data/analytics.jsonl").find(daily ? "\"mode_daily_fail\"" : "\"mode_easy_fail\""),
                  std::string::npos);
        // (A Daily game's file: the new Daily game started below is saved when the run ends.)
        if (!daily) {
            EXPECT_FALSE(fs::exists(dir / "data/Easy.json"));
        }
        if (daily) {
            EXPECT_TRUE(IsActive(left, "DCPlayTxt"));
            EXPECT_FALSE(IsActive(left, "DCCountinuetxt")) << "no Daily game to continue";
            auto next = Json("next.json");
            EXPECT_LE(Seconds(TextOf(next, "timerText")), 3) << "a new Daily puzzle starts at zero";
            EXPECT_EQ(TextOf(next, "mistakeText"), "0/3");
        } else {
            EXPECT_TRUE(IsActive(Json("selection.json"), "btn_easyNew"));
            EXPECT_FALSE(IsActive(Json("selection.json"), "btn_easyContinue"));
        }
    }
}

// What sudoku-tool prints for `args`, first line.
std::string ToolLine(const std::string& args) {
    FILE* p = ::popen((std::string(SUDOKU_BIN_DIR) + "/sudoku-tool " + args).c_str(), "r");
    char buf[256] = {};
    std::string line = p && std::fgets(buf, sizeof buf, p) ? buf : "";
    if (p) ::pclose(p);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

// A new Expert game in solution-checked mode: the board shown has one completion, so a digit that
// does not clash with the givens yet differs from the solution completes nothing (the game is right
// to count it a mistake), and the solution's digits finish the game without one.
TEST_F(GameEnd, AnExpertBoardHasOneCompletionAndTheGameJudgesByIt) {
    Load("expert");
    Write("cfg.json", R"({"isMistakeAllow": true})");
    const std::vector<int> empty = EmptyCells();
    auto clashes = [&](int cell, char d) {
        for (int o = 0; o < 81; ++o)
            if (puzzle[size_t(o)] == d && (o / 9 == cell / 9 || o % 9 == cell % 9 ||
                                           (o / 27 == cell / 27 && o % 9 / 3 == cell % 9 / 3)))
                return true;
        return false;
    };
    // Every digit a player could put in an empty cell without a clash, other than the solution's.
    std::vector<std::pair<int, char>> others;
    for (int cell : empty)
        for (char d = '1'; d <= '9'; ++d)
            if (d != solution[size_t(cell)] && !clashes(cell, d)) others.push_back({cell, d});
    ASSERT_FALSE(others.empty());
    const auto [wrongCell, wrongDigit] = others.front();
    std::string start = StartEasyScript();
    start.replace(start.find("btn_easyNew"), 11, "btn_expertNew");
    std::string script = start + "dump start.json\ntap " + CellName(wrongCell / 9, wrongCell % 9) + "\nkey " +
                         std::string(1, wrongDigit) + "\nwait 0.6\ndump wrong.json\n";
    for (std::size_t k = 0; k < empty.size(); ++k)
        script += Fill(empty[k], k + 1 == empty.size());
    script += "wait 4\ndump dialog.json\n";
    Write("play.txt", script);
    GameRun r = Game("--ads nofill --remote-config cfg.json --script play.txt");
    ASSERT_EQ(r.status, 0) << r.output;

    auto cells = CellTexts(Json("start.json"));
    std::string shown;
    for (int i = 0; i < 81; ++i) {
        const std::string t = cells[CellName(i / 9, i % 9)];
        shown += t.empty() ? '0' : t[0];
    }
    ASSERT_EQ(shown, puzzle) << "the game shows the puzzle of its seed";
    EXPECT_EQ(ToolLine("count " + shown), "1");
    for (const auto& [cell, d] : others) {
        std::string board = shown;
        board[size_t(cell)] = d;
        EXPECT_EQ(ToolLine("count " + board), "0") << "digit " << d << " in cell " << cell;
    }
    EXPECT_EQ(TextOf(Json("wrong.json"), "mistakeText"), "1/3");
    auto dialog = Json("dialog.json");
    EXPECT_TRUE(HasObject(dialog, "LevelCompleteDialog"));
    EXPECT_FALSE(HasObject(dialog, "GameOverDialog"));
}

// A Continue whose saved game turns out unreadable starts a new puzzle, with its clock at zero.
TEST_F(GameEnd, ANewPuzzleForAnUnreadableSaveStartsItsClockAtZero) {
    Load("easy");
    Write("first.txt",
          StartEasyScript() + Fill(EmptyCells()[0]) + "wait 30\ntap BtnPauseClick\nwait 1\nquit\n");
    ASSERT_EQ(Game("--ads nofill --script first.txt").status, 0);
    ASSERT_GE(Json("data/prefs.json").value("EasyDifficultyTimer", 0), 30);
    Write("data/Easy.json", "{\"mistakeCount\":0,\"cellDataList\":[");
    Write("second.txt", "wait 4\ntap BtnPlayClick\nwait 1.5\ntap btn_easyContinue\nwait 2\ndump d.json\n");
    GameRun r = Game("--ads nofill --script second.txt");
    ASSERT_EQ(r.status, 0) << r.output;
    auto d = Json("d.json");
    EXPECT_EQ(CellTexts(d).size(), 81u);
    EXPECT_LE(Seconds(TextOf(d, "timerText")), 3);
}

// A saved game at the mistake limit (the program quit with the game-over dialog open) opens the
// game-over dialog again when it is continued, instead of playing on at 4/3.
TEST_F(GameEnd, AGameSavedAtTheLimitIsStillLost) {
    Load("easy");
    const std::vector<int> empty = EmptyCells();
    Write("first.txt", StartEasyScript() + ThreeMistakes(puzzle) + "wait 1\nquit\n");
    ASSERT_EQ(Game("--ads nofill --script first.txt").status, 0);
    ASSERT_TRUE(fs::exists(dir / "data/Easy.json"));
    Write("second.txt", "wait 4\ntap BtnPlayClick\nwait 1.5\ntap btn_easyContinue\nwait 2\ndump d.json\n");
    GameRun r = Game("--ads nofill --script second.txt");
    ASSERT_EQ(r.status, 0) << r.output;
    auto d = Json("d.json");
    EXPECT_TRUE(IsActive(d, "GameOverDialog"));
    EXPECT_EQ(TextOf(d, "mistakeText"), "3/3");
}

} // namespace
