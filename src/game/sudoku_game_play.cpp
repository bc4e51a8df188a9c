#include "game/sudoku_game_play.h"

#include "engine/core/log.h"
#include "engine/storage/player_prefs.h"
#include "game/cell_details.h"
#include "game/game_counters.h"
#include "game/game_services.h"
#include "game/saved_game_slot.h"
#include "game/sudoku_game_play_labels.h"
#include "profile/constants.h"
#include "profile/pref_keys.h"

// Session lifecycle, CreateGrid, saved games and counters.

namespace {

constexpr double kMethodInvokeDelay = Constants::MethodInvokeDelay;

} // namespace

RandomSource* SudokuGamePlay::defaultRandom_ = nullptr;

void SudokuGamePlay::SetDefaultRandomSource(RandomSource* source) {
    defaultRandom_ = source;
}

// The clock-seeded source is built on the first call that finds no default set and lives until the
// program ends. Later games continue its sequence instead of seeding again.
RandomSource& SudokuGamePlay::DefaultRandom() {
    if (defaultRandom_) return *defaultRandom_;
    static ::DefaultRandomSource clockSeeded = ::DefaultRandomSource::FromClock();
    return clockSeeded;
}

SudokuGamePlay::SudokuGamePlay() : board_(DefaultRandom()) {}
SudokuGamePlay::~SudokuGamePlay() = default;

SudokuGamePlay* SudokuGamePlay::Current() {
    return instance_.Get();
}

CellDetails* SudokuGamePlay::LastSelectedCell() const {
    const int selected = state_.SelectedPosition();
    return selected >= 0 ? byPosition_[static_cast<size_t>(selected)] : nullptr;
}

const GameServices& SudokuGamePlay::Services() const {
    return ServicesOf(*this);
}

bool SudokuGamePlay::ModeSolutionChecked() const {
    return Services().profile.IsMistakeAllow();
}

// ---- lifecycle ------------------------------------------------------------------------------

void SudokuGamePlay::Awake() {
    SudokuGamePlay* current = instance_.Get();
    if (current && current != this) {
        duplicate_ = true;
        engine::Destroy(this);
        return;
    }
    instance_ = SelfRef<SudokuGamePlay>();
}

void SudokuGamePlay::OnEnable() {
    if (duplicate_) return;
    playAgain = false;
    isHomeButtonPressed = false;
    state_.ClearEnd();
    state_.SetMistakeLimit(PrefKeys::TotalMistake.Get());
    isHelpAvailable = false;
    keyPressedSubscription_ =
        Services().screenFlow.SubscribeKeyPressed(Events(), [this](int number) { KeyPressedUI(number); });
    const GameCounters counters(Services());
    SetLabelText(titleText, Services().localization.Translate(counters.TitleKey()));
    counters.CountOpened();
    SetPencilOffText();
}

void SudokuGamePlay::Start() {
    if (duplicate_) return;
    Services().audio.GamePlayMusic();
    StartCoroutine("StartRoutine", StartRoutine());
}

void SudokuGamePlay::OnDisable() {
    // The key handler captures a raw this pointer, so the subscription must not outlive the
    // component.
    keyPressedSubscription_.Reset();
}

void SudokuGamePlay::OnDestroy() {
    keyPressedSubscription_.Reset();
    // A won game leaving before its result dialog (the program quitting) never leaves the overlay
    // covering what comes next.
    engine::Engine* eng = engine::Engine::Current();
    if (state_.IsLevelCompleted() && !resultDialogShown_ && eng && !eng->QuitRequested())
        Services().screenFlow.FadeLoadingOverlay(0.f, 0.0);
}

engine::Routine SudokuGamePlay::StartRoutine() {
    co_await engine::WaitForEndOfFrame{};
    CreateGrid();
    GenerateGridUI();
    boardBuilder.FitToSpace();
    // A new puzzle replaces the saved game of its type at once: a crash from now on brings back
    // this game, never the one given up.
    if (!continued_) SaveCurrentGame();
    // The overlay covered the gap since the last game (New Game, Play Again); the board is ready.
    Services().screenFlow.FadeLoadingOverlay(0.f, 0.5);
    co_await ads_.AtStart(Services());
}

