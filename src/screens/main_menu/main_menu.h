#pragma once
#include <string>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace engine::ui {
class Text;
}

// The component of the screen "MainMenu", the first screen of the main scene and the screen the
// stack returns to when a game is left. Play goes through the selection dialog, Daily Challenge
// straight into the game screen (new or continued), the gear into the settings. When it first
// becomes active it announces and pushes itself, starts the menu music, runs the privacy consent
// and, once per installation, the first-time help popup.
//
// The back key on this screen (the quit popup) is the input gate's work.
class MainMenu : public engine::Component {
  public:
    // Label of the Daily Challenge button while a Daily game is in progress ("Continue").
    engine::Ref<engine::GameObject> DCCountinuetxt;
    // Label of the Daily Challenge button otherwise ("Play").
    engine::Ref<engine::GameObject> DCPlayTxt;
    // ---- Button handlers (the button handler pattern) -----------------------------------------
    // isDaily = false; LoadGamePlay after 0.3 s.
    void BtnPlayClick();
    // Prepares the Daily game at once; LoadGamePlay after 0.3 s.
    void BtnDailyChallengeClick();
    // SettingsDialog after 0.3 s.
    void BtnSettingClick();
    // Spawns "StatisticsDialog" after 0.3 s.
    void BtnStatisticsClick();

    // ---- Operations ---------------------------------------------------------------------------
    // "SudokuGamePlay" when isDaily, else "SelectionDialog".
    void LoadGamePlay();
    // Spawns "SettingsDialog".
    void SettingsDialog();
    // "GameStatusDaily" = 1: the continue label, else the play label (after AdoptDailyFileAfterReset).
    void SetDailyChallengeStatus();
    // A Daily file with no "GameStatusDaily" stored at all: the preferences were lost (reset, or set
    // aside as unreadable) while that game was in progress, so the file is the truth and the status
    // is stored as 1 again (one log line). True when it did so.
    bool AdoptDailyFileAfterReset() const;
    // Spawns "PrivacyPolicyAsk".
    void PrivacyPolicyPopup();

    // Once the start has passed the privacy step, refreshes the Daily labels; and again each time
    // the stack shows the menu, which stays active under a game opened from its Daily button.
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // The Daily saved-game file: the persistent data folder + "/Daily.json".
    std::string DailySaveFilePath() const;

    static constexpr const char* kStartRoutine = "MenuStart";

  private:
    engine::Routine MenuStart();
    // Step 6 of the start has run: from then on the labels follow "GameStatusDaily" each time the
    // menu is shown again (rather than only once per menu instance; see OnEnable).
    bool dailyStatusShown_ = false;
    engine::Subscription screenShown_;
};
