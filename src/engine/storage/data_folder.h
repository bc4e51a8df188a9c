#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The application's persistent data folder: whole files, read whole and replaced atomically.
//
// Names are plain file names inside the folder ("Easy.json"). One leading '/' is accepted ("/Easy.json",
// the way the game appends names to the folder path), and so is the full path of a file directly in the
// folder. Every other name is rejected (logged, and the call fails): empty, ".", "..", anything with a
// further '/', an absolute path elsewhere, an embedded NUL, or longer than kMaxNameLength bytes.
//
// Writes never tear a file: WriteAtomic writes a temporary file beside the target, syncs it and renames it
// over the target, so a reader (or the next launch after a crash or power loss) sees either the whole old
// file or the whole new one. All methods are safe to call from several threads for different names; for
// the same name the last completed write wins, and each version is whole.
class DataFolder {
  public:
    static constexpr std::size_t kDefaultReadLimit = 64u << 20; // 64 MiB
    static constexpr std::size_t kMaxNameLength = 200;
    // Leftover temporary files of interrupted writes older than this are removed when a folder is opened;
    // younger ones may belong to another process's write in progress.
    static constexpr int kStaleTemporarySeconds = 60;

    // Opens the folder, creating it and missing parents (mode 0700) if needed, and removes stale
    // temporary files. A folder that cannot be created is logged once here; the object is still usable:
    // reads find nothing, and each write tries to create the folder again and fails (logged per call).
    explicit DataFolder(std::filesystem::path root);

    // $XDG_DATA_HOME/<appId> when XDG_DATA_HOME is set to an absolute path, else $HOME/.local/share/<appId>
    // (HOME from the password database when unset), else ./<appId>.
    static std::filesystem::path DefaultRoot(std::string_view appId);

    // The folder as an absolute path.
    const std::filesystem::path& Root() const { return root_; }

    // The full path of a valid name; nullopt (and a log line) for a rejected one.
    std::optional<std::filesystem::path> PathOf(std::string_view name) const;

    // True if an entry of that name exists, whatever it is (a symbolic link is not followed: a link
    // that points nowhere exists too). Rejected names: false.
    bool Exists(std::string_view name) const;

    // The whole content of a regular file. nullopt when the file is missing, when the name is rejected,
    // when it is not a regular file (a symbolic link is not followed, a FIFO never blocks), on a read
    // error, or when it is larger than maxBytes (such a file is not read at all, and left as it is). A
    // missing file is normal and not reported; the other reasons are logged as one line, or stored in error
    // instead when it is given (error stays empty for a missing file).
    std::optional<std::string> Read(std::string_view name, std::size_t maxBytes = kDefaultReadLimit,
                                    std::string* error = nullptr) const;

    // Replaces the file with bytes, atomically and durably: unique temporary file in the folder, write all,
    // fsync, rename over the target, fsync the folder. A new file gets mode 0600; a replaced regular file
    // keeps its permissions (a symbolic link is replaced by a file of its own, mode 0600; its target is
    // never touched). On any failure before the rename (rejected name, unwritable or missing folder, disk
    // full, short write, sync error) the temporary file is removed, the old file is untouched and false is
    // returned. The reason is logged as one line, or, when error is given, stored there instead (so a
    // caller that retries can decide how often to report it). Once the rename has succeeded the call
    // returns true; a failing folder sync after it is only logged. A folder that has disappeared (or could
    // not be created at first) is created again.
    bool WriteAtomic(std::string_view name, std::string_view bytes, std::string* error = nullptr);

    // Removes the file (and syncs the folder). True if it is gone afterwards, also when it never existed;
    // false for a rejected name or an error (logged).
    bool Delete(std::string_view name);

    // Renames an unreadable file to "<name>.unreadable-YYYYMMDD-HHMMSS" (local time), with "-2", "-3", ...
    // appended if that name is taken, so it is kept and never overwritten. Returns the new file name
    // (without a leading '/'); nullopt if the name is rejected, the entry is missing or the rename fails.
    // The reason of a failure is logged, or stored in error when given.
    std::optional<std::string> MoveAside(std::string_view name, std::string* error = nullptr);

    // Like MoveAside, but leaves the file in place: the aside name gets the same content (a hard link
    // where the file system allows it, else a copy). Used when a damaged file is about to be replaced by a
    // repaired version, so that at every moment one of them holds the whole original.
    std::optional<std::string> CopyAside(std::string_view name, std::string* error = nullptr);

    // For a file the game appends to in place: when the entry of that name is not a regular file (a
    // symbolic link, a FIFO, a folder, a device), MoveAside and one log line. The aside name; nullopt
    // when the entry is missing, a regular file, or cannot be moved (logged).
    std::optional<std::string> SetAsideIfNotPlain(std::string_view name);

  private:
    // The plain file name a valid name stands for; nullopt with the reason in why.
    std::optional<std::string> CheckName(std::string_view name, std::string* why) const;
    std::optional<std::string> SetAside(std::string_view name, bool keepOriginal, std::string* error);
    void RemoveStaleTemporaries();
    bool SyncFolder(std::string* reason) const;

    std::filesystem::path root_;
};

} // namespace engine
