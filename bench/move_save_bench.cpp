// The frame of a key press with and without the save that keeps each move: the press itself, then
// the frame's end writes the game atomically (temporary file, fsync, rename, folder fsync) and the
// preferences beside it (the clock's time). The board has 81 cell views; the undo list grows to
// 256 records, then starts again.
//   BM_MoveFrame/0  no save: the writes go nowhere, the preferences stay in memory
//   BM_MoveFrame/1  each move saved to disk, as the game does
// Counters (microseconds, single frames): key_median_us, key_p99_us (the press, inside the
// frame), frame_median_us, frame_p99_us (the whole frame). The save's cost per move is the frame
// of /1 less that of /0; it runs after the frame's draw, so the press shows first. The folder is
// a fresh one under $TMPDIR (or /tmp): point TMPDIR at the file system to measure.
// Run: sudoku_bench --benchmark_filter=MoveFrame
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_game_screen.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/player_prefs.h"
#include "engine/storage/preferences_store.h"
#include "game/cell_details.h"
#include "game/fake_services.h"
#include "game/game_board_template.h"
#include "game/save_game_io.h"
#include "game/sudoku_game_play.h"
#include "key_press_puzzle.h"

namespace {

using Clock = std::chrono::steady_clock;

using key_press_bench::Percentile;
using key_press_bench::Puzzle;

// Runs the armed action in its Update: the key press arrives inside the frame, as the keypad's does.
class PressInFrame : public engine::Component {
  public:
    std::function<void()> action;
    void Update() override {
        if (action) std::exchange(action, nullptr)();
    }
};

void BM_MoveFrame(benchmark::State& state) {
    const bool save = state.range(0) == 1;
    engine::SetLogToStderr(false);
    const char* tmp = std::getenv("TMPDIR");
    std::string scratch = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/move-bench-XXXXXX";
    if (!::mkdtemp(scratch.data())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    {
        engine::DataFolder folder(scratch);
        std::optional<engine::PreferencesStore> prefs;
        if (save) prefs.emplace(folder);
        engine::PlayerPrefs::Install(prefs ? &*prefs : nullptr);

        FakeServices s;
        engine::Engine eng;
        if (prefs) eng.AddFrameEndHook([&] { prefs->FlushIfDue(eng.unscaledTime); });
        s.Install(eng.SceneRoot());
        s.isMistakeAllow = [] { return false; };
        s.gameSelectionType = [] { return GameSelectionType::Easy; };
        s.gamePlayType = [] { return GamePlayType::Continue; };
        s.persistentDataPath = [&] { return scratch; };
        s.readSaveGame = [](const std::string&) { return std::optional<SaveGameData>(Puzzle()); };
        bool ok = true;
        int writes = 0;
        s.writeSaveGame = [&](const std::string& path, const SaveGameData& d) {
            ++writes;
            if (save) ok = SaveGameFile::SaveToPath(path, d) && ok;
            return true;
        };
        s.analyticsEvent = [](const std::string&) {};
        s.translate = [](std::string_view k) { return std::string(k); };
        // Wrong digits come without end: no limit is reached while the keys are timed.
        engine::PlayerPrefs::SetInt("total_mistake", std::numeric_limits<int>::max());
        ScriptedRandomSource random{{}, 1};
        SudokuGamePlay::SetDefaultRandomSource(&random);
        // The clock's part of a save: its time into the preferences.
        int seconds = 0;
        auto* game = BenchGameScreen(eng);
        engine::Subscription clock = game->Events().OnGameSaved.Subscribe(
            [&] { engine::PlayerPrefs::SetInt("EasyDifficultyTimer", ++seconds); });
        auto* press = game->gameObject().AddComponent<PressInFrame>();
        for (int i = 0; i < 3 && !game->IsGridGenerated(); ++i)
            eng.Step(1.0 / 60);
        if (game->_cellDataList.size() != 81) {
            state.SkipWithError("board not built");
            return;
        }
        for (CellDetails* c : game->_cellDataList)
            if (c->cellRow == 0 && c->cellColumn == 0) game->ManageCellSelection(&c->gameObject());

        std::vector<double> keys, frames;
        keys.reserve(1 << 16);
        frames.reserve(1 << 16);
        std::size_t n = 0;
        writes = 0;
        for (auto _ : state) {
            const int digit = 1 + int(n & 1);
            // The undo stack would grow without end: the board starts again now and then, in the
            // frame of a key, so that the frame still writes once.
            const bool restart = (++n & 255) == 0;
            press->action = [&, restart] {
                if (restart) game->RestartGame();
                const auto k0 = Clock::now();
                game->KeyPressedUI(digit);
                const auto k1 = Clock::now();
                if (keys.size() < keys.capacity())
                    keys.push_back(std::chrono::duration<double, std::micro>(k1 - k0).count());
            };
            const auto t0 = Clock::now();
            eng.Step(1.0 / 60);
            const auto t1 = Clock::now();
            if (frames.size() < frames.capacity())
                frames.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
        if (!ok) state.SkipWithError("a save failed");
        if (writes != static_cast<int>(n)) state.SkipWithError("not one write a move");
        state.counters["key_median_us"] = Percentile(keys, 0.5);
        state.counters["key_p99_us"] = Percentile(keys, 0.99);
        state.counters["frame_median_us"] = Percentile(frames, 0.5);
        state.counters["frame_p99_us"] = Percentile(frames, 0.99);
        SudokuGamePlay::SetDefaultRandomSource(nullptr);
    }
    engine::PlayerPrefs::Install(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
}
BENCHMARK(BM_MoveFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
