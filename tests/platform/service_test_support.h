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

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace service_test {

// A fresh folder under $TMPDIR (or /tmp), removed with its content at the end.
class ScratchDir {
  public:
    ScratchDir() {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/service-test-XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        path_ = tmpl;
    }
    ~ScratchDir() {
        ::chmod(path_.c_str(), 0700);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Sends the engine log to a file of its own (and not to stderr) while alive.
class LogCapture {
  public:
    LogCapture() : file_(dir_ / "log.txt") {
        engine::SetLogFile(file_);
        engine::SetLogToStderr(false);
    }
    ~LogCapture() {
        engine::SetLogFile({});
        engine::SetLogToStderr(true);
    }
    std::vector<std::string> AllLines() const { return Lines(ReadFile(file_)); }
    // Lines containing needle.
    int Count(std::string_view needle) const {
        int n = 0;
        for (const auto& l : AllLines())
            n += l.find(needle) != std::string::npos;
        return n;
    }
    std::string Text() const { return ReadFile(file_); }

  private:
    ScratchDir dir_;
    std::filesystem::path file_;
};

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
