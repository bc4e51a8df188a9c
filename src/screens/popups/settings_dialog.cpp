/*
 * Shows the stored settings on the dialog's controls and writes the player's changes back.
 * Enabling the dialog reads each stored state and draws it; a press on a switch or a theme choice
 * then changes the stored value at once and redraws only what it affects. Buttons that lead
 * elsewhere go through ButtonAction::Perform to a separate action method after a delay. No setting
 * is cached here, so the preferences, AudioManager and Theme stay the one source of truth. The
 * language label also follows an event, subscribed to only while the dialog is enabled.
 */
#include "screens/popups/settings_dialog.h"

#include "audio/audio_manager.h"
#include "engine/localization/localization.h"
#include "engine/platform/application.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/game_services.h"
#include "profile/pref_keys.h"
#include "profile/user_profile.h"
#include "screens/pause/pause_dialog.h"
#include "screens/popups/popup_actions.h"
#include "widgets/theme.h"

using Orchardline::Controllers::AudioManager;

void SettingsDialog::OnEnable() {
    // Both colours must be set before the SwitchAnimation calls below, which take them as
    // arguments. Since they are equal, the knob's colour does not tell on from off.
    EnableBg = {255, 255, 255, 255};
    DisableBg = {255, 255, 255, 255};
    PauseDialog::SwitchAnimation(Btn_Sound, AudioManager::SoundStatus, EnableBg, DisableBg, kSwitchSeconds);
    PauseDialog::SwitchAnimation(Btn_Music, AudioManager::MusicStatus, EnableBg, DisableBg, kSwitchSeconds);
    // Only a stored 1 counts as on. OnNotificationClick uses the same test, so the switch and the
    // stored value agree about any other number.
    PauseDialog::SwitchAnimation(Btn_Notifications, PrefKeys::NotificationsEnabled.Get() == 1, EnableBg,
                                 DisableBg, kSwitchSeconds);
    PauseDialog::SwitchAnimation(Btn_CleanNotes, PrefKeys::CleanNotes.IsSet(), EnableBg, DisableBg,
                                 kSwitchSeconds);
    // The button is only ever switched on here. When the flag is false it keeps whatever active
    // state it already had.
    if (Btn_PersonalizeAds && ServicesOf(*this).ads.PrivacyButtonFlag()) Btn_PersonalizeAds->SetActive(true);
    ShowCurrentLanguage();
    ShowTheme();
    // The callback holds a Ref instead of a raw pointer, so an event that arrives after the dialog
    // is gone finds null and does nothing.
    engine::Ref<SettingsDialog> self = SelfRef<SettingsDialog>();
    // The event's argument is ignored; ShowCurrentLanguage asks the localization service again, so
    // the first display and later updates share one path.
    languageChanged_ = UserProfile::LanguageChangesEvent.Subscribe([self](const std::string&) {
        if (SettingsDialog* dialog = self.Get()) dialog->ShowCurrentLanguage();
    });
}

void SettingsDialog::OnDisable() {
    // Ends the subscription made in OnEnable, so each enable and disable pair leaves none behind.
    languageChanged_.Reset();
}

void SettingsDialog::ShowCurrentLanguage() {
    if (!currentLanguageText) return;
    LocalizationService& loc = ServicesOf(*this).localization;
    const std::string current = loc.CurrentLanguage();
    const std::optional<engine::LanguageInfo> info = loc.FindLanguage(current);
    // A language that FindLanguage does not know is shown by its raw identifier, so the row still
    // names something.
    currentLanguageText->text = info ? info->nativeName : current;
    currentLanguageText->fontLanguage = info ? info->code : std::string();
}

void SettingsDialog::ShowTheme() {
    const Theme::Palette& colors = Theme::Colors();
    // The stored choice is used directly as an index into themeChoices, so the array must keep the
    // order of the enum. A value outside 0 to 2 matches no button and leaves all of them unmarked.
    const int chosen = int(Theme::StoredChoice());
    for (int i = 0; i < int(themeChoices.size()); ++i) {
        engine::GameObject* b = themeChoices[size_t(i)];
        if (!b) continue;
        // Every button is repainted, not just the chosen one, because the previous choice has to
        // lose its fill. With choice 1 stored, button 1 gets the accent fill and buttons 0 and 2
        // get the panel colour.
        const bool on = i == chosen;
        if (auto* image = b->GetComponent<engine::ui::Image>()) {
            image->color = on ? colors.accent : colors.panel;
            // The border is the accent in both states, so a choice that is not selected still
            // reads as an outlined button.
            image->borderColor = colors.accent;
        }
        if (engine::ui::Text* label = Theme::ButtonLabel(*b))
            label->color = on ? colors.textOnAccent : colors.accentDark;
    }
}

// ---- Handlers --------------------------------------------------------------------------------------

