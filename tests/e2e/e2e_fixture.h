// The fixture of the end-to-end tests: runs the real game binary headless with scripts in a
// scratch folder and reads what it left behind.
#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

struct GameRun {
    int status = -1;
    std::string output;
};

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Reading dumps: objects by name.
inline bool HasObject(const nlohmann::json& dump, const std::string& name) {
    for (auto& o : dump["objects"])
        if (o.value("name", "") == name) return true;
    return false;
}
// An object of that name that is active (dumps also list inactive objects, flagged).
inline bool IsActive(const nlohmann::json& dump, const std::string& name) {
    for (auto& o : dump["objects"])
        if (o.value("name", "") == name && o.value("active", false)) return true;
    return false;
}
inline int CountObjects(const nlohmann::json& dump, const std::string& name) {
    int n = 0;
    for (auto& o : dump["objects"])
        if (o.value("name", "") == name) ++n;
    return n;
}
// The text of the first object of that name (or path ending, "HintCount/Text") in a dump, or "".
inline std::string TextOf(const nlohmann::json& dump, const std::string& name) {
    for (auto& o : dump["objects"]) {
        const std::string path = o.value("path", "");
        if (o.value("name", "") == name ||
            (path.size() > name.size() &&
             path.compare(path.size() - name.size() - 1, std::string::npos, "/" + name) == 0))
            return o.value("text", "");
    }
    return {};
}
inline const nlohmann::json* ObjectNamed(const nlohmann::json& dump, const std::string& name) {
    for (auto& o : dump["objects"])
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

// "HH:MM:SS" as seconds, -1 when it is not a time.
inline int Seconds(const std::string& hhmmss) {
    int h = 0, m = 0, sec = 0;
    char c1 = 0, c2 = 0;
    std::istringstream in(hhmmss);
    in >> h >> c1 >> m >> c2 >> sec;
    return in.fail() ? -1 : h * 3600 + m * 60 + sec;
}

class E2E : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("sudoku-e2e-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override {
        if (!HasFailure() && !std::getenv("SUDOKU_E2E_KEEP")) fs::remove_all(dir);
    }
    // The game's command line in the scratch folder; --seed 7 unless args set one.
    std::string Command(const std::string& args, bool headless = true,
                        const std::string& dataDir = "data") const {
        return "cd " + Quote(dir.string()) + " && exec " + Quote(std::string(SUDOKU_BIN_DIR) + "/sudoku") +
               (headless ? " --headless" : "") + " --data-dir " + Quote(dataDir) +
               (args.find("--seed") == std::string::npos ? " --seed 7 " : " ") + args;
    }
    GameRun Game(const std::string& args, const std::string& dataDir = "data") {
        std::string cmd = Command(args, true, dataDir) + " 2>&1";
        GameRun r;
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            r.output.append(buf, n);
        int st = ::pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return r;
    }
    // Starts the game in the background (output to out.txt); returns its process id.
    pid_t Launch(const std::string& args, bool headless = true, const std::string& env = "") {
        const std::string cmd =
            (env.empty() ? "" : "export " + env + "; ") + Command(args, headless) + " > out.txt 2>&1";
        pid_t pid = ::fork();
        if (pid == 0) {
            ::execl("/bin/sh", "sh", "-c", cmd.c_str(), nullptr);
            ::_exit(127);
        }
        return pid;
    }
    // Waits up to `seconds` for a file the game writes (a dump) to appear.
    bool WaitForFile(const fs::path& name, double seconds = 60) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (fs::exists(dir / name)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // The exit status of a launched game (-signal when a signal ended it), waiting up to `seconds`.
    static int Reap(pid_t pid, double seconds = 30) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int st = 0;
        while (std::chrono::steady_clock::now() < until) {
            if (::waitpid(pid, &st, WNOHANG) == pid)
                return WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? -WTERMSIG(st) : -1000;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &st, 0);
        return -2000; // still running
    }
    void Write(const fs::path& name, const std::string& text) { std::ofstream(dir / name) << text; }
    std::string Read(const fs::path& name) {
        std::ifstream in(dir / name);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    nlohmann::json Json(const fs::path& name) { return nlohmann::json::parse(Read(name), nullptr, false); }
    // An installation that has played once: policy accepted, consent given, help seen.
    void PlayedOnce() {
        Write("setup.txt", Read(fs::path(SUDOKU_SOURCE_DIR) / "tests/e2e/start_easy_game.txt") + "quit\n");
        ASSERT_EQ(Game("--script setup.txt").status, 0);
    }
    std::string StartEasyScript() {
        return Read(fs::path(SUDOKU_SOURCE_DIR) / "tests/e2e/start_easy_game.txt");
    }
};

// The 81-digit puzzle and solution sudoku-tool makes for a seed: the game draws the same puzzle.
inline std::pair<std::string, std::string> ToolPuzzle(int seed, const std::string& type = "easy") {
    std::string cmd = std::string(SUDOKU_BIN_DIR) + "/sudoku-tool generate --type " + type + " --seed " +
                      std::to_string(seed);
    FILE* p = ::popen(cmd.c_str(), "r");
    char buf[256] = {};
    std::string line = p && std::fgets(buf, sizeof buf, p) ? buf : "";
    if (p) ::pclose(p);
    std::istringstream in(line);
    std::string puzzle, solution;
    in >> puzzle >> solution;
    return {puzzle, solution};
}

// Board objects are named box by box, row by row inside a box.
inline std::string CellName(int row, int col) {
    int box = (row / 3) * 3 + col / 3;
    return "Cell_" + std::to_string(box * 9 + (row % 3) * 3 + col % 3 + 1);
}

// Script lines for three mistakes on `puzzle`: in three rows, each a digit given elsewhere in that
// row (a conflict in either checking mode), three different digits so that no key is used up.
inline std::string ThreeMistakes(const std::string& puzzle) {
    std::string script, used;
    for (int row = 0, made = 0; row < 9 && made < 3; ++row) {
        int col = -1;
        for (int c = 0; c < 9 && col < 0; ++c)
            if (puzzle[size_t(row * 9 + c)] == '0') col = c;
        if (col < 0) continue;
        for (int c = 0; c < 9; ++c)
            if (char d = puzzle[size_t(row * 9 + c)]; d != '0' && used.find(d) == std::string::npos) {
                used += d;
                script += "tap " + CellName(row, col) + "\nkey " + std::string(1, d) + "\nwait 0.6\n";
                ++made;
                break;
            }
    }
    return script;
}

// The text of every cell label in a dump, by cell name.
inline std::map<std::string, std::string> CellTexts(const nlohmann::json& dump) {
    std::map<std::string, std::string> out;
    for (auto& o : dump["objects"]) {
        std::string path = o.value("path", "");
        auto slash = path.rfind("/Text");
        if (slash == std::string::npos || slash + 5 != path.size()) continue;
        auto cell = path.rfind('/', slash - 1);
        std::string name = path.substr(cell + 1, slash - cell - 1);
        if (name.rfind("Cell_", 0) == 0) out[name] = o.value("text", "");
    }
    return out;
}

} // namespace e2e
