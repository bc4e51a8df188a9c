// The game screen plays a loss the rules core decided: the mistake that reaches the limit pauses
// (and saves) the game and opens the game-over dialog once; a game saved at the limit opens it once
// its board is built; a second chance lets the board take moves again.
#include "game/sudoku_game_play_fixture.h"

using namespace gameplay_test;

namespace {

using GameOverFlow = GameFixture;

const Cells kOpen = {{0, 0}, {0, 1}, {4, 4}};

int Spawned(const GameFixture& f, const std::string& name) {
    int n = 0;
    for (const auto& s : f.spawned)
        n += s.first == name;
    return n;
}

TEST_F(GameOverFlow, TheMistakeThatReachesTheLimitOpensTheDialogOnce) {
    for (int stored : {3, 5, 0}) {
        SCOPED_TRACE("limit " + std::to_string(stored));
        const int limit = stored > 0 ? stored : 3;
        engine::PlayerPrefs::SetInt("total_mistake", stored);
        files.clear();
        spawned.clear();
        StartKnown(kOpen);
        Select(0, 0);
        for (int i = 1; i <= limit; ++i) {
            ASSERT_EQ(Spawned(*this, "GameOverDialog"), 0) << "before mistake " << i;
            Key(Sol(0, 2 + (i % 7))); // the row holds it: a mistake in both modes
            EXPECT_EQ(CountIn(events, "OnMistakeSet(" + std::to_string(i) + ")"), 1);
        }
        EXPECT_EQ(Spawned(*this, "GameOverDialog"), 1);
        EXPECT_EQ(Count("OnTimerPause()"), 1);
        ASSERT_TRUE(files.count("/data/Easy.json"));
        EXPECT_EQ(files.at("/data/Easy.json").mistakeCount, limit) << "saved as it was lost";
        Key(Sol(0, 0));
        EXPECT_EQ(Cell(0, 0)->cellValue, Sol(0, 2 + (limit % 7))) << "a lost game takes no move";
        EXPECT_EQ(game->CurrentMistakeCount(), limit);
        EXPECT_EQ(Spawned(*this, "GameOverDialog"), 1);
        engine::Destroy(screen);
        Frame();
    }
}

TEST_F(GameOverFlow, AGameSavedAtTheLimitOpensTheDialogOnceItsBoardIsBuilt) {
    for (int saved : {2, 3, 5}) {
        SCOPED_TRACE("saved " + std::to_string(saved));
        spawned.clear();
        files.clear();
        StartGame(KnownPuzzle(kOpen, saved));
        const bool lost = saved >= 3;
        EXPECT_EQ(game->IsGameLost(), lost);
        Frame();
        EXPECT_EQ(Spawned(*this, "GameOverDialog"), lost ? 1 : 0);
        Select(0, 0);
        Key(Sol(0, 0));
        EXPECT_EQ(Cell(0, 0)->cellValue, lost ? 0 : Sol(0, 0));
        engine::Destroy(screen);
        Frame();
    }
}

TEST_F(GameOverFlow, ASecondChanceLetsTheBoardTakeMovesAndTheNextLossIsPlayedAgain) {
    StartGame(KnownPuzzle(kOpen, 3));
    Frame();
    ASSERT_EQ(Spawned(*this, "GameOverDialog"), 1);
    game->OnRescue();
    EXPECT_FALSE(game->IsGameOver());
    EXPECT_EQ(game->CurrentMistakeCount(), 0);
    Select(4, 4);
    Key(Sol(4, 4));
    EXPECT_EQ(Cell(4, 4)->cellValue, Sol(4, 4));
    Select(0, 0);
    for (int i = 0; i < 3; ++i)
        Key(Sol(0, 3 + i));
    EXPECT_TRUE(game->IsGameLost());
    EXPECT_EQ(Spawned(*this, "GameOverDialog"), 2);
}

} // namespace
