// The board of a game screen, built as the game starts.
//   BM_ContinueGame        continuing a saved game: reading and checking the file of a full game
//                          with 300 undo records, installing it and building the board of 81 cell
//                          views. Target: median <= 2 ms.
//   BM_NewGameScreen/<type>  a new game: the puzzle generated (one solution, the count run at each
//                          cleared cell) and the board of 81 cell views built and sized. Counters
//                          median_us, p99_us, max_us of single games. Target: inside one 60 Hz
//                          frame (16.7 ms).
// Run: sudoku_bench --benchmark_filter='ContinueGame|NewGameScreen'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench_game_screen.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/fake_services.h"
#include "game/game_board_template.h"
#include "game/save_game_io.h"
#include "game/sudoku_game_play.h"
#include "rules/sudoku_board.h"

namespace {

// A generated puzzle with half of its open cells filled, some pencil marks and 300 undo records.
SaveGameData MakeGame() {
    ScriptedRandomSource random{{}, 11};
    SudokuBoard board(random);
    board.GenerateNewPuzzle({40, 41});
    SaveGameData data;
    data.mistakeCount = 2;
    int open = 0;
    for (int b = 0; b < 9; ++b)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                CellData c;
                c.rowId = 3 * (b / 3) + i;
                c.colId = 3 * (b % 3) + j;
                c.boxId = b + 1;
                c.originalValue = board.cellArrGrid[size_t(c.rowId)][size_t(c.colId)];
                c.displayValue = board.cellArrDefaultPuzzle[size_t(c.rowId)][size_t(c.colId)];
                c.value = c.displayValue;
                if (c.displayValue == 0 && (open++ % 2) == 0) c.value = c.originalValue;
                if (c.value == 0) c.pencilNumbers = "1,4,7";
                data.cellDataList.push_back(c);
            }
    // Moves are made on open cells only (a saved game with a move on a given is refused).
    std::vector<const CellData*> openCells;
    for (const CellData& c : data.cellDataList)
        if (c.displayValue == 0) openCells.push_back(&c);
    for (int k = 0; k < 300; ++k) {
        UndoData u;
        u.keyValue = k % 9 + 1;
        u.rowId = openCells[static_cast<std::size_t>(k) % openCells.size()]->rowId;
        u.colId = openCells[static_cast<std::size_t>(k) % openCells.size()]->colId;
        u.pencilPower = k % 5 == 0;
        data.undoDataList.push_back(u);
    }
    return data;
}

// One game screen's start per iteration: CreateGrid, GenerateGridUI and the board's fitting timed, the
// scene around them built and torn down untimed. `setUp` tunes the services; `check` says whether
// the board came out whole. Returns the timed samples in microseconds.
std::vector<double> TimeGameStarts(benchmark::State& state, const std::function<void(FakeServices&)>& setUp,
                                   const std::function<bool(SudokuGamePlay&)>& check) {
    std::vector<double> samples;
    for (auto _ : state) {
        state.PauseTiming();
        {
            FakeServices s;
            engine::Engine eng;
            s.Install(eng.SceneRoot());
            s.analyticsEvent = [](const std::string&) {};
            s.translate = [](std::string_view k) { return std::string(k); };
            setUp(s);
            auto* game = BenchGameScreen(eng);
            state.ResumeTiming();
            const auto t0 = std::chrono::steady_clock::now();
            game->CreateGrid();
            game->GenerateGridUI();
            game->boardBuilder.FitToSpace();
            const auto t1 = std::chrono::steady_clock::now();
            state.PauseTiming();
            samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            if (!check(*game)) {
                state.SkipWithError("the board was not built whole");
                break;
            }
        }
        state.ResumeTiming();
    }
    return samples;
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    const auto k = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

void BM_ContinueGame(benchmark::State& state) {
    engine::SetLogToStderr(false);
    const auto file =
        std::filesystem::temp_directory_path() / ("sudoku-bench-" + std::to_string(::getpid()) + ".json");
    if (!SaveGameFile::SaveToPath(file.string(), MakeGame())) {
        state.SkipWithError("cannot write the saved game");
        return;
    }
    ScriptedRandomSource random{{}, 3};
    SudokuGamePlay::SetDefaultRandomSource(&random);
    TimeGameStarts(
        state,
        [&file](FakeServices& s) {
            s.gamePlayType = [] { return GamePlayType::Continue; };
            s.gameSelectionType = [] { return GameSelectionType::Hard; };
            s.readSaveGame = [&file](const std::string&) {
                return SaveGameFile::LoadFromPath(file.string());
            };
        },
        // The first selection adds one undo record.
        [](SudokuGamePlay& game) {
            return game._cellDataList.size() == 81 && game.State().UndoDataList().size() >= 300;
        });
    SudokuGamePlay::SetDefaultRandomSource(nullptr);
    std::filesystem::remove(file);
}
BENCHMARK(BM_ContinueGame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_NewGameScreen(benchmark::State& state) {
    engine::SetLogToStderr(false);
    const auto type = static_cast<GameSelectionType>(state.range(0));
    ScriptedRandomSource random{{}, 17};
    SudokuGamePlay::SetDefaultRandomSource(&random);
    std::vector<double> samples = TimeGameStarts(
        state,
        [type](FakeServices& s) {
            s.gamePlayType = [] { return GamePlayType::NewGame; };
            s.gameSelectionType = [type] { return type; };
        },
        [](SudokuGamePlay& game) { return game._cellDataList.size() == 81; });
    SudokuGamePlay::SetDefaultRandomSource(nullptr);
    state.counters["median_us"] = Percentile(samples, 0.5);
    state.counters["p99_us"] = Percentile(samples, 0.99);
    state.counters["max_us"] = samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
}
BENCHMARK(BM_NewGameScreen)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace
