#include "game/sudoku_game_play.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/storage/player_prefs.h"
#include "game/cell_details.h"
#include "game/game_services.h"
#include "game/sudoku_game_play_labels.h"
#include "profile/constants.h"
#include "profile/pref_keys.h"

// Session lifecycle, CreateGrid, saved games and counters.

namespace {

constexpr double kMethodInvokeDelay = Constants::MethodInvokeDelay;

struct TypeRow {
    const char* title;
    const char* analytics;
    const char* started;
    const char* completed;
};
// By GameSelectionType value, Easy..Daily.
constexpr TypeRow kTypeRows[5] = {
    {"EASY", "mode_easy", "TotalStartedEasyGames", "TotalCompletedEasyGames"},
    {"MEDIUM", "mode_medium", "TotalStartedMediumGames", "TotalCompletedMediumGames"},
    {"HARD", "mode_hard", "TotalStartedHardGames", "TotalCompletedHardGames"},
    {"EXPERT", "mode_expert", "TotalStartedExpertGames", "TotalCompletedExpertGames"},
    {"DAILY", "mode_daily", "TotalStartedDailyGames", "TotalCompletedDailyGames"},
};

const TypeRow* RowOf(GameSelectionType type) {
    const int t = static_cast<int>(type);
    return t >= 0 && t < 5 ? &kTypeRows[t] : nullptr;
}

} // namespace

RandomSource* SudokuGamePlay::defaultRandom_ = nullptr;

void SudokuGamePlay::SetDefaultRandomSource(RandomSource* source) {
    defaultRandom_ = source;
}

RandomSource& SudokuGamePlay::DefaultRandom() {
    if (defaultRandom_) return *defaultRandom_;
    static ::DefaultRandomSource clockSeeded = ::DefaultRandomSource::FromClock();
    return clockSeeded;
}

SudokuGamePlay::SudokuGamePlay() : SudokuBoard(DefaultRandom()) {}
SudokuGamePlay::~SudokuGamePlay() = default;

SudokuGamePlay* SudokuGamePlay::Instance() {
    return instance_.Get();
}

CellDetails* SudokuGamePlay::LastSelectedCell() const {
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
    isGridGenerated = false;
}

void SudokuGamePlay::OnEnable() {
    if (duplicate_) return;
    playAgain = false;
    isHomeButtonPressed = false;
    isLevelCompleted = false;
    isGameLost = false;
    isHelpAvailable = false;
    keyPressedSubscription_ =
        Services().screenFlow.SubscribeKeyPressed([this](int number) { KeyPressedUI(number); });
    const TypeRow* row = RowOf(Services().profile.CurrentGameSelectionType());
    SetLabelText(titleText, Services().localization.Translate(row ? row->title : "EASY"));
    if (row) LogFirebaseEvent(row->analytics);
    SetPencilOffText();
}

void SudokuGamePlay::Start() {
    if (duplicate_) return;
    Services().audio.GamePlayMusic();
    StartCoroutine("StartRoutine", StartRoutine());
}

void SudokuGamePlay::OnDisable() {
    keyPressedSubscription_.Reset();
}

void SudokuGamePlay::OnDestroy() {
    keyPressedSubscription_.Reset();
    // A won game leaving before its result dialog (the program quitting) never leaves the overlay
    // covering what comes next.
    engine::Engine* eng = engine::Engine::Current();
    if (isLevelCompleted && !resultDialogShown_ && eng && !eng->QuitRequested())
        Services().screenFlow.FadeLoadingOverlay(0.f, 0.0);
}

