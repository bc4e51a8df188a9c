#pragma once
#include <string>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "profile/game_selection.h"

namespace engine::ui {
class Text;
}

// The game screen's clock: a label counting the seconds spent on the current game, one a second.
// The running time lives in the stored preferences under one key per game type
// ("EasyDifficultyTimer" ... "DailyDifficultyTimer"), written at a pause, with every save of the game in
// progress (each move) and when the program goes to the background or quits, so that it survives leaving
// and continuing a game, and a crash; the level-complete dialog reads the same key.
//
// Driven only by its screen's BoardEvents: OnTimerPause, OnTimerResume, OnTimerReset and OnGameSaved,
// followed while enabled.
class TimerManage : public engine::Component {
  public:
    // The label showing the time; set up with the screen (if unset, the Text on this object).
    engine::ui::Text* timerText = nullptr;
    // Seconds counted for the game in progress.
    int currentTime = 0;

    // The name of the repeating tick (an invocation on this component).
    static constexpr const char* kTick = "IncrementTimer";

    // Load, show, start ticking (first tick at once, then every second), listen.
    void OnEnable() override;
    // Stop listening. The tick stops too (our choice): a view enabled again starts a fresh tick
    // from the stored value, never a second one beside the first.
    void OnDisable() override;

    void TimerPause();     // stops the tick and stores currentTime
    void TimerResume();    // reloads the stored time (keeping currentTime if absent), ticks again
    void IncrementTimer(); // one second more, shown (not stored)
    void TimerReset();     // a new puzzle: 0, stored and shown; the tick goes on

    // Going to the background or quitting stores the running time beside the saved board, so a
    // game that never comes back continues at its real time. A paused clock stored at its pause.
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // "HH:MM:SS", each field at least two digits (100 hours: "100:00:00"); negative times show 0.
    static std::string FormatTime(int seconds);

    // The time of a won game, recorded: the play time stored for `type` becomes its best time when
    // it is a new best, and goes back to 0 for the next game. The level-complete dialog shows it;
    // a quit before that dialog records it in its place (SudokuGamePlay::RecordFinishTime).
    struct FinishTime {
        int playTime = 0;
        int bestTime = 0; // the best time after this game
        bool newBest = false;
    };
    static FinishTime RecordFinishTime(GameSelectionType type);
    // A finishing time is a new best when it is lower than the stored best, or when no best time is
    // stored yet.
    static bool IsNewBest(int playTime, bool bestStored, int bestTime);

  private:
    GameSelectionType CurrentType() const;
    void StartTicking();
    void ShowTime();
    void StoreIfTicking();

    bool ticking_ = false;

    engine::Subscriptions subs_;
};
