/*
 * Shows what a completion check found and runs the end of a won game. PlayCompletion takes the
 * outcome of the rules core, flashes its cells, and on a finished board stops the timer, counts
 * the win and starts LevelComplete, which ends in the result dialog. The tweens and the coroutine
 * run on after the call returns.
 */
#include "engine/core/log.h"
#include "engine/core/tween.h"
#include "game/cell_details.h"
#include "game/game_counters.h"
#include "game/game_services.h"
#include "game/sudoku_game_play.h"

// The completion check told to the board (the flash wave, the used-up keys) and the end-of-game
// routine.

void SudokuGamePlay::CheckGameCompleteUI(int _r, int _c, int _b) {
    SyncMode();
    PlayCompletion(rules::CheckGameComplete(state_, _r, _c, _b));
}

void SudokuGamePlay::PlayCompletion(const rules::CompletionOutcome& out) {
    for (const rules::Flash& f : out.flashes)
        if (CellDetails* cell = CellAt(f.row, f.col)) FlashCell(*cell, f.distance);
    if (out.finished) {
        engine::LogInfo("Complete Game");
        // The timer stops first, so the play time no longer runs while the win is recorded.
        Events().OnTimerPause.Raise();
        SetPrefOfTotalCompletedGames();
        RecordFinishedGame(true);
        StartCoroutine("LevelComplete", LevelComplete(1.5));
    }
    RaiseKeyHide(out.keyHidden);
}

void SudokuGamePlay::RecordFinishedGame(bool won) {
    GameCounters(Services()).RecordFinished(won);
}

void SudokuGamePlay::RaiseKeyHide(const std::array<bool, 10>& usedUp) {
    BoardEvents& events = Events();
    for (int d = 1; d <= totalGrid; ++d)
        events.KeyHide.Raise(usedUp[static_cast<size_t>(d)], d);
}

void SudokuGamePlay::FlashCell(CellDetails& cell, int distance) {
    const int N = totalGrid;
    // Staggers the wave by distance: 0 waits 0.3 s, 3 waits (9 + 3) * 0.3 / 9 = 0.4 s.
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
    tweens.ToColor(target, get, paint, cell.cues.flash, 0.3)
        ->SetDelay(delay)
        .SetEase(engine::Ease::Linear)
        .OnComplete([ref, get, paint] {
            // The view may be destroyed during the delay or the fade, hence the Ref instead of a
            // plain pointer.
            CellDetails* p = ref.Get();
            if (!p) return;
            engine::Engine::Get()
                .Tweens()
                .ToColor(&p->gameObject(), get, paint, p->StateColor(), 0.3)
                ->SetEase(engine::Ease::Linear)
                .OnComplete([ref] {
                    // The fade's target was fixed when it began; a selection change during its 0.3
                    // s is caught up here.
                    if (CellDetails* c = ref.Get()) c->PaintBackground(c->StateColor());
                });
        });
}

bool SudokuGamePlay::IsGameComplete() const {
    return rules::IsGameComplete(state_);
}

engine::Routine SudokuGamePlay::LevelComplete(double delay) {
    // The file goes before the first wait, so a won game cannot be continued if the program ends
    // before the dialog.
    DeleteContinueFile();
    co_await engine::WaitForSeconds{delay};
    Services().screenFlow.FadeLoadingOverlay(1.0f, 1.0);
    // The same delay is used twice: with 1.5 the overlay starts after 1.5 s and the ad step after
    // 3 s.
    co_await engine::WaitForSeconds{delay};
    co_await ads_.AtEnd(Services());
    resultDialogShown_ = Services().screenFlow.SpawnScreen("LevelCompleteDialog");
}
