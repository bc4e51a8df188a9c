// Continuing a saved game: reading and checking the file of a full game with 300 undo records,
// installing it and building the board of 81 cell views. Target: median <= 2 ms.
// Run: sudoku_bench --benchmark_filter=ContinueGame
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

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
    for (int k = 0; k < 300; ++k) {
        UndoData u;
        u.keyValue = k % 9 + 1;
        u.rowId = k % 9;
        u.colId = (k / 9) % 9;
        u.pencilPower = k % 5 == 0;
        data.undoDataList.push_back(u);
    }
    return data;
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
    for (auto _ : state) {
        state.PauseTiming();
        {
            FakeServices s;
            engine::Engine eng;
            s.Install(eng.SceneRoot());
            s.gamePlayType = [] { return GamePlayType::Continue; };
            s.gameSelectionType = [] { return GameSelectionType::Hard; };
            s.readSaveGame = [&file](const std::string&) {
                return SaveGameFile::LoadFromPath(file.string());
            };
            s.analyticsEvent = [](const std::string&) {};
            s.translate = [](std::string_view k) { return std::string(k); };
            engine::GameObject* screen = eng.CreateObject("SudokuGamePlay");
            engine::GameObject* area = screen->CreateChild("BoardArea");
            area->rect().sizeDelta = {1080, 1500};
            engine::GameObject* board = GameBoardTemplate::BuildBoardContainer(*area);
            auto* game = screen->AddComponent<SudokuGamePlay>();
            GameBoardTemplate::Install(*game, board);
            state.ResumeTiming();
            game->CreateGrid(); // reads, checks and installs the file
            game->GenerateGridUI();
            game->GirdSizeCalculate();
            state.PauseTiming();
            if (game->_cellDataList.size() != 81 ||
                game->State().UndoDataList().size() < 300) { // the first selection adds one
                state.SkipWithError("the saved game was not continued");
                break;
            }
        }
        state.ResumeTiming();
    }
    SudokuGamePlay::SetDefaultRandomSource(nullptr);
    std::filesystem::remove(file);
}
BENCHMARK(BM_ContinueGame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace
