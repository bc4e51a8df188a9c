#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "rules/records.h"

// The saved-game format: one SaveGameData as UTF-8 JSON, one compact line without spaces, members
// in the records' field order; "selectedCell" is written as an object member ({} or
// {"instanceID":N}) that readers ignore.
//
// Load, validate, then install: ParseSaveGame reads the text into a staging SaveGameData (members
// by name, defaults for missing members, unknown members ignored) and checks the whole record;
// only a record that is a playable game is returned, so a bad file never touches the board.

// Files larger than this are rejected without being read whole.
inline constexpr std::size_t kMaxSaveGameBytes = 4u << 20; // 4 MiB
// JSON nesting deeper than this is rejected while parsing (the format needs 3 levels).
inline constexpr int kMaxSaveGameDepth = 64;
// More undo records than this are rejected (a long game has a few hundred; a file of the game's own
// writing reaches the size limit at about 31000).
inline constexpr std::size_t kMaxUndoRecords = 50000;
// A larger mistake count is rejected (the counter adds 1 to it; the limit is a few).
inline constexpr int kMaxMistakeCount = 1000000;

// The exact file text of data (no trailing newline).
std::string SerializeSaveGame(const SaveGameData& data);

struct SaveGameParseResult {
    std::optional<SaveGameData> data; // set exactly when the text is a playable saved game
    std::string error;                // empty on success, else one line saying why it was rejected
    explicit operator bool() const { return data.has_value(); }
};

// Reads and validates a saved game. Never throws, never crashes, bounded time and memory. The
// returned record's pencil lists are in the game's form (ascending, each digit once).
SaveGameParseResult ParseSaveGame(std::string_view text);

// Only the whole-record checks (also run by ParseSaveGame): "" when data is a playable game,
// else the reason.
std::string ValidateSaveGame(const SaveGameData& data);
