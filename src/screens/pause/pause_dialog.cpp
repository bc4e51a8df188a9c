/*
 * Runs the pause popup and ties it to the current game's timer and the audio manager's switches.
 * Enabling the dialog stops the timer and draws both switches from the stored audio state;
 * disabling it restarts the timer unless the Home path has flagged the game. Taps go through
 * ButtonAction::Perform: Resume and Home hand it a callback, while the sound and music handlers
 * act themselves once it returns true. Closing goes through the screen flow, which leaves the
 * timer to OnDisable.
 */
#include "screens/pause/pause_dialog.h"

#include "audio/audio_manager.h"
#include "engine/core/engine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_tweens.h"
#include "game/game_services.h"
#include "game/sudoku_game_play.h"
#include "widgets/button_action.h"

using Orchardline::Controllers::AudioManager;

// ---- button handlers --------------------------------------------------------------------------

void PauseDialog::BtnResumeClick() {
    ButtonAction::Perform(*this, "Close", [this] { Close(); });
}

void PauseDialog::BtnHomeClick() {
    ButtonAction::Perform(*this, "HomeButton", [this] { HomeButton(); });
}

void PauseDialog::BtnCustomizationClick() {
    ButtonAction::Perform(*this, "OnCustomization", [this] { OnCustomization(); });
}

void PauseDialog::OnSoundBtnPressed(engine::GameObject* pressed) {
    // An empty callback and no delay reduce Perform to the input check and the feedback. A false
    // result means the tap was refused, and the setting stays as it was.
    if (!ButtonAction::Perform(*this, "", {}, {.feedback = ButtonFeedback::TapOnButton, .delay = 0}, pressed))
        return;
    AudioManager::ToggleSoundStatus();
    // The status is read after the toggle, so the control moves to the new state.
    SwitchAnimation(pressed, AudioManager::SoundStatus, EnableBg, DisableBg);
}

void PauseDialog::OnMusicBtnPressed(engine::GameObject* pressed) {
    if (!ButtonAction::Perform(*this, "", {}, {.feedback = ButtonFeedback::TapOnButton, .delay = 0}, pressed))
        return;
    AudioManager::ToggleMusicStatus();
    SwitchAnimation(pressed, AudioManager::MusicStatus, EnableBg, DisableBg);
}

// ---- operations -------------------------------------------------------------------------------

void PauseDialog::Close() {
    ServicesOf(*this).screenFlow.BackButtonPressed(true);
}

void PauseDialog::HomeButton() {
    SudokuGamePlay* game = SudokuGamePlay::Current();
    // A board finished behind the dialog runs on to its result: Home only closes the dialog.
    if (game && game->IsLevelCompleted()) {
        Close();
        return;
    }
    // Must be set before the back operations: OnDisable reads it to decide whether the timer
    // restarts.
    if (game) game->isHomeButtonPressed = true;
    ScreenFlowService& flow = ServicesOf(*this).screenFlow;
    flow.BackButtonPressed(true);
    flow.BackButtonPressed(true);
}

void PauseDialog::SwitchAnimation(engine::GameObject* control, bool on, engine::Color onColor,
                                  engine::Color offColor, double duration) {
    if (!control) return;
    engine::GameObject* knob = control->Find("On");
    engine::GameObject* knobImage = knob ? knob->Find("On") : nullptr;
    if (knobImage)
        if (auto* g = knobImage->GetComponent<engine::ui::Graphic>()) g->color = on ? onColor : offColor;
    const float x = on ? kKnobOnX : kKnobOffX;
    const float alpha = on ? 1.f : 0.f;
    if (engine::GameObject* bg = control->Find("EnableBG"))
        if (auto* g = bg->GetComponent<engine::ui::Graphic>()) {
            // Ends a fade left over from a quick earlier tap, which would otherwise compete with
            // the new one for the same opacity. The knob's movement below gets the same treatment.
            engine::Engine::Get().Tweens().KillAll(bg);
            engine::ui::TweenFade(g, alpha, duration)->SetEase(engine::Ease::Linear);
        }
    if (knob) {
        engine::Engine::Get().Tweens().KillAll(knob);
        engine::Engine::Get().Tweens().AnchorPosX(knob, x, duration)->SetEase(engine::Ease::Linear);
    }
}

// ---- lifecycle --------------------------------------------------------------------------------

void PauseDialog::OnEnable() {
    if (SudokuGamePlay* game = SudokuGamePlay::Current()) game->OnPauseTimer();
    EnableBg = {255, 255, 255, 255};
    DisableBg = {255, 255, 255, 255};
    // Both switches take their position from the audio manager at each showing, so a change made
    // in the settings dialog shows here too.
    SwitchAnimation(Btn_Sound.Get(), AudioManager::SoundStatus, EnableBg, DisableBg);
    SwitchAnimation(Btn_Music.Get(), AudioManager::MusicStatus, EnableBg, DisableBg);
}

void PauseDialog::OnDisable() {
    SudokuGamePlay* game = SudokuGamePlay::Current();
    if (game && !game->isHomeButtonPressed) game->OnResumeTimer();
}
