#pragma once
#include <set>
#include <string>
#include <string_view>

#include "engine/core/event.h"

namespace engine {

// Whether the game's files are being saved. The writers of the preferences and of the saved games
// report the outcome of each write by file name; a streak of failure begins when some write fails
// while none was failing, and ends when every file that failed has been written again. The game tells
// the player once per streak (the log says why, per file).
// Main thread only.
class SaveStatus {
  public:
    SaveStatus() = delete;

    static void ReportFailure(std::string_view file);
    static void ReportSuccess(std::string_view file);
    // True while the last write of some file failed.
    static bool Failing() { return !failing_.empty(); }
    // The number of streaks so far; a reader that remembers it knows whether a streak is new to it.
    static int Streaks() { return streaks_; }
    // Raised when a streak begins.
    static inline Event<> OnSavingFailed;
    // Forgets every outcome (tests).
    static void Reset();

  private:
    static inline std::set<std::string, std::less<>> failing_;
    static inline int streaks_ = 0;
};

} // namespace engine
