#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "controllers/singleton.h"
#include "profile/game_selection.h"
#include "standins/remote_config_service.h"
#include "standins/task.h"

// Starts the remote configuration and analytics services once the privacy policy is accepted,
// fetches the tuning values, mirrors some into stored preferences for the next launch, and is
// the front through which the ad listeners send analytics events.
//
// The services are standins::RemoteConfigService::DefaultInstance() and
// standins::AnalyticsService::DefaultInstance(), looked up at each use.
//
// Readers must clamp at use (the handler keeps what the server sends, unchanged):
// - total_mistake (and the stored "total_mistake") may be 0 or negative: the mistake counter and
//   game-over dialog should treat a limit < 1 as 1 (or as the default 3).
// - hint_reward_on_video (and "hint_reward_on_video") may be negative: treat < 0 as 0.
// - ads_expire_time, ads_inter_cap_sec, openads_wait_multiplier may be 0 or negative: the ad code
//   should treat them as at least 0 (a wait multiplier < 0 as 0).
// - app_open_ads: any value other than 1 disables the app-open ad.
// - the difficulty ranges are free text from the server: the generator must handle a missing
//   comma, non-numbers, bounds outside 0..100 or lo > hi (SudokuBoard::ParseRange does).
// A key that the server file lacks reads as its initial value below (the handler registers the
// initial values as the service's in-app defaults before the fetch).
class FirebaseRemoteConfigHandler : public Orchardline::Controllers::Singleton<FirebaseRemoteConfigHandler> {
  public:
    // Cache expiration of the fetch: two hours.
    static constexpr double kCacheExpirationSeconds = 2 * 60 * 60;
    // Delay between InitFirebase and InitFirebasePluginFirst.
    static constexpr double kInitDelaySeconds = 0.5;

    // ---- values, in field order, with their values before any fetch ----
    bool IsReviewEnable = true;
    int hint_reward_on_video = 3;
    int total_mistake = 3;
    bool isMistakeAllow = false;
    std::string difficulty_easy_range = "60,75";
    std::string difficulty_medium_range = "50,65";
    std::string difficulty_hard_range = "40,55";
    std::string difficulty_expert_range = "30,45";
    std::string difficulty_daily_range = "30,45";
    int ads_expire_time = 60;
    int ads_inter_cap_sec = 90;
    int openads_wait_multiplier = 4;
    int app_open_ads = 1;

    // Unset: services not started (or their start failed); false: start under way; true: started.
    static inline std::optional<bool> _isInitialized;

    // Component start: InitFirebase() only if "PrivacyPolicy" reads 1 (default 0).
    void Start() override;

    // Schedules InitFirebasePluginFirst kInitDelaySeconds later (timed invocation
    // "InitFirebasePluginFirst"). Also called by the privacy popup right after acceptance.
    void InitFirebase();
    // Returns if _isInitialized has a value; else sets it to false and runs the dependency check:
    // Available -> InitializeFirebase(); anything else -> _isInitialized unset again, and the
    // error logged with the status.
    void InitFirebasePluginFirst();
    // _isInitialized = true, analytics collection on, the stored values loaded, then FetchDataAsync.
    void InitializeFirebase();
    // Logs "--> Fetching data...", fetches with a two-hour cache expiration and continues in
    // FetchComplete on the main thread. Returns the pending fetch task.
    standins::Task<standins::Unit> FetchDataAsync();
    // Looks at the service's record of the last fetch: Success -> activation, then the log line
    // "Remote data loaded and ready (last fetch time {0})." and InitRemoteData; Failure,
    // Throttled or Pending -> logged, nothing changes.
    void FetchComplete(const standins::Task<standins::Unit>& fetchTask);
    // Reads every remote key in the table's order, converts it, sets the field and writes the
    // stored preference the table names ("app_open_ads_new" lands only in "app_open_ads").
    void InitRemoteData();
    // Sends the analytics event named mEvent, without parameters.
    void FirebaseAnalyticsEvent(const std::string& mEvent);

    // Loads hint_reward_on_video, total_mistake, openads_wait_multiplier and app_open_ads from the
    // stored preferences of the same names (default: the current value), and isMistakeAllow from
    // "isMistakeAllow" (!= 0, default 0). Part of InitializeFirebase.
    void LoadStoredValues();

    // The difficulty range text of a game type (Easy..Daily); the Easy range outside that.
    const std::string& DifficultyRange(GameSelectionType type) const;

    // ---- the conversions of InitRemoteData ----
    // A number read as int: truncated toward zero (4.9 -> 4, -4.9 -> -4); outside the int range it
    // saturates (a plain cast would be undefined there); NaN -> 0.
    static int NumberToInt(double value);
    // An integer read as int: the 64-bit value narrowed to 32 bits, keeping the low 32 bits
    // (two's complement, as an unchecked cast): 4294967297 -> 1, 2147483648 -> -2147483648.
    static int IntegerToInt(std::int64_t value);
    // The fetch time as the log line shows it: local time "YYYY-MM-DD HH:MM:SS".
    static std::string FormatFetchTime(double unixSeconds);

  private:
    void RegisterDefaults();
};
