#pragma once
// Helpers shared by the storage tests: a scratch folder, a log capture, folder listings, and a
// temporary per-process file size limit that stands in for a full disk.
#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <chrono>
#include <random>
#include <thread>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace storage_test {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it at the end.
class ScratchDir {
  public:
    ScratchDir() {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/storage-test-XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        path_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        // Give back write permission that a test may have taken away, so that removal works.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec)) ::chmod(it->path().c_str(), 0700);
        ::chmod(path_.c_str(), 0700);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The names in a folder, sorted.
inline std::vector<std::string> ListDir(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline bool IsTempName(const std::string& n) {
    return n.size() > 12 && n[0] == '.' && n.find(".tmp-") != std::string::npos;
}

inline int CountTemps(const std::filesystem::path& dir) {
    int n = 0;
    for (const auto& name : ListDir(dir))
        n += IsTempName(name);
    return n;
}

// Sends the engine log to a file of its own (and not to stderr) while alive.
class LogCapture {
  public:
    LogCapture() : file_(dir_ / "log.txt") {
        engine::SetLogFile(file_);
        engine::SetLogToStderr(false);
    }
    ~LogCapture() {
        engine::SetLogFile({});
        engine::SetLogToStderr(true);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(ReadFile(file_));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Lines containing needle.
    int Count(std::string_view needle) const {
        int n = 0;
        for (const auto& l : Lines())
            n += l.find(needle) != std::string::npos;
        return n;
    }
    std::string Text() const { return ReadFile(file_); }

  private:
    ScratchDir dir_;
    std::filesystem::path file_;
};

// Entries under a stored file's name that are not plain files, as another program can leave them.
enum class Entry { Fifo, SymlinkOut, Folder };

inline const char* NameOf(Entry e) {
    switch (e) {
    case Entry::Fifo:
        return "a FIFO";
    case Entry::SymlinkOut:
        return "a symbolic link out of the folder";
    case Entry::Folder:
        return "a folder";
    }
    return "";
}

// Makes that entry at path; a link points at outside (which it does not create).
inline bool MakeEntry(const std::filesystem::path& path, Entry e, const std::filesystem::path& outside) {
    switch (e) {
    case Entry::Fifo:
        return ::mkfifo(path.c_str(), 0600) == 0;
    case Entry::SymlinkOut:
        return ::symlink(outside.c_str(), path.c_str()) == 0;
    case Entry::Folder:
        return ::mkdir(path.c_str(), 0700) == 0;
    }
    return false;
}

// The names in dir that keep a set-aside name ("<name>.unreadable-...").
inline std::vector<std::string> AsideNames(const std::filesystem::path& dir, const std::string& name) {
    std::vector<std::string> out;
    for (const auto& n : ListDir(dir))
        if (n.rfind(name + ".unreadable-", 0) == 0) out.push_back(n);
    return out;
}

// While alive, this process cannot make any file larger than limit bytes: writes beyond it fail with
// EFBIG after a short write, the same path through the writer as ENOSPC on a full disk. SIGXFSZ is
// ignored meanwhile so that the failing write returns instead of killing the process.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = saved_;
        r.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

// True if dir is really read-only for this process (false when running as root or with
// CAP_DAC_OVERRIDE, where permission bits do not stop writes).
inline bool FolderRefusesWrites(const std::filesystem::path& dir) {
    std::filesystem::path probe = dir / "probe";
    int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY | O_EXCL, 0600);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
}

// Runs writeLoop(signal) in a child process; signal() is to be called after the first complete write.
// Waits for that, lets the child run a random 0..maxDelayMicros more, kills it with SIGKILL and reaps it.
template <class Loop> void RunAndKill(std::mt19937& random, Loop writeLoop, int maxDelayMicros = 5000) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::fflush(nullptr);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(fds[0]);
        bool signalled = false;
        auto signal = [&] {
            if (signalled) return;
            signalled = true;
            char c = 1;
            if (::write(fds[1], &c, 1) != 1) ::_exit(3);
        };
        writeLoop(signal);
        ::_exit(4); // the loops never end by themselves
    }
    ::close(fds[1]);
    pollfd p{fds[0], POLLIN, 0};
    int ready = ::poll(&p, 1, 10000);
    char c = 0;
    bool started = ready == 1 && ::read(fds[0], &c, 1) == 1;
    std::uniform_int_distribution<int> delay(0, maxDelayMicros);
    if (started) std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fds[0]);
    ASSERT_TRUE(started) << "the writer did not complete a first write";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended by itself: " << status;
}

} // namespace storage_test
