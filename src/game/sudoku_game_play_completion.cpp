#include <cstdlib>

#include "board/cell_details.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"
#include "game/game_services.h"
#include "game/sudoku_game_play.h"

// Completion check, the flash wave, the finished-board test and the end-of-game routine.

void SudokuGamePlay::CheckGameCompleteUI(int _r, int _c, int _b) {
    const int N = totalGrid;
    const bool solutionChecked = ModeSolutionChecked();
    auto counts = [solutionChecked](const CellDetails* cell) {
        return cell && (solutionChecked ? cell->cellValue == cell->cellValueOriginal : cell->cellValue > 0);
    };
    // The three groups, each in build order (left to right, top to bottom, row-major in the box).
    CellDetails* rowCells[9];
    CellDetails* colCells[9];
    CellDetails* boxCells[9];
    int rowN = 0, colN = 0, boxN = 0;
    for (int k = 0; k < N; ++k) {
        if (CellDetails* cell = CellAt(_r, k); counts(cell)) rowCells[rowN++] = cell;
        if (CellDetails* cell = CellAt(k, _c); counts(cell)) colCells[colN++] = cell;
    }
    if (_b >= 1 && _b <= N) {
        const int r0 = boxRow * ((_b - 1) / boxRow), c0 = boxCol * ((_b - 1) % boxRow);
        for (int r = r0; r < r0 + boxRow; ++r)
            for (int c = c0; c < c0 + boxCol; ++c)
                if (CellDetails* cell = CellAt(r, c); counts(cell)) boxCells[boxN++] = cell;
    }
    bool rowFlashed = false, colFlashed = false;
    if (rowN == N) {
        rowFlashed = true;
        for (int i = 0; i < N; ++i) FlashCell(*rowCells[i], std::abs(rowCells[i]->cellColumn - _c));
    }
    if (colN == N) {
        colFlashed = true;
        for (int i = 0; i < N; ++i) {
            CellDetails& cell = *colCells[i];
            if (rowFlashed && cell.cellRow == _r) continue;
            FlashCell(cell, std::abs(cell.cellRow - _r));
        }
    }
    if (boxN == N) {
        for (int i = 0; i < N; ++i) {
            CellDetails& cell = *boxCells[i];
            if ((rowFlashed && cell.cellRow == _r) || (colFlashed && cell.cellColumn == _c)) continue;
            FlashCell(cell, std::abs(cell.cellColumn - _c));
        }
    }

    // Finished board and the key update share one pass over the cells.
    int digitCount[10] = {};
    int solvedCells = 0;
    for (const CellDetails* cell : _cellDataList) {
        if (!cell) continue;
        const int v = cell->cellValue;
        const bool right = v == cell->cellValueOriginal;
        if (right) ++solvedCells;
        if (v >= 1 && v <= 9 && (!solutionChecked || right)) ++digitCount[v];
    }
    const bool finished = solutionChecked ? solvedCells == N * N : IsGameComplete();
    // A board finished again while the end-of-game routine runs (erased and refilled in conflict-
    // checked mode) does not end the game a second time.
    if (finished && !isLevelCompleted) {
        engine::LogInfo("Complete Game");
        OnTimerPause.Raise();
        SetPrefOfTotalCompletedGames();
        StartCoroutine("LevelComplete", LevelComplete(1.5));
    }
    for (int d = 1; d <= N; ++d) KeyHide.Raise(digitCount[d] == N, d);
}

void SudokuGamePlay::RaiseKeyHideForAllDigits() {
    const bool solutionChecked = ModeSolutionChecked();
    int count[10] = {};
    for (const CellDetails* cell : _cellDataList) {
        if (!cell) continue;
        const int v = cell->cellValue;
        if (v >= 1 && v <= 9 && (!solutionChecked || v == cell->cellValueOriginal)) ++count[v];
    }
    for (int d = 1; d <= totalGrid; ++d) KeyHide.Raise(count[d] == totalGrid, d);
}

void SudokuGamePlay::FlashCell(CellDetails& cell, int distance) {
    const int N = totalGrid;
    const double delay = (N + distance) * 0.3 / N;
    engine::Ref<CellDetails> ref = cell.SelfRef<CellDetails>();
    engine::GameObject* target = &cell.gameObject();
    auto get = [ref] { return ref ? ref->BackgroundColor() : engine::Color{}; };
    auto paint = [ref](engine::Color c) {
        if (CellDetails* p = ref.Get()) p->PaintBackground(c);
    };
    auto& tweens = engine::Engine::Get().Tweens();
    // The flash fades back to the colour the cell has by then, not the one it had when the flash
    // began: a selection moved on meanwhile must not come back on the cell it left.
    tweens.ToColor(target, get, paint, kFlashColor, 0.3)
        ->SetDelay(delay)
        .SetEase(engine::Ease::Linear)
        .OnComplete([ref, get, paint] {
            CellDetails* p = ref.Get();
            if (!p) return;
            engine::Engine::Get()
                .Tweens()
                .ToColor(&p->gameObject(), get, paint, p->StateColor(), 0.3)
                ->SetEase(engine::Ease::Linear)
                .OnComplete([ref] {
                    if (CellDetails* c = ref.Get()) c->PaintBackground(c->StateColor());
                });
        });
}

bool SudokuGamePlay::IsGameComplete() const {
    const int N = totalGrid;
    int count[10] = {};
    int inRow[9][10] = {};
    int inCol[9][10] = {};
    int inBox[9][10] = {};
    for (const CellDetails* cell : _cellDataList) {
        if (!cell) continue;
        const int v = cell->cellValue;
        if (v == 0) return false;
        if (v < 1 || v > N) continue;
        ++count[v];
        if (cell->cellRow >= 0 && cell->cellRow < N) ++inRow[cell->cellRow][v];
        if (cell->cellColumn >= 0 && cell->cellColumn < N) ++inCol[cell->cellColumn][v];
        if (cell->cellRow >= 0 && cell->cellRow < N && cell->cellColumn >= 0 && cell->cellColumn < N)
            ++inBox[(cell->cellRow / boxRow) * boxRow + cell->cellColumn / boxCol][v];
    }
    // Rows, columns and boxes: a board with two equal digits in a box is no sudoku.
    for (int i = 1; i <= N; ++i) {
        if (count[i] != N) return false;
        for (int j = 0; j < N; ++j)
            if (inRow[j][i] > 1 || inCol[j][i] > 1 || inBox[j][i] > 1) return false;
    }
    return true;
}

engine::Routine SudokuGamePlay::LevelComplete(double delay) {
    DeleteContinueFile();
    isLevelCompleted = true;
    co_await engine::WaitForSeconds{delay};
    Services().screenFlow.FadeLoadingOverlay(1.0f, 1.0);
    co_await engine::WaitForSeconds{delay};
    if (!IsAdDisplayedonStart && Services().ads.InterstitialAvailable()) {
        Services().ads.ShowInterstitialAd();
        engine::WaitUntil adClosed{[this] { return !Services().ads.InterstitialShowing(); }};
        co_await adClosed;
    }
    resultDialogShown_ = Services().screenFlow.SpawnScreen("LevelCompleteDialog");
}
