/*
 * Logs and stores the two outward requests for later inspection; opening an address reports
 * success whatever it holds.
 */
#include "engine/backend/headless/headless_platform.h"

#include "engine/core/log.h"

namespace engine {

bool HeadlessPlatform::OpenUrl(const std::string& url) {
    LogInfo("headless: open " + url);
    urls_.push_back(url);
    return true;
}

void HeadlessPlatform::MoveTaskToBack() {
    LogInfo("headless: move task to back");
    ++movedToBack_;
}

} // namespace engine
