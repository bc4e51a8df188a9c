#pragma once
#include <string>

#include "controllers/closable_dialog.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/tween.h"
#include "profile/game_selection.h"

// The component of the popup "SelectionDialog": the four regular game types, each with a New button
// and, when the type has a saved game, a Continue button. A choice sets the profile's game type and
// play type, closes the dialog and the menu beneath it and opens the game screen. The panel
// mainContent slides in when the dialog is enabled and out when it is closed.
//
// The screen stack asks it, through ClosableDialog, whether it is already on its way out
// (isCloseClick); the first back request on an idle dialog only starts its closing slide, whose
// end sends the back request that removes it.
class SelectionDialog : public engine::Component, public Orchardline::Controllers::ClosableDialog {
  public:
    // A third button per type: hidden when the dialog starts and never shown.
    engine::Ref<engine::GameObject> btn_easyPlay, btn_mediumPlay, btn_hardPlay, btn_expertPlay;
    // New-game buttons, one per type.
    engine::Ref<engine::GameObject> btn_easyNew, btn_mediumNew, btn_hardNew, btn_expertNew;
    // Continue buttons, one per type.
    engine::Ref<engine::GameObject> btn_easyContinue, btn_mediumContinue, btn_hardContinue,
        btn_expertContinue;
    // The sliding panel that holds the buttons.
    engine::Ref<engine::GameObject> mainContent;
    // The dialog is on its way out: a choice was made or a close was started.
    bool isCloseClick = false;

    // ---- Button handlers ----------------------------------------------------------------------
    // mode: "Easy", "Medium", "Hard" or "Expert". Input check, 0.5 s block, tap; the sequence
    // starts at once (it waits 0.3 s itself); isCloseClick = true.
    void BtnNewGameClick(const std::string& mode);
    void BtnContinueGameClick(const std::string& mode);
    // Input check, 0.5 s block, tap; CloseButton after 0.3 s.
    void BtnCloseClick();
    // The backdrop: input check, 0.5 s block, no sound; CloseButton after 0.3 s.
    void OnBackgroundClick();

    // isCloseClick = true; slides mainContent out (y -1200, 0.3 s, linear) and at the end performs
    // the stack's back operation with input checks bypassed.
    void CloseButton() override;
    // Whether isCloseClick was already set; when it was not, starts CloseButton first.
    bool OnBackButton();
    bool IsCloseClick() const override { return isCloseClick; }

    // Slides mainContent in: anchored y to 260 over 0.3 s, linear.
    void OnEnable() override;
    // Hides the twelve buttons, then shows each type's New button and, when its saved-game file
    // exists, its Continue button.
    void Start() override;

    // Easy..Expert for "Easy".."Expert"; nothing for any other name.
    static bool ModeFromName(const std::string& mode, GameSelectionType& type);
    // The saved-game file of a type: the persistent data folder + "/Easy.json" etc.
    std::string SaveFilePath(GameSelectionType type) const;

    static constexpr float kShownY = 260;
    static constexpr float kHiddenY = -1200;
    static constexpr double kSlideSeconds = 0.3;

  private:
    engine::Routine NewGameSequence(std::string mode);
    engine::Routine ContinueGameSequence(std::string mode);
    void Slide(float y, bool thenBack);
    engine::TweenPtr slide_;
};
