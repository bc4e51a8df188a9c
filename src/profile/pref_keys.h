#pragma once
#include <string>
#include <string_view>

#include "profile/game_selection.h"

// The catalogue of stored preferences: every key the system keeps, spelled exactly (case-sensitive,
// including "open_ads_occurence"), with the default of its reads.
//
// Each key is a small descriptor over engine::PlayerPrefs:
//   PrefKeys::PrivacyPolicy.Get()            // GetInt("PrivacyPolicy", 0)
//   PrefKeys::PrivacyPolicy.Set(1)
//   PrefKeys::OpenAdsWaitMultiplier.Get(PrefKeys::kOpenAdsWaitMultiplierAtLaunchScreen) // 8
//   PrefKeys::DifficultyTimer(type).Get()   // "EasyDifficultyTimer", default 0
// Get() reads with the default the table names; for the keys whose readers name different
// defaults, Get(def) takes the reader's default and the named constants below give them.
// Booleans are ints 0 and 1. The three audio switches are stored inverted (0 on, 1 off);
// "notificationsEnabled" is not (1 on). Points in time are strings (the session date values).
namespace PrefKeys {

// A stored int preference.
struct IntKey {
    std::string_view name;
    int defaultValue; // the default of the table's reads

    int Get() const;
    int Get(int readDefault) const;
    bool IsSet() const { return Get() != 0; } // for the 0/1 keys: stored value != 0
    void Set(int value) const;
    bool Exists() const;
    void Delete() const;
    // For counters: stores the count plus one and returns it (see IncrementCounter).
    int Increment() const;
};

// Adds one to the counter stored under key and returns the stored result. The count stops at
// INT_MAX instead of overflowing, and a negative stored count (damaged, or left by an overflow)
// counts on from 0.
int IncrementCounter(std::string_view key);
// a + b, held within the int range.
int SaturatingAdd(int a, int b);

// A stored string preference (the session date values, tested for presence).
struct StringKey {
    std::string_view name;

