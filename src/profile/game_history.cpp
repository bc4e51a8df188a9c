/*
 * Turns each finished game into an updated JSON file, and the stored tallies into figures for
 * display. Record runs the whole path: Load reads the file and Parse checks it, Add changes the
 * history in memory, and Serialize gives the text that replaces the file. No history is kept
 * between calls, so the file is the shared state. SummaryFor writes nothing: it joins a loaded
 * history with the PrefKeys counters. A refusal travels up as a reason text, from ReadCount
 * through ReadType and Parse to the log line in Load.
 */
#include "profile/game_history.h"

#include <algorithm>
#include <climits>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/data_folder.h"
#include "profile/pref_keys.h"

namespace GameHistory {

namespace {

using nlohmann::json;

// Keeps the sum in Add far from overflow: at most 2^50 plus one game of kMaxSeconds, then cut back
// to 2^50. ReadType applies the same ceiling, so a capped total can be read again.
constexpr long long kMaxTotalSeconds = 1LL << 50;

// The enum can hold any int, so callers must test for -1 before indexing History::types.
int IndexOf(GameSelectionType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < kTypes ? i : -1;
}

// The member names here must match those in ReadType: a name it doesn't find reads as empty,
// without an error.
json ToJson(const TypeHistory& t) {
    json recent = json::array();
    for (const Game& g : t.recent)
        recent.push_back(json{{"won", g.won}, {"seconds", g.seconds}});
    return json{{"won", t.won},
                {"lost", t.lost},
                {"wonSeconds", t.wonSeconds},
                {"bestSeconds", t.bestSeconds},
                {"streak", t.streak},
                {"bestStreak", t.bestStreak},
                {"recent", std::move(recent)}};
}

// A whole number within [0, limit] under `name`, or the reason it is not.
template <class T>
bool ReadCount(const json& o, const char* name, long long limit, T& out, std::string& why) {
    // An absent member leaves `out` at its default and counts as success.
    auto it = o.find(name);
    if (it == o.end()) return true;
    // The kind is tested first because get would throw on a text or a list. 3.0 is refused as a
    // fraction type, and an unsigned value above the long long range turns negative and is refused
    // too.
    if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > limit) {
        why = std::string("\"") + name + "\" is not a whole number from 0 to " + std::to_string(limit);
        return false;
    }
    out = static_cast<T>(it->get<long long>());
    return true;
}

// Fills `t` as it goes, so after a false return it may be half filled; Parse then drops the whole
// history.
bool ReadType(const json& o, TypeHistory& t, std::string& why) {
    if (!o.is_object()) {
        why = "not an object";
        return false;
    }
    if (!ReadCount(o, "won", INT_MAX, t.won, why) || !ReadCount(o, "lost", INT_MAX, t.lost, why) ||
        !ReadCount(o, "wonSeconds", kMaxTotalSeconds, t.wonSeconds, why) ||
        !ReadCount(o, "bestSeconds", kMaxSeconds, t.bestSeconds, why) ||
        !ReadCount(o, "streak", INT_MAX, t.streak, why) ||
        !ReadCount(o, "bestStreak", INT_MAX, t.bestStreak, why))
        return false;
    auto recent = o.find("recent");
    if (recent == o.end()) return true;
    if (!recent->is_array() || recent->size() > kRecentGames) {
        why = "\"recent\" is not a list of at most " + std::to_string(kRecentGames) + " games";
        return false;
    }
    for (const json& g : *recent) {
        Game game;
        // The test for "won" must come before g["won"], since indexing a const object needs the
        // key to be there.
        if (!g.is_object() || !g.contains("won") || !g["won"].is_boolean()) {
            why = "a recent game has no \"won\" true or false";
            return false;
        }
        game.won = g["won"].get<bool>();
        if (!ReadCount(g, "seconds", kMaxSeconds, game.seconds, why)) return false;
        t.recent.push_back(game);
    }
    return true;
}

} // namespace

std::string Serialize(const History& history) {
    json doc = json::object();
    for (int i = 0; i < kTypes; ++i)
        doc[std::string(PrefKeys::TypeName(static_cast<GameSelectionType>(i)))] = ToJson(history.types[i]);
    return doc.dump();
}

std::optional<History> Parse(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<History> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Checked before parsing, so an oversized text costs no parsing work.
    if (text.size() > kMaxBytes) return fail("larger than " + std::to_string(kMaxBytes) + " bytes");
    // Deeper values are dropped while parsing, so nothing deep is ever built.
    bool tooDeep = false;
    json doc = json::parse(
        text.begin(), text.end(),
        [&](int depth, json::parse_event_t, json&) {
            // The document opens at depth 0, a type at 1, "recent" at 2 and a game at 3; the
            // game's members come at 4, the deepest level allowed.
            if (depth > kMaxDepth) tooDeep = true;
            return depth <= kMaxDepth;
        },
        false);
    // Asked before the other checks, because a document with its deep values dropped could
    // otherwise pass as valid.
    if (tooDeep) return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
    if (doc.is_discarded()) return fail("not JSON");
    if (!doc.is_object()) return fail("not a JSON object");
    History history;
    for (int i = 0; i < kTypes; ++i) {
        const std::string name(PrefKeys::TypeName(static_cast<GameSelectionType>(i)));
        auto it = doc.find(name);
        if (it == doc.end()) continue;
        std::string why;
        if (!ReadType(*it, history.types[i], why)) return fail(name + ": " + why);
    }
    return history;
}

