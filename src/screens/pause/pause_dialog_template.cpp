// The pause dialog: Resume, Main Menu, and the sound and music switches.
#include "controllers/window_traits.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "screens/dialog_templates.h"
#include "screens/pause/pause_dialog.h"
#include "widgets/theme.h"

namespace DialogTemplates {

namespace {

using engine::GameObject;
using engine::Vec2;
using namespace Theme;

// A settings row: a card with an icon, a label and the switch at its right end.
GameObject* SwitchRow(GameObject& panel, const char* rowName, const char* icon, const char* textKey,
                      const char* switchName, float y) {
    // Offsets count from the card's centre. The 740 wide card reaches from -370 to 370, and the 84
    // wide icon disc at -300 starts at -342, 28 inside the left edge.
    GameObject* row = MakeRect(panel, rowName, Colors().card, {740, 140}, {0, y}, 32)->owner();
    GameObject* iconCircle = MakeRect(*row, "IconBg", Colors().accentSoft, {84, 84}, {-300, 0})->owner();
    iconCircle->GetComponent<engine::ui::Image>()->sprite = "circle";
    MakeIcon(*iconCircle, "Icon", icon, Colors().accent, 46);
    // Centred at -35 with width 390, the label runs from -230 to 160, so it starts 28 to the right
    // of the icon disc.
    MakeLabel(*row, "Label", textKey, kFontBody + 4, Colors().textPrimary, {390, 90}, {-35, 0},
              engine::ui::TextAnchor::MiddleLeft, true);
    // 370 is half the card's width. Taking off 40 and half the switch puts the switch's right edge
    // at 330, whatever kSwitchWidth is.
    return MakeSwitch(*row, switchName, {370 - 40 - kSwitchWidth / 2, 0});
}

} // namespace

// Places everything by offsets from the panel's centre, with y upwards. The panel is 1040 tall, so
// its top edge is at 520; the badge, 136 tall at 392, ends at 460 and leaves 60 above it.
std::shared_ptr<GameObject> BuildPauseDialog() {
    auto window = MakeWindow("PauseDialog");
    MakeBackdrop(*window);
    GameObject* panel = MakePanel(*window, {860, 1040});
    auto* dialog = window->AddComponent<PauseDialog>();
    window->AddComponent<Orchardline::Controllers::HidesTheBoard>();

    GameObject* badge = MakeRect(*panel, "Badge", Colors().accentSoft, {136, 136}, {0, 392})->owner();
    badge->GetComponent<engine::ui::Image>()->sprite = "circle";
    MakeIcon(*badge, "Icon", "pause", Colors().accent, 68);
    MakeLabel(*panel, "Title", "Paused", kFontHeading, Colors().textPrimary, {740, 96}, {0, 262},
              engine::ui::TextAnchor::MiddleCenter, true);

    // The centres 118 and -38 are 156 apart: 140 for a card and 16 between the cards. The last
    // name becomes the name of the switch object.
    GameObject* sound = SwitchRow(*panel, "SoundRow", "sound", "Sound", "OnSoundBtnPressed", 118);
    GameObject* music = SwitchRow(*panel, "MusicRow", "music", "Music", "OnMusicBtnPressed", -38);
    // The dialog needs the controls themselves, as OnEnable animates them without a tap.
    dialog->Btn_Sound = sound->SelfRef();
    dialog->Btn_Music = music->SelfRef();
    // The click callbacks keep Refs and look them up at the click, so a tap that comes after the
    // dialog is gone does nothing.
    engine::Ref<PauseDialog> ref = dialog->SelfRef<PauseDialog>();
    engine::Ref<GameObject> soundRef = sound->SelfRef(), musicRef = music->SelfRef();
    OnClick(*sound, [ref, soundRef] {
        if (PauseDialog* d = ref.Get()) d->OnSoundBtnPressed(soundRef.Get());
    });
    OnClick(*music, [ref, musicRef] {
        if (PauseDialog* d = ref.Get()) d->OnMusicBtnPressed(musicRef.Get());
    });

    GameObject* resume =
        MakeButton(*panel, "BtnResumeClick", "Resume", ButtonStyle::Primary, {740, kButtonHeight}, {0, -222});
    AddButtonIcon(*resume, "play");
    OnClick(*resume, dialog, &PauseDialog::BtnResumeClick);
    GameObject* home = MakeButton(*panel, "BtnHomeClick", "Main Menu", ButtonStyle::Secondary,
                                  {740, kButtonHeight}, {0, -376});
    AddButtonIcon(*home, "home");
    OnClick(*home, dialog, &PauseDialog::BtnHomeClick);
    // The customization button has no action yet; it stays hidden until it has one.
    GameObject* customize =
        MakeButton(*panel, "BtnCustomizationClick", "Customize", ButtonStyle::Plain, {740, 100}, {0, -470});
    OnClick(*customize, dialog, &PauseDialog::BtnCustomizationClick);
    customize->SetActive(false);
    return window;
}

} // namespace DialogTemplates
