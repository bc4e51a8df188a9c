#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "game/board_events.h"
#include "game/board_view_builder.h"
#include "game/game_ads.h"
#include "game/game_types.h"
#include "game/timer_manage.h"
#include "rules/game_state.h"
#include "rules/random_source.h"
#include "rules/records.h"
#include "rules/sudoku_board.h"

class CellDetails;
struct GameServices;
namespace engine::ui {
class Text;
}

// The central component of the game screen "SudokuGamePlay": it holds the board model (a
// SudokuBoard, the generator's grids) and the game in progress (a rules::GameState, changed only by
// the rules core's moves), plays what a move changed on its screen's events and the cell views, and
// runs the session lifecycle with its saved games; its BoardViewBuilder builds the 81 cell views.
// Views read the game through State(); none writes it.
//
// One instance per game screen, reached through Current(); a second one removes itself. The
// board views (CellDetails, keypad, mistake counter, timer) follow it through the events of its
// screen (Events()). Services owned by other units are reached through ServicesOf (game_services.h).
class SudokuGamePlay : public engine::Component {
  public:
    SudokuGamePlay();
    ~SudokuGamePlay() override;

    // The live game screen's component, or nullptr. Never creates one.
    static SudokuGamePlay* Current();

    // The random source every new SudokuGamePlay draws from (the app sets it from --seed).
    // nullptr goes back to a clock-seeded source. The source must outlive the games using it.
    static void SetDefaultRandomSource(RandomSource* source);
    static RandomSource& DefaultRandom();

    // The events of the game screen this game sits in (BoardEvents::Of): the board's views and
    // the keypad of that screen follow them.
    BoardEvents& Events() const { return BoardEvents::Of(*this); }

    // ---- Board model and the game in progress -----------------------------------------------
    // The generator's grids (cellArrGrid, cellArrFillPuzzle, cellArrDefaultPuzzle) and geometry.
    SudokuBoard& Board() { return board_; }
    const SudokuBoard& Board() const { return board_; }
    // The game: cells, records (one per cell, in build order), undo list (oldest first), mistakes.
    const rules::GameState& State() const { return state_; }
    static constexpr int totalGrid = SudokuBoard::totalGrid;
    std::vector<CellDetails*>
        _cellDataList; // the cell views in build order (a destroyed view leaves nullptr)

    // Prepares the board for one game (new puzzle, or the saved game).
    void CreateGrid();

    // ---- Selection and number entry --------------------------------------------------------
    CellDetails* LastSelectedCell() const;
    int CurrentMistakeCount() const { return state_.MistakeCount(); }
    bool IsPencilMode() const { return state_.PencilMode(); }
    void SetPencilMode(bool on) { state_.SetPencilMode(on); }

    // Pointer events on the board: each moves the selection (ManageCellSelection).
    bool WantsPointer() const override { return true; }
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void ManageCellSelection(engine::PointerEventData& e);
    // Selects `cell` for the player by its object (the object or its descendant), as a pointer does.
    void ManageCellSelection(engine::GameObject* hit);

    // Selects the cell chosen by the system; in a new game (or a restarted one) it also appends a
    // selection record, in a continued game none.
    void FirstCellSelection(CellDetails* cell);
    void KeyPressedUI(int number);
    bool IsNumberPresentInRow(int rowNo, int number) const;
    bool IsNumberPresentInColumn(int columnNo, int number) const;
    bool IsNumberPresentInBox(int boxNo, int number) const;
    void CheckPlacedNumerIsRight();
    void SetRemainNumber();

    // ---- Hint, erase, pencil and undo ------------------------------------------------------
    engine::ui::Text* PencilOff = nullptr; // the power-up bar's ON/OFF label
    bool HintManage();
    void EraseManage();
    void PencilManage(engine::ui::Text* label);
    void UndoManage();
    void SetPencilOffText();

    // ---- Completion -------------------------------------------------------------------------
    void CheckGameCompleteUI(int _r, int _c, int _b);
    bool IsGameComplete() const;
    engine::Routine LevelComplete(double delay);
    void SetPrefOfTotalStartedGames();
    void SetPrefOfTotalCompletedGames();
    // The game won or lost goes into the history of finished games, with its play time.
    void RecordFinishedGame(bool won);
    // The flash colour of a completed row, column or box: (187, 217, 250, 255).
    static constexpr engine::Color kFlashColor{187, 217, 250, 255};

