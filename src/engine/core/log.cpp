#include "engine/core/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {
std::mutex g_mutex;
std::FILE* g_file = nullptr;
bool g_stderr = true;

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Warning:
        return "warning: ";
    case LogLevel::Error:
        return "error: ";
    default:
        return "";
    }
}
} // namespace

void Log(LogLevel level, std::string_view message) {
    std::lock_guard lock(g_mutex);
    std::string line = std::string(Prefix(level)).append(message).append("\n");
    if (g_stderr) std::fwrite(line.data(), 1, line.size(), stderr);
    if (g_file) {
        std::fwrite(line.data(), 1, line.size(), g_file);
        std::fflush(g_file);
    }
}

namespace {
// The file opened for appending, or nullptr with the reason.
std::FILE* OpenPlainFile(const std::filesystem::path& file, std::string& why) {
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        const int err = errno;
        // A FIFO without a reader refuses a non-blocking writer with ENXIO.
        why = err == ELOOP   ? "it is a symbolic link"
              : err == ENXIO ? "it is not a regular file"
                             : std::strerror(err);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "it is not a regular file";
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "a");
    if (!f) {
        why = std::strerror(errno);
        ::close(fd);
    }
    return f;
}
} // namespace

bool SetLogFile(const std::filesystem::path& file, std::string* why) {
    std::lock_guard lock(g_mutex);
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
    if (file.empty()) return true;
    std::string reason;
    g_file = OpenPlainFile(file, reason);
    if (g_file) return true;
    if (why)
        *why = reason;
    else if (g_stderr)
        std::fprintf(stderr, "warning: cannot open log file %s: %s\n", file.c_str(), reason.c_str());
    return false;
}

void SetLogToStderr(bool enabled) {
    std::lock_guard lock(g_mutex);
    g_stderr = enabled;
}

} // namespace engine
