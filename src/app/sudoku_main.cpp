// The game: command line, wiring of the engine, services and scenes, and the frame loop.
#include <CLI/CLI.hpp>

#include "build_settings.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "ads/ads_wiring.h"
#include "app/app_services.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/automation/script_driver.h"
#include "engine/backend/headless/headless_platform.h"
#include "engine/backend/sdl/sdl_audio_backend.h"
#include "engine/backend/sdl/sdl_offscreen.h"
#include "engine/backend/sdl/sdl_window_app.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/localization/localization.h"
#include "engine/platform/application.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/player_prefs.h"
#include "engine/storage/preferences_store.h"
#include "game/sudoku_game_play.h"
#include "rules/random_source.h"
#include "scenes/app_scenes.h"
#include "standins/ad_network_service.h"
#include "standins/analytics_service.h"
#include "standins/consent_service.h"
#include "standins/remote_config_service.h"
#include "standins/store_service.h"

namespace {

// SIGTERM or SIGINT asks the headless run to quit as closing the window does. (In a window SDL
// turns both signals into its quit event itself.)
volatile std::sig_atomic_t g_stopSignal = 0;
// Only stores the signal number, since a handler may do little more than write a volatile
// sig_atomic_t. The headless frame function does the logging and the quit.
extern "C" void OnStopSignal(int signal) {
    g_stopSignal = signal;
}

void CatchStopSignals() {
    struct sigaction action {};
    // The braces zero sa_flags, so the handler stays installed after the first signal.
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

struct Options {
    bool headless = false;
    std::string script;
    std::string dataDir;
    std::string seed;
    std::string now;
    std::string window; // "": the saved placement, else a size that fits the display
    std::string remoteConfig;
    std::string assets;
    std::string ads = "fill";
    std::string storeUpdate = "none";
    bool offline = false;
    std::string runFor;
};

// The window's last placement, in the data folder.
constexpr const char* kWindowFile = "window.json";
constexpr const char* kLogFile = "sudoku.log";

// Takes two whole numbers joined by a small x, each from 200 to 8192. On failure w and h may
// already hold what was read, so the caller must not use them.
bool ParseWindow(const std::string& s, int& w, int& h) {
    char x = 0;
    std::istringstream in(s);
    // The end-of-text test refuses anything after the height: "1080x1920" reads up to the end and
    // passes, while "1080x1920px" stops at the p and fails.
    if (!(in >> w >> x >> h) || x != 'x' || !in.eof()) return false;
    return w >= 200 && h >= 200 && w <= 8192 && h <= 8192;
}

// "YYYY-MM-DDTHH:MM:SS" in local time, as seconds since the epoch.
bool ParseNow(const std::string& s, double& out) {
    std::tm tm{};
    std::istringstream in(s);
    char d1, d2, t, c1, c2;
    in >> tm.tm_year >> d1 >> tm.tm_mon >> d2 >> tm.tm_mday >> t >> tm.tm_hour >> c1 >> tm.tm_min >> c2 >>
        tm.tm_sec;
    if (in.fail() || !in.eof() || d1 != '-' || d2 != '-' || t != 'T' || c1 != ':' || c2 != ':') return false;
    // Years before the epoch are no clock time, and later ones do not fit the file formats' four digits.
    if (tm.tm_year < 1970 || tm.tm_year > 9999) return false;
    const std::tm asked = tm;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_isdst = -1;
    std::time_t v = std::mktime(&tm);
    if (v == std::time_t(-1)) return false;
    // mktime carries 30 February over into March and 24:00 into the next day: such a time names no
    // moment of the calendar (nor does one skipped by a clock change), so it is refused.
    if (tm.tm_year + 1900 != asked.tm_year || tm.tm_mon + 1 != asked.tm_mon || tm.tm_mday != asked.tm_mday ||
        tm.tm_hour != asked.tm_hour || tm.tm_min != asked.tm_min || tm.tm_sec != asked.tm_sec)
        return false;
    out = double(v);
    return true;
}

// A year of game time at 60 frames a second still counts in an int.
constexpr double kMaxRunFor = 365.0 * 24 * 3600;

bool ParseRunFor(const std::string& s, double& out) {
    if (s.empty() || s.size() > 32) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return !errno && end && *end == '\0' && std::isfinite(out) && out >= 0 && out <= kMaxRunFor;
}

// A script is a few hundred lines; this leaves room for far more, and bounds what a wrong file costs.
constexpr std::size_t kMaxScriptBytes = 1u << 20;

// The whole text of a script file: a regular file (a FIFO or device is refused without blocking) of at
// most kMaxScriptBytes. nullopt with the reason.
std::optional<std::string> ReadScriptFile(const std::string& path, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    std::optional<std::string> text;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "a folder" : "not a regular file";
    } else if (static_cast<unsigned long long>(st.st_size) > kMaxScriptBytes) {
        why = "larger than " + std::to_string(kMaxScriptBytes) + " bytes";
    } else {
        text.emplace();
        char buf[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buf, sizeof buf);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                why = std::strerror(errno);
                text.reset();
                break;
            }
            if (got == 0) break;
            if (text->size() + static_cast<std::size_t>(got) > kMaxScriptBytes) {
                why = "larger than " + std::to_string(kMaxScriptBytes) + " bytes";
                text.reset();
                break;
            }
            text->append(buf, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return text;
}

// Why the data folder asked for is no folder ("" when it is one, or is not there yet): a file, a
// device or a FIFO under that name. A folder that cannot be made runs, and the player is told that
// nothing can be saved.
std::string UnusableDataDir(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return "it exists and is not a folder";
    return "";
}

// Accepts digits alone, at most 20 of them, which is the length of the largest 64-bit value. The
// check comes before strtoull because that function would also take leading blanks and a sign.
bool ParseSeed(const std::string& s, std::uint64_t& out) {
    if (s.empty() || s.size() > 20) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    // strtoull reports overflow through errno but does not reset it on success, so an old value
    // has to be cleared first. With it cleared, 99999999999999999999 passes the length check and
    // is still refused.
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno || *end) return false;
    out = v;
    return true;
}

std::filesystem::path DefaultAssets(const char* argv0) {
    // Next to the executable first (the build folder), then where an installation puts them
    // (relative to the executable's folder, so an installed tree can move), then the working
    // directory.
    std::error_code ec;
    // If the link cannot be resolved, ec is set and both places relative to the executable are
    // skipped.
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec && std::filesystem::exists(exe.parent_path() / "assets")) return exe.parent_path() / "assets";
#ifdef SUDOKU_INSTALL_ASSETS
    if (!ec) {
        // Two steps up lead from <prefix>/bin/sudoku to <prefix>. SUDOKU_INSTALL_ASSETS has to be
        // a relative path, since appending an absolute one would replace the prefix.
        auto installed = exe.parent_path().parent_path() / SUDOKU_INSTALL_ASSETS;
        if (std::filesystem::exists(installed / "i18n")) return installed;
    }
#endif
    // An argv[0] without a slash has an empty parent path, so this then looks for assets in the
    // working directory.
    auto local = std::filesystem::path(argv0).parent_path() / "assets";
    if (std::filesystem::exists(local)) return local;
    return "assets";
}

