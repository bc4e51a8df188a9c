#pragma once
#include <array>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine::ui {
class Text;
}

// The settings popup "SettingsDialog", opened from the main menu: the sound, music and
// notifications switches, Rate Us, Share, the language choice and, when the ad controller allows
// it, the advertising privacy options.
//
// A switch control has the structure of the pause dialog's: the knob "On" with its image "On/On",
// and the track "EnableBG" that is opaque while on.
class SettingsDialog : public engine::Component {
  public:
    // ---- Fields ----------------------------------------------------------------------------------
    engine::GameObject* Btn_Sound = nullptr;
    engine::GameObject* Btn_Music = nullptr;
    // Shown when the ad controller's PrivacyButtonFlag is true (never hidden by the dialog).
    engine::GameObject* Btn_PersonalizeAds = nullptr;
    // Knob colours; both set to opaque white whenever the dialog is enabled. RGBA bytes here.
    engine::Color EnableBg{255, 255, 255, 255};
    engine::Color DisableBg{255, 255, 255, 255};

    // Our additions (how the notifications switch shows the stored state is our choice): the
    // notifications switch, set from "notificationsEnabled" when the dialog is enabled, and the
    // label of the language row that names the current language in its own words.
    engine::GameObject* Btn_Notifications = nullptr;
    engine::ui::Text* currentLanguageText = nullptr;
    // The notes switch: a right digit takes its pencil marks out of its row, column and box
    // ("cleanNotes", off at first).
    engine::GameObject* Btn_CleanNotes = nullptr;
    // The theme row's choices in Theme::Choice order (same as the system, light, dark); the one
    // stored under "themeChoice" is filled with the accent.
    std::array<engine::GameObject*, 3> themeChoices{};

    // ---- Handlers ----------------------------------------------------------------------------------
    // Each ignored while the input gate refuses input; otherwise input is blocked for 0.5 s first.
    // Tap on the pressed control; at once: ToggleSoundStatus, then its switch animation.
    void OnSoundBtnPressed(engine::GameObject* pressed);
    // Tap on the pressed control; at once: ToggleMusicStatus, then its switch animation.
    void OnMusicBtnPressed(engine::GameObject* pressed);
    // Tap on the pressed control; at once: flips "notificationsEnabled" and animates the control.
    void OnNotificationClick(engine::GameObject* pressed);
    // Tap on the pressed control; at once: flips "cleanNotes" and animates the control.
    void OnCleanNotesClick(engine::GameObject* pressed);
    // Tap on a theme choice; at once: stores it, puts its palette in use (every open window takes
    // it) and marks the choice.
    void OnThemeClick(engine::GameObject* pressed, int choice);
    // Tap on the button; after 0.3 s LanguageClick.
    void BtnLanguageClick(engine::GameObject* pressed);
    // Tap on the button; after 0.3 s PersonalizeAds.
    void BtnPersonalizeAdsClick(engine::GameObject* pressed);
    // Tap on the button; after 0.3 s OnRateUs.
    void BtnRateUsClick(engine::GameObject* pressed);
    // Tap (no argument); after 0.3 s OnShareGame.
    void BtnShareGameClick();
    // Tap on the button; after 0.3 s OnCloseDialog.
    void BtnCloseClick(engine::GameObject* pressed);

    // ---- Actions -----------------------------------------------------------------------------------
    // Spawns "LanguageDialog".
    void LanguageClick();
    // The ad controller's privacy-options form (OpenPrivacyOptions).
    void PersonalizeAds();
    // Opens this application's store page (Application::storeUrl(): the store's link scheme and the
    // application identifier) with Application::OpenURL.
    void OnRateUs();
    // Does nothing: what Share should do is not settled.
    void OnShareGame();
    // The screen stack's back operation with input checks bypassed.
    void OnCloseDialog();

    // Switches animate with the pause dialog's switch animation (PauseDialog::SwitchAnimation).
    static constexpr double kSwitchSeconds = 0.15;

    void OnEnable() override;
    void OnDisable() override;

  private:
    void ShowCurrentLanguage();
    void ShowTheme();
    engine::Subscription languageChanged_;
};
