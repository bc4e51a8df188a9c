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

// The central component of the game screen "SudokuGamePlay": the board model (inherited from
// SudokuBoard, so the board operations are callable on it) and the game in progress (inherited from
// rules::GameState: cells, records, undo list, mistakes). The moves are the rules core's; this
// component turns what a move changed into the board's events and the cell views, and runs the
// session lifecycle with its saved games and the construction of the 81 cell views.
//
// One instance per game screen, reached through Instance(); a second one removes itself. The
// board views (CellDetails, keypad, mistake counter, timer) follow it through its static events.
// Services owned by other units are reached through ServicesOf (game_services.h).
class SudokuGamePlay : public engine::Component, public SudokuBoard, public rules::GameState {
  public:
    SudokuGamePlay();
    ~SudokuGamePlay() override;

    // The live game screen's component, or nullptr. Never creates one.
    static SudokuGamePlay* Instance();

    // The random source every new SudokuGamePlay draws from (the app sets it from --seed).
    // nullptr goes back to a clock-seeded source. The source must outlive the games using it.
    static void SetDefaultRandomSource(RandomSource* source);
    static RandomSource& DefaultRandom();

    // ---- Static events ---------------------------------------------------------------------
    static inline engine::Event<int, int, int> CellSelectUI;           // row, column, box
    static inline engine::Event<> CellDeselectUI;                      //
    static inline engine::Event<int, int, int, int> WrongCellSelectUI; // row, column, box, number
    static inline engine::Event<int> HighlightCellUI;                  // digit
    static inline engine::Event<int> OnMistakeSet;                     // mistake count
    static inline engine::Event<> OnMistakeRest;                       //
    static inline engine::Event<> OnResetGameUI;                       //
    static inline engine::Event<bool, int> KeyHide;                    // hide, digit
    static inline engine::Event<int, int> RemainNumbers;               // digit, remaining count
    static inline engine::Event<> OnTimerPause;                        //
    static inline engine::Event<> OnTimerResume;                       //
    static inline engine::Event<> OnTimerReset;                        // a new puzzle: clock at 0
    // Beyond the board's own events: a hint has placed its digit, and the board has become
    // one that cannot be finished (conflict-checked mode; with the undos back to one that can,
    // or -1 when that is unknown).
    static inline engine::Event<int, int> HintPlacedUI; // row, column
    static inline engine::Event<int> OnDeadEndUI;       // undos back to a finishable board
    // The game in progress has just been written: the clock stores its time beside it.
    static inline engine::Event<> OnGameSaved;

    // ---- Board model and game-in-progress lists --------------------------------------------
    // Geometry: boxRow, boxCol, totalGrid, cellWidth, cellHeight and the three grids
    // (cellArrGrid, cellArrFillPuzzle, cellArrDefaultPuzzle) come from SudokuBoard.
    // cellDataList (one record per cell, in build order) and undoDataList (oldest first) come from
    // rules::GameState.
    std::vector<CellDetails*>
        _cellDataList; // the cell views in build order (a destroyed view leaves nullptr)

    // Prepares the board for one game (new puzzle, or the saved game).
    void CreateGrid();

    // ---- Selection and number entry --------------------------------------------------------
    CellDetails* LastSelectedCell() const;
    int CurrentMistakeCount() const { return mistakeCount; }
    void SetCurrentMistakeCount(int count) { mistakeCount = count; }
    // isPencilPowerEnable comes from rules::GameState.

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
    // isLevelCompleted comes from rules::GameState (set when the board is finished), and so does
    // isGameLost (set by the mistake counter, cleared by a restart or a second chance).
    // IsGameOver() (won or lost, from rules::GameState): a pause or home tapped just before does
    // not act either.
    bool isHelpAvailable = false;
    bool IsAdDisplayedonStart = false;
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
    // The board container (a grid layout with a background image); its parent's rectangle is
    // the space the board fits into.
    engine::GameObject* containerTrans = nullptr;
    // Templates: a box (a grid layout, built empty), its alternative style, and one cell (cell
    // view, background image, "Text", "Pencil" with "1".."9"), with its alternative style.
    engine::TemplateFactory boxTemplate;
    engine::TemplateFactory boxTemplate_1;
    engine::TemplateFactory cellTemplate;
    engine::TemplateFactory cellTemplate_1;
    int design = 0; // 0 the normal style, any other value the alternative style
    bool isGridGenerated = false;

    void GenerateGridUI();
    void GirdSizeCalculate();
    void FirstCellFind();
    void InvokeResetFunction();

    // The board's sizes for a style: box size and board size (square, in layout units).
    static float BoxSizeFor(int design, int cellSize = 64);
    static float BoardSizeFor(int design, int cellSize = 64);

    // ---- The rules core's view of the board ----------------------------------------------------
    // The digits shown now (0 for empty) and the stored solution, row by row.
    SudokuGrid ShownDigits() const;
    SudokuGrid SolutionDigits() const;
    bool DeadEndNoticed() const { return deadEndNoticed; }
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
    // A player's move: told as Play tells it, and kept (SaveProgressAtFrameEnd) when it was applied.
    void PlayMove(const rules::MoveOutcome& out);
    void PlayCompletion(const rules::CompletionOutcome& out);
    // KeyHide for every digit, from the used-up digits (by digit 1..9).
    void RaiseKeyHide(const std::array<bool, 10>& usedUp);
    void ShowMarks(CellDetails& cell, const rules::CellState& state);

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
