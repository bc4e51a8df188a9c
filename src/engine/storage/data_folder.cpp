/*
 * Keeps the game's saved files in one flat folder and guards them against half-finished writes.
 * Names given by callers pass through one check that reduces them to a plain file name before a
 * path is built. A write goes to a temporary file that is synced and then renamed over the target,
 * so a reader finds either the old content or the new. Files that cannot be used are moved or
 * copied to a time-stamped name beside the original. The constructor creates the folder and clears
 * out old temporaries; failures are reported through return values, error strings or the log.
 */
#include "engine/storage/data_folder.h"

#include "engine/core/log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Callers copy errno into a local before building a message, because string work in between may
// change it.
std::string ErrnoText(int err) {
    return std::strerror(err);
}

// A name as it can be shown in a log line: control bytes (and NUL) as \xNN.
std::string Printable(std::string_view s) {
    std::string out;
    // The unsigned type matters: as signed chars, UTF-8 bytes from 0x80 up would be negative,
    // count as below 0x20 and be escaped.
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7f) {
            // Exactly fits a backslash, an x, two hex digits and the final NUL; a line feed
            // becomes \x0a.
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Closes a descriptor when it goes out of scope unless released.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    // A second owner would close the same descriptor twice, perhaps after the number had been
    // given to another file.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    void Reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes now and reports the result (close can report a deferred write error).
    int Close() {
        int rc = ::close(fd_);
        // Forgets the number even when close fails, so the destructor does not close it again.
        fd_ = -1;
        return rc;
    }

  private:
    int fd_;
};

// mkdir -p with mode 0700 for every folder it creates. Empty string on success, else the reason.
std::string MakeFolders(const std::filesystem::path& root) {
    std::filesystem::path prefix;
    // The prefix grows by one part per turn: for /a/b it is /, /a, then /a/b. The root itself is
    // skipped, as is the empty part a trailing slash leaves.
    for (const auto& part : root) {
        prefix /= part;
        if (part == prefix.root_path() || part.empty()) continue;
        if (::mkdir(prefix.c_str(), 0700) == 0) continue;
        int err = errno;
        struct stat st {};
        // stat follows links, so a symbolic link to a folder is accepted as a folder here.
        if (err == EEXIST && ::stat(prefix.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            return prefix.string() + " exists and is not a folder";
        }
        return "cannot create " + prefix.string() + ": " + ErrnoText(err);
    }
    return {};
}

// ".<name>.tmp-XXXXXX", the temporary files WriteAtomic makes (mkstemp fills the X's with [A-Za-z0-9]).
constexpr std::string_view kTempMarker = ".tmp-";
constexpr std::size_t kTempRandom = 6;

// The shortest match has 13 characters, such as ".a.tmp-Ab3xY9": the dot, one character of name,
// the marker of 5 and the random part of 6. The length test comes first because the substr offsets
// below would otherwise wrap around.
bool IsTemporaryName(std::string_view n) {
    if (n.size() < 1 + 1 + kTempMarker.size() + kTempRandom || n.front() != '.') return false;
    std::string_view tail = n.substr(n.size() - kTempRandom);
    std::string_view marker = n.substr(n.size() - kTempRandom - kTempMarker.size(), kTempMarker.size());
    if (marker != kTempMarker) return false;
    for (char c : tail) {
        bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) return false;
    }
    return true;
}

// Local time to the second, 15 characters long. Two calls within one second give the same stamp,
// which is why SetAside adds a counter.
std::string LocalStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

} // namespace

// Makes the root absolute, so a later change of working directory does not move it. If the folder
// cannot be made, the object still exists and its later calls report their own failures.
DataFolder::DataFolder(std::filesystem::path root) {
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(root, ec);
    if (ec) abs = root;
    abs = abs.lexically_normal();
    // Normalising keeps a trailing slash: "/data/game/" has an empty file name, and its parent
    // path is "/data/game".
    if (!abs.has_filename() && abs != abs.root_path()) abs = abs.parent_path();
    root_ = abs;

    std::string problem = MakeFolders(root_);
    if (!problem.empty()) {
        LogError("data folder " + root_.string() + " is unusable (" + problem + "); nothing will be saved");
        return;
    }
    RemoveStaleTemporaries();
}