    // ---- Session lifecycle and saved games --------------------------------------------------
    bool playAgain = false;
    bool isHomeButtonPressed = false;
    // The board is finished (set by the move that finished it).
    bool IsLevelCompleted() const { return state_.IsLevelCompleted(); }
    // The mistakes reached the limit (cleared by a restart or a second chance).
    bool IsGameLost() const { return state_.IsGameLost(); }
    // Won or lost: the board takes no move, and a pause or home tapped just before does not act.
    bool IsGameOver() const { return state_.IsGameOver(); }
    bool isHelpAvailable = false;
    // An interstitial showed as the game started (then none shows at its end).
    bool IsAdDisplayedonStart() const { return ads_.ShownAtStart(); }
    engine::ui::Text* titleText = nullptr;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    // Quitting keeps the game in progress, as going to the background does (also under an ad); a
    // game won but not yet shown its result dialog has its time recorded as that dialog would.
    void OnApplicationQuit() override;

    void OnPauseTimer();
    void OnResumeTimer();
    void OnRescue();
    void RestartGame();
    void BtnPauseClick();
    void BtnBackfromGameplay();
    void SaveCurrentGame();
    // The won game's time, recorded once (best time, play time reset) and the same record on every
    // later call: the level-complete dialog shows it, and a quit before that dialog records it.
    // nullopt while the game is not won.
    std::optional<TimerManage::FinishTime> RecordFinishTime();
    // A move changed the game: it is written at the end of this frame (between frames, at once), once
    // for all the moves of the frame, so that a crash or a power cut loses at most the last move. A
    // game won or lost by then is not written (its end has written or deleted the file itself).
    void SaveProgressAtFrameEnd();
    void LoadSavedPuzzleValues(const SaveGameData& data);
    void DeleteContinueFile();
    void LogFirebaseEvent(const std::string& eventName);
    // The saved-game file of the current game type: the data folder + "/Easy.json" etc.
    std::string SaveFilePath() const;

    // ---- Grid construction and layout -------------------------------------------------------
    // The board's container and templates (set by the game screen's template), and the views'
    // construction and fitting.
    BoardViewBuilder boardBuilder;
    // The board's views are built for the game in progress.
    bool IsGridGenerated() const { return boardBuilder.Built(); }

    // Builds the board's views for the game (the rules' cells first), selects the first cell and
    // tells the remaining counts.
    void GenerateGridUI();
    void FirstCellFind();
    void InvokeResetFunction();

    // ---- The rules core's view of the board ----------------------------------------------------
    // The digits shown now (0 for empty) and the stored solution, row by row.
    SudokuGrid ShownDigits() const;
    SudokuGrid SolutionDigits() const;
    bool DeadEndNoticed() const { return state_.DeadEndNoticed(); }
    // The cell view at (row, col), or nullptr: how an undo record finds its cell.
    CellDetails* CellAt(int row, int col) const;

    // The index in cellDataList of the record at (row, col), or -1. `hint` is tried first.
    int FindCellDataIndex(int row, int col, int hint = -1) const;
    // A cell view going away leaves the board's lists (called by CellDetails).
    void OnCellViewDestroyed(CellDetails* cell);

  private:
    static inline engine::Ref<SudokuGamePlay> instance_;
    static RandomSource* defaultRandom_;

    engine::Routine StartRoutine();
    void FlashCell(CellDetails& cell, int distance);
    // The services of the tree this screen sits in.
    const GameServices& Services() const;
    bool ModeSolutionChecked() const;
    // The checking mode is a remote setting: the state follows it before every move.
    void SyncMode();
    // Tells the views and listeners what a move changed, in the order the game has always told it.
    void Play(const rules::MoveOutcome& out);
    // The game is lost: it is paused (and saved) and the game-over dialog opens.
    void OpenGameOverDialog();
    // A player's move: told as Play tells it, and kept (SaveProgressAtFrameEnd) when it was applied.
    void PlayMove(const rules::MoveOutcome& out);
    void PlayCompletion(const rules::CompletionOutcome& out);
    // KeyHide for every digit, from the used-up digits (by digit 1..9).
    void RaiseKeyHide(const std::array<bool, 10>& usedUp);

    SudokuBoard board_;
    rules::GameState state_;
    GameAds ads_;
    bool duplicate_ = false;
    // The board came from the saved game (Continue), not from a new puzzle.
    bool continued_ = false;
    std::optional<TimerManage::FinishTime> finishTime_;
    // A save of the game in progress is due at the end of the current frame.
    bool progressSavePending_ = false;
    void SaveProgressNow();
    bool resultDialogShown_ = false;
    engine::Subscription keyPressedSubscription_;
    // Cell views by board position (row * 9 + col), rebuilt with the board: keeps look-ups cheap.
    std::array<CellDetails*, 81> byPosition_{};
};
