#include "profile/game_history.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/storage/data_folder.h"
#include "engine/storage/player_prefs.h"
#include "engine/storage/storage_test_support.h"
#include "profile/pref_keys.h"

// The history of finished games: what a finished game adds, what the window shows from it and
// the counters, and the files that must be refused whole.
namespace {

using GameHistory::Game;

class GameHistoryTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::PlayerPrefs::Install(nullptr); }
    void TearDown() override { engine::PlayerPrefs::Install(nullptr); }
};

TEST_F(GameHistoryTest, StreaksTimesAndTheBoundedList) {
    GameHistory::History h;
    // won 300, won 200, lost, won 400, then 40 more wins of 100 s; Daily apart.
    GameHistory::Add(h, GameSelectionType::Easy, true, 300);
    GameHistory::Add(h, GameSelectionType::Easy, true, 200);
    GameHistory::Add(h, GameSelectionType::Easy, false, 50);
    GameHistory::Add(h, GameSelectionType::Easy, true, 400);
    GameHistory::Add(h, GameSelectionType::Daily, false, 90);
    const GameHistory::TypeHistory& easy = h.types[0];
    EXPECT_EQ(easy.won, 3);
    EXPECT_EQ(easy.lost, 1);
    EXPECT_EQ(easy.bestSeconds, 200);
    EXPECT_EQ(easy.streak, 1);
    EXPECT_EQ(easy.bestStreak, 2);
    EXPECT_EQ(easy.recent, (std::vector<Game>{{true, 300}, {true, 200}, {false, 50}, {true, 400}}));
    EXPECT_EQ(h.types[4].lost, 1);
    EXPECT_EQ(h.types[4].streak, 0);

    for (int i = 0; i < 40; ++i)
        GameHistory::Add(h, GameSelectionType::Easy, true, 100);
    EXPECT_EQ(easy.recent.size(), GameHistory::kRecentGames);
    EXPECT_EQ(easy.recent.front(), (Game{true, 100})) << "only the last 30 are kept";
    EXPECT_EQ(easy.won, 43) << "the totals outlive the list";
    EXPECT_EQ(easy.bestStreak, 41);
    GameHistory::Add(h, static_cast<GameSelectionType>(9), true, 1); // no such type: nothing

    // The won counter is the stored one; the best time the better of the stored and the history's.
    PrefKeys::TotalStartedGames(GameSelectionType::Easy).Set(50);
    PrefKeys::TotalCompletedGames(GameSelectionType::Easy).Set(43);
    PrefKeys::DifficultyTimerBest(GameSelectionType::Easy).Set(150);
    GameHistory::Summary s = GameHistory::SummaryFor(h, GameSelectionType::Easy);
    EXPECT_EQ(s.started, 50);
    EXPECT_EQ(s.won, 43);
    EXPECT_EQ(s.lost, 1);
    EXPECT_EQ(s.winRatePercent, 86);
    EXPECT_EQ(s.bestSeconds, 100);
    EXPECT_EQ(s.averageSeconds, (300 + 200 + 400 + 40 * 100 + 21) / 43);
    const GameHistory::Summary daily = GameHistory::SummaryFor(h, GameSelectionType::Daily);
    EXPECT_EQ(daily.winRatePercent, -1) << "no Daily game started by the counters";
    EXPECT_EQ(daily.bestSeconds, -1);
    EXPECT_EQ(daily.averageSeconds, -1);

    std::string why;
    EXPECT_EQ(GameHistory::Parse(GameHistory::Serialize(h), &why), h) << why;
}

TEST_F(GameHistoryTest, BadFilesAreRefusedWhole) {
    struct Case {
        const char* text;
        const char* why; // a part of the reason
    };
    const Case cases[] = {
        {"", "not JSON"},
        {"[1,2]", "not a JSON object"},
        {"{\"Easy\":{\"won\":-1}}", "\"won\""},
        {"{\"Easy\":{\"won\":1.5}}", "\"won\""},
        {"{\"Hard\":{\"lost\":\"3\"}}", "\"lost\""},
        {"{\"Daily\":{\"bestSeconds\":99999999999}}", "\"bestSeconds\""},
        {"{\"Easy\":[]}", "not an object"},
        {"{\"Easy\":{\"recent\":{}}}", "\"recent\""},
        {"{\"Easy\":{\"recent\":[{\"seconds\":3}]}}", "\"won\""},
        {"{\"Easy\":{\"recent\":[{\"won\":1,\"seconds\":3}]}}", "\"won\""},
        {"{\"Easy\":{\"recent\":[{\"won\":true,\"seconds\":-3}]}}", "\"seconds\""},
        {"{\"a\":{\"b\":{\"c\":{\"d\":{\"e\":1}}}}}", "deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        EXPECT_FALSE(GameHistory::Parse(c.text, &why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    std::string many = "{\"Easy\":{\"recent\":[";
    for (int i = 0; i < 31; ++i)
        many += std::string(i ? "," : "") + "{\"won\":true,\"seconds\":1}";
    EXPECT_FALSE(GameHistory::Parse(many + "]}}"));
    EXPECT_FALSE(GameHistory::Parse(std::string(GameHistory::kMaxBytes + 1, ' ')));
    // Unknown members and missing types are fine.
    EXPECT_TRUE(GameHistory::Parse("{\"Easy\":{\"won\":2,\"extra\":[1]},\"Other\":5}"));
}

// An unreadable file is moved aside and the history starts again; the next finished game writes a
// good one beside it.
TEST_F(GameHistoryTest, AnUnreadableFileIsKeptAside) {
    storage_test::ScratchDir dir;
    engine::DataFolder folder(dir.path());
    ASSERT_TRUE(folder.WriteAtomic(GameHistory::kFileName, "{\"Easy\":{\"won\":\"many\"}}"));
    EXPECT_EQ(GameHistory::Load(folder), GameHistory::History{});
    EXPECT_FALSE(folder.Exists(GameHistory::kFileName));
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        aside += entry.path().filename().string().rfind("History.json.unreadable-", 0) == 0;
    EXPECT_EQ(aside, 1);
    ASSERT_TRUE(GameHistory::Record(folder, GameSelectionType::Medium, true, 77));
    const GameHistory::History h = GameHistory::Load(folder);
    EXPECT_EQ(h.types[1].recent, (std::vector<Game>{{true, 77}}));
}

} // namespace
