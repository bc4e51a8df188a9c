// libFuzzer target of the stored session dates: the text of a stored date value read back as an
// instant, written again and turned into a day key.
//
// Checked on every input, besides "no crash, no hang, no sanitizer report":
//   - an accepted text holds an instant between year 1 and the end of year 9999;
//   - the instant writes to a text that reads back to the same instant;
//   - its local day has a day of the year in 1..366 (or none, where the C library has no answer).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "profile/launch_session_counter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto ticks = LaunchSessionCounter::FromDateValue(text);
    if (!ticks) return 0;
    if (*ticks < 0 || *ticks > LaunchSessionCounter::kMaxTicks) __builtin_trap();
    const auto again = LaunchSessionCounter::FromDateValue(LaunchSessionCounter::ToDateValue(*ticks));
    if (!again || *again != *ticks) __builtin_trap();
    const auto day = LaunchSessionCounter::LocalDayOf(*ticks);
    if (day.dayOfYear != 0 && (day.dayOfYear < 1 || day.dayOfYear > 366)) __builtin_trap();
    if (day.dayOfYear != 0) (void)LaunchSessionCounter::DayKey(day);
    return 0;
}
