#pragma once
#include <string>

#include "controllers/result_dialog.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "profile/game_selection.h"

namespace engine::ui {
class Text;
}

// The component of the popup "GameOverDialog", opened over the game screen when the mistakes reach
// the limit (the game has been saved and its timer paused). It offers a second chance paid for by a
// rewarded video, a restart of the same puzzle, a new game of the same type, and leaving to the
// main menu (which gives the game up). When it goes away without a rewarded video started from it,
// an interstitial is shown if one is loaded. The ad calls go through the ad service (ServicesOf).
class GameOverDialog : public engine::Component, public Orchardline::Controllers::ResultDialog {
  public:
    // The watch-video button; shown when a rewarded video becomes loaded.
    engine::Ref<engine::GameObject> WatchVideoButton;
    // Shown in place of WatchVideoButton once no video can ever come (ads blocked on the device).
    engine::Ref<engine::GameObject> NoVideoButton;
    // Countdown shown on the dialog: 5, 4, ... 0, one step a second; reaching 0 triggers nothing.
    int TimerCount = 5;
    engine::Ref<engine::ui::Text> txt_Timer;
    // The loss message.
    engine::Ref<engine::ui::Text> Description;
    // A rewarded video has been started from this dialog.
    bool isWatchVideo = false;

    // ---- Button handlers (the button handler pattern: tap, action after 0.3 s) ----------------
    void BtnWatchVideoClick();
    void BtnSecondChanceClick();
    void BtnRestartClick();
    void BtnNewGameClick();
    void BtnCloseClicked();

    // ---- Actions ------------------------------------------------------------------------------
    // No internet: "NoInternet"; no video ready: "NoAdsAvailable"; else isWatchVideo and a
    // rewarded video for the Rescue placement.
    void WatchVideo();
    // The rescue event; the game's OnRescue; this dialog popped and destroyed.
    void SecondChanceButton();
    // The game's RestartGame, then its timer resumed (see the .cpp); this dialog popped and
    // destroyed.
    void RestartButton();
    // A new puzzle of the same type (play type NewGame, play time 0), the game's playAgain, and
    // the stack's back operation: dialog and game screen go, a fresh game screen comes 1 s later.
    void NewGameButton();
    // The fail event; the type's saved game deleted; the back operation to the main menu.
    void Close();
    // The back key leaves the lost game as Close does (the stack then closes the dialog and game).
    void OnLeftByBackKey() override { GiveUp(); }

    // The message: the translation of kMessageKey with every "3" replaced by the limit.
    static std::string MessageFor(const std::string& translation, int totalMistakes);
    // "mode_easy_rescue" etc. ("" outside Easy..Daily).
    static std::string EventName(GameSelectionType type, const char* suffix);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    static constexpr const char* kMessageKey = "You have made 3 mistakes and lost this game";
    static constexpr const char* kCountdown = "CountDown";

  private:
    void CountDown();
    void ShowCount();
    // The watch-video button, or in its place the no-video button once no video can come.
    void ShowVideoOffer();
    void RemoveThisDialog();
    // The fail event and the deletion of the type's saved game.
    void GiveUp();
    engine::Subscriptions subs_;
};