// Picks the first usable base: XDG_DATA_HOME if it is absolute, then HOME, then the home folder in
// the user database, then the working directory. With HOME=/h and the id "game" the result is
// /h/.local/share/game.
std::filesystem::path DataFolder::DefaultRoot(std::string_view appId) {
    const std::string id(appId);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / id;
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0]) {
        home = h;
    } else {
        struct passwd pw {};
        struct passwd* found = nullptr;
        char buf[4096];
        if (getpwuid_r(::getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
            home = found->pw_dir;
    }
    if (home.empty()) return std::filesystem::path(".") / id;
    return std::filesystem::path(home) / ".local" / "share" / id;
}

// Reduces a name to a plain file name inside the root, or explains in why, which must not be null,
// what is wrong with it. With the root /data/game, both "/data/game/a.json" and "/a.json" become
// "a.json", while "/data/other/a.json" loses only its first slash and is rejected for the ones
// that remain. The methods that take a name rely on this to stay in the folder.
std::optional<std::string> DataFolder::CheckName(std::string_view name, std::string* why) const {
    std::string_view n = name;
    const std::string rootPrefix = (root_ / "").string();
    if (n.size() > rootPrefix.size() && n.substr(0, rootPrefix.size()) == rootPrefix)
        n.remove_prefix(rootPrefix.size());
    else if (!n.empty() && n.front() == '/')
        n.remove_prefix(1);

    const char* problem = nullptr;
    if (n.empty())
        problem = "empty file name";
    else if (n.find('\0') != std::string_view::npos)
        problem = "file name contains a NUL byte";
    else if (n == "." || n == "..")
        problem = "not a file name";
    else if (n.find('/') != std::string_view::npos)
        problem = "not a plain file name in the data folder";
    else if (n.size() > kMaxNameLength)
        problem = "file name too long";
    if (problem) {
        *why = std::string("rejected name \"") + Printable(name) + "\": " + problem;
        return std::nullopt;
    }
    return std::string(n);
}

std::optional<std::filesystem::path> DataFolder::PathOf(std::string_view name) const {
    std::string why;
    auto file = CheckName(name, &why);
    if (!file) {
        LogWarning("data folder: " + why);
        return std::nullopt;
    }
    return root_ / *file;
}

bool DataFolder::Exists(std::string_view name) const {
    std::string why;
    auto file = CheckName(name, &why);
    if (!file) {
        LogWarning("data folder: " + why);
        return false;
    }
    struct stat st {};
    // lstat looks at the entry itself, so a folder or a link with no target also counts as
    // existing.
    return ::lstat((root_ / *file).c_str(), &st) == 0;
}

// Clears the way when something other than a regular file, such as a folder or a link, holds the
// name. Returns the new name only after a successful move; nullopt covers a rejected name, a
// missing or regular file, and a failed move.
std::optional<std::string> DataFolder::SetAsideIfNotPlain(std::string_view name) {
    std::string why;
    auto file = CheckName(name, &why);
    if (!file) return std::nullopt;
    const std::filesystem::path path = root_ / *file;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return std::nullopt;
    std::string error;
    // Passing an error string keeps MoveAside from logging, so a failure yields the single warning
    // below.
    auto aside = MoveAside(*file, &error);
    if (aside)
        LogWarning("data folder: " + path.string() + " is not a regular file; kept as " + *aside);
    else
        LogWarning("data folder: " + path.string() + " is not a regular file and cannot be moved aside (" +
                   error + ")");
    return aside;
}

// Returns the whole content, or nullopt. A failure puts its reason in error, or in the log when
// error is null.
std::optional<std::string> DataFolder::Read(std::string_view name, std::size_t maxBytes,
                                            std::string* error) const {
    auto fail = [&](const std::string& reason) -> std::optional<std::string> {
        if (error)
            *error = reason;
        else
            LogWarning("data folder: " + reason);
        return std::nullopt;
    };
    std::string why;
    auto file = CheckName(name, &why);
    if (!file) return fail(why);
    const std::filesystem::path path = root_ / *file;
    // O_NONBLOCK so that a FIFO in the folder cannot hang the read (regular files ignore it), and
    // O_NOFOLLOW so that a symbolic link cannot make the game read a file outside the folder.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    if (fd.get() < 0) {
        int err = errno;
        // A missing file is not a failure: error stays untouched and nothing is logged, so a
        // caller that passed an empty string can tell the two cases apart.
        if (err == ENOENT || err == ENOTDIR) return std::nullopt;
        if (err == ELOOP) return fail(path.string() + " is a symbolic link; it is not followed");
        return fail("cannot open " + path.string() + ": " + ErrnoText(err));
    }
    struct stat st {};
    // Checks the open descriptor and not the path, so the file examined is the one that will be
    // read even if the name is replaced meanwhile.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return fail(path.string() + " is not a regular file");
    auto tooLarge = [&](unsigned long long size) {
        return fail(path.string() + " is " + std::to_string(size) + " bytes, above the read limit of " +
                    std::to_string(maxBytes) + " bytes; not read");
    };
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge(st.st_size);

    std::string out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t got = ::read(fd.get(), buf, sizeof buf);
        if (got < 0) {
            int err = errno;
            if (err == EINTR) continue;
            return fail("cannot read " + path.string() + ": " + ErrnoText(err));
        }
        if (got == 0) break;
        // The file may have grown since fstat.
        if (out.size() + static_cast<std::size_t>(got) > maxBytes) return tooLarge(out.size() + got);
        out.append(buf, static_cast<std::size_t>(got));
    }
    return out;
}

