#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/game_selection.h"

namespace engine {
class DataFolder;
}

// The small history of finished games behind the statistics window, one file in the data folder
// ("History.json"). Per game type (Daily apart from the other four): the games won and lost that
// this history saw, the winning times' total and best, the current and best streak of wins, and
// the last kRecentGames finished games. The started and completed counters stay the stored
// preferences' (PrefKeys); Summary puts the two together.
//
// Read like the saved games: bounded in size and depth, validated whole, then used; a file that
// fails is moved aside (kept, never overwritten) and the history starts empty.
namespace GameHistory {

inline constexpr std::string_view kFileName = "History.json";
inline constexpr std::size_t kRecentGames = 30;
inline constexpr std::size_t kMaxBytes = 64u << 10;
inline constexpr int kMaxDepth = 4;
// Longer play times are kept as this (the timer shows hours; nobody plays a game for a year).
inline constexpr int kMaxSeconds = 10'000'000;
inline constexpr int kTypes = 5; // Easy .. Daily

struct Game {
    bool won = false;
    int seconds = 0;
    bool operator==(const Game&) const = default;
};

struct TypeHistory {
    int won = 0;
    int lost = 0;
    long long wonSeconds = 0; // the winning times added up, for the average
    int bestSeconds = 0;      // the best winning time (while won is 0: none)
    int streak = 0;           // wins since the last loss
    int bestStreak = 0;
    std::vector<Game> recent; // oldest first, at most kRecentGames
    bool operator==(const TypeHistory&) const = default;
};

struct History {
    std::array<TypeHistory, kTypes> types{};
    bool operator==(const History&) const = default;
};

// The file's text: {"Easy":{"won":..,"lost":..,"wonSeconds":..,"bestSeconds":..,"streak":..,
// "bestStreak":..,"recent":[{"won":true,"seconds":312},...]},"Medium":{...},...}.
std::string Serialize(const History& history);
// The history in text, or nothing with the reason: not JSON, too large or deep, a member of the
// wrong kind, a negative or too large number, more than kRecentGames recent games. Missing types
// and members read as empty; unknown ones are ignored.
std::optional<History> Parse(std::string_view text, std::string* error = nullptr);

// One finished game added: won or lost after `seconds` of play.
void Add(History& history, GameSelectionType type, bool won, int seconds);

// The history in the folder; empty when there is none, or when the file is unreadable (then it is
// moved aside and the log says so once).
History Load(engine::DataFolder& folder);
// Load, Add, write back (atomically). False when the type is outside Easy..Daily or the write
// failed (logged).
bool Record(engine::DataFolder& folder, GameSelectionType type, bool won, int seconds);
// The same in the folder at `path` (the saved games' folder, as the services name it).
bool RecordAt(const std::string& path, GameSelectionType type, bool won, int seconds);

// What the statistics window shows for one type.
struct Summary {
    int started = 0;         // the stored started-games counter
    int won = 0;             // the stored completed-games counter
    int lost = 0;            // from the history
    int winRatePercent = -1; // won of started, rounded; -1 before the first start
    int bestSeconds = -1;    // the better of the stored best time and the history's; -1 none
    int averageSeconds = -1; // of the wins the history saw; -1 none
    int streak = 0;
    int bestStreak = 0;
    std::vector<Game> recent;
};
Summary SummaryFor(const History& history, GameSelectionType type);

} // namespace GameHistory
