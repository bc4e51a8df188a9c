/*
 * Pins down what the game's stored preferences are called, what a read gives before anything was
 * written, and how writes come back. Names and defaults are checked as literal text and numbers,
 * because a changed name would lose what players have already stored. The keys are thin accessors
 * over the PlayerPrefs store, so a value set through one can be read back from the store by its
 * plain name. The per-difficulty keys are built from a GameSelectionType, and the tests go through
 * all five types.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/storage/player_prefs.h"
#include "profile/pref_keys.h"

using engine::PlayerPrefs;

namespace {

// PlayerPrefs is shared by the whole process, so each test drops the store before and after
// itself; otherwise a value written by one test would stand in for a default in the next.
class PrefKeysTest : public ::testing::Test {
  protected:
    void SetUp() override { PlayerPrefs::Install(nullptr); } // a fresh installation
    void TearDown() override { PlayerPrefs::Install(nullptr); }
};

constexpr GameSelectionType kTypes[] = {GameSelectionType::Easy, GameSelectionType::Medium,
                                        GameSelectionType::Hard, GameSelectionType::Expert,
                                        GameSelectionType::Daily};

TEST_F(PrefKeysTest, FreshInstallationReadsTheTableDefaults) {
    using namespace PrefKeys;
    EXPECT_EQ(PrivacyPolicy.Get(), 0) << "the main menu asks for consent first";
    EXPECT_EQ(HelpDialogDisplayed.Get(), 0);
    EXPECT_EQ(NeverPlayedUser.Get(), 0);
    EXPECT_EQ(IsDailyIntro.Get(), 0);
    EXPECT_EQ(GameStatusDaily.Get(), 0);
    EXPECT_EQ(HintRewardOnVideo.Get(), 3);
    EXPECT_EQ(TotalMistake.Get(), 3);
    EXPECT_EQ(IsMistakeAllow.Get(), 0);
    EXPECT_EQ(OpenAdsWaitMultiplier.Get(), 4);
    // The default belongs to the read and not to the key: the same absent preference gives 4 here
    // and 8 to the launch screen.
    EXPECT_EQ(OpenAdsWaitMultiplier.Get(kOpenAdsWaitMultiplierAtLaunchScreen), 8)
        << "two readers, two defaults";
    EXPECT_EQ(AppOpenAds.Get(), 1);
    EXPECT_EQ(OpenAdsOccurence.Get(), 0);
    EXPECT_EQ(ReviewDone.Get(), 0);
    EXPECT_EQ(GameUpdatePatch.Get(), 0);
    EXPECT_EQ(UpdateGame.Get(), 0);
    EXPECT_EQ(MainMenuBGSound.Get(), 0);
    EXPECT_EQ(IsSoundEnabled.Get(), 0) << "sound on (inverted)";
    EXPECT_EQ(IsMusicEnabled.Get(), 0) << "music on (inverted)";
    EXPECT_EQ(IsVibrateEnabled.Get(), 1) << "vibration off (inverted)";
    EXPECT_EQ(NotificationsEnabled.Get(), 1) << "notifications on";
    EXPECT_EQ(CurrentSessionCount.Get(), 0);
    EXPECT_FALSE(SessionLastOpenedTime.Exists());
    EXPECT_FALSE(SessionLastClosedTime.Exists());
    EXPECT_FALSE(SessionPauseTime.Exists());
    // Nothing is stored for the hints themselves, so the 3 comes from HintRewardOnVideo.
    EXPECT_EQ(HintAvailable(), 3) << "absent: the hint allowance";
    for (GameSelectionType t : kTypes) {
        EXPECT_EQ(DifficultyTimer(t).Get(), 0);
        // At level completion an absent timer reads 1000, just under the absent best time of 1001,
        // so a first result still counts as better.
        EXPECT_EQ(DifficultyTimer(t).Get(kDifficultyTimerAtLevelComplete), 1000);
        EXPECT_EQ(DifficultyTimerBest(t).Get(), 1001);
        EXPECT_EQ(TotalStartedGames(t).Get(), 0);
        EXPECT_EQ(TotalCompletedGames(t).Get(), 0);
    }
    EXPECT_EQ(TotalStartedGamesAllTypes(), 0);
    // Reading alone must not install a store.
    EXPECT_TRUE(PlayerPrefs::Installed() == nullptr);
}

TEST_F(PrefKeysTest, KeysAreSpelledAsTheCatalogue) {
    using namespace PrefKeys;
    EXPECT_EQ(OpenAdsOccurence.name, "open_ads_occurence");
    EXPECT_EQ(IsVibrateEnabled.name, "isVibrateEnabled");
    EXPECT_EQ(NotificationsEnabled.name, "notificationsEnabled");
    EXPECT_EQ(AppOpenAds.name, "app_open_ads");
    EXPECT_EQ(OpenAdsWaitMultiplier.name, "openads_wait_multiplier");
    EXPECT_EQ(DifficultyTimer(GameSelectionType::Easy).name, "EasyDifficultyTimer");
    EXPECT_EQ(DifficultyTimerBest(GameSelectionType::Expert).name, "ExpertDifficultyTimerBest");
    EXPECT_EQ(TotalStartedGames(GameSelectionType::Daily).name, "TotalStartedDailyGames");
    EXPECT_EQ(TotalCompletedGames(GameSelectionType::Medium).name, "TotalCompletedMediumGames");
    EXPECT_EQ(TypeName(GameSelectionType::Hard), "Hard");
    // Year and day of the year are joined without padding, so day 15 adds two digits and day 366
    // three.
    EXPECT_EQ(SessionDayKey(2024, 15), "SD202415");
    EXPECT_EQ(SessionDayKey(2024, 366), "SD2024366");

    // A set drops repeated names, so two types or two rows sharing a key would leave fewer than 4
    // x 5 = 20 entries.
    std::set<std::string> names;
    for (GameSelectionType t : kTypes)
        for (auto k :
             {DifficultyTimer(t), DifficultyTimerBest(t), TotalStartedGames(t), TotalCompletedGames(t)})
            names.insert(std::string(k.name));
    EXPECT_EQ(names.size(), 20u) << "four rows of five keys";
}

TEST_F(PrefKeysTest, AccessorsReadAndWriteThePreferences) {
    using namespace PrefKeys;
    PrivacyPolicy.Set(1);
    EXPECT_EQ(PlayerPrefs::GetInt("PrivacyPolicy", 0), 1);
    EXPECT_TRUE(PrivacyPolicy.IsSet());
    // With no hint count stored, raising the allowance to 5 also raises the available hints; once
    // a count of 2 is stored, the allowance no longer matters.
    HintRewardOnVideo.Set(5);
    EXPECT_EQ(HintAvailable(), 5);
    SetHintAvailable(2);
    EXPECT_EQ(HintAvailable(), 2);
    // The total sums over the types: 2 easy and 3 daily games give 5, and the three types without
    // an entry add 0.
    TotalStartedGames(GameSelectionType::Easy).Set(2);
    TotalStartedGames(GameSelectionType::Daily).Set(3);
    EXPECT_EQ(TotalStartedGamesAllTypes(), 5);
    SessionPauseTime.Set("-8584000000000000000");
    EXPECT_TRUE(SessionPauseTime.Exists());
    SessionPauseTime.Delete();
    EXPECT_FALSE(SessionPauseTime.Exists());

    // A type outside Easy..Daily has no keys: reads give the default, writes go nowhere.
    auto bad = DifficultyTimer(static_cast<GameSelectionType>(7));
    // The empty name marks the key as unusable, so the 99 is dropped instead of being stored under
    // "".
    EXPECT_TRUE(bad.name.empty());
    bad.Set(99);
    EXPECT_EQ(bad.Get(), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey(""));
}

} // namespace