void SettingsDialog::OnSoundBtnPressed(engine::GameObject* pressed) {
    // The pressed control is kept as a Ref and may be null; a null press becomes an empty Ref,
    // since calling SelfRef on null would be invalid.
    ButtonAction::Perform(
        *this, "OnSoundBtnPressed",
        [this, ref = pressed ? pressed->SelfRef() : engine::Ref<engine::GameObject>()] {
            // Toggle first: SoundStatus is read on the next line, and the switch has to move to
            // the new state, not the old one.
            AudioManager::ToggleSoundStatus();
            PauseDialog::SwitchAnimation(ref.Get(), AudioManager::SoundStatus, EnableBg, DisableBg,
                                         kSwitchSeconds);
        },
        PopupActions::AtOnce(PopupActions::TapOnButton(this, "OnSoundBtnPressed")), pressed);
}

void SettingsDialog::OnMusicBtnPressed(engine::GameObject* pressed) {
    ButtonAction::Perform(
        *this, "OnMusicBtnPressed",
        [this, ref = pressed ? pressed->SelfRef() : engine::Ref<engine::GameObject>()] {
            // As with sound, the toggle must come before MusicStatus is read for the animation.
            AudioManager::ToggleMusicStatus();
            PauseDialog::SwitchAnimation(ref.Get(), AudioManager::MusicStatus, EnableBg, DisableBg,
                                         kSwitchSeconds);
        },
        PopupActions::AtOnce(PopupActions::TapOnButton(this, "OnMusicBtnPressed")), pressed);
}

void SettingsDialog::OnNotificationClick(engine::GameObject* pressed) {
    ButtonAction::Perform(
        *this, "OnNotificationClick",
        [this, ref = pressed ? pressed->SelfRef() : engine::Ref<engine::GameObject>()] {
            // The old value is read once and decides both the write and the animation. Reading 1
            // stores 0 and animates to off; reading 0, or anything else but 1, stores 1 and
            // animates to on.
            const int read = PrefKeys::NotificationsEnabled.Get();
            PrefKeys::NotificationsEnabled.Set(read != 1 ? 1 : 0);
            PauseDialog::SwitchAnimation(ref.Get(), read != 1, EnableBg, DisableBg, kSwitchSeconds);
        },
        PopupActions::AtOnce(PopupActions::TapOnButton(this, "OnNotificationClick")), pressed);
}

void SettingsDialog::OnCleanNotesClick(engine::GameObject* pressed) {
    ButtonAction::Perform(
        *this, "OnCleanNotesClick",
        [this, ref = pressed ? pressed->SelfRef() : engine::Ref<engine::GameObject>()] {
            // The new state is worked out before the write, so the stored value and the animation
            // both use the same result.
            const bool on = !PrefKeys::CleanNotes.IsSet();
            PrefKeys::CleanNotes.Set(on ? 1 : 0);
            PauseDialog::SwitchAnimation(ref.Get(), on, EnableBg, DisableBg, kSwitchSeconds);
        },
        PopupActions::AtOnce(PopupActions::TapOnButton(this, "OnCleanNotesClick")), pressed);
}

void SettingsDialog::OnThemeClick(engine::GameObject* pressed, int choice) {
    ButtonAction::Perform(
        *this, "OnThemeClick",
        [this, choice] {
            // The order matters: ApplyStoredChoice works from the stored preference, and ShowTheme
            // then paints with the palette now in use. The choice is stored without a range check,
            // so callers must pass a valid Theme::Choice value.
            PrefKeys::ThemeChoice.Set(choice);
            Theme::ApplyStoredChoice();
            ShowTheme();
        },
        PopupActions::AtOnce(PopupActions::TapOnButton(this, "OnThemeClick")), pressed);
}

void SettingsDialog::BtnLanguageClick(engine::GameObject* pressed) {
    ButtonAction::Perform(
        *this, "LanguageClick", [this] { LanguageClick(); }, PopupActions::TapOnButton(this, "LanguageClick"),
        pressed);
}

void SettingsDialog::BtnPersonalizeAdsClick(engine::GameObject* pressed) {
    ButtonAction::Perform(
        *this, "PersonalizeAds", [this] { PersonalizeAds(); },
        PopupActions::TapOnButton(this, "PersonalizeAds"), pressed);
}

void SettingsDialog::BtnRateUsClick(engine::GameObject* pressed) {
    ButtonAction::Perform(
        *this, "OnRateUs", [this] { OnRateUs(); }, PopupActions::TapOnButton(this, "OnRateUs"), pressed);
}

void SettingsDialog::BtnShareGameClick() {
    ButtonAction::Perform(
        *this, "OnShareGame", [this] { OnShareGame(); }, PopupActions::Tap(this, "OnShareGame"));
}

void SettingsDialog::BtnCloseClick(engine::GameObject* pressed) {
    ButtonAction::Perform(
        *this, "OnCloseDialog", [this] { OnCloseDialog(); }, PopupActions::TapOnButton(this, "OnCloseDialog"),
        pressed);
}

// ---- Actions ---------------------------------------------------------------------------------------

void SettingsDialog::LanguageClick() {
    PopupActions::Spawn(*this, "LanguageDialog");
}

void SettingsDialog::PersonalizeAds() {
    ServicesOf(*this).ads.OpenPrivacyOptions();
}

void SettingsDialog::OnRateUs() {
    engine::Application::OpenURL(engine::Application::storeUrl());
}

void SettingsDialog::OnShareGame() {}

void SettingsDialog::OnCloseDialog() {
    PopupActions::CloseFront(*this);
}
