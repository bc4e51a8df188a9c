// Completion check: the flash wave, used-up keys, the finished board and the end-of-game routine.
#include "sudoku_game_play_fixture.h"

using namespace gameplay_test;

namespace {

class Completion : public GameFixture, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        mistakeAllow = GetParam();
    }
    // The flash start of each cell, in frames after the press: the first frame its background
    // leaves the colour it had at the press. -1 when it never changed.
    std::map<std::pair<int, int>, int> FlashStarts(int frames) {
        std::map<std::pair<int, int>, engine::Color> before;
        std::map<std::pair<int, int>, int> start;
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
                before[{r, c}] = Cell(r, c)->BackgroundColor();
        for (int f = 1; f <= frames; ++f) {
            Frame();
            for (auto& [rc, color] : before)
                if (!start.count(rc) && Cell(rc.first, rc.second)->BackgroundColor() != color) start[rc] = f;
        }
        return start;
    }
};
INSTANTIATE_TEST_SUITE_P(Modes, Completion, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "solution" : "conflict"; });

// Delay of a flash at wave distance d, in whole frames (rounded up): (9 + d) x 0.3 / 9 s.
int DelayFrames(int d) {
    return int(std::ceil((9 + d) * 0.3 / 9 * 60 - 1e-6));
}

TEST_P(Completion, RowAndBoxFlashOnceEachInAWave) {
    StartKnown({{0, 0}, {5, 0}}); // column 0 stays open
    Place(0, 0, 1);
    EXPECT_EQ(engine.Tweens().ActiveCount(), 9u + 6u) << "the row, then the six box cells not in it";
    const engine::Color remembered = Cell(0, 4)->BackgroundColor();
    auto starts = FlashStarts(60);
    Cells expected = RowCells(0);
    for (auto rc : BoxCells(1))
        if (rc.first != 0) expected.push_back(rc);
    ASSERT_EQ(starts.size(), expected.size());
    for (auto [r, c] : expected) {
        ASSERT_TRUE(starts.count({r, c})) << r << "," << c;
        const int d = c; // distance |col - 0| for the row and for the box
        EXPECT_GE((starts[{r, c}]), DelayFrames(d)) << r << "," << c;
        EXPECT_LE((starts[{r, c}]), DelayFrames(d) + 1) << r << "," << c;
    }
    Wait(0.5);
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
    EXPECT_EQ(Cell(0, 4)->BackgroundColor(), remembered) << "back to the colour it had";
}

TEST_P(Completion, FlashReachesItsColourAfterDelayAndDuration) {
    StartKnown({{0, 0}, {5, 0}});
    Place(0, 0, 1);
    // (0,8): distance 8, delay 17/30 s; at the top at delay + 0.3.
    Wait(17.0 / 30 + 0.3);
    EXPECT_EQ(Cell(0, 8)->BackgroundColor(), SudokuGamePlay::kFlashColor);
}

struct FlashCase {
    const char* name;
    Cells empty;
    int flashes; // cells flashed by placing the right digit into (4,1)
};
const FlashCase kFlashCases[] = {
    {"column_only", {{4, 1}, {4, 7}, {3, 0}}, 9}, {"row_only", {{4, 1}, {1, 1}, {3, 0}}, 9},
    {"box_only", {{4, 1}, {4, 7}, {1, 1}}, 9},    {"nothing", {{4, 1}, {4, 7}, {1, 1}, {3, 0}}, 0},
    {"row_column_and_box", {{4, 1}}, 9 + 8 + 4},
};

class FlashGroups : public GameFixture, public ::testing::WithParamInterface<std::tuple<FlashCase, bool>> {};

