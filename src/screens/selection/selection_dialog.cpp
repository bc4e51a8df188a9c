/*
 * Lets the player start or continue one of four game types, and runs the dialog's way in and out.
 * A choice starts a coroutine that waits, updates the profile, closes this dialog and the menu
 * beneath it, and spawns the game screen. Closing without a choice slides the panel out and sends
 * the back request when the slide ends. Both ways set isCloseClick, which tells the screen stack
 * that the dialog is already leaving.
 */
#include "screens/selection/selection_dialog.h"

#include "controllers/float_seconds.h"
#include "controllers/stack_manager.h"
#include "engine/core/engine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_tweens.h"
#include "game/game_services.h"
#include "game/save_game_io.h"
#include "profile/constants.h"
#include "profile/pref_keys.h"
#include "profile/user_profile.h"
#include "widgets/button_action.h"

using Orchardline::Controllers::StackManager;

namespace {

void Show(const engine::Ref<engine::GameObject>& o, bool on) {
    // An empty Ref is skipped, so a layout may leave out some of the buttons.
    if (engine::GameObject* g = o.Get()) g->SetActive(on);
}

void BackIgnoringInput(const engine::Component& from) {
    // Passing true bypasses the input checks. The sequences get here 0.3 s after a press that
    // blocked input for 0.5 s, so a checked request could be refused.
    ServicesOf(from).screenFlow.BackButtonPressed(true);
}

} // namespace

// Names are matched exactly, including case. On an unknown name type is left untouched, and the
// false result lets the sequences keep the profile's current type.
bool SelectionDialog::ModeFromName(const std::string& mode, GameSelectionType& type) {
    if (mode == "Easy")
        type = GameSelectionType::Easy;
    else if (mode == "Medium")
        type = GameSelectionType::Medium;
    else if (mode == "Hard")
        type = GameSelectionType::Hard;
    else if (mode == "Expert")
        type = GameSelectionType::Expert;
    else
        return false;
    return true;
}

std::string SelectionDialog::SaveFilePath(GameSelectionType type) const {
    return ServicesOf(*this).savedGames.PersistentDataPath() + "/" + std::string(PrefKeys::TypeName(type)) +
           ".json";
}

// ---- button handlers --------------------------------------------------------------------------

void SelectionDialog::BtnNewGameClick(const std::string& mode) {
    // Perform gets no action and no delay; it is used here for its input check and feedback. When
    // it refuses the press, no sequence starts and isCloseClick stays as it was.
    if (!ButtonAction::Perform(*this, "", {}, {.delay = 0})) return;
    StartCoroutine("NewGameSequence", NewGameSequence(mode));
    // Set at once, not after the wait, so a back request during the 0.3 s finds the dialog already
    // leaving and does not start the closing slide.
    isCloseClick = true;
}

void SelectionDialog::BtnContinueGameClick(const std::string& mode) {
    if (!ButtonAction::Perform(*this, "", {}, {.delay = 0})) return;
    StartCoroutine("ContinueGameSequence", ContinueGameSequence(mode));
    isCloseClick = true;
}

void SelectionDialog::BtnCloseClick() {
    ButtonAction::Perform(*this, "CloseButton", [this] { CloseButton(); });
}

void SelectionDialog::OnBackgroundClick() {
    ButtonAction::Perform(*this, "CloseButton", [this] { CloseButton(); },
                          {.feedback = ButtonFeedback::None});
}

// ---- closing ----------------------------------------------------------------------------------

void SelectionDialog::CloseButton() {
    isCloseClick = true;
    // The back request waits for the end of the slide; sent now, it would remove the dialog before
    // the movement was seen.
    Slide(kHiddenY, true);
    // The backdrop lightens with the slide (the stack clears it when the dialog goes).
    if (engine::GameObject* bg = gameObject().Find("BlackBg"))
        if (auto* image = bg->GetComponent<engine::ui::Graphic>())
            engine::ui::TweenFade(image, 0, kSlideSeconds);
}

bool SelectionDialog::OnBackButton() {
    // The flag is read before CloseButton sets it. A first request therefore returns false and
    // starts the slide; the request sent when the slide ends finds true.
    const bool was = isCloseClick;
    if (!was) CloseButton();
    return was;
}

