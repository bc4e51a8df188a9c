// A real window on an X server of its own (Xvfb with a window manager, at a laptop's 1366 x 768),
// driven by xdotool as a player's mouse and keyboard: the click or key that brings the window back
// acts like any other, a window in sight keeps its clock running, and minimising is the background.
#include "e2e/e2e_fixture.h"

#include <fcntl.h>
#include <sys/wait.h>

#include <map>

namespace {

using namespace e2e;

bool OnPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::string& env = "") {
    pid_t pid = ::fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (!env.empty()) ::setenv("DISPLAY", env.c_str(), 1);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

class WindowFocus : public E2E {
  protected:
    pid_t xserver = -1, manager = -1, game = -1;
    std::string display;

    void SetUp() override {
        E2E::SetUp();
        for (const char* tool : {"Xvfb", "openbox", "xdotool"})
            if (!OnPath(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh installs it)";
        // A display of our own: a number no lock or socket claims, taken when our server still
        // runs once the display answers (of two servers started on one number, one ends at once).
        for (int tries = 0; tries < 40 && display.empty(); ++tries) {
            const int n = 300 + (int(::getpid()) * 7 + tries * 13) % 600;
            const std::string name = ":" + std::to_string(n);
            if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock") ||
                fs::exists("/tmp/.X11-unix/X" + std::to_string(n)))
                continue;
            xserver = Spawn({"Xvfb", name, "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
            display = name;
            const bool answers = Until(
                [&] {
                    return ::waitpid(xserver, nullptr, WNOHANG) != 0 || !Xdo("getdisplaygeometry").empty();
                },
                10);
            Sleep(0.2);
            if (!answers || ::waitpid(xserver, nullptr, WNOHANG) != 0) {
                ::kill(xserver, SIGKILL);
                ::waitpid(xserver, nullptr, 0);
                xserver = -1;
                display.clear();
            }
        }
        ASSERT_FALSE(display.empty()) << "no X server could be started";
        manager = Spawn({"openbox"}, display);
        Sleep(1); // the window manager takes the screen
    }
    void TearDown() override {
        if (game > 0) { // a failed step left it running
            ::kill(game, SIGKILL);
            ::waitpid(game, nullptr, 0);
        }
        for (pid_t p : {manager, xserver})
            if (p > 0) {
                ::kill(p, SIGTERM);
                ::waitpid(p, nullptr, 0);
            }
        E2E::TearDown();
    }
    static bool Until(const std::function<bool()>& ok, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (ok()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // xdotool on our display; its output. On a loaded machine xdotool now and then fails to reach
    // the server at all ("Failed creating new xdo instance"); nothing was sent then, so it is
    // simply tried again.
    std::string Xdo(const std::string& args) {
        const std::string err = (dir / "xdo.err").string();
        std::string out;
        for (int attempt = 0; attempt < 5; ++attempt) {
            out.clear();
            FILE* p = ::popen(("DISPLAY=" + display + " xdotool 2>" + err + " " + args).c_str(), "r");
            if (!p) return out;
            char buf[256];
            while (std::fgets(buf, sizeof buf, p))
                out += buf;
            ::pclose(p);
            if (Read("xdo.err").find("Failed creating new xdo instance") == std::string::npos) break;
            Sleep(0.2);
        }
        return out;
    }
    static void Sleep(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }
};

TEST_F(WindowFocus, TheClickOrKeyThatBringsTheWindowBackActsAndOnlyMinimisingPauses) {
    auto [puzzle, solution] = ToolPuzzle(7);
    ASSERT_EQ(solution.size(), 81u);
    Write("play.txt", StartEasyScript() + "dump start.json\nwait 3600\n");
    game = Launch("--ads nofill --script play.txt", false,
                  "DISPLAY=" + display + " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0");
    ASSERT_TRUE(WaitForFile("start.json", 240)) << Read("out.txt");
    Sleep(0.2);
    const auto t0 = std::chrono::steady_clock::now();
    const nlohmann::json start = Json("start.json");
    const int clockAtStart = Seconds(TextOf(start, "timerText"));
    ASSERT_GE(clockAtStart, 0);
    const std::string window = Xdo("search --name '^Sudoku$' | head -1");
    ASSERT_FALSE(window.empty());
    const std::string win = window.substr(0, window.find('\n'));

    // Three empty cells of the board as it stands, their right digits and their centres.
    std::map<std::string, std::string> texts = CellTexts(start);
    std::vector<std::pair<std::string, char>> empty;
    for (int i = 0; i < 81 && empty.size() < 3; ++i)
        if (texts[CellName(i / 9, i % 9)].empty())
            empty.push_back({CellName(i / 9, i % 9), solution[size_t(i)]});
    ASSERT_EQ(empty.size(), 3u);
    auto centre = [&](const std::string& cell) {
        const nlohmann::json* o = ObjectNamed(start, cell);
        const auto& r = (*o)["rect"];
        return std::to_string(r["x"].get<int>() + r["w"].get<int>() / 2) + " " +
               std::to_string(r["y"].get<int>() + r["h"].get<int>() / 2);
    };
    auto clickCell = [&](const std::string& cell) {
        Xdo("mousemove --window " + win + " " + centre(cell) + " click 1");
    };
    auto unfocus = [&] {
        Xdo("mousemove 40 740 click 1"); // the desktop, well outside the window
        ASSERT_TRUE(Until([&] { return Xdo("getwindowfocus").find(win) != 0; }, 5))
            << "the window lost focus";
    };

    clickCell(empty[0].first);
    Sleep(0.4);
    Xdo(std::string("key ") + empty[0].second);
    Sleep(0.8);
    unfocus();
    Sleep(3); // in sight and out of focus: the clock runs on
    clickCell(empty[1].first);
    Sleep(0.4);
    Xdo(std::string("key ") + empty[1].second);
    Sleep(0.8);

    // Out of focus again with the third cell selected; activated as a window switcher does, the
    // first key types.
    clickCell(empty[2].first);
    Sleep(0.4);
    unfocus();
    Xdo("windowactivate --sync " + win);
    Xdo(std::string("key ") + empty[2].second);
    Sleep(0.8);

    // Minimised for 5 s: those seconds are not play time.
    Xdo("windowminimize --sync " + win);
    Sleep(5);
    Xdo("windowactivate --sync " + win);
    Sleep(1.5);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ::kill(game, SIGTERM);
    const int status = Reap(game);
    game = -1;
    ASSERT_EQ(status, 0) << Read("out.txt");

    const nlohmann::json saved = Json("data/Easy.json");
    ASSERT_TRUE(saved.is_object()) << "the game in progress is saved";
    EXPECT_EQ(saved.value("mistakeCount", -1), 0) << "no digit landed on the wrong cell";
    std::map<std::string, int> values;
    for (const auto& c : saved["cellDataList"])
        values[CellName(c["rowId"].get<int>(), c["colId"].get<int>())] = c["value"].get<int>();
    for (const auto& [cell, digit] : empty)
        EXPECT_EQ(values[cell], digit - '0') << cell << " holds the digit typed after selecting it";
    const int played = Json("data/prefs.json").value("EasyDifficultyTimer", -1) - clockAtStart;
    EXPECT_LE(played, wall - 5 + 2) << "the minimised seconds are not counted";
    EXPECT_GE(played, wall - 5 - 3) << "the unfocused seconds are counted";
}

} // namespace
