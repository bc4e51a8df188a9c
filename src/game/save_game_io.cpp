#include "game/save_game_io.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/save_status.h"

// ---- the files --------------------------------------------------------------------------------

namespace SaveGameFile {

namespace {
// The file as SaveStatus knows it, the same whichever form of the name a caller used.
std::string StatusName(const engine::DataFolder& folder, std::string_view name) {
    return (folder.Root() / std::filesystem::path(std::string(name)).filename()).string();
}
} // namespace

bool Save(engine::DataFolder& folder, std::string_view name, const SaveGameData& data) {
    // Never replace a saved game with one that would not read back: the file on disk stays the
    // last good one (a save made before the board exists, for example, leaves it alone).
    if (std::string why = ValidateSaveGame(data); !why.empty()) {
        engine::LogWarning("saved game " + std::string(name) +
                           " not written: it would not read back as a game (" + why +
                           "); the file keeps its previous content");
        // A board that exists and cannot be kept is progress lost, as on a full disk.
        if (!data.cellDataList.empty()) engine::SaveStatus::ReportFailure(StatusName(folder, name));
        return false;
    }
    const std::string bytes = SerializeSaveGame(data);
    if (bytes.size() > kMaxSaveGameBytes) {
        engine::LogWarning("saved game " + std::string(name) +
                           " not written: " + std::to_string(bytes.size()) + " bytes is above the limit of " +
                           std::to_string(kMaxSaveGameBytes));
        engine::SaveStatus::ReportFailure(StatusName(folder, name));
        return false;
    }
    std::string error;
    if (!folder.WriteAtomic(name, bytes, &error)) {
        engine::LogWarning("saved game " + std::string(name) + " not written: " + error);
        engine::SaveStatus::ReportFailure(StatusName(folder, name));
        return false;
    }
    engine::SaveStatus::ReportSuccess(StatusName(folder, name));
    return true;
}

std::optional<SaveGameData> Load(engine::DataFolder& folder, std::string_view name, std::string* error) {
    if (error) error->clear();
    std::string why;
    std::optional<std::string> text = folder.Read(name, kMaxSaveGameBytes, &why);
    if (text) {
        SaveGameParseResult parsed = ParseSaveGame(*text);
        if (parsed.data) return std::move(parsed.data);
        why = std::move(parsed.error);
    } else if (why.empty()) {
        return std::nullopt; // no such file: the normal case of a first game
    }
    if (error) *error = why;
    // Keep the bad file under another name, so that the next save does not overwrite it and it
    // can be looked at later. One log line per file: once moved aside, it is not met again.
    std::string moveError;
    std::optional<std::string> aside = folder.MoveAside(name, &moveError);
    if (aside) {
        engine::LogWarning("saved game " + std::string(name) + " is unreadable (" + why + "); kept as " +
                           *aside + "; a new game starts");
    } else {
        // It stays where it is: the next Continue meets it again and says so again.
        engine::LogWarning("saved game " + std::string(name) + " is unreadable (" + why +
                           ") and could not be moved aside (" + moveError + "); a new game starts");
    }
    return std::nullopt;
}

bool Delete(engine::DataFolder& folder, std::string_view name) {
    return folder.Delete(name);
}

bool Exists(const engine::DataFolder& folder, std::string_view name) {
    return folder.Exists(name);
}

namespace {
// The folder and file name of a full path; nullopt (logged) for a path without a file name.
std::optional<std::pair<std::filesystem::path, std::string>> Split(const std::string& path) {
    std::filesystem::path p(path);
    std::string file = p.filename().string();
    if (file.empty() || file == "." || file == "..") {
        engine::LogWarning("saved game path \"" + path + "\" names no file");
        return std::nullopt;
    }
    std::filesystem::path dir = p.parent_path();
    return std::make_pair(dir.empty() ? std::filesystem::path(".") : dir, file);
}
} // namespace

bool SaveToPath(const std::string& path, const SaveGameData& data) {
    auto split = Split(path);
    if (!split) return false;
    engine::DataFolder folder(split->first);
    return Save(folder, split->second, data);
}

std::optional<SaveGameData> LoadFromPath(const std::string& path, std::string* error) {
    if (error) error->clear();
    auto split = Split(path);
    if (!split) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::exists(split->first, ec)) return std::nullopt; // no folder: no file
    engine::DataFolder folder(split->first);
    return Load(folder, split->second, error);
}

bool DeleteAtPath(const std::string& path) {
    auto split = Split(path);
    if (!split) return false;
    std::error_code ec;
    if (!std::filesystem::exists(split->first, ec)) return true;
    engine::DataFolder folder(split->first);
    return Delete(folder, split->second);
}

bool MoveAsideAtPath(const std::string& path, const std::string& why) {
    auto split = Split(path);
    if (!split) return false;
    if (!ExistsAtPath(path)) return true;
    engine::DataFolder folder(split->first);
    std::string error;
    if (std::optional<std::string> aside = folder.MoveAside(split->second, &error)) {
        engine::LogWarning("saved game " + split->second + " (" + why + ") is kept as " + *aside);
        return true;
    }
    engine::LogWarning("saved game " + split->second + " (" + why +
                       ") stays in place: it cannot be moved aside (" + error + ")");
    return false;
}

bool ExistsAtPath(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace SaveGameFile