void SudokuGamePlay::OnApplicationPause(bool paused) {
    if (duplicate_ || !paused || !IsGridGenerated()) return;
    if (!Services().ads.InterstitialShowing()) SaveCurrentGame();
}

void SudokuGamePlay::OnApplicationQuit() {
    if (duplicate_ || !IsGridGenerated()) return;
    // The win is counted with the last digit; its time is recorded by the result dialog, which a
    // quit in the seconds before it never shows.
    if (state_.IsLevelCompleted()) RecordFinishTime();
    SaveCurrentGame();
}

std::optional<TimerManage::FinishTime> SudokuGamePlay::RecordFinishTime() {
    if (!state_.IsLevelCompleted()) return std::nullopt;
    const GameSelectionType type = Services().profile.CurrentGameSelectionType();
    if (!finishTime_)
        finishTime_ =
            TimerManage::RecordFinishTime(GameCounters::Known(type) ? type : GameSelectionType::Easy);
    return finishTime_;
}

// ---- CreateGrid -------------------------------------------------------------------------------

void SudokuGamePlay::CreateGrid() {
    board_.CreateGrids();
    const GameSelectionType type = Services().profile.CurrentGameSelectionType();
    const int typeValue = static_cast<int>(type);
    const DifficultyRangeSetting& setting = SudokuBoard::RangeSettingFor(typeValue);
    if (type == GameSelectionType::Daily) engine::PlayerPrefs::SetInt("GameStatusDaily", 1);
    const std::string text =
        Services().profile.DifficultyRangeText(GameCounters::Known(type) ? typeValue : 0);
    const DifficultyRange range = SudokuBoard::ParseRange(text, setting.fallbackLo, setting.fallbackHi);
    const int kept = board_.DrawKeptPercentage(range);
    board_.SeedDiagonal();
    if (Services().profile.CurrentGamePlayType() == GamePlayType::NewGame) {
        SetPrefOfTotalStartedGames();
    } else if (std::optional<SaveGameData> saved = SavedGameSlot(Services()).Read()) {
        LoadSavedPuzzleValues(*saved);
        continued_ = true;
        return;
    }
    // Every new puzzle, also one that replaces an unreadable saved game, starts its clock at zero;
    // the timer view may have loaded the type's old time already.
    PrefKeys::ResetPlayTime(type);
    Events().OnTimerReset.Raise();
    board_.GenerateFromDiagonal(kept);
}

// ---- counters and saved games ----------------------------------------------------------------

void SudokuGamePlay::SetPrefOfTotalStartedGames() {
    GameCounters(Services()).CountStarted();
}

void SudokuGamePlay::SetPrefOfTotalCompletedGames() {
    GameCounters(Services()).CountCompleted();
}

void SudokuGamePlay::SaveProgressAtFrameEnd() {
    if (duplicate_ || !IsGridGenerated() || IsGameOver()) return;
    engine::Engine* eng = engine::Engine::Current();
    if (!eng || !eng->InFrame()) {
        SaveCurrentGame();
        return;
    }
    if (progressSavePending_) return; // the frame's end writes this move with the earlier ones
    progressSavePending_ = true;
    eng->AtEndOfFrame([self = SelfRef<SudokuGamePlay>()] {
        if (SudokuGamePlay* game = self.Get()) game->SaveProgressNow();
    });
}

void SudokuGamePlay::SaveProgressNow() {
    if (!progressSavePending_) return;
    progressSavePending_ = false;
    if (!IsGameOver()) SaveCurrentGame();
}

void SudokuGamePlay::LogFirebaseEvent(const std::string& eventName) {
    GameCounters(Services()).Event(eventName);
}

std::string SudokuGamePlay::SaveFilePath() const {
    return SavedGameSlot(Services()).Path();
}

