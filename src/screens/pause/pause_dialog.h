#pragma once
#include "engine/core/game_object.h"
#include "engine/core/math.h"

// The component of the popup "PauseDialog", opened over the game screen by its pause button and by
// the back key there. While it is open the game timer stands still (opening saves the game). It
// offers Resume, Home (the main menu; the saved game stays) and the sound and music switches.
//
// A switch control (Theme::MakeSwitch) has two children: "On", the knob, whose own child "On"
// carries the knob's image, and "EnableBG", the track that is opaque while the switch is on.
// The settings dialog runs the same switch animation (SwitchAnimation).
class PauseDialog : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Btn_Sound; // the sound switch control
    engine::Ref<engine::GameObject> Btn_Music; // the music switch control
    // Knob image colours while on and off; set to opaque white whenever the dialog is enabled.
    engine::Color EnableBg{255, 255, 255, 255};
    engine::Color DisableBg{255, 255, 255, 255};

    // ---- Button handlers (input check, 0.5 s block, then as below) -----------------------------
    // Tap; after 0.3 s Close.
    void BtnResumeClick();
    // Tap; after 0.3 s HomeButton.
    void BtnHomeClick();
    // Tap; after 0.3 s OnCustomization (which does nothing).
    void BtnCustomizationClick();
    // Tap on the pressed control; at once the switch toggles and its control animates.
    void OnSoundBtnPressed(engine::GameObject* pressed);
    void OnMusicBtnPressed(engine::GameObject* pressed);

    // The stack's back operation (input checks bypassed): the dialog goes, the timer runs on.
    void Close();
    // isHomeButtonPressed, then two back operations: the dialog, then the game for the menu.
    void HomeButton();
    void OnCustomization() {}

    // The switch animation: the knob's image to onColor or offColor, "EnableBG" fades to
    // opacity 1 or 0 and the knob moves to x 25 or -25, both over `duration`, linear.
    static void SwitchAnimation(engine::GameObject* control, bool on, engine::Color onColor,
                                engine::Color offColor, double duration = kSwitchSeconds);

    // Pauses the game (saving it), whitens the knob colours, shows the switches over 0.15 s.
    void OnEnable() override;
    // Resumes the game's timer unless Home was pressed.
    void OnDisable() override;

    static constexpr double kSwitchSeconds = 0.15;
    static constexpr float kKnobOnX = 25;
    static constexpr float kKnobOffX = -25;
};