TEST_P(FlashGroups, CompletedGroupsFlashEachCellOnce) {
    const auto& [c, solutionMode] = GetParam();
    mistakeAllow = solutionMode;
    StartKnown(c.empty);
    Place(4, 1, Sol(4, 1));
    EXPECT_EQ(engine.Tweens().ActiveCount(), size_t(c.flashes));
}
INSTANTIATE_TEST_SUITE_P(Table, FlashGroups,
                         ::testing::Combine(::testing::ValuesIn(kFlashCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_solution" : "_conflict");
                         });

TEST_P(Completion, ColumnWaveRunsAlongTheRows) {
    StartKnown({{4, 1}, {4, 7}, {3, 0}});
    Place(4, 1, Sol(4, 1));
    auto starts = FlashStarts(60);
    ASSERT_EQ(starts.size(), 9u);
    for (int r = 0; r < 9; ++r) {
        EXPECT_GE((starts[{r, 1}]), DelayFrames(std::abs(r - 4))) << r;
        EXPECT_LE((starts[{r, 1}]), DelayFrames(std::abs(r - 4)) + 1) << r;
    }
}

TEST_P(Completion, UsedUpDigitHidesItsKeyAndShowsItAgainOnErase) {
    StartKnown({{0, 0}, {4, 4}});
    Place(0, 0, 1);
    EXPECT_EQ(Count("KeyHide(1,1)"), 1);
    EXPECT_EQ(Count("KeyHide(0,9)"), 1);
    events.clear();
    if (GetParam()) {
        game->EraseManage(); // a right digit is locked in solution-checked mode: nothing to erase
        EXPECT_EQ(Count("KeyHide"), 0);
        return;
    }
    game->EraseManage();
    EXPECT_EQ(Count("KeyHide(0,1)"), 1);
}

using CompletionConflict = GameFixture;

TEST_F(CompletionConflict, FullRowWithDuplicatesFlashesButDoesNotFinish) {
    LogCapture log;
    StartKnown({{0, 0}, {0, 1}});
    Place(0, 0, 5); // conflicts: shown as wrong, no completion check
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
    events.clear();
    Place(0, 1, 2); // conflict-free: the row is full of digits, two of them 5
    EXPECT_EQ(engine.Tweens().ActiveCount(), 9u + 8u + 4u) << "row, column 1 and box 1 are full";
    EXPECT_FALSE(game->IsGameComplete());
    EXPECT_EQ(Count("OnTimerPause"), 0);
    EXPECT_EQ(Count("KeyHide(0,5)"), 1) << "ten 5s are not nine";
    EXPECT_EQ(log.Text().find("Complete Game"), std::string::npos);
}

TEST_F(CompletionConflict, AUsedUpDigitOverwrittenByAConflictShowsItsKeyAgain) {
    StartKnown({{0, 0}, {4, 4}}); // (4, 4) open: the board is not finished, so it takes the change
    Place(0, 0, 1);
    ASSERT_EQ(Count("KeyHide(1,1)"), 1);
    events.clear();
    Place(0, 0, 2); // a 2 stands in row 0 already: a wrong digit replaces the ninth 1
    EXPECT_EQ(Count("WrongCellSelectUI"), 1);
    EXPECT_EQ(Count("KeyHide(0,1)"), 1) << "eight 1s: key 1 comes back";
    EXPECT_EQ(Count("RemainNumbers(1,1)"), 1);
}

TEST_P(Completion, WholeGameThroughTheKeypad) {
    LogCapture log;
    play = GamePlayType::NewGame;
    files["/data/Easy.json"] = KnownPuzzle({{0, 0}});
    StartGame(std::nullopt);
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(fades[0].first, 0.f) << "a built board lifts the overlay left from the last game";
    fades.clear();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TotalStartedEasyGames", 0), 1);
    int empty = 0;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            empty += Cell(r, c)->cellValue == 0;
    EXPECT_GE(empty, 22);
    Solve();
    const double finishedAt = engine.time;
    EXPECT_EQ(Count("OnTimerPause"), 1) << "the timer stops at once";
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TotalCompletedEasyGames", 0), 1);
    EXPECT_NE(log.Text().find("Complete Game"), std::string::npos);
    EXPECT_TRUE(game->isLevelCompleted);
    EXPECT_FALSE(files.count("/data/Easy.json")) << "the saved game is deleted";
    std::vector<std::string> tail;
    for (int d = 1; d <= 9; ++d)
        tail.push_back("KeyHide(1," + std::to_string(d) + ")");
    for (int d = 1; d <= 9; ++d)
        tail.push_back("RemainNumbers(" + std::to_string(d) + ",0)");
    ASSERT_GE(events.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(events.end() - 18, events.end()), tail);

    Wait(1.5 + 1 + 1.5);
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(fades[0].first, 1.0f);
    EXPECT_NEAR(fades[0].second - finishedAt, 1.5, 1.0 / 60 + 1e-9);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0].first, "LevelCompleteDialog");
    // The dialog opens 1.5 + 1.5 s after the finish (the 1 s fade runs meanwhile).
    EXPECT_NEAR(spawned[0].second - finishedAt, 3.0, 1.0 / 60 + 1e-9);
    game->SaveCurrentGame();
    EXPECT_FALSE(files.count("/data/Easy.json")) << "a won game is never saved again";
}