void SudokuGamePlay::SaveCurrentGame() {
    if (SavedGameSlot(Services()).Save(state_)) Events().OnGameSaved.Raise();
}

void SudokuGamePlay::DeleteContinueFile() {
    SavedGameSlot(Services()).Delete();
}

void SudokuGamePlay::LoadSavedPuzzleValues(const SaveGameData& data) {
    const std::array<bool, 10> usedUp =
        SavedGameSlot::Restore(data, PrefKeys::TotalMistake.Get(), board_, state_);
    BoardEvents& events = Events();
    events.OnMistakeSet.Raise(state_.MistakeCount());
    // Its dialog opens once the board is built.
    if (state_.IsGameLost()) Invoke("LoadedGameOver", 0, [this] { OpenGameOverDialog(); });
    for (int d = 1; d <= 9; ++d)
        if (usedUp[static_cast<size_t>(d)]) events.KeyHide.Raise(true, d);
}

void SudokuGamePlay::OpenGameOverDialog() {
    OnPauseTimer(); // saves, stops the timer
    Services().screenFlow.SpawnScreen("GameOverDialog");
}

// ---- session operations -----------------------------------------------------------------------

void SudokuGamePlay::OnPauseTimer() {
    SaveCurrentGame();
    Events().OnTimerPause.Raise();
}

void SudokuGamePlay::OnResumeTimer() {
    if (!state_.IsLevelCompleted())
        Events().OnTimerResume.Raise(); // a finished game's time stays as it ended
}

void SudokuGamePlay::OnRescue() {
    OnResumeTimer();
    state_.SecondChance();
    Events().OnMistakeRest.Raise();
    SaveProgressAtFrameEnd(); // the second chance is kept: the file no longer holds a lost game
}

void SudokuGamePlay::RestartGame() {
    rules::Restart(state_);
    continued_ = false; // the puzzle starts again as a new one does
    Events().OnResetGameUI.Raise();
    board_.cellArrFillPuzzle = board_.cellArrDefaultPuzzle;
    SaveProgressAtFrameEnd();
    Invoke("InvokeResetFunction", 0.3, [this] { InvokeResetFunction(); });
}

// Once the board is finished or the game lost, the game runs to its result dialog: pausing and
// leaving wait for it (checked again when the delayed action runs, as the last digit or the last
// mistake may fall in between).
void SudokuGamePlay::BtnPauseClick() {
    const GameServices& s = Services();
    if (!s.screenFlow.CanInput() || IsGameOver()) return;
    // The short input lock keeps a double tap from queuing the action twice.
    s.screenFlow.DisableInputForDelay(0.5);
    s.audio.ButtonTap();
    Invoke("PauseClick", kMethodInvokeDelay, [this] {
        if (!IsGameOver()) Services().screenFlow.SpawnScreen("PauseDialog");
    });
}

void SudokuGamePlay::BtnBackfromGameplay() {
    const GameServices& s = Services();
    if (!s.screenFlow.CanInput() || IsGameOver()) return;
    s.screenFlow.DisableInputForDelay(0.5);
    s.audio.ButtonTap();
    Invoke("BackfromGameplay", kMethodInvokeDelay, [this] {
        if (IsGameOver()) return;
        // Save first, then leave: the flag and the saved file are both in place before the screen
        // flow handles the back press.
        OnPauseTimer();
        isHomeButtonPressed = true;
        Services().screenFlow.BackButtonPressed(true);
    });
}

// ---- pencil label ----------------------------------------------------------------------------

void SudokuGamePlay::PencilManage(engine::ui::Text* label) {
    state_.SetPencilMode(!state_.PencilMode());
    SetLabelText(label, Services().localization.Translate(state_.PencilMode() ? "ON" : "OFF"));
}

void SudokuGamePlay::SetPencilOffText() {
    SetLabelText(PencilOff, Services().localization.Translate(state_.PencilMode() ? "ON" : "OFF"));
}