void Add(History& history, GameSelectionType type, bool won, int seconds) {
    const int i = IndexOf(type);
    if (i < 0) return;
    TypeHistory& t = history.types[i];
    seconds = std::clamp(seconds, 0, kMaxSeconds);
    if (won) {
        // Must run before won is raised: with no win yet bestSeconds is 0, which a first win of
        // 300 s could never beat.
        if (t.won == 0 || seconds < t.bestSeconds) t.bestSeconds = seconds;
        t.won = PrefKeys::SaturatingAdd(t.won, 1);
        t.wonSeconds = std::min(t.wonSeconds + seconds, kMaxTotalSeconds);
        t.streak = PrefKeys::SaturatingAdd(t.streak, 1);
        t.bestStreak = std::max(t.bestStreak, t.streak);
    } else {
        t.lost = PrefKeys::SaturatingAdd(t.lost, 1);
        // bestStreak needs no update here, as each win has already raised it.
        t.streak = 0;
    }
    t.recent.push_back({won, seconds});
    if (t.recent.size() > kRecentGames)
        t.recent.erase(t.recent.begin(), t.recent.end() - static_cast<std::ptrdiff_t>(kRecentGames));
}

History Load(engine::DataFolder& folder) {
    std::string why;
    std::optional<std::string> text = folder.Read(kFileName, kMaxBytes, &why);
    if (!text) {
        // No text and no reason means there is no file; a failed read with a reason goes on to the
        // move below.
        if (why.empty()) return {}; // no history yet
    } else if (std::optional<History> history = Parse(*text, &why)) {
        return *history;
    }
    std::string moveError;
    // Moved before the empty history is returned, because Record then writes under the same file
    // name.
    if (std::optional<std::string> aside = folder.MoveAside(kFileName, &moveError))
        engine::LogWarning("game history is unreadable (" + why + "); kept as " + *aside +
                           "; the history starts again");
    else
        engine::LogWarning("game history is unreadable (" + why + ") and could not be moved aside (" +
                           moveError + ")");
    return {};
}

bool Record(engine::DataFolder& folder, GameSelectionType type, bool won, int seconds) {
    // Tested before Load, so an unknown type neither reads nor moves the file.
    if (IndexOf(type) < 0) return false;
    History history = Load(folder);
    Add(history, type, won, seconds);
    std::string error;
    if (!folder.WriteAtomic(kFileName, Serialize(history), &error)) {
        engine::LogWarning("game history not written: " + error);
        return false;
    }
    return true;
}

bool RecordAt(const std::string& path, GameSelectionType type, bool won, int seconds) {
    engine::DataFolder folder{std::filesystem::path(path)};
    return Record(folder, type, won, seconds);
}

Summary SummaryFor(const History& history, GameSelectionType type) {
    Summary s;
    const int i = IndexOf(type);
    if (i < 0) return s;
    const TypeHistory& t = history.types[i];
    // The games started and won come from the preferences but the losses from the history, so won
    // and lost need not add up to started.
    s.started = std::max(0, PrefKeys::TotalStartedGames(type).Get());
    s.won = std::max(0, PrefKeys::TotalCompletedGames(type).Get());
    s.lost = t.lost;
    // Adding half the divisor rounds to the nearest percent: 2 won of 3 gives 403 / 6 = 67. The
    // long long constants keep 200 * won from overflowing, and the cap covers a won counter above
    // the started one.
    if (s.started > 0)
        s.winRatePercent = static_cast<int>(std::min(100LL, (200LL * s.won + s.started) / (2LL * s.started)));
    const int stored = PrefKeys::DifficultyTimerBest(type).Get();
    // A stored value of 0 or less, or of the default or more, counts as no stored best.
    if (stored > 0 && stored < PrefKeys::kDifficultyTimerBestDefault) s.bestSeconds = stored;
    // The history's best counts only after a win, as its 0 means none before that. Stored 400 and
    // history 312 give 312.
    if (t.won > 0 && (s.bestSeconds < 0 || t.bestSeconds < s.bestSeconds)) s.bestSeconds = t.bestSeconds;
    // Rounded to the nearest second: 625 s over 2 wins gives 626 / 2 = 313.
    if (t.won > 0) s.averageSeconds = static_cast<int>((t.wonSeconds + t.won / 2) / t.won);
    s.streak = t.streak;
    // The file's two streak numbers are checked separately, so the best is raised to the current
    // one if it is lower.
    s.bestStreak = std::max(t.bestStreak, t.streak);
    s.recent = t.recent;
    return s;
}

} // namespace GameHistory
