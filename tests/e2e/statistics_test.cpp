// The statistics window through the real binary: after a won Easy game, a lost Daily game and an
// abandoned Easy game, and again once the history file is damaged.
#include "e2e/e2e_fixture.h"

#include <map>

namespace {

using namespace e2e;

class Statistics : public E2E {
  protected:
    // The eight figures and the bars shown for one tab.
    struct Shown {
        std::map<std::string, std::string> values;
        int bars = 0;
        bool empty = false;
    };
    Shown Figures(const nlohmann::json& dump) {
        Shown s;
        for (const char* name :
             {"Started", "Won", "Lost", "WinRate", "BestTime", "AverageTime", "Streak", "BestStreak"})
            s.values[name] = TextOf(dump, std::string(name) + "Value");
        for (int i = 1; i <= 30; ++i)
            s.bars += IsActive(dump, "Bar_" + std::to_string(i));
        s.empty = IsActive(dump, "ChartEmpty");
        return s;
    }
    static std::string Fill(const std::string& puzzle, const std::string& solution) {
        std::string script;
        for (int i = 0; i < 81; ++i)
            if (puzzle[size_t(i)] == '0')
                script += "tap " + CellName(i / 9, i % 9) + "\nkey " + solution.substr(size_t(i), 1) +
                          "\nwait 0.6\n";
        return script;
    }
    const std::string kOpenStatistics =
        "tap BtnStatisticsClick\nwait 1\ndump easy.json\ntap Tab_Daily\nwait 0.6\n"
        "dump daily.json\n";
};

TEST_F(Statistics, AWonALostAndAnAbandonedGameOfTwoTypes) {
    auto [easy, easySolution] = ToolPuzzle(7, "easy");
    auto [daily, dailySolution] = ToolPuzzle(7, "daily");
    ASSERT_EQ(easy.size(), 81u);
    ASSERT_EQ(daily.size(), 81u);

    // Won: a whole Easy game.
    Write("won.txt",
          StartEasyScript() + "wait 5\n" + Fill(easy, easySolution) + "wait 6\ndump won.json\nquit\n");
    GameRun won = Game("--ads nofill --script won.txt");
    ASSERT_EQ(won.status, 0) << won.output;
    ASSERT_TRUE(IsActive(Json("won.json"), "LevelCompleteDialog"));

    // Lost: a Daily game to its last mistake, given up.
    Write("lost.txt", "wait 4\ntap BtnDailyChallengeClick\nwait 3\nwait 3\n" + ThreeMistakes(daily) +
                          "wait 1\ndump over.json\ntap BtnCloseClicked\nwait 2\nquit\n");
    GameRun lost = Game("--ads nofill --script lost.txt");
    ASSERT_EQ(lost.status, 0) << lost.output;
    ASSERT_TRUE(IsActive(Json("over.json"), "GameOverDialog"));

    // Abandoned: a new Easy game left for the menu; then the statistics.
    Write("abandoned.txt",
          "wait 4\ntap BtnPlayClick\nwait 1.5\ntap btn_easyNew\nwait 4\ntap BtnBackfromGameplay\n"
          "wait 2\n" +
              kOpenStatistics + "quit\n");
    GameRun abandoned = Game("--ads nofill --script abandoned.txt");
    ASSERT_EQ(abandoned.status, 0) << abandoned.output;

    Shown e = Figures(Json("easy.json"));
    EXPECT_EQ(e.values["Started"], "2");
    EXPECT_EQ(e.values["Won"], "1");
    EXPECT_EQ(e.values["Lost"], "0");
    EXPECT_EQ(e.values["WinRate"], "50%");
    EXPECT_GT(Seconds(e.values["BestTime"]), 10) << e.values["BestTime"];
    EXPECT_EQ(e.values["AverageTime"], e.values["BestTime"]);
    EXPECT_EQ(e.values["Streak"], "1");
    EXPECT_EQ(e.values["BestStreak"], "1");
    EXPECT_EQ(e.bars, 1);
    EXPECT_FALSE(e.empty);

    Shown d = Figures(Json("daily.json"));
    EXPECT_EQ(d.values["Started"], "1");
    EXPECT_EQ(d.values["Won"], "0");
    EXPECT_EQ(d.values["Lost"], "1");
    EXPECT_EQ(d.values["WinRate"], "0%");
    EXPECT_EQ(d.values["AverageTime"], "\xE2\x80\x94") << "no win, no time";
    EXPECT_EQ(d.values["Streak"], "0");
    EXPECT_EQ(d.bars, 1);

    // A damaged history: the window still opens, shows the stored counters, and the file is kept
    // aside while the history starts again.
    Write("data/History.json", "{\"Easy\":{\"won\":-4,\"recent\":[{\"won\":1}]}");
    Write("damaged.txt", "wait 4\n" + kOpenStatistics + "quit\n");
    GameRun damaged = Game("--ads nofill --script damaged.txt");
    ASSERT_EQ(damaged.status, 0) << damaged.output;
    Shown after = Figures(Json("easy.json"));
    EXPECT_EQ(after.values["Started"], "2");
    EXPECT_EQ(after.values["Won"], "1");
    EXPECT_EQ(after.values["Lost"], "0");
    EXPECT_EQ(after.values["Streak"], "0");
    EXPECT_EQ(after.bars, 0);
    EXPECT_TRUE(after.empty);
    EXPECT_EQ(Figures(Json("daily.json")).values["Lost"], "0");
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(dir / "data"))
        kept |= entry.path().filename().string().rfind("History.json.unreadable-", 0) == 0;
    EXPECT_TRUE(kept) << "the damaged file is kept aside";
    EXPECT_FALSE(fs::exists(dir / "data/History.json"));
}

} // namespace