// Syncing a file does not make its directory entry durable; a rename or an unlink needs the folder
// synced as well. reason must not be null.
bool DataFolder::SyncFolder(std::string* reason) const {
    Fd dir(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) {
        int err = errno;
        *reason = ErrnoText(err);
        return false;
    }
    // Some file systems cannot sync a folder (EINVAL); their renames are as durable as they get.
    if (::fsync(dir.get()) != 0) {
        int err = errno;
        if (err == EINVAL) return true;
        *reason = ErrnoText(err);
        return false;
    }
    return true;
}

// Replaces or creates the file as one step; on failure the target is left as it was. The order is
// what protects it: write, fsync, close, rename, then sync the folder. Renaming before the data is
// synced could leave an empty or partial file under the real name after a power loss.
bool DataFolder::WriteAtomic(std::string_view name, std::string_view bytes, std::string* error) {
    auto fail = [&](const std::string& reason) {
        if (error)
            *error = reason;
        else
            LogError("data folder: " + reason);
        return false;
    };
    std::string why;
    auto file = CheckName(name, &why);
    if (!file) return fail(why);
    const std::filesystem::path target = root_ / *file;

    std::string temp =
        (root_ / ("." + *file + std::string(kTempMarker) + std::string(kTempRandom, 'X'))).string();
    // mkostemp overwrites the X's in its argument, so a second attempt needs the untouched
    // pattern.
    const std::string pattern = temp;
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    int createErr = fd.get() < 0 ? errno : 0;
    if (createErr == ENOENT && MakeFolders(root_).empty()) {
        // The folder was removed while running (the player cleared the game's data): make it again.
        temp = pattern;
        fd.Reset(::mkostemp(temp.data(), O_CLOEXEC));
        createErr = fd.get() < 0 ? errno : 0;
    }
    if (fd.get() < 0) {
        return fail("cannot write " + *file + " in " + root_.string() + ": cannot create a temporary file: " +
                    ErrnoText(createErr) + "; the previous version is kept");
    }

    std::string reason;
    // A replaced regular file keeps its permissions; anything else under the name (a symbolic link
    // to some other file, for one) lends it nothing, and the new file has the game's own 0600.
    struct stat old {};
    // Done before the rename, so the new file never appears under its real name with other
    // permissions. The mask keeps only the rwx bits.
    if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd.get(), old.st_mode & 0777);

    std::size_t done = 0;
    while (done < bytes.size() && reason.empty()) {
        // One write may store less than asked: if 4 of 10 bytes go out, done is 4 and the next
        // turn offers the other 6. Empty input skips the loop and yields an empty file.
        std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 30);
        ssize_t wrote = ::write(fd.get(), bytes.data() + done, chunk);
        if (wrote < 0) {
            int err = errno;
            if (err == EINTR) continue;
            reason = "write failed after " + std::to_string(done) + " of " + std::to_string(bytes.size()) +
                     " bytes: " + ErrnoText(err);
        } else if (wrote == 0) {
            // Counted as an error, since retrying a write that stores nothing could loop for ever.
            reason = "write made no progress after " + std::to_string(done) + " of " +
                     std::to_string(bytes.size()) + " bytes";
        } else {
            done += static_cast<std::size_t>(wrote);
        }
    }
    if (reason.empty()) {
        int rc;
        do
            rc = ::fsync(fd.get());
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            int err = errno;
            reason = "sync failed: " + ErrnoText(err);
        }
    }
    // Runs even after an earlier error, so the descriptor is released, but the first reason is the
    // one kept.
    if (fd.Close() != 0 && reason.empty()) {
        int err = errno;
        reason = "close failed: " + ErrnoText(err);
    }
    // rename replaces a symbolic link itself and not the file it points to.
    if (reason.empty() && ::rename(temp.c_str(), target.c_str()) != 0) {
        int err = errno;
        reason = "cannot rename the temporary file over it: " + ErrnoText(err);
    }
    if (!reason.empty()) {
        ::unlink(temp.c_str());
        return fail("cannot write " + *file + " in " + root_.string() + ": " + reason +
                    "; the previous version is kept");
    }

    std::string syncReason;
    // The new content is already in place under its name, so a failed folder sync is only a
    // warning and the result is still true.
    if (!SyncFolder(&syncReason))
        LogWarning("data folder: " + *file + " was replaced, but syncing " + root_.string() + " failed (" +
                   syncReason + "); the change may not survive a power loss");
    return true;
}

