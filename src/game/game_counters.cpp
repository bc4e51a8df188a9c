/*
 * Turns the profile's current game type into a title, an analytics event and counter keys through
 * one table. The type is looked up afresh on each call, so a change in the profile takes effect at
 * once. The table's order is tied to the enum's numeric values.
 */
#include "game/game_counters.h"

#include "game/game_services.h"
#include "profile/game_history.h"
#include "profile/pref_keys.h"

namespace {

// The rows are filled by position. The last two fields are the names counters are stored under, so
// renaming one would start its count afresh.
struct TypeRow {
    const char* title;
    const char* analytics;
    const char* started;
    const char* completed;
};
// By GameSelectionType value, Easy..Daily.
constexpr TypeRow kTypeRows[5] = {
    {"EASY", "mode_easy", "TotalStartedEasyGames", "TotalCompletedEasyGames"},
    {"MEDIUM", "mode_medium", "TotalStartedMediumGames", "TotalCompletedMediumGames"},
    {"HARD", "mode_hard", "TotalStartedHardGames", "TotalCompletedHardGames"},
    {"EXPERT", "mode_expert", "TotalStartedExpertGames", "TotalCompletedExpertGames"},
    {"DAILY", "mode_daily", "TotalStartedDailyGames", "TotalCompletedDailyGames"},
};

// Checks both ends before indexing, since an enum can hold a value outside the table: 4 gives the
// last row, 5 or -1 gives null, which callers must test.
const TypeRow* RowOf(GameSelectionType type) {
    const int t = static_cast<int>(type);
    return t >= 0 && t < 5 ? &kTypeRows[t] : nullptr;
}

} // namespace

bool GameCounters::Known(GameSelectionType type) {
    return RowOf(type) != nullptr;
}

GameSelectionType GameCounters::Type() const {
    return services_.profile.CurrentGameSelectionType();
}

std::string GameCounters::TitleKey() const {
    const TypeRow* row = RowOf(Type());
    return row ? row->title : "EASY";
}

void GameCounters::CountOpened() const {
    if (const TypeRow* row = RowOf(Type())) Event(row->analytics);
}

void GameCounters::CountStarted() const {
    if (const TypeRow* row = RowOf(Type())) PrefKeys::IncrementCounter(row->started);
}

void GameCounters::CountCompleted() const {
    if (const TypeRow* row = RowOf(Type())) PrefKeys::IncrementCounter(row->completed);
}

void GameCounters::RecordFinished(bool won) const {
    // Read once, so the history entry and the play time belong to the same type.
    const GameSelectionType type = Type();
    GameHistory::RecordAt(services_.savedGames.PersistentDataPath(), type, won,
                          PrefKeys::PlayTime(type, PrefKeys::kDifficultyTimerAtGameTimer));
}

void GameCounters::Event(const std::string& eventName) const {
    services_.profile.AnalyticsEvent(eventName);
}