// A quit (a closed window) in the seconds between the last digit and the result dialog records the
// won game's time as the dialog would: a new best time, the play time back to 0. Once recorded,
// it is not recorded again.
struct QuitCase {
    const char* what;
    GameSelectionType type;
    double quitAfter;        // seconds after the last digit
    std::optional<int> best; // stored before
    int bestAfter;
    bool recordedFirst; // the dialog's record came before the quit
};
void PrintTo(const QuitCase& c, std::ostream* os) {
    *os << c.what;
}
const QuitCase kQuitCases[] = {
    {"EasyAtOnceFirstWin", GameSelectionType::Easy, 0, std::nullopt, 95, false},
    {"EasyAfter2_9sANewBest", GameSelectionType::Easy, 2.9, 120, 95, false},
    {"EasyAfter1sNoNewBest", GameSelectionType::Easy, 1, 50, 50, false},
    {"DailyAfter1_5sFirstWin", GameSelectionType::Daily, 1.5, std::nullopt, 95, false},
    {"RecordedThenQuit", GameSelectionType::Easy, 1, std::nullopt, 95, true},
};
class QuitBeforeResult : public GameFixture, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitBeforeResult, RecordsTheTime) {
    const QuitCase& c = GetParam();
    const char* names[] = {"Easy", "Medium", "Hard", "Expert", "Daily"};
    const std::string name = names[int(c.type)];
    type = c.type;
    const std::string key = name + "DifficultyTimer";
    if (c.best) engine::PlayerPrefs::SetInt(key + "Best", *c.best);
    files["/data/" + name + ".json"] = KnownPuzzle({{0, 0}});
    StartGame(std::nullopt);
    engine::PlayerPrefs::SetInt(key, 95); // as the clock stores it when the board is finished
    Place(0, 0, 1);
    ASSERT_TRUE(game->isLevelCompleted);
    Wait(c.quitAfter);
    ASSERT_TRUE(spawned.empty()) << "before the dialog";
    if (c.recordedFirst) {
        ASSERT_TRUE(game->RecordFinishTime());
        engine::PlayerPrefs::SetInt(key, 400); // a later time would be a made-up one
    }
    engine.RequestQuit();
    EXPECT_EQ(engine::PlayerPrefs::GetInt(key + "Best", -1), c.bestAfter);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(key, -1), c.recordedFirst ? 400 : 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TotalCompleted" + name + "Games", 0), 1);
}
INSTANTIATE_TEST_SUITE_P(Cases, QuitBeforeResult, ::testing::ValuesIn(kQuitCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_P(Completion, InterstitialAtTheEndIsWaitedFor) {
    bool showing = false;
    FakeServices& s = fakes;
    s.interstitialAvailable = [] { return true; };
    s.interstitialShowing = [&] { return showing; };
    s.showInterstitialAd = [&] { return showing = true; };
    StartKnown({{0, 0}});
    Place(0, 0, 1);
    Wait(3.1);
    EXPECT_TRUE(showing);
    EXPECT_TRUE(spawned.empty());
    Wait(2);
    showing = false;
    Frame();
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0].first, "LevelCompleteDialog");
}

} // namespace
