// Saving and loading a full game (81 cells, 300 undo records, pencil marks): about 53 KB of JSON.
// Targets: saving including the atomic replace on disk, median <= 1 ms; reading and validating
// the text (ParseSaveGame, before any board is built), well under 2 ms.
//   BM_SaveGameToDisk          SaveGameFile::Save: check, write the text, temporary file, fsync,
//                              rename, folder fsync
//   BM_SerializeSaveGame       the text alone
//   BM_ParseAndValidateSaveGame  ParseSaveGame on the text (tolerant read + whole-record checks)
//   BM_LoadSaveGameFromDisk    SaveGameFile::Load: read the file, parse, validate
// Each reports counters median_us and p99_us of single calls. The folder is a fresh one under
// $TMPDIR (or /tmp): point TMPDIR at the file system to measure.
// Run: sudoku_bench --benchmark_filter=SaveGame
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/data_folder.h"
#include "game/save_game_io.h"
#include "support/pattern_board.h"

namespace {

using Clock = std::chrono::steady_clock;

using pattern_board::Sol;

// A game well under way: about a third of the cells open, some filled, some with marks, and 300
// undo records of every kind.
SaveGameData FullGame() {
    SaveGameData g = pattern_board::Game([](int row, int col) { return (row * 9 + col) % 3 == 0; }, 2);
    for (CellData& c : g.cellDataList) {
        const int k = c.rowId * 9 + c.colId;
        if (k % 3 == 0 && k % 2 == 0) c.value = c.originalValue;
        if (k % 3 == 0 && k % 5 == 0) c.pencilNumbers = "1,3,5,8";
        c.isPencilOn = k % 3 == 0 && k % 10 == 0;
    }
    g.cellDataList[0].value = Sol(0, 0) % 9 + 1;
    g.cellDataList[0].isWrongValue = true;
    for (int i = 0; i < 300; ++i) {
        UndoData u;
        u.pencilPower = i % 4 == 0;
        u.erasePower = i % 9 == 0;
        u.wrongNumber = i % 11 == 0;
        u.keyValue = i % 10;
        u.previousValue = (i / 10) % 10;
        // Moves are made on open cells only (a saved game with a move on a given is refused).
        const int open = 3 * (i % 27);
        u.rowId = open / 9;
        u.colId = open % 9;
        g.undoDataList.push_back(u);
    }
    return g;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size() - 1) + 0.5))];
}

// A fresh folder under $TMPDIR, removed at the end.
struct Scratch {
    std::filesystem::path path;
    Scratch() {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/save-bench-XXXXXX";
        if (::mkdtemp(tmpl.data())) path = tmpl;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

template <class Fn> void Timed(benchmark::State& state, Fn&& fn) {
    std::vector<double> samples;
    samples.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        fn();
        const auto t1 = Clock::now();
        if (samples.size() < samples.capacity())
            samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    state.counters["median_us"] = Percentile(samples, 0.5);
    state.counters["p99_us"] = Percentile(samples, 0.99);
}

void BM_SaveGameToDisk(benchmark::State& state) {
    Scratch dir;
    engine::DataFolder folder(dir.path);
    const SaveGameData game = FullGame();
    bool ok = true;
    Timed(state, [&] { ok = SaveGameFile::Save(folder, "/Easy.json", game) && ok; });
    if (!ok) state.SkipWithError("a save failed");
    state.counters["bytes"] = double(SerializeSaveGame(game).size());
}
BENCHMARK(BM_SaveGameToDisk)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_SerializeSaveGame(benchmark::State& state) {
    const SaveGameData game = FullGame();
    Timed(state, [&] { benchmark::DoNotOptimize(SerializeSaveGame(game)); });
}
BENCHMARK(BM_SerializeSaveGame)->Unit(benchmark::kMicrosecond);

void BM_ParseAndValidateSaveGame(benchmark::State& state) {
    const std::string text = SerializeSaveGame(FullGame());
    bool ok = true;
    Timed(state, [&] {
        SaveGameParseResult r = ParseSaveGame(text);
        ok = ok && r.data.has_value();
        benchmark::DoNotOptimize(r);
    });
    if (!ok) state.SkipWithError("the game did not read back");
}
BENCHMARK(BM_ParseAndValidateSaveGame)->Unit(benchmark::kMicrosecond);

void BM_LoadSaveGameFromDisk(benchmark::State& state) {
    Scratch dir;
    engine::DataFolder folder(dir.path);
    if (!SaveGameFile::Save(folder, "/Easy.json", FullGame())) {
        state.SkipWithError("could not write the game");
        return;
    }
    bool ok = true;
    Timed(state, [&] {
        auto g = SaveGameFile::Load(folder, "/Easy.json");
        ok = ok && g.has_value();
        benchmark::DoNotOptimize(g);
    });
    if (!ok) state.SkipWithError("the game did not load");
}
BENCHMARK(BM_LoadSaveGameFromDisk)->Unit(benchmark::kMicrosecond);

} // namespace
