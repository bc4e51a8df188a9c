#pragma once
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "profile/game_selection.h"
#include "rules/logical_solver.h"

namespace engine::ui {
class Text;
}

// The component of the popup "LevelCompleteDialog", opened by the game session over the solved
// board. It shows the game type, the finishing time and the best time of that type, records a new
// best time, plays a jingle, may schedule the store-review prompt, logs the completion, and offers
// New Game, Play Again and Main Menu.
class LevelCompleteDialog : public engine::Component {
  public:
    // Confetti, shown on a new best time.
    engine::Ref<engine::GameObject> ComfetiParticles;
    engine::Ref<engine::ui::Text> txt_Timer;       // finishing time
    engine::Ref<engine::ui::Text> txt_CurrentMode; // translated game type
    engine::Ref<engine::ui::Text> txt_BestTime;    // best time of the type after this game
    engine::Ref<engine::ui::Text> txtWords;        // headline
    // What the finished puzzle needed, under the times: the hardest technique of its rating.
    engine::Ref<engine::ui::Text> txt_Needed;
    // A Daily game offers another Daily game (Play Again), the other types a new game of the same
    // type (New Game): the one that fits shows when the dialog does.
    engine::Ref<engine::GameObject> newGameButton;
    engine::Ref<engine::GameObject> playAgainButton;
    engine::AudioClipPtr Best_Score;          // played on a new best time
    engine::AudioClipPtr Audio_LevelComplete; // played otherwise

    // ---- Button handlers ----------------------------------------------------------------------
    // playAgain = true, isDaily = false; LoadGamePlay after 0.3 s.
    void BtnNewGameClick();
    // playAgain = true, isDaily = true; LoadGamePlay after 0.3 s.
    void BtnPlayAgainClick();
    // MainButton after 0.5 s.
    void BtnMainClick();

    // ---- Operations ---------------------------------------------------------------------------
    // Two back operations (input checks bypassed): the dialog and the finished game go, a fresh
    // game screen follows 1 s later.
    void LoadGamePlay();
    // isDaily = false; one back operation: the dialog and the game go, the main menu comes.
    void MainButton();
    // Spawns "GoogleReviewScreen".
    void ReviewScreen();
    // Headline, mode label, times, best-time record, jingle and confetti, play time reset.
    void SetBestTime();

    // The needed line for the game under the dialog: its givens rated by the logical solver. Hidden
    // when there is no game under it.
    void SetNeeded();
    // The text key of the needed line for a rating; nullptr when nothing was needed.
    static const char* NeededKey(const rules::Rating& rating);

    // "HH:MM:SS" (each part at least two digits).
    static std::string FormatTime(int seconds);
    // The best-time rule: a finishing time is a new best when it is lower than the stored best,
    // or when no best time is stored yet (our choice; see the .cpp).
    static bool IsNewBest(int playTime, bool bestStored, int bestTime);

    void OnEnable() override;
    void Start() override;

    static constexpr double kJingleDelay = 0.1;
    static constexpr double kReviewDelay = 2.0;
    static constexpr double kMainButtonDelay = 0.5;
};