// Returns true when the file is gone afterwards, including when it was never there. A link is
// removed without touching its target; a folder under the name makes unlink fail and gives false.
bool DataFolder::Delete(std::string_view name) {
    std::string why;
    auto file = CheckName(name, &why);
    if (!file) {
        LogWarning("data folder: " + why);
        return false;
    }
    const std::filesystem::path path = root_ / *file;
    if (::unlink(path.c_str()) != 0) {
        int err = errno;
        if (err == ENOENT || err == ENOTDIR) return true;
        LogError("data folder: cannot delete " + path.string() + ": " + ErrnoText(err));
        return false;
    }
    std::string syncReason;
    if (!SyncFolder(&syncReason))
        LogWarning("data folder: deleted " + path.string() + ", but syncing the folder failed (" +
                   syncReason + ")");
    return true;
}

std::optional<std::string> DataFolder::MoveAside(std::string_view name, std::string* error) {
    return SetAside(name, false, error);
}

std::optional<std::string> DataFolder::CopyAside(std::string_view name, std::string* error) {
    return SetAside(name, true, error);
}

// Gives the file a free name of the form "<name>.unreadable-<stamp>", adding "-2", "-3" and so on
// while names are taken, and returns the name used. An existing entry met on the way is passed
// over, so earlier copies survive.
std::optional<std::string> DataFolder::SetAside(std::string_view name, bool keepOriginal,
                                                std::string* error) {
    const std::string verb = keepOriginal ? "copy" : "move";
    auto fail = [&](const std::string& reason) -> std::optional<std::string> {
        if (error)
            *error = reason;
        else
            LogError("data folder: " + reason);
        return std::nullopt;
    };
    std::string why;
    auto file = CheckName(name, &why);
    if (!file) return fail(why);
    const std::filesystem::path source = root_ / *file;
    struct stat st {};
    // lstat lets a link or a folder be moved aside as itself.
    if (::lstat(source.c_str(), &st) != 0) {
        int err = errno;
        return fail("cannot " + verb + " aside " + source.string() + ": " + ErrnoText(err));
    }
    const std::string base = *file + ".unreadable-" + LocalStamp();
    // Starting with EEXIST lets the loop begin; afterwards only "name taken" leads to another try,
    // and any other error ends it.
    int err = EEXIST;
    for (int n = 1; n <= 1000 && err == EEXIST; ++n) {
        std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
        const std::filesystem::path target = root_ / aside;
        struct stat taken {};
        int rc;
        if (keepOriginal) {
            // A hard link makes the copy without reading the data. Both names share one file at
            // first, but WriteAtomic puts a new file under the original name, so the old content
            // stays under the aside name.
            rc = ::link(source.c_str(), target.c_str());
            if (rc != 0 && errno != EEXIST) {
                // No hard link possible here: write a copy under a name not yet taken.
                if (::lstat(target.c_str(), &taken) == 0) continue;
                // Read gets no error string, so it logs the exact cause itself while the caller
                // receives the general message.
                auto content = Read(*file);
                if (!content) return fail("cannot copy aside " + source.string() + ": it cannot be read");
                std::string reason;
                if (!WriteAtomic(aside, *content, &reason))
                    return fail("cannot copy aside " + source.string() + ": " + reason);
                return aside;
            }
        } else {
            // The flag makes the kernel refuse an existing target with EEXIST, so checking and
            // renaming are one step.
            rc = ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
            if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
                // No RENAME_NOREPLACE here: check, then rename (a race only with another writer of that
                // name).
                if (::lstat(target.c_str(), &taken) == 0) continue;
                rc = ::rename(source.c_str(), target.c_str());
            }
        }
        if (rc == 0) {
            std::string syncReason;
            // The file already has its new name, so the name is returned whatever the sync
            // reports.
            SyncFolder(&syncReason);
            return aside;
        }
        err = errno;
    }
    return fail("cannot " + verb + " aside " + source.string() + ": " + ErrnoText(err));
}

// Deletes temporaries whose writer ended before its rename or unlink. Only names of the exact
// pattern that belong to regular files are considered.
void DataFolder::RemoveStaleTemporaries() {
    DIR* dir = ::opendir(root_.c_str());
    if (!dir) return;
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryName(entry->d_name)) continue;
        struct stat st {};
        // Looks the entry up relative to the open folder, without following links, so a link with
        // a matching name is left alone.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        // A young temporary may belong to a write still under way in another process, so only old
        // ones go.
        if (now - st.st_mtime < kStaleTemporarySeconds) continue;
        if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    if (removed > 0)
        LogInfo("data folder: removed " + std::to_string(removed) +
                " temporary file(s) left by interrupted writes");
}

} // namespace engine
