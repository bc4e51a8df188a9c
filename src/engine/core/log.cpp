/*
 * Writes prefixed lines to stderr and to an optional append-mode file, with one mutex guarding the
 * settings and the writes, so lines logged from several threads do not mix.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>
#include <string>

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
        // Flushed per line, so the text has left the stdio buffer if the program dies afterwards.
        std::fflush(g_file);
    }
}

void SetLogFile(const std::filesystem::path& file) {
    std::lock_guard lock(g_mutex);
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
    if (!file.empty()) {
        g_file = std::fopen(file.c_str(), "a");
        // Printed directly because Log would lock g_mutex again while this thread still holds it.
        if (!g_file && g_stderr) std::fprintf(stderr, "warning: cannot open log file %s\n", file.c_str());
    }
}

void SetLogToStderr(bool enabled) {
    std::lock_guard lock(g_mutex);
    g_stderr = enabled;
}

} // namespace engine
