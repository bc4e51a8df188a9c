#pragma once
// Helpers of the stand-in service, profile and remote configuration tests: a scratch folder, a
// capture of the engine log, and frame stepping.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "../engine/storage/storage_test_support.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace service_test {

// The scratch folder, file helpers and log capture are the storage tests' own.
using storage_test::LogCapture;
using storage_test::ReadFile;
using storage_test::ScratchDir;
using storage_test::WriteFile;

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Runs frames of 1/60 s: ceil(seconds x 60) of them, as the script driver's "wait".
inline void RunFor(engine::Engine& e, double seconds) {
    int frames = int(std::ceil(seconds * 60 - 1e-9));
    for (int i = 0; i < frames; ++i)
        e.Step(1.0 / 60);
}
inline void Frames(engine::Engine& e, int n) {
    for (int i = 0; i < n; ++i)
        e.Step(1.0 / 60);
}

} // namespace service_test
