/*
 * Works out whether the player wants dark or light colours. An environment override is looked at
 * first, then the running engine's platform is asked. The desktop query starts up to two
 * command-line helpers in turn, and each answer passes from the process runner to a small text
 * parser. An empty result means "ask the next source", while NoPreference is a real answer that
 * ends the search.
 */
#include "engine/platform/color_scheme.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

// POSIX leaves it to the program to declare this; the helpers get the game's own environment
// through it, PATH and the bus address included.
extern char** environ;

namespace engine {

namespace {

// Runs `argv` (found on PATH) and returns what it printed, or nothing when it cannot be started,
// fails, or takes longer than `limit` (then it is killed).
std::optional<std::string> Run(const std::vector<std::string>& args, std::chrono::milliseconds limit) {
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    // The pointers borrow the strings in args, which outlive the spawn call. args must not be
    // empty, as argv[0] names the program.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go: while it is open, read never reports end of
    // file and each call would last until its limit.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return std::nullopt;
    }
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool timedOut = false;
    for (;;) {
        // The time left is worked out anew each turn, so a child that prints a little at a time
        // cannot stretch the limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        // Zero is a timeout and a negative result may be an interrupting signal; both go back to
        // the deadline check.
        if (poll(&p, 1, int(left.count())) <= 0) continue;
        char buffer[256];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        // Output past the cap is still read but dropped, so the child does not block on a full
        // pipe. The text can end slightly above 4096: at 4095 bytes one more block of 256 is
        // taken, giving 4351.
        if (text.size() < 4096) text.append(buffer, size_t(n));
    }
    close(out[0]);
    // The child has not been waited for yet, so pid still refers to it even if it has just exited.
    // The waitpid below then collects it and leaves no zombie.
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

// Whether a session bus is there to ask: without one the D-Bus client would try to start a bus of
// its own (X11 autolaunch), which must not happen behind the player's back.
bool SessionBus() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

} // namespace

// Reads the single character after the type tag. In "(<<uint32 1>>,)" the tag starts at 3 and is 7
// long, so the digit is at 10 and gives Dark. A missing tag or another digit gives nullopt, which
// sends DesktopColorScheme on to gsettings.
std::optional<ColorScheme> ParsePortalColorScheme(const std::string& reply) {
    const std::string tag = "uint32 ";
    const auto at = reply.find(tag);
    if (at == std::string::npos || at + tag.size() >= reply.size()) return std::nullopt;
    switch (reply[at + tag.size()]) {
    case '0':
        return ColorScheme::NoPreference;
    case '1':
        return ColorScheme::Dark;
    case '2':
        return ColorScheme::Light;
    default:
        return std::nullopt;
    }
}

// The quotes are part of the search, so only the whole quoted word matches.
std::optional<ColorScheme> ParseGsettingsColorScheme(const std::string& reply) {
    if (reply.find("'prefer-dark'") != std::string::npos) return ColorScheme::Dark;
    if (reply.find("'prefer-light'") != std::string::npos) return ColorScheme::Light;
    if (reply.find("'default'") != std::string::npos) return ColorScheme::NoPreference;
    return std::nullopt;
}

// "none" forces NoPreference, whereas an unset variable or another word gives nullopt and leaves
// the decision to the platform.
std::optional<ColorScheme> ColorSchemeOverride() {
    const char* value = std::getenv("SUDOKU_COLOR_SCHEME");
    if (!value) return std::nullopt;
    const std::string v = value;
    if (v == "dark") return ColorScheme::Dark;
    if (v == "light") return ColorScheme::Light;
    if (v == "none") return ColorScheme::NoPreference;
    return std::nullopt;
}

// Blocks the caller while the helpers run, one after the other, each with its own limit of 1500
// ms.
ColorScheme DesktopColorScheme() {
    using namespace std::chrono_literals;
    // gsettings also talks to the session bus, for the dconf back end; without one it has nothing
    // to say that the default does not.
    if (!SessionBus()) return ColorScheme::NoPreference;
    if (auto reply =
            Run({"gdbus", "call", "--session", "--timeout", "1", "--dest", "org.freedesktop.portal.Desktop",
                 "--object-path", "/org/freedesktop/portal/desktop", "--method",
                 "org.freedesktop.portal.Settings.Read", "org.freedesktop.appearance", "color-scheme"},
                1500ms))
        if (auto scheme = ParsePortalColorScheme(*reply)) return *scheme;
    if (auto reply = Run({"gsettings", "get", "org.gnome.desktop.interface", "color-scheme"}, 1500ms))
        if (auto scheme = ParseGsettingsColorScheme(*reply)) return *scheme;
    return ColorScheme::NoPreference;
}

ColorScheme PreferredColorScheme() {
    if (auto forced = ColorSchemeOverride()) return *forced;
    auto* e = Engine::Current();
    // Before an engine or its platform exists there is nobody to ask, so the answer is
    // NoPreference.
    return e && e->Platform() ? e->Platform()->PreferredColorScheme() : ColorScheme::NoPreference;
}

} // namespace engine
