/*
 * Tracks the set of files whose last reported write failed, and raises an event when that set
 * stops being empty.
 */
#include "engine/storage/save_status.h"

namespace engine {

void SaveStatus::ReportFailure(std::string_view file) {
    // Read before the insertion, which would make Failing() true in every case.
    const bool wasFailing = Failing();
    failing_.emplace(file);
    if (wasFailing) return;
    ++streaks_;
    OnSavingFailed.Raise();
}

void SaveStatus::ReportSuccess(std::string_view file) {
    if (auto it = failing_.find(file); it != failing_.end()) failing_.erase(it);
}

void SaveStatus::Reset() {
    failing_.clear();
    streaks_ = 0;
}

} // namespace engine
