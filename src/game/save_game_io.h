#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "rules/save_game.h"

namespace engine {
class DataFolder;
}

// The saved-game files in the persistent data folder. Names as the game uses them ("/Easy.json").
namespace SaveGameFile {
// Replaces the file atomically. False (and one log line) on failure; the old file is then intact.
// A record that would not read back (ValidateSaveGame fails: no board yet, for example) is not
// written, so a good saved game is never replaced by an unreadable one.
bool Save(engine::DataFolder& folder, std::string_view name, const SaveGameData& data);
// The saved game, or nullopt when the file is missing or unreadable. An unreadable file (too
// large, not a playable game) is moved aside ("<name>.unreadable-…", kept, so the next save does
// not overwrite it) and logged in one line; once moved, it is not met again. `error`, when
// given, receives the reason ("" when missing).
std::optional<SaveGameData> Load(engine::DataFolder& folder, std::string_view name,
                                 std::string* error = nullptr);
// True when the file is gone afterwards (also when it never existed).
bool Delete(engine::DataFolder& folder, std::string_view name);
bool Exists(const engine::DataFolder& folder, std::string_view name);

// The same by full path (folder path + "/Easy.json", as SudokuGamePlay::SaveFilePath gives it),
// for the saved-game service (SaveGameFileService in game/game_services.h).
bool SaveToPath(const std::string& path, const SaveGameData& data);
std::optional<SaveGameData> LoadFromPath(const std::string& path, std::string* error = nullptr);
bool DeleteAtPath(const std::string& path);
// Keeps the file under an aside name ("<name>.unreadable-…", DataFolder::MoveAside) instead of
// deleting it, with one log line giving `why`. True when it was moved (or there was no file).
bool MoveAsideAtPath(const std::string& path, const std::string& why);
bool ExistsAtPath(const std::string& path);
} // namespace SaveGameFile