    std::string Get(std::string_view readDefault = {}) const;
    void Set(std::string_view value) const;
    bool Exists() const;
    void Delete() const;
};

// ---- privacy, first-run flow ----
// 1 once the player accepted the privacy policy (privacy popup). Never reset.
inline constexpr IntKey PrivacyPolicy{"PrivacyPolicy", 0};
// 1 just before the first-time help popup opens (main menu).
inline constexpr IntKey HelpDialogDisplayed{"HelpDialogDisplayed", 0};
// 1 when the first-time help popup opened the rules dialog.
inline constexpr IntKey NeverPlayedUser{"NeverPlayedUser", 0};
// 1 when the daily intro popup has closed.
inline constexpr IntKey IsDailyIntro{"IsDailyIntro", 0};
// 1 while a Daily game is in progress.
inline constexpr IntKey GameStatusDaily{"GameStatusDaily", 0};

// ---- per game type (Easy, Medium, Hard, Expert, Daily) ----
// Play time so far, seconds: "EasyDifficultyTimer" ... "DailyDifficultyTimer". The game timer
// reads it with 0 (the descriptor's default), the level-complete dialog with 1000.
inline constexpr int kDifficultyTimerAtGameTimer = 0;
inline constexpr int kDifficultyTimerAtLevelComplete = 1000;
// Best finishing time, seconds: "EasyDifficultyTimerBest" ..., default 1001.
inline constexpr int kDifficultyTimerBestDefault = 1001;
// Games started as new games: "TotalStartedEasyGames" ..., default 0.
// Games completed: "TotalCompletedEasyGames" ..., default 0.
//
// The key of a type outside Easy..Daily is empty (an IntKey with an empty name reads its default
// and ignores writes), so a bad type value never writes a stray key.
IntKey DifficultyTimer(GameSelectionType type);
// The stored play time of a type as its readers use it: absent reads readDefault, and a negative
// value (damaged) reads 0, so no clock starts below zero and no negative time becomes a best time.
int PlayTime(GameSelectionType type, int readDefault);
IntKey DifficultyTimerBest(GameSelectionType type);
IntKey TotalStartedGames(GameSelectionType type);
IntKey TotalCompletedGames(GameSelectionType type);
// "Easy", "Medium", "Hard", "Expert", "Daily"; empty outside the range.
std::string_view TypeName(GameSelectionType type);
// Sum of the five started-games counters (level-complete dialog).
int TotalStartedGamesAllTypes();

// ---- remote configuration mirrors (written after a fetch) ----
// Hint allowance per rewarded video.
inline constexpr IntKey HintRewardOnVideo{"hint_reward_on_video", 3};
// Mistakes that end a game. Readers must clamp: a server value <= 0 is stored as it is.
inline constexpr IntKey TotalMistake{"total_mistake", 3};
// Checking mode: 1 solution-checked, 0 conflict-checked.
inline constexpr IntKey IsMistakeAllow{"isMistakeAllow", 0};
// Wait factor of the app-open ad at launch, in half seconds. The remote configuration reads it
// with 4 (the descriptor's default), the launch screen with 8.
inline constexpr IntKey OpenAdsWaitMultiplier{"openads_wait_multiplier", 4};
inline constexpr int kOpenAdsWaitMultiplierAtRemoteConfig = 4;
inline constexpr int kOpenAdsWaitMultiplierAtLaunchScreen = 8;
// App-open ad at launch enabled (1). Fed by the remote key "app_open_ads_new".
inline constexpr IntKey AppOpenAds{"app_open_ads", 1};

// ---- hints ----
// Hints left. Absent: the allowance read from "hint_reward_on_video" (see HintAvailable()).
inline constexpr std::string_view HintAvailableKey = "HintAvailable";
// GetInt("HintAvailable", HintRewardOnVideo.Get()).
int HintAvailable();
void SetHintAvailable(int hints);

// ---- ads at launch, review, update ----
// Launches counted for the ad-at-launch rule (spelled "occurence").
inline constexpr IntKey OpenAdsOccurence{"open_ads_occurence", 0};
// 1 once the review prompt has been scheduled.
inline constexpr IntKey ReviewDone{"ReviewDone", 0};
// 1 once the one-time reset of "UpdateGame" has been done.
inline constexpr IntKey GameUpdatePatch{"GameUpdatePatch", 0};
// Session number at which an immediate update may be offered again; 0: no restriction.
inline constexpr IntKey UpdateGame{"UpdateGame", 0};

// ---- audio and settings ----
// Which of the two menu tracks serves the game: flipped at each start.
inline constexpr IntKey MainMenuBGSound{"MainMenuBGSound", 0};
// Inverted switches: 0 on, 1 off. Fresh installation: sound on, music on, vibration off.
inline constexpr IntKey IsSoundEnabled{"isSoundEnabled", 0};
inline constexpr IntKey IsMusicEnabled{"isMusicEnabled", 0};
inline constexpr IntKey IsVibrateEnabled{"isVibrateEnabled", 1};
// Not inverted: 1 on, 0 off. Fresh installation: on.
inline constexpr IntKey NotificationsEnabled{"notificationsEnabled", 1};
// 1: a right digit placed takes its pencil marks out of its row, column and box. Off at first.
inline constexpr IntKey CleanNotes{"cleanNotes", 0};
// The look: 0 same as the system (fresh installation), 1 light, 2 dark (Theme::Choice).
inline constexpr IntKey ThemeChoice{"themeChoice", 0};

// ---- sessions ----
inline constexpr IntKey CurrentSessionCount{"currentSessionCount", 0};
inline constexpr StringKey SessionLastOpenedTime{"SessionLastOpenedTime"};
inline constexpr StringKey SessionLastClosedTime{"SessionLastClosedTime"};
inline constexpr StringKey SessionPauseTime{"SessionPauseTime"};
// The day counter key: "SD" + year + day of the year (1..366), decimal without leading zeros,
// e.g. "SD202415" for 15 January 2024. Default 0.
std::string SessionDayKey(int year, int dayOfYear);
inline constexpr int kSessionDayCountDefault = 0;

} // namespace PrefKeys
