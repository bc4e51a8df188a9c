#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Plain text log lines to stderr and, once a data folder is known, to sudoku.log in it.
enum class LogLevel { Info, Warning, Error };

void Log(LogLevel level, std::string_view message);
inline void LogInfo(std::string_view m) {
    Log(LogLevel::Info, m);
}
inline void LogWarning(std::string_view m) {
    Log(LogLevel::Warning, m);
}
inline void LogError(std::string_view m) {
    Log(LogLevel::Error, m);
}

// Starts (or moves) the file sink; an empty path closes it. The file is appended to only when it is a
// regular file (created with mode 0600): a symbolic link is not followed and a FIFO never blocks. False,
// with the reason in why when given, when it cannot be used; the lines then go to stderr only.
bool SetLogFile(const std::filesystem::path& file, std::string* why = nullptr);
// Tests and the headless driver may silence stderr; the file sink is unaffected.
void SetLogToStderr(bool enabled);

} // namespace engine