engine::Routine SudokuGamePlay::StartRoutine() {
    co_await engine::WaitForEndOfFrame{};
    CreateGrid();
    GenerateGridUI();
    GirdSizeCalculate();
    // A new puzzle replaces the saved game of its type at once: a crash from now on brings back
    // this game, never the one given up.
    if (!continued_) SaveCurrentGame();
    // The overlay covered the gap since the last game (New Game, Play Again); the board is ready.
    Services().screenFlow.FadeLoadingOverlay(0.f, 0.5);
    const GameServices& s = Services();
    if (s.session.CurrentSessionCount() > 1 && s.ads.InterstitialAvailable()) {
        IsAdDisplayedonStart = s.ads.ShowInterstitialAd();
        engine::WaitUntil adClosed{[this] { return !Services().ads.InterstitialShowing(); }};
        co_await adClosed;
    } else {
        IsAdDisplayedonStart = false;
    }
}

void SudokuGamePlay::OnApplicationPause(bool paused) {
    if (duplicate_ || !paused || !isGridGenerated) return;
    if (!Services().ads.InterstitialShowing()) SaveCurrentGame();
}

void SudokuGamePlay::OnApplicationQuit() {
    if (duplicate_ || !isGridGenerated) return;
    // The win is counted with the last digit; its time is recorded by the result dialog, which a
    // quit in the seconds before it never shows.
    if (isLevelCompleted) RecordFinishTime();
    SaveCurrentGame();
}

std::optional<TimerManage::FinishTime> SudokuGamePlay::RecordFinishTime() {
    if (!isLevelCompleted) return std::nullopt;
    const GameSelectionType type = Services().profile.CurrentGameSelectionType();
    if (!finishTime_)
        finishTime_ = TimerManage::RecordFinishTime(RowOf(type) ? type : GameSelectionType::Easy);
    return finishTime_;
}

// ---- CreateGrid -------------------------------------------------------------------------------

void SudokuGamePlay::CreateGrid() {
    CreateGrids();
    const GameSelectionType type = Services().profile.CurrentGameSelectionType();
    const int typeValue = static_cast<int>(type);
    const DifficultyRangeSetting& setting = RangeSettingFor(typeValue);
    if (type == GameSelectionType::Daily) engine::PlayerPrefs::SetInt("GameStatusDaily", 1);
    const std::string text = Services().profile.DifficultyRangeText(RowOf(type) ? typeValue : 0);
    const DifficultyRange range = ParseRange(text, setting.fallbackLo, setting.fallbackHi);
    const int kept = DrawKeptPercentage(range);
    SeedDiagonal();
    if (Services().profile.CurrentGamePlayType() == GamePlayType::NewGame) {
        SetPrefOfTotalStartedGames();
    } else if (std::optional<SaveGameData> saved = Services().savedGames.Read(SaveFilePath())) {
        LoadSavedPuzzleValues(*saved);
        continued_ = true;
        return;
    }
    // Every new puzzle, also one that replaces an unreadable saved game, starts its clock at zero;
    // the timer view may have loaded the type's old time already.
    PrefKeys::DifficultyTimer(type).Set(0);
    OnTimerReset.Raise();
    GenerateFromDiagonal(kept);
}

// ---- counters ---------------------------------------------------------------------------------

void SudokuGamePlay::SetPrefOfTotalStartedGames() {
    if (const TypeRow* row = RowOf(Services().profile.CurrentGameSelectionType()))
        PrefKeys::IncrementCounter(row->started);
}

void SudokuGamePlay::SetPrefOfTotalCompletedGames() {
    if (const TypeRow* row = RowOf(Services().profile.CurrentGameSelectionType()))
        PrefKeys::IncrementCounter(row->completed);
}

// ---- saved games ------------------------------------------------------------------------------

std::string SudokuGamePlay::SaveFilePath() const {
    const int type = static_cast<int>(Services().profile.CurrentGameSelectionType());
    return Services().savedGames.PersistentDataPath() + std::string(RangeSettingFor(type).saveFileName);
}

void SudokuGamePlay::SaveCurrentGame() {
    if (isLevelCompleted) return;
    SaveGameData data;
    data.mistakeCount = CurrentMistakeCount();
    data.cellDataList = cellDataList;
    data.undoDataList = undoDataList;
    const std::string path = SaveFilePath();
    if (Services().profile.CurrentGameSelectionType() == GameSelectionType::Daily)
        engine::PlayerPrefs::SetInt("GameStatusDaily", 1);
    if (Services().savedGames.Write(path, data)) OnGameSaved.Raise();
}

