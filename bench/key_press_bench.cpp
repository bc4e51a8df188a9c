// A key press on a built board of 81 cell views: the judgement, the events with their 81 cell
// listeners (plus keypad and mistake-counter stand-ins), the refresh of the other cells, the
// remaining counts and the completion check. Target: median <= 20 us.
//   BM_KeyPress/<case>  counters median_us, p99_us of single presses.
//     0 conflict_free   conflict-checked mode, two conflict-free digits in turn on one cell
//     1 conflict_wrong  conflict-checked mode, two conflicting digits in turn (WrongCellSelectUI)
//     2 solution_wrong  solution-checked mode, two wrong digits in turn
// Run: sudoku_bench --benchmark_filter=KeyPress
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <optional>
#include <vector>

#include "bench_game_screen.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/storage/player_prefs.h"
#include "game/cell_details.h"
#include "game/fake_services.h"
#include "game/game_board_template.h"
#include "game/sudoku_game_play.h"
#include "key_press_puzzle.h"

namespace {

using Clock = std::chrono::steady_clock;

using key_press_bench::Percentile;
using key_press_bench::Puzzle;

void BM_KeyPress(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    engine::SetLogToStderr(false);
    FakeServices s;
    engine::Engine eng;
    s.Install(eng.SceneRoot());
    const bool solutionMode = which == 2;
    s.isMistakeAllow = [solutionMode] { return solutionMode; };
    s.gameSelectionType = [] { return GameSelectionType::Easy; };
    s.gamePlayType = [] { return GamePlayType::Continue; };
    s.persistentDataPath = [] { return std::string("/bench"); };
    s.readSaveGame = [](const std::string&) { return std::optional<SaveGameData>(Puzzle()); };
    // The save that keeps each move is measured by BM_MoveFrame; here it goes nowhere.
    s.writeSaveGame = [](const std::string&, const SaveGameData&) { return true; };
    s.analyticsEvent = [](const std::string&) {};
    s.translate = [](std::string_view k) { return std::string(k); };
    // Wrong digits come without end: no limit is reached while the keys are timed.
    engine::PlayerPrefs::SetInt("total_mistake", std::numeric_limits<int>::max());
    ScriptedRandomSource random{{}, 1};
    SudokuGamePlay::SetDefaultRandomSource(&random);

    // Stand-ins for the keypad (nine keys) and the mistake counter.
    std::array<int, 10> remain{};
    std::array<bool, 10> hidden{};
    int mistakes = 0;
    auto* game = BenchGameScreen(eng);
    BoardEvents& events = game->Events();
    engine::Subscriptions listeners;
    listeners += events.RemainNumbers.Subscribe([&](int d, int n) { remain[size_t(d)] = n; });
    listeners += events.KeyHide.Subscribe([&](bool h, int d) { hidden[size_t(d)] = h; });
    listeners += events.WrongCellSelectUI.Subscribe([&](int, int, int, int) { ++mistakes; });
    for (int i = 0; i < 3 && !game->IsGridGenerated(); ++i)
        eng.Step(1.0 / 60);
    if (game->_cellDataList.size() != 81) {
        state.SkipWithError("board not built");
        return;
    }
    CellDetails* target = nullptr;
    for (CellDetails* c : game->_cellDataList)
        if (c->cellRow == 0 && c->cellColumn == 0) target = c;
    game->ManageCellSelection(&target->gameObject());

    const int digits[3][2] = {{1, 2}, {5, 6}, {5, 6}};
    std::vector<double> samples;
    samples.reserve(1 << 20);
    std::size_t n = 0;
    for (auto _ : state) {
        const int digit = digits[which][n & 1];
        const auto t0 = Clock::now();
        game->KeyPressedUI(digit);
        const auto t1 = Clock::now();
        if (samples.size() < samples.capacity())
            samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        if ((++n & 4095) == 0) game->RestartGame(); // the undo stack would grow without end
    }
    benchmark::DoNotOptimize(remain);
    benchmark::DoNotOptimize(hidden);
    benchmark::DoNotOptimize(mistakes);
    state.counters["median_us"] = Percentile(samples, 0.5);
    state.counters["p99_us"] = Percentile(samples, 0.99);
    listeners.Clear();
    SudokuGamePlay::SetDefaultRandomSource(nullptr);
}
BENCHMARK(BM_KeyPress)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
