/*
 * Reads and writes the stored preferences through small key descriptors over engine::PlayerPrefs.
 * The per-type functions turn a game type into a key name by indexing five-entry tables and hand
 * back an IntKey for it. A type outside the tables gives an empty name, which the IntKey methods
 * test before they reach the store, while the StringKey methods pass their name straight on.
 * Counters go through IncrementCounter, so that damage and overflow are handled in one place.
 */
#include "profile/pref_keys.h"

#include <array>
#include <climits>

#include "engine/storage/player_prefs.h"

namespace PrefKeys {
namespace {

// Pick indexes these five tables by the enum's number, so their order has to match
// GameSelectionType; a reordered table or enum would give one type the stored values of another.
constexpr std::array<std::string_view, 5> kTypeNames{"Easy", "Medium", "Hard", "Expert", "Daily"};
constexpr std::array<std::string_view, 5> kTimer{"EasyDifficultyTimer", "MediumDifficultyTimer",
                                                 "HardDifficultyTimer", "ExpertDifficultyTimer",
                                                 "DailyDifficultyTimer"};
constexpr std::array<std::string_view, 5> kTimerBest{"EasyDifficultyTimerBest", "MediumDifficultyTimerBest",
                                                     "HardDifficultyTimerBest", "ExpertDifficultyTimerBest",
                                                     "DailyDifficultyTimerBest"};
constexpr std::array<std::string_view, 5> kStarted{"TotalStartedEasyGames", "TotalStartedMediumGames",
                                                   "TotalStartedHardGames", "TotalStartedExpertGames",
                                                   "TotalStartedDailyGames"};
constexpr std::array<std::string_view, 5> kCompleted{"TotalCompletedEasyGames", "TotalCompletedMediumGames",
                                                     "TotalCompletedHardGames", "TotalCompletedExpertGames",
                                                     "TotalCompletedDailyGames"};

constexpr std::string_view Pick(const std::array<std::string_view, 5>& names, GameSelectionType type) {
    // The number is tested at both ends, since a cast can put any int into the enum: -1 or 5
    // yields an empty name instead of a read outside the table.
    const int i = static_cast<int>(type);
    return i >= 0 && i < 5 ? names[std::size_t(i)] : std::string_view{};
}

} // namespace

int IntKey::Get() const {
    return Get(defaultValue);
}
int IntKey::Get(int readDefault) const {
    return name.empty() ? readDefault : engine::PlayerPrefs::GetInt(name, readDefault);
}
void IntKey::Set(int value) const {
    if (!name.empty()) engine::PlayerPrefs::SetInt(name, value);
}
bool IntKey::Exists() const {
    return !name.empty() && engine::PlayerPrefs::HasKey(name);
}
void IntKey::Delete() const {
    if (!name.empty()) engine::PlayerPrefs::DeleteKey(name);
}
int IntKey::Increment() const {
    // A counter that was really stored returns at least 1, so 0 tells the caller that nothing was
    // counted.
    return name.empty() ? 0 : IncrementCounter(name);
}

int IncrementCounter(std::string_view key) {
    const int stored = engine::PlayerPrefs::GetInt(key, 0);
    // A stored 4 becomes 5, a stored -7 becomes 1, and INT_MAX stays INT_MAX.
    const int next = stored < 0 ? 1 : SaturatingAdd(stored, 1);
    engine::PlayerPrefs::SetInt(key, next);
    return next;
}

int SaturatingAdd(int a, int b) {
    // The sum is formed in long long because an int overflow would be undefined: INT_MAX + 1 is
    // 2147483648 here and is then cut back to INT_MAX.
    const long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

std::string StringKey::Get(std::string_view readDefault) const {
    return engine::PlayerPrefs::GetString(name, readDefault);
}
void StringKey::Set(std::string_view value) const {
    engine::PlayerPrefs::SetString(name, value);
}
bool StringKey::Exists() const {
    return engine::PlayerPrefs::HasKey(name);
}
void StringKey::Delete() const {
    engine::PlayerPrefs::DeleteKey(name);
}

std::string_view TypeName(GameSelectionType type) {
    return Pick(kTypeNames, type);
}
IntKey DifficultyTimer(GameSelectionType type) {
    return {Pick(kTimer, type), kDifficultyTimerAtGameTimer};
}
int PlayTime(GameSelectionType type, int readDefault) {
    const int stored = DifficultyTimer(type).Get(readDefault);
    // The floor applies after the default has been filled in, so a negative readDefault comes out
    // as 0 too.
    return stored < 0 ? 0 : stored;
}
void ResetPlayTime(GameSelectionType type) {
    // Stores 0 rather than deleting the key; with the key gone, a reader that passes 1000 as its
    // default would see 1000 seconds.
    DifficultyTimer(type).Set(0);
}
IntKey DifficultyTimerBest(GameSelectionType type) {
    return {Pick(kTimerBest, type), kDifficultyTimerBestDefault};
}
IntKey TotalStartedGames(GameSelectionType type) {
    return {Pick(kStarted, type), 0};
}
IntKey TotalCompletedGames(GameSelectionType type) {
    return {Pick(kCompleted, type), 0};
}

int TotalStartedGamesAllTypes() {
    long long sum = 0; // five ints cannot overflow this; the result saturates to int
    for (int i = 0; i < 5; ++i)
        sum += TotalStartedGames(static_cast<GameSelectionType>(i)).Get();
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : int(sum);
}

int HintAvailable() {
    // The allowance is read again at each call, so until a hint count is first stored the result
    // follows changes of "hint_reward_on_video".
    return engine::PlayerPrefs::GetInt(HintAvailableKey, HintRewardOnVideo.Get());
}
void SetHintAvailable(int hints) {
    engine::PlayerPrefs::SetInt(HintAvailableKey, hints);
}

std::string SessionDayKey(int year, int dayOfYear) {
    // There is no separator or padding: day 5 of 2024 gives "SD20245" and day 15 gives "SD202415".
    // Keys stay distinct as long as years have four digits.
    return "SD" + std::to_string(year) + std::to_string(dayOfYear);
}

} // namespace PrefKeys