void SelectionDialog::Slide(float y, bool thenBack) {
    engine::GameObject* panel = mainContent.Get();
    if (!panel) {
        // With no panel there is no slide whose end could send the back request, so it is sent
        // straight away and the dialog can still close.
        if (thenBack) BackIgnoringInput(*this);
        return;
    }
    // A slide still running is killed first; otherwise closing during the opening slide would
    // leave two tweens moving the same panel.
    if (slide_) slide_->Kill();
    slide_ = engine::Engine::Get().Tweens().AnchorPosY(panel, y, kSlideSeconds);
    slide_->SetEase(engine::Ease::Linear);
    if (thenBack)
        slide_->OnComplete([self = SelfRef<SelectionDialog>()] {
            if (SelectionDialog* d = self.Get()) BackIgnoringInput(*d);
        });
}

// ---- lifecycle --------------------------------------------------------------------------------

void SelectionDialog::OnEnable() {
    Slide(kShownY, false);
}

void SelectionDialog::Start() {
    const engine::Ref<engine::GameObject>* all[] = {
        &btn_easyPlay,     &btn_mediumPlay,     &btn_hardPlay,     &btn_expertPlay,
        &btn_easyNew,      &btn_mediumNew,      &btn_hardNew,      &btn_expertNew,
        &btn_easyContinue, &btn_mediumContinue, &btn_hardContinue, &btn_expertContinue};
    // Everything is hidden first, so the result does not depend on how the layout left the
    // buttons. If only the Easy save exists, five buttons end up visible: Easy's Continue and the
    // four New buttons.
    for (const auto* b : all)
        Show(*b, false);
    struct Row {
        GameSelectionType type;
        const engine::Ref<engine::GameObject>* continueButton;
        const engine::Ref<engine::GameObject>* newButton;
    };
    const Row rows[] = {{GameSelectionType::Easy, &btn_easyContinue, &btn_easyNew},
                        {GameSelectionType::Medium, &btn_mediumContinue, &btn_mediumNew},
                        {GameSelectionType::Hard, &btn_hardContinue, &btn_hardNew},
                        {GameSelectionType::Expert, &btn_expertContinue, &btn_expertNew}};
    for (const Row& row : rows) {
        // Only the file's existence is checked; its contents are not read here.
        if (SaveGameFile::ExistsAtPath(SaveFilePath(row.type))) Show(*row.continueButton, true);
        Show(*row.newButton, true);
    }
}

// ---- the two sequences ------------------------------------------------------------------------

engine::Routine SelectionDialog::NewGameSequence(std::string mode) {
    co_await engine::WaitForSeconds{Orchardline::Controllers::FloatSeconds(Constants::MethodInvokeDelay)};
    ProfileService& profile = ServicesOf(*this).profile;
    GameSelectionType type = profile.CurrentGameSelectionType();
    if (ModeFromName(mode, type)) profile.SetGameSelectionType(type);
    // The type is read again from the profile, so an unknown mode resets the time of the type
    // already selected. No mode name gives Daily, but the profile may still hold it, and its play
    // time is left alone.
    if (profile.CurrentGameSelectionType() != GameSelectionType::Daily)
        PrefKeys::ResetPlayTime(profile.CurrentGameSelectionType());
    profile.SetGamePlayType(GamePlayType::NewGame);
    // Two back requests remove two screens, so this assumes that the dialog is on top with the
    // main menu directly below it. The game screen is spawned last; spawned earlier, it would be
    // on top and take the first request.
    BackIgnoringInput(*this); // this dialog
    BackIgnoringInput(*this); // the main menu beneath it
    ServicesOf(*this).screenFlow.SpawnScreen("SudokuGamePlay");
}

engine::Routine SelectionDialog::ContinueGameSequence(std::string mode) {
    co_await engine::WaitForSeconds{Orchardline::Controllers::FloatSeconds(Constants::MethodInvokeDelay)};
    ProfileService& profile = ServicesOf(*this).profile;
    GameSelectionType type = profile.CurrentGameSelectionType();
    if (ModeFromName(mode, type)) profile.SetGameSelectionType(type);
    // Unlike a new game, continuing leaves the stored play time as it is.
    profile.SetGamePlayType(GamePlayType::Continue);
    BackIgnoringInput(*this);
    BackIgnoringInput(*this);
    ServicesOf(*this).screenFlow.SpawnScreen("SudokuGamePlay");
}
