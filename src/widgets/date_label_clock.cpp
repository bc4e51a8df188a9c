/*
 * Turns the engine's clock, or the system clock when no engine is running, into a local calendar
 * date and an English month name.
 */
#include "widgets/date_label_clock.h"

#include <array>
#include <cmath>

#include "engine/core/engine.h"

namespace DateLabelClock {

std::tm Today() {
    double now = 0;
    if (engine::Engine* e = engine::Engine::Current())
        now = e->NowUnixSeconds();
    else
        now = double(std::time(nullptr));
    // Rounds down even before 1970: -0.5 becomes -1, where a plain cast would give 0.
    const std::time_t t = std::time_t(std::floor(now));
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

std::string MonthName(int month0) {
    static const std::array<const char*, 12> kNames = {"January",   "February", "March",    "April",
                                                       "May",       "June",     "July",     "August",
                                                       "September", "October",  "November", "December"};
    if (month0 < 0 || month0 >= 12) return {};
    return kNames[size_t(month0)];
}

} // namespace DateLabelClock