// Follows the POSIX precedence, LC_ALL over LC_MESSAGES over LANG. A variable set to nothing
// counts as unset.
std::string SystemLocale() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return "C";
}

} // namespace

int main(int argc, char** argv) {
    Options opt;
    CLI::App cli{"Sudoku: a calm, complete Sudoku game.\n"
                 "Without options it opens a window; --headless --script FILE drives it without one."};
    cli.add_flag("--headless", opt.headless,
                 "No window and no sound device; a virtual clock stepped frame by frame");
    cli.add_option("--script", opt.script, "Drive the game with the steps of FILE (see docs/scripting.md)");
    cli.add_option("--data-dir", opt.dataDir, "Folder for preferences, saved games and logs")
        ->type_name("DIR");
    cli.add_option("--seed", opt.seed, "Seed of the random source, for reproducible puzzles")->type_name("N");
    cli.add_option("--now", opt.now, "Start of the headless clock, local time")
        ->type_name("YYYY-MM-DDTHH:MM:SS");
    cli.add_option(
           "--window", opt.window,
           "Window size in points (headless: pixels, default 1080x1920); without it the window opens where "
           "the player left it, or sized to fit the display")
        ->type_name("WxH");
    cli.add_option("--remote-config", opt.remoteConfig, "JSON file served as the remote configuration")
        ->type_name("FILE");
    cli.add_option("--assets", opt.assets, "Folder of the game's assets")->type_name("DIR");
    cli.add_option("--ads", opt.ads, "Behaviour of the stand-in ad network")
        ->check(CLI::IsMember({"fill", "nofill", "slow", "blocked"}))
        ->capture_default_str();
    cli.add_option("--store-update", opt.storeUpdate, "What the stand-in store answers to the update check")
        ->check(CLI::IsMember({"none", "available", "error"}))
        ->capture_default_str();
    cli.add_flag("--offline", opt.offline, "Start without network reachability");
    cli.add_option("--run-for", opt.runFor, "Headless without a script: seconds of game time to run")
        ->type_name("S");
    cli.set_version_flag("--version", std::string("sudoku ") + SUDOKU_VERSION);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "sudoku: " << e.what() << "\nRun with --help for the options.\n";
        return 2;
    }

    // Options given with an empty value would otherwise read as not given at all.
    if (cli.count("--data-dir") && opt.dataDir.empty()) {
        std::cerr << "sudoku: --data-dir wants a folder, got an empty name\n";
        return 2;
    }
    if (std::string why = opt.dataDir.empty() ? "" : UnusableDataDir(opt.dataDir); !why.empty()) {
        std::cerr << "sudoku: --data-dir wants a folder, got '" << opt.dataDir << "': " << why << "\n";
        return 2;
    }
    if (cli.count("--remote-config") && opt.remoteConfig.empty()) {
        std::cerr << "sudoku: --remote-config wants a JSON file, got an empty name\n";
        return 2;
    }
    if (cli.count("--seed") && opt.seed.empty()) {
        std::cerr << "sudoku: --seed wants a non-negative whole number, got an empty value\n";
        return 2;
    }
    double runFor = -1;
    if (cli.count("--run-for") && !ParseRunFor(opt.runFor, runFor)) {
        std::cerr << "sudoku: --run-for wants seconds from 0 to " << kMaxRunFor << ", got '" << opt.runFor
                  << "'\n";
        return 2;
    }
    int winW = 0, winH = 0;
    if (!opt.window.empty() && !ParseWindow(opt.window, winW, winH)) {
        std::cerr << "sudoku: --window wants WxH between 200 and 8192, got '" << opt.window << "'\n";
        return 2;
    }
    std::uint64_t seed = 0;
    bool seeded = !opt.seed.empty();
    if (seeded && !ParseSeed(opt.seed, seed)) {
        std::cerr << "sudoku: --seed wants a non-negative whole number, got '" << opt.seed << "'\n";
        return 2;
    }
    double nowStart = 0;
    if (cli.count("--now") && !ParseNow(opt.now, nowStart)) {
        std::cerr
            << "sudoku: --now wants YYYY-MM-DDTHH:MM:SS, a local date and time that exists (there is no "
               "such date as 30 February or month 13), got '"
            << opt.now << "'\n";
        return 2;
    }
    engine::ScriptParse script;
    if (cli.count("--script") && (opt.script.empty() || std::filesystem::is_directory(opt.script))) {
        std::cerr << "sudoku: --script wants a file of steps, got '" << opt.script << "'"
                  << (opt.script.empty() ? "" : ", a folder") << "\n";
        return 2;
    }
    if (!opt.script.empty()) {
        std::string why;
        std::optional<std::string> text = ReadScriptFile(opt.script, why);
        if (!text) {
            std::cerr << "sudoku: cannot read script " << opt.script << ": " << why << "\n";
            return 2;
        }
        script = engine::ParseScript(*text, opt.script);
        if (!script.error.empty()) {
            std::cerr << script.error << "\n";
            return 2;
        }
    }

    // Data folder, log and preferences first, so everything after can log and read settings.
    std::filesystem::path dataRoot = opt.dataDir.empty() ? engine::DataFolder::DefaultRoot(SUDOKU_APP_ID)
                                                         : std::filesystem::path(opt.dataDir);
    engine::DataFolder folder(dataRoot);
    // The log is appended to in place: what is not a plain file under its name is moved aside first.
    folder.SetAsideIfNotPlain(kLogFile);
    if (std::string why; !engine::SetLogFile(folder.Root() / kLogFile, &why))
        engine::LogWarning(std::string("cannot write the log file ") + kLogFile + " (" + why +
                           "); logging to standard error only");
    engine::LogInfo(std::string("sudoku ") + SUDOKU_VERSION + " starting; data in " + folder.Root().string());
    engine::Application::SetPersistentDataPath(folder.Root());
    engine::PreferencesStore prefs(folder);
    engine::PlayerPrefs::Install(&prefs);

    std::filesystem::path assets =
        opt.assets.empty() ? DefaultAssets(argv[0]) : std::filesystem::path(opt.assets);
    engine::Application::SetAssetsPath(assets);
    if (opt.offline) engine::Application::SetReachable(false);

    // Built before the engine, so that they outlive every scene and its last saves.
    AppServices services;
    InstallRunHeadlessServices();
    engine::Engine engine;
    if (!opt.now.empty())
        engine.SetVirtualClockStart(nowStart);
    else if (opt.headless)
        engine.SetVirtualClockStart(engine.NowUnixSeconds());
    engine.AddFrameEndHook([&] { prefs.FlushIfDue(engine.unscaledTime); });
    engine.AddSuspendHook([&] { prefs.Flush(); });

    standins::AnalyticsService analytics(folder.Root());
    standins::AnalyticsService::Install(&analytics);
    if (!opt.remoteConfig.empty())
        standins::RemoteConfigService::DefaultInstance().SetServerFile(opt.remoteConfig);
    if (auto mode = standins::ParseAdsMode(opt.ads))
        standins::AdNetworkService::DefaultInstance().SetMode(*mode);
    standins::StoreUpdateMode storeMode{};
    if (standins::ParseStoreUpdateMode(opt.storeUpdate, storeMode))
        standins::StoreService::DefaultInstance().SetUpdateMode(storeMode);

    auto& loc = engine::Localization::Instance();
    loc.Load(assets / "i18n");
    loc.SetStore({[] { return engine::PlayerPrefs::GetString(engine::Localization::kPreferenceKey, ""); },
                  [](const std::string& name) {
                      engine::PlayerPrefs::SetString(engine::Localization::kPreferenceKey, name);
                  }});
    loc.Start(SystemLocale());

    DefaultRandomSource random = seeded ? DefaultRandomSource(seed) : DefaultRandomSource::FromClock();
    SudokuGamePlay::SetDefaultRandomSource(&random);

    PlugStoreReviewPresenter();
    scenes::RegisterScenes(engine, services.Set(),
                           {standins::AdNetworkService::DefaultInstance(),
                            standins::ConsentService::DefaultInstance(), analytics, services.ads});
    engine.LoadScene(scenes::kLaunchScene);

    int status = 0;
    if (opt.headless) {
        // The reference canvas of a phone unless a window size is asked for; then a desktop
        // display's density, so the screens lay out as in a window of that size (the banner's
        // height follows the density).
        engine::HeadlessPlatform platform(winW > 0 ? winW : 1080, winH > 0 ? winH : 1920,
                                          winW > 0 ? engine::kDesktopDpi : 160.f);
        engine.SetPlatform(&platform);
        engine::AudioSystem audio(std::make_unique<engine::SilentAudioBackend>(), &engine);
        audio.SetAssetRoot(assets);
        std::string why;
        auto target = engine::sdl::OffscreenTarget::Create(engine, platform.ScreenWidth(),
                                                           platform.ScreenHeight(), &why);
        if (!target) {
            engine::LogError("offscreen renderer unavailable: " + why);
            return 1;
        }
        CatchStopSignals();
        auto frame = [&] {
            if (g_stopSignal && !engine.QuitRequested()) {
                engine::LogInfo(std::string("stop signal ") +
                                (g_stopSignal == SIGINT ? "SIGINT" : "SIGTERM") + ": quitting");
                engine.Feed({.type = engine::InputEvent::Type::Quit});
            }
            engine.Step(engine::ScriptDriver::kFrameSeconds);
        };
        if (!opt.script.empty()) {
            engine::ScriptDriver driver(engine, *target, frame, opt.script);
            status = driver.Run(script.steps);
            if (status != 0) std::cerr << driver.Error() << "\n";
        } else {
            double seconds = runFor >= 0 ? runFor : 2.0;
            int frames = int(std::ceil(seconds / engine::ScriptDriver::kFrameSeconds));
            for (int i = 0; i < frames && !engine.QuitRequested(); ++i)
                frame();
        }
        if (std::getenv("SUDOKU_DEBUG_FRAMES"))
            std::cerr << "frames wanted by: " << engine.WhyFrames() << "\n";
        engine.RequestQuit(); // the end of a run is a quit: the game in progress is kept
        engine.SetHooks(nullptr);
        engine.SetPlatform(nullptr);
    } else {
        std::string why;
        engine::sdl::WindowOptions wo;
        wo.width = winW;
        wo.height = winH;
        if (auto text = folder.Read(kWindowFile, 4096)) wo.saved = engine::ParseWindowRect(*text);
        auto app = engine::sdl::SdlWindowApp::Create(engine, wo, &why);
        if (!app) {
            std::cerr << "sudoku: cannot open a window: " << why << "\n(--headless runs without one)\n";
            return 1;
        }
        // Opening the sound device takes tens of milliseconds (longer where there is none): it is
        // opened once the launch screen is on screen (the first frame is drawn before the scene
        // loads), while nothing plays yet.
        engine::AudioSystem audio(std::make_unique<engine::SilentAudioBackend>(), &engine);
        audio.SetAssetRoot(assets);
        bool deviceOpened = false;
        std::unique_ptr<engine::AudioBackend> device;
        engine.AddFrameEndHook([&] {
            if (deviceOpened || engine.frameCount < 3) return;
            if (!device) device = engine::CreateSdlAudioBackend();
            deviceOpened = audio.ReplaceIdleBackend(device);
        });
        if (!opt.script.empty()) {
            engine::ScriptDriver driver(
                engine, *app, [&] { app->PacedFrame(); }, opt.script);
            driver.SetWait([&](double seconds) { app->RunFor(seconds); });
            status = driver.Run(script.steps);
            if (status != 0) std::cerr << driver.Error() << "\n";
            // A script that did not quit hands the window over to the player.
            if (status == 0 && !engine.QuitRequested()) app->Run();
        } else {
            app->Run();
        }
        engine.RequestQuit();
        // The next launch opens the window where the player left it.
        if (auto placement = app->Placement())
            folder.WriteAtomic(kWindowFile, engine::FormatWindowRect(*placement));
        engine.SetHooks(nullptr);
        engine.SetPlatform(nullptr);
    }
    prefs.Flush();
    engine::LogInfo("sudoku stopped");
    return status;
}
