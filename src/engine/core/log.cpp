/*
 * Sends each log line to stderr and to an optional file, with one mutex guarding both sinks and
 * their settings. SetLogFile swaps the file, using OpenPlainFile to turn a refused open into a
 * readable reason.
 */
#include "engine/core/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unistd.h>

#include "engine/core/plain_file.h"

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
        // Flushed per line, so a later crash cannot lose lines still sitting in the stdio buffer.
        std::fflush(g_file);
    }
}

namespace {
// The file opened for appending, or nullptr with the reason.
std::FILE* OpenPlainFile(const std::filesystem::path& file, std::string& why) {
    const PlainAppendFile plain = OpenPlainForAppend(file);
    if (plain.fd < 0) {
        // Error 0 means the open worked but the file check refused it, so strerror would have
        // nothing useful to say.
        why = plain.error == ELOOP                       ? "it is a symbolic link"
              : plain.error == ENXIO || plain.error == 0 ? "it is not a regular file"
                                                         : std::strerror(plain.error);
        return nullptr;
    }
    std::FILE* f = ::fdopen(plain.fd, "a");
    if (!f) {
        why = std::strerror(errno);
        ::close(plain.fd);
    }
    return f;
}
} // namespace

bool SetLogFile(const std::filesystem::path& file, std::string* why) {
    std::lock_guard lock(g_mutex);
    // The old file is closed before the new one is tried, so a failed switch leaves no file sink.
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
    if (file.empty()) return true;
    std::string reason;
    g_file = OpenPlainFile(file, reason);
    if (g_file) return true;
    // The fallback warning uses fprintf because Log would lock g_mutex again, and this thread
    // already holds it.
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
