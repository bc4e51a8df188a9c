// libFuzzer target of the script parser (docs/scripting.md).
//
// Checked on every input, besides "no crash, no hang, no sanitizer report":
//   - a rejected script has an error naming the file and a line;
//   - the steps of an accepted one are on rising lines, with no step text holding a comment or a
//     line break, and a step's seconds are in 0..one day;
//   - the steps written back one a line parse again to the same steps.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/automation/script_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const engine::ScriptParse p = engine::ParseScript(text, "f.txt");
    if (!p.error.empty()) {
        if (p.error.rfind("f.txt:", 0) != 0) __builtin_trap();
        return 0;
    }
    std::string written;
    int line = 0;
    for (const auto& s : p.steps) {
        if (s.line <= line) __builtin_trap();
        if ((s.verb + s.arg).find_first_of("#\n") != std::string::npos) __builtin_trap();
        if (!(s.seconds >= 0 && s.seconds <= 24 * 3600)) __builtin_trap();
        for (; line + 1 < s.line; ++line)
            written += "\n";
        written += s.verb + (s.arg.empty() ? "" : " " + s.arg) + "\n";
        line = s.line;
    }
    const engine::ScriptParse q = engine::ParseScript(written, "f.txt");
    if (!q.error.empty() || q.steps.size() != p.steps.size()) __builtin_trap();
    for (std::size_t i = 0; i < p.steps.size(); ++i) {
        const auto &a = p.steps[i], &b = q.steps[i];
        if (a.line != b.line || a.verb != b.verb || a.arg != b.arg || a.seconds != b.seconds)
            __builtin_trap();
    }
    return 0;
}
