// The level-complete dialog: headline, game type, finishing and best time, and New Game (Play Again
// for a Daily game) and Main Menu.
#include "engine/audio/audio_clip.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/game_screen_back.h"
#include "screens/dialog_templates.h"
#include "screens/level_complete/level_complete_dialog.h"
#include "screens/level_complete/level_complete_dialog_confetti.h"
#include "widgets/theme.h"

namespace DialogTemplates {

namespace {

using engine::GameObject;
using engine::Vec2;
using namespace Theme;

// A time card: its caption over the time.
engine::ui::Text* TimeCard(GameObject& panel, const char* name, const char* captionKey, const char* valueName,
                           Vec2 at) {
    // Returns the label of the time, not the card, because that is what the caller stores in the
    // dialog. The caption gets its wording here, while the time is written later by SetBestTime.
    GameObject* card = MakeRect(panel, name, Colors().card, {360, 176}, at, 32)->owner();
    MakeLabel(*card, "Caption", captionKey, kFontSmall - 2, Colors().textSecondary, {320, 50}, {0, 36});
    engine::ui::Text* time = MakeLabel(*card, valueName, "", 54, Colors().textPrimary, {320, 72}, {0, -28});
    time->bold = true;
    time->fontLanguage = "en";
    return time;
}

// Lays out 36 pieces by plain arithmetic instead of random numbers, so each build gives the same
// scatter. The pieces are direct children of the confetti object because its component animates
// its children.
void BuildConfetti(GameObject& window, GameObject& panel) {
    GameObject* confetti = window.CreateChild("ComfetiParticles");
    confetti->rect().sizeDelta = {1080, 10};
    // Puts the burst 40 above the panel's top edge: for a panel 1080 high centred at y 0, that is
    // 0 + 540 + 40 = 580.
    confetti->rect().anchoredPosition = {0,
                                         panel.rect().anchoredPosition.y + panel.rect().sizeDelta.y / 2 + 40};
    const engine::Color colors[] = {Colors().accent, Colors().gold, Colors().success, Colors().confettiRose,
                                    Colors().confettiBlue};
    for (int i = 0; i < 36; ++i) {
        // The remainders jump about instead of forming a row. Piece i = 1 gets x = -470 + 269 =
        // -201 and y = 83 - 40 = 43; i = 2 gets x = -470 + 538 = 68 and y = 166 % 160 - 40 = -34.
        // 269 and 940 share no factor, so no two of the pieces have the same x.
        const float x = -470 + float((i * 269) % 940);
        const float y = float((i * 83) % 160) - 40;
        // One piece in four is a circle, the others narrow strips. With five colours in turn,
        // shape and colour pair up differently until the pattern repeats after 20 pieces.
        const bool round = i % 4 == 0;
        engine::ui::Image* piece = MakeRect(*confetti, "Piece" + std::to_string(i + 1), colors[i % 5],
                                            round ? Vec2{22, 22} : Vec2{14, 30}, {x, y}, 4);
        if (round) piece->sprite = "circle";
    }
    // Added once the pieces stand in place, since their template positions are where each burst
    // begins.
    confetti->AddComponent<LevelCompleteDialogConfetti>();
    // Hidden until SetBestTime finds a new best.
    confetti->SetActive(false);
}

} // namespace

// Returns a detached window that the caller owns. The labels SetBestTime and SetNeeded write to
// are handed to the component as references; one left unset would stay blank without an error.
std::shared_ptr<GameObject> BuildLevelCompleteDialog() {
    auto window = MakeWindow("LevelCompleteDialog");
    MakeBackdrop(*window);
    GameObject* panel = MakePanel(*window, {880, 1080});
    auto* dialog = window->AddComponent<LevelCompleteDialog>();
    window->AddComponent<Orchardline::Controllers::ResultDialogBack>();
    dialog->Best_Score = engine::AudioClip::Load("Best_Score");
    dialog->Audio_LevelComplete = engine::AudioClip::Load("Audio_LevelComplete");

    GameObject* badge = MakeRect(*panel, "Badge", {253, 243, 222, 255}, {148, 148}, {0, 430})->owner();
    badge->GetComponent<engine::ui::Image>()->sprite = "circle";
    MakeIcon(*badge, "Icon", "trophy", Colors().gold, 76);

    engine::ui::Text* words = MakeLabel(*panel, "txtWords", "", kFontHeading + 4, Colors().textPrimary,
                                        {760, 100}, {0, 292}, engine::ui::TextAnchor::MiddleCenter, true);
    dialog->txtWords = words->SelfRef<engine::ui::Text>();
    // The corner radius of 34 is half the height of 68, which rounds the chip's ends fully.
    GameObject* chip = MakeRect(*panel, "ModeChip", Colors().accentSoft, {480, 68}, {0, 200}, 34)->owner();
    engine::ui::Text* mode =
        MakeLabel(*chip, "txt_CurrentMode", "", kFontSmall, Colors().accentDark, {440, 56});
    mode->bold = true;
    dialog->txt_CurrentMode = mode->SelfRef<engine::ui::Text>();

    // The two cards, 360 wide at x -190 and 190, leave a gap of 20 and together are as wide as the
    // 740 wide buttons below.
    dialog->txt_Timer =
        TimeCard(*panel, "TimeCard", "Time", "txt_Timer", {-190, 26})->SelfRef<engine::ui::Text>();
    dialog->txt_BestTime =
        TimeCard(*panel, "BestTimeCard", "Best Time", "txt_BestTime", {190, 26})->SelfRef<engine::ui::Text>();
    // Two lines' room between the time cards and the buttons: a long wording wraps at full size.
    dialog->txt_Needed =
        MakeLabel(*panel, "txt_Needed", "", kFontSmall, Colors().textSecondary, {760, 88}, {0, -126})
            ->SelfRef<engine::ui::Text>();

    GameObject* fresh = MakeButton(*panel, "BtnNewGameClick", "New Game", ButtonStyle::Primary,
                                   {740, kButtonHeight}, {0, -266});
    OnClick(*fresh, dialog, &LevelCompleteDialog::BtnNewGameClick);
    GameObject* again = MakeButton(*panel, "BtnPlayAgainClick", "Play Again", ButtonStyle::Primary,
                                   {740, kButtonHeight}, {0, -266});
    OnClick(*again, dialog, &LevelCompleteDialog::BtnPlayAgainClick);
    // Both buttons are still active here, one on top of the other. The dialog needs both
    // references so that OnEnable can leave just the fitting one visible.
    dialog->newGameButton = fresh->SelfRef();
    dialog->playAgainButton = again->SelfRef();
    GameObject* menu = MakeButton(*panel, "BtnMainClick", "Main Menu", ButtonStyle::Secondary,
                                  {740, kButtonHeight}, {0, -418});
    AddButtonIcon(*menu, "home");
    OnClick(*menu, dialog, &LevelCompleteDialog::BtnMainClick);

    BuildConfetti(*window, *panel);
    // Found by the name BuildConfetti gives the object, so this must follow that call and the two
    // strings must stay equal.
    dialog->ComfetiParticles = window->Find("ComfetiParticles")->SelfRef();
    return window;
}

} // namespace DialogTemplates
