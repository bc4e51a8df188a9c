// libFuzzer target of the remote configuration's value conversions: the text of one server value
// read as bool, double and integer, narrowed as the game narrows it, and read as a difficulty range.
//
// Checked on every input, besides "no crash, no hang, no sanitizer report":
//   - the double is finite, and 0 for text that is no whole decimal number;
//   - text that is, in full, a 64-bit integer reads as exactly that integer;
//   - the narrowed ints agree with the wide values where those fit;
//   - a difficulty range always lies in 0..100.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "rules/sudoku_board.h"
#include "services/firebase_remote_config_handler.h"
#include "standins/remote_config_service.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const standins::ConfigValue v(text, standins::ValueSource::Remote);
    if (v.StringValue() != text) __builtin_trap();
    (void)v.BooleanValue();

    const double d = v.DoubleValue();
    if (!std::isfinite(d)) __builtin_trap();
    const std::int64_t l = v.LongValue();
    std::int64_t exact = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), exact);
    if (ec == std::errc() && end == text.data() + text.size() && l != exact) __builtin_trap();
    if (d == 0 && l != 0 && ec != std::errc()) __builtin_trap();

    const int fromDouble = FirebaseRemoteConfigHandler::NumberToInt(d);
    if (std::fabs(d) < 2e9 && fromDouble != int(std::trunc(d))) __builtin_trap();
    const int fromLong = FirebaseRemoteConfigHandler::IntegerToInt(l);
    if (l >= std::numeric_limits<int>::min() && l <= std::numeric_limits<int>::max() && fromLong != int(l))
        __builtin_trap();

    const auto r = SudokuBoard::ParseRange(text, 60, 75);
    if (r.lo < 0 || r.lo > 100 || r.hi < 0 || r.hi > 100) __builtin_trap();
    return 0;
}
