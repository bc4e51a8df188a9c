// libFuzzer target of the saved-game reader (fuzz/README.md says how to build and run it).
//
// Properties checked on every input, besides "no crash, no hang, no sanitizer report":
//   - a rejected input always carries a reason;
//   - an accepted input is a whole, valid game (ValidateSaveGame agrees);
//   - what is accepted writes back to text that reads back to the same text (a fixed point).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rules/save_game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SaveGameParseResult r = ParseSaveGame(text);
    if (!r.data) {
        if (r.error.empty()) __builtin_trap();
        return 0;
    }
    if (!r.error.empty() || !ValidateSaveGame(*r.data).empty()) __builtin_trap();
    const std::string written = SerializeSaveGame(*r.data);
    SaveGameParseResult again = ParseSaveGame(written);
    if (!again.data || SerializeSaveGame(*again.data) != written) __builtin_trap();
    return 0;
}
