// Random play: the whole game, wired as the headless program wires it, driven by random taps on
// what is active, random keys, the back key, trips to the background, network changes and language
// changes, with the invariants of the game checked after every step. A quit ends that launch and
// the next one starts on the same data folder.
//
// SUDOKU_SOAK_STEPS sets the number of steps (default 4000, a short soak); SUDOKU_SOAK_SEED the seed;
// SUDOKU_SOAK_TRACE=N prints every step from step N on, with the windows open and the input gate.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "ads/ads_wiring.h"
#include "app/app_services.h"
#include "app/game_screen_wiring.h"
#include "controllers/input_controller.h"
#include "controllers/stack_manager.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/backend/headless/headless_platform.h"
#include "engine/backend/sdl/sdl_offscreen.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/localization/localization.h"
#include "engine/platform/application.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/player_prefs.h"
#include "engine/storage/preferences_store.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/cell_details.h"
#include "game/mistake_ui_manage.h"
#include "game/save_game_io.h"
#include "game/sudoku_game_play.h"
#include "profile/user_profile.h"
#include "rules/random_source.h"
#include "scenes/app_scenes.h"
#include "standins/ad_overlay.h"

namespace fs = std::filesystem;
using Orchardline::Controllers::StackManager;

namespace {

long EnvOr(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// One launch of the game on a data folder, as main() wires a headless run.
struct Launch {
    engine::DataFolder folder;
    engine::PreferencesStore prefs;
    AppServices services; // outlives the engine, as in main()
    engine::Engine engine;
    engine::HeadlessPlatform platform{1080, 1920, 160};
    DefaultRandomSource random;
    std::unique_ptr<engine::AudioSystem> audio;
    std::unique_ptr<engine::sdl::OffscreenTarget> target;

    Launch(const fs::path& dir, std::uint64_t seed) : folder(dir), prefs(folder), random(seed) {
        engine::Application::SetPersistentDataPath(folder.Root());
        engine::Application::SetAssetsPath(fs::path(SUDOKU_BIN_DIR) / "assets");
        engine::Application::SetReachable(true);
        // Each launch stands for a new process, whose input gate starts open; the last one may have
        // quit with it closed (a quit follows a tap, and a tap closes it for a while).
        Orchardline::Controllers::InputController::EnableInput();
        engine::PlayerPrefs::Install(&prefs);
        engine.SetVirtualClockStart(1'780'000'000);
        engine.AddFrameEndHook([this] { prefs.Flush(); });
        engine.AddSuspendHook([this] { prefs.Flush(); });
        auto& loc = engine::Localization::Instance();
        loc.Load(fs::path(SUDOKU_BIN_DIR) / "assets" / "i18n");
        loc.SetStore({[] { return engine::PlayerPrefs::GetString(engine::Localization::kPreferenceKey, ""); },
                      [](const std::string& name) {
                          engine::PlayerPrefs::SetString(engine::Localization::kPreferenceKey, name);
                      }});
        loc.Start("en_US.UTF-8");
        SudokuGamePlay::SetDefaultRandomSource(&random);
        PlugStoreReviewPresenter();
        scenes::RegisterScenes(engine, services.Set(),
                               {standins::AdNetworkService::DefaultInstance(),
                                standins::ConsentService::DefaultInstance(),
                                standins::AnalyticsService::DefaultInstance(), services.ads});
        engine.LoadScene(scenes::kLaunchScene);
        engine.SetPlatform(&platform);
        audio =
            std::make_unique<engine::AudioSystem>(std::make_unique<engine::SilentAudioBackend>(), &engine);
        audio->SetAssetRoot(fs::path(SUDOKU_BIN_DIR) / "assets");
        target =
            engine::sdl::OffscreenTarget::Create(engine, platform.ScreenWidth(), platform.ScreenHeight());
    }
    ~Launch() {
        engine.RunSuspendHooks();
        target.reset();
        audio.reset();
        engine.SetHooks(nullptr);
        engine.SetPlatform(nullptr);
        SudokuGamePlay::SetDefaultRandomSource(nullptr);
        engine::PlayerPrefs::Install(nullptr);
    }
    int gateClosedFrames = 0; // running frames in a row with the input gate closed
    void Frame() {
        engine.Step(1.0 / 60);
        if (Orchardline::Controllers::InputController::canInput())
            gateClosedFrames = 0;
        else if (!engine.ApplicationPaused())
            ++gateClosedFrames; // a full-screen ad holds the gate
    }
};

class Soak : public ::testing::Test {
  protected:
    fs::path dir;
    std::mt19937_64 rng;
    std::unique_ptr<Launch> app;
    std::string where;               // the step being checked, for failure messages
    std::vector<std::string> recent; // and the steps before it
    std::string Recent() const {
        std::string out = "\nthe last steps:";
        for (const auto& r : recent)
            out += "\n  " + r;
        return out;
    }

    void SetUp() override {
        dir = fs::temp_directory_path() / ("sudoku-soak-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::SetLogToStderr(false);
    }
    void TearDown() override {
        app.reset();
        engine::SetLogToStderr(true);
        if (!HasFailure()) fs::remove_all(dir);
    }
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); }

    // The names of what a tap may reach now: active selectables and cells, front window first.
    std::vector<std::string> Tappables() {
        std::vector<std::string> names;
        std::set<std::string> seen;
        std::function<void(engine::GameObject&)> visit = [&](engine::GameObject& o) {
            if (!o.activeInHierarchy() || o.IsDestroyed()) return;
            const bool cell = o.name().rfind("Cell_", 0) == 0 && o.GetComponent<CellDetails>();
            if ((cell || o.GetComponent<engine::ui::Selectable>()) && seen.insert(o.name()).second)
                names.push_back(o.name());
            for (auto& c : o.children())
                visit(*c);
        };
        visit(app->engine.World());
        return names;
    }

    void Tap(const std::string& name) {
        auto at = app->target->Ui().FindTappable(name);
        if (!at) return; // covered: a tap there reaches something else, which is fine too
        engine::InputEvent down{engine::InputEvent::Type::PointerDown};
        down.screen = *at;
        app->engine.Feed(down);
        app->Frame();
        engine::InputEvent up{engine::InputEvent::Type::PointerUp};
        up.screen = *at;
        app->engine.Feed(up);
        app->Frame();
    }
    // Keys typed within one frame, in order.
    void Keys(std::initializer_list<engine::Key> typed) {
        for (engine::Key k : typed) {
            engine::InputEvent e{engine::InputEvent::Type::KeyDown};
            e.key = k;
            app->engine.Feed(e);
        }
        app->Frame();
    }
    void Key(engine::Key k) { Keys({k}); }
    // A player who knows the answers: a few empty or wrong cells, each tapped and given its digit,
    // so that boards get finished too.
    void Solve(int cells) {
        for (int i = 0; i < cells; ++i) {
            SudokuGamePlay* game = SudokuGamePlay::Current();
            if (!game || !game->IsGridGenerated() || app->engine.QuitRequested()) return;
            std::vector<const CellDetails*> open;
            for (const CellDetails* c : game->_cellDataList)
                if (c && !c->IsNotChangable() && c->CellValue() != c->CellValueOriginal()) open.push_back(c);
            if (open.empty()) return;
            const CellDetails* cell = open[Pick(open.size())];
            const int digit = cell->CellValueOriginal();
            Tap(cell->gameObject().name());
            if (digit >= 1 && digit <= 9) Key(engine::Key(int(engine::Key::Digit0) + digit));
        }
    }
    // Away for a while; `away` runs while the game is in the background.
    void Background(double seconds, const std::function<void()>& away) {
        app->engine.Feed({engine::InputEvent::Type::Focus, {}, engine::Key::None, false});
        app->engine.Feed({engine::InputEvent::Type::Pause, {}, engine::Key::None, true});
        app->Frame();
        away();
        app->engine.SkipRealTime(seconds);
        app->engine.Feed({engine::InputEvent::Type::Pause, {}, engine::Key::None, false});
        app->engine.Feed({engine::InputEvent::Type::Focus, {}, engine::Key::None, true});
        app->Frame();
    }

    static std::vector<int> Board(const std::vector<CellData>& cells) {
        std::vector<int> out;
        for (const auto& c : cells)
            out.push_back(c.rowId * 1000 + c.colId * 100 + c.value * 10 + c.displayValue);
        return out;
    }
    // The first cells where two boards differ, and the windows open, for failure messages.
    static std::string Difference(const std::vector<CellData>& a, const std::vector<CellData>& b) {
        std::ostringstream out;
        int shown = 0;
        for (size_t i = 0; i < std::min(a.size(), b.size()) && shown < 4; ++i)
            if (a[i].value != b[i].value || a[i].displayValue != b[i].displayValue) {
                out << " (" << a[i].rowId << "," << a[i].colId << "): " << a[i].value << " on the board, "
                    << b[i].value << " in the file;";
                ++shown;
            }
        if (a.size() != b.size()) out << " " << a.size() << " cells against " << b.size() << ";";
        return out.str() + Windows();
    }
    // The windows on the stack, bottom first.
    static std::string Windows() {
        std::string out = "; windows:";
        if (StackManager::HasInstance())
            for (auto& w : StackManager::InstanceOrCreate()->GameWindowStack)
                if (w.Get()) out += " " + w->name();
        return out;
    }
    std::optional<SaveGameData> ReadSave(const std::string& file) {
        std::ifstream in(file);
        if (!in) return std::nullopt;
        std::stringstream ss;
        ss << in.rdbuf();
        auto r = ParseSaveGame(ss.str());
        return r.data;
    }

    // The game screen whose start was checked last.
    const SudokuGamePlay* checkedGame = nullptr;
    // What the run went through, recorded with the result.
    long games = 0, continued = 0, finished = 0, lost = 0;
    bool finishCounted = false, lossCounted = false;

    void CheckInvariants() {
        // The stack never holds a window twice, and its front window is shown.
        if (StackManager::HasInstance()) {
            auto& stack = StackManager::InstanceOrCreate()->GameWindowStack;
            std::set<const engine::GameObject*> windows;
            std::set<std::string> names;
            for (auto& ref : stack) {
                const engine::GameObject* w = ref.Get();
                if (!w) continue;
                ASSERT_TRUE(windows.insert(w).second)
                    << where << ": window " << w->name() << " twice on the stack";
                ASSERT_TRUE(names.insert(w->name()).second)
                    << where << ": two windows " << w->name() << Windows();
            }
            if (!stack.empty() && stack.back().Get() && !stack.back()->IsDestroyed()) {
                ASSERT_TRUE(stack.back()->activeInHierarchy())
                    << where << ": front window " << stack.back()->name() << " is hidden";
                const auto* group = stack.back()->GetComponent<engine::ui::CanvasGroup>();
                ASSERT_TRUE(!group || group->blocksRaycasts)
                    << where << ": front window " << stack.back()->name() << " takes no pointer";
            }
            // One result per game, and nothing pauses a game that has ended.
            int results = 0;
            for (auto& ref : stack) {
                const engine::GameObject* w = ref.Get();
                if (!w) continue;
                if (w->name() == "GameOverDialog" || w->name() == "LevelCompleteDialog")
                    ++results;
                else if (w->name() == "PauseDialog") {
                    ASSERT_EQ(results, 0) << where << ": a pause dialog over a result dialog" << Windows();
                }
            }
            ASSERT_LE(results, 1) << where << ": two result dialogs" << Windows();
        }
        // The input gate never stays closed: every block reopens within a few seconds.
        ASSERT_LT(app->gateClosedFrames, 10 * 60) << where << ": input blocked for 10 s" << Windows();
        SudokuGamePlay* game = SudokuGamePlay::Current();
        if (!game || !game->IsGridGenerated()) return;
        // Each cell view shows its record.
        for (CellDetails* view : game->_cellDataList) {
            if (!view) continue;
            const int i = game->FindCellDataIndex(view->CellRow(), view->CellColumn());
            ASSERT_GE(i, 0) << where;
            const CellData& rec = game->State().CellDataList()[size_t(i)];
            ASSERT_EQ(view->CellValue(), rec.value) << where << ": cell " << view->CellName();
            ASSERT_EQ(view->CellInitialValue(), rec.displayValue) << where << ": cell " << view->CellName();
        }
        // The mistakes never pass the limit.
        const int limit = MistakeUIManage::EffectiveLimit(engine::PlayerPrefs::GetInt("total_mistake", 3));
        ASSERT_LE(game->CurrentMistakeCount(), limit) << where << Windows();
        if (game != checkedGame) {
            ++games;
            finishCounted = lossCounted = false;
        }
        if (game->IsLevelCompleted() && !finishCounted) finishCounted = true, ++finished;
        if (game->CurrentMistakeCount() >= limit && !lossCounted) lossCounted = true, ++lost;
        // A continued game starts on the board its file holds.
        if (game != checkedGame) {
            checkedGame = game;
            auto saved = ReadSave(game->SaveFilePath());
            if (UserProfile::InstanceOrCreate()->currentGamePlayType == GamePlayType::Continue && saved) {
                ++continued;
                ASSERT_EQ(Board(game->State().CellDataList()), Board(saved->cellDataList))
                    << where << ": continued on another board";
            }
        }
    }

    // One line per step: the step, the gate, the mistakes and the windows.
    void Trace() {
        const SudokuGamePlay* game = SudokuGamePlay::Current();
        std::fprintf(stderr, "%s | gate %s | mistakes %d%s\n", where.c_str(),
                     Orchardline::Controllers::InputController::canInput() ? "open" : "closed",
                     game ? game->CurrentMistakeCount() : -1, Windows().c_str());
    }

    // A full-screen ad or its landing page pauses the game itself; a trip to the background then
    // finds it paused already and saves nothing new.
    bool FullScreenAdUp() {
        bool up = false;
        std::function<void(engine::GameObject&)> visit = [&](engine::GameObject& o) {
            if (o.name() == standins::AdOverlay::kFullScreenName && o.activeInHierarchy()) up = true;
            for (auto& c : o.children())
                visit(*c);
        };
        visit(app->engine.World());
        return up;
    }

    // In the background the game's file holds the board on screen (unless a
    // full-screen ad was up, which keeps the game as it was last saved).
    void CheckSaved(bool adShowing) {
        SudokuGamePlay* game = SudokuGamePlay::Current();
        if (!game || !game->IsGridGenerated() || game->IsLevelCompleted() || adShowing || FullScreenAdUp())
            return;
        if (auto saved = ReadSave(game->SaveFilePath())) {
            ASSERT_EQ(Board(game->State().CellDataList()), Board(saved->cellDataList))
                << where << ": saved another board;"
                << Difference(game->State().CellDataList(), saved->cellDataList);
        }
    }
};

TEST_F(Soak, RandomPlayKeepsTheGameWhole) {
    const long steps = EnvOr("SUDOKU_SOAK_STEPS", 4000);
    const auto seed = std::uint64_t(EnvOr("SUDOKU_SOAK_SEED", 13));
    rng.seed(seed);
    const engine::Key keys[] = {
        engine::Key::Digit1, engine::Key::Digit2,    engine::Key::Digit3, engine::Key::Digit4,
        engine::Key::Digit5, engine::Key::Digit6,    engine::Key::Digit7, engine::Key::Digit8,
        engine::Key::Digit9, engine::Key::Up,        engine::Key::Down,   engine::Key::Left,
        engine::Key::Right,  engine::Key::Backspace, engine::Key::Delete, engine::Key::P,
        engine::Key::N,      engine::Key::U,         engine::Key::E,      engine::Key::H};
    const long trace = EnvOr("SUDOKU_SOAK_TRACE", -1);
    long launches = 0;
    for (long step = 0; step < steps; ++step) {
        if (!app || app->engine.QuitRequested()) {
            app.reset();
            checkedGame = nullptr;
            app = std::make_unique<Launch>(dir, seed + std::uint64_t(launches++));
            for (int i = 0; i < 150; ++i)
                app->Frame(); // past the launch screen
        }
        const size_t what = Pick(100);
        where = "step " + std::to_string(step);
        if (what < 45) {
            auto names = Tappables();
            if (!names.empty()) {
                const std::string& name = names[Pick(names.size())];
                where += " tap " + name;
                try {
                    Tap(name);
                } catch (const std::exception& e) {
                    FAIL() << where << ": " << e.what();
                }
            }
        } else if (what < 55) {
            const int cells = 1 + int(Pick(12));
            where += " solve " + std::to_string(cells) + " cells";
            Solve(cells);
        } else if (what < 80) {
            const engine::Key k = keys[Pick(std::size(keys))];
            where += " key " + std::to_string(int(k));
            if (Pick(5) == 0) { // a fast typist: two keys in one frame
                const engine::Key next = keys[Pick(std::size(keys))];
                where += "+" + std::to_string(int(next));
                Keys({k, next});
            } else {
                Key(k);
            }
        } else if (what < 85) {
            where += " back";
            Key(engine::Key::Escape);
        } else if (what < 88) {
            where += " background";
            const bool adShowing = app->services.ads.InterstitialShowing();
            Background(double(Pick(20)), [&] { CheckSaved(adShowing); });
            ASSERT_FALSE(HasFatalFailure()) << Recent();
        } else if (what < 90) {
            const bool online = Pick(2) == 0;
            where += online ? " online" : " offline";
            engine::Application::SetReachable(online);
            app->Frame();
        } else if (what < 92) {
            const auto& names = engine::Localization::Instance().Languages();
            if (!names.empty()) {
                const std::string& name = names[Pick(names.size())];
                where += " language " + name;
                engine::Localization::Instance().SetLanguage(name);
                UserProfile::LanguageChangedFunction(name);
            }
            app->Frame();
        } else {
            const int frames = 1 + int(Pick(90));
            where += " wait " + std::to_string(frames) + " frames";
            for (int i = 0; i < frames && !app->engine.QuitRequested(); ++i)
                app->Frame();
        }
        if (trace >= 0 && step >= trace) Trace();
        recent.push_back(where);
        if (recent.size() > 40) recent.erase(recent.begin());
        ASSERT_NO_FATAL_FAILURE(CheckInvariants()) << Recent();
    }
    RecordProperty("launches", std::to_string(launches));
    RecordProperty("games", std::to_string(games));
    RecordProperty("continued", std::to_string(continued));
    RecordProperty("finished", std::to_string(finished));
    RecordProperty("lost", std::to_string(lost));
}

} // namespace