void SudokuGamePlay::SaveProgressAtFrameEnd() {
    if (duplicate_ || !isGridGenerated || IsGameOver()) return;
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

void SudokuGamePlay::LoadSavedPuzzleValues(const SaveGameData& data) {
    cellDataList.clear();
    int rightCount[10] = {};
    for (const CellData& cell : data.cellDataList) {
        if (cell.rowId >= 0 && cell.rowId < totalGrid && cell.colId >= 0 && cell.colId < totalGrid) {
            cellArrGrid[cell.rowId][cell.colId] = cell.originalValue;
            cellArrFillPuzzle[cell.rowId][cell.colId] = cell.value;
            cellArrDefaultPuzzle[cell.rowId][cell.colId] = cell.displayValue;
        }
        cellDataList.push_back(cell);
        if (cell.value >= 1 && cell.value <= 9 && cell.value == cell.originalValue) ++rightCount[cell.value];
    }
    undoDataList = data.undoDataList;
    // The count is used against the limit in force now (it is tuned remotely): a stored count past
    // it, whatever its cause, is held at the limit, never shown or counted beyond it.
    const int limit = rules::MistakeLimit(PrefKeys::TotalMistake.Get());
    const int mistakes = std::clamp(data.mistakeCount, 0, limit);
    SetCurrentMistakeCount(mistakes);
    OnMistakeSet.Raise(mistakes);
    for (int d = 1; d <= 9; ++d)
        if (rightCount[d] == 9) KeyHide.Raise(true, d);
}

void SudokuGamePlay::DeleteContinueFile() {
    const std::string path = SaveFilePath();
    if (Services().profile.CurrentGameSelectionType() == GameSelectionType::Daily)
        engine::PlayerPrefs::SetInt("GameStatusDaily", 0);
    Services().savedGames.Delete(path);
}

void SudokuGamePlay::LogFirebaseEvent(const std::string& eventName) {
    Services().profile.AnalyticsEvent(eventName);
}

// ---- session operations -----------------------------------------------------------------------

void SudokuGamePlay::OnPauseTimer() {
    SaveCurrentGame();
    OnTimerPause.Raise();
}

void SudokuGamePlay::OnResumeTimer() {
    if (!isLevelCompleted) OnTimerResume.Raise(); // a finished game's time stays as it ended
}

void SudokuGamePlay::OnRescue() {
    OnResumeTimer();
    OnMistakeRest.Raise();
    SaveProgressAtFrameEnd(); // the second chance is kept: the file no longer holds a lost game
}

void SudokuGamePlay::RestartGame() {
    rules::Restart(*this);
    continued_ = false; // the puzzle starts again as a new one does
    OnResetGameUI.Raise();
    cellArrFillPuzzle = cellArrDefaultPuzzle;
    SaveProgressAtFrameEnd();
    Invoke("InvokeResetFunction", 0.3, [this] { InvokeResetFunction(); });
}

// Once the board is finished or the game lost, the game runs to its result dialog: pausing and
// leaving wait for it (checked again when the delayed action runs, as the last digit or the last
// mistake may fall in between).
void SudokuGamePlay::BtnPauseClick() {
    const GameServices& s = Services();
    if (!s.screenFlow.CanInput() || IsGameOver()) return;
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
        OnPauseTimer();
        isHomeButtonPressed = true;
        Services().screenFlow.BackButtonPressed(true);
    });
}

// ---- pencil label ----------------------------------------------------------------------------

void SudokuGamePlay::PencilManage(engine::ui::Text* label) {
    isPencilPowerEnable = !isPencilPowerEnable;
    SetLabelText(label, Services().localization.Translate(isPencilPowerEnable ? "ON" : "OFF"));
}

void SudokuGamePlay::SetPencilOffText() {
    SetLabelText(PencilOff, Services().localization.Translate(isPencilPowerEnable ? "ON" : "OFF"));
}
