// The game-over dialog: the loss message, the second chance by video with its countdown, Restart,
// New Game and leaving to the main menu.
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/game_screen_back.h"
#include "screens/dialog_templates.h"
#include "screens/game_over/game_over_dialog.h"
#include "widgets/theme.h"

namespace DialogTemplates {

using engine::GameObject;
using namespace Theme;

// The window is built detached and returned, so the caller owns it and decides where it goes. Wide
// buttons for the video, for no video and for the plain second chance are stacked at one place,
// {0, -116}, and only the first is left active here; whatever shows another of them must hide the
// one in view, or they overlap.
std::shared_ptr<GameObject> BuildGameOverDialog() {
    auto window = MakeWindow("GameOverDialog");
    MakeBackdrop(*window);
    GameObject* panel = MakePanel(*window, {880, 1048});
    auto* dialog = window->AddComponent<GameOverDialog>();
    window->AddComponent<Orchardline::Controllers::ResultDialogBack>();

    // Offsets count from the panel's centre with y upwards: the panel's top edge is at 1048 / 2 =
    // 524 and the badge reaches 416 + 68 = 484, which leaves 40 above it.
    GameObject* badge = MakeRect(*panel, "Badge", Colors().warningSoft, {136, 136}, {0, 416})->owner();
    badge->GetComponent<engine::ui::Image>()->sprite = "circle";
    MakeIcon(*badge, "Icon", "close", Colors().warning, 64);
    MakeLabel(*panel, "Title", "Game Over", kFontHeading, Colors().textPrimary, {760, 96}, {0, 284},
              engine::ui::TextAnchor::MiddleCenter, true);
    engine::ui::Text* description =
        MakeLabel(*panel, "Description", "", kFontBody, Colors().textSecondary, {720, 120}, {0, 172});
    description->lineSpacing = 1.1f;
    // The component reaches its labels and buttons through references such as this one, so a
    // widget replaced here must be handed over again.
    dialog->Description = description->SelfRef<engine::ui::Text>();

    // The second-chance offer: the countdown ring over the watch-video button.
    engine::ui::Image* ring = MakeRect(*panel, "Countdown", Colors().panel, {112, 112}, {0, 34});
    ring->sprite = "circle";
    ring->borderWidth = 6;
    ring->borderColor = Colors().accent;
    engine::ui::Text* timer =
        MakeLabel(ring->gameObject(), "txt_Timer", "", 52, Colors().accentDark, {96, 96});
    timer->bold = true;
    timer->fontLanguage = "en";
    dialog->txt_Timer = timer->SelfRef<engine::ui::Text>();

    GameObject* video = MakeButton(*panel, "BtnWatchVideoClick", "Watch Video", ButtonStyle::Primary,
                                   {740, kButtonHeight}, {0, -116});
    AddButtonIcon(*video, "video");
    // The object carries the handler's name, but the click is bound by this call; renaming the
    // object does not rewire it.
    OnClick(*video, dialog, &GameOverDialog::BtnWatchVideoClick);
    dialog->WatchVideoButton = video->SelfRef();
    // In its place once no video can come: says so, and does nothing.
    GameObject* none = MakeButton(*panel, "NoVideoButton", "No Video Available", ButtonStyle::Secondary,
                                  {740, kButtonHeight}, {0, -116});
    AddButtonIcon(*none, "video_off");
    none->GetComponent<engine::ui::Image>()->color = Colors().divider;
    if (engine::ui::Text* label = ButtonLabel(*none)) label->color = Colors().textSecondary;
    // The icon is looked up by its name, so this has to come after AddButtonIcon.
    if (GameObject* icon = none->Find("Icon"))
        icon->GetComponent<engine::ui::Image>()->color = Colors().textSecondary;
    // Set apart from the hiding below: when the dialog shows this button in place of the video
    // one, it still takes no clicks.
    none->GetComponent<engine::ui::Button>()->interactable = false;
    none->SetActive(false);
    dialog->NoVideoButton = none->SelfRef();
    // A second chance without a video (its visibility is the template's choice): hidden,
    // the rescue is paid for by the video.
    GameObject* second = MakeButton(*panel, "BtnSecondChanceClick", "Second Chance", ButtonStyle::Primary,
                                    {740, kButtonHeight}, {0, -116});
    // Wired although hidden, so activating the object is enough to bring it to life. Unlike the
    // two buttons above, it is not handed to the dialog as a reference.
    OnClick(*second, dialog, &GameOverDialog::BtnSecondChanceClick);
    second->SetActive(false);

    // Restart and New Game share one row: 360 wide at x -190 and 190, they span -370 to -10 and 10
    // to 370. That leaves a gap of 20 and lines their outer edges up with the 740 wide buttons.
    GameObject* restart =
        MakeButton(*panel, "BtnRestartClick", "Restart", ButtonStyle::Secondary, {360, 124}, {-190, -272});
    AddButtonIcon(*restart, "restart");
    OnClick(*restart, dialog, &GameOverDialog::BtnRestartClick);
    GameObject* fresh =
        MakeButton(*panel, "BtnNewGameClick", "New Game", ButtonStyle::Secondary, {360, 124}, {190, -272});
    AddButtonIcon(*fresh, "plus");
    OnClick(*fresh, dialog, &GameOverDialog::BtnNewGameClick);

    GameObject* leave =
        MakeButton(*panel, "BtnCloseClicked", "Main Menu", ButtonStyle::Plain, {560, 112}, {0, -426});
    AddButtonIcon(*leave, "home");
    OnClick(*leave, dialog, &GameOverDialog::BtnCloseClicked);
    return window;
}

} // namespace DialogTemplates
