/*
 * Fills in the popup over a solved game and carries out its buttons. OnEnable chooses between the
 * two new-game buttons; Start writes the headline, has the finishing time recorded, shows what the
 * puzzle needed, may schedule the review prompt and logs the completion. A click goes through
 * ButtonAction::Perform, which runs the operation after a delay, while the handlers for another
 * game set their flags at once, provided the click was accepted. The dialog shares the profile's
 * game type and daily flag, and the current SudokuGamePlay, with the game beneath it.
 */
#include "screens/level_complete/level_complete_dialog.h"

#include <cstdio>
#include <optional>

#include "audio/ui_audio_controller.h"
#include "controllers/input_controller.h"
#include "engine/localization/localization.h"
#include "engine/ui/text.h"
#include "game/game_services.h"
#include "game/sudoku_game_play.h"
#include "profile/constants.h"
#include "profile/pref_keys.h"
#include "profile/user_profile.h"
#include "screens/game_over/game_over_dialog.h"
#include "widgets/button_action.h"

using Orchardline::Controllers::InputController;

namespace {

std::string Tr(const engine::Component& from, const char* key) {
    return ServicesOf(from).localization.Translate(key);
}

// A reference that no longer leads to a label is skipped, so a template may leave a label out.
void SetText(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
    if (engine::ui::Text* t = label.Get()) t->text = text;
}

// Checks the number behind the enum, since a value outside 0 to 4, such as 7, has neither a
// best-time row nor an event name.
bool InFiveTypes(GameSelectionType t) {
    return int(t) >= 0 && int(t) <= 4;
}

// Easy has no case of its own: it takes the default, as does an unknown value, which matches the
// Easy row SetBestTime falls back to.
const char* ModeKey(GameSelectionType t) {
    switch (t) {
    case GameSelectionType::Medium:
        return "MEDIUM";
    case GameSelectionType::Hard:
        return "HARD";
    case GameSelectionType::Expert:
        return "EXPERT";
    case GameSelectionType::Daily:
        return "DAILY";
    default:
        return "EASY";
    }
}

// Marks the game still under the dialog, so it must run before LoadGamePlay removes that game.
// Without a current game it does nothing.
void SetPlayAgain() {
    if (SudokuGamePlay* game = SudokuGamePlay::Current()) game->playAgain = true;
}

} // namespace

// Negative times count as zero. 3725 gives 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, so
// "01:02:05". Hours do not wrap: 360000 gives "100:00:00".
std::string LevelCompleteDialog::FormatTime(int seconds) {
    if (seconds < 0) seconds = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    return buf;
}

bool LevelCompleteDialog::IsNewBest(int playTime, bool bestStored, int bestTime) {
    return TimerManage::IsNewBest(playTime, bestStored, bestTime);
}

// ---- button handlers --------------------------------------------------------------------------

void LevelCompleteDialog::BtnNewGameClick() {
    // A refused click ends here with the flags untouched. An accepted one sets them below, ahead
    // of the delayed LoadGamePlay.
    if (!ButtonAction::Perform(*this, "LoadGamePlay", [this] { LoadGamePlay(); })) return;
    SetPlayAgain();
    ServicesOf(*this).profile.SetDaily(false);
}

void LevelCompleteDialog::BtnPlayAgainClick() {
    if (!ButtonAction::Perform(*this, "LoadGamePlay", [this] { LoadGamePlay(); })) return;
    SetPlayAgain();
    ServicesOf(*this).profile.SetDaily(true);
}

void LevelCompleteDialog::BtnMainClick() {
    // The result can be ignored because MainButton clears the daily flag itself when it runs.
    ButtonAction::Perform(*this, "MainButton", [this] { MainButton(); }, {.delay = float(kMainButtonDelay)});
}

// ---- operations -------------------------------------------------------------------------------

void LevelCompleteDialog::LoadGamePlay() {
    ScreenFlowService& flow = ServicesOf(*this).screenFlow;
    flow.BackButtonPressed(true);
    flow.BackButtonPressed(true);
}

void LevelCompleteDialog::MainButton() {
    ServicesOf(*this).profile.SetDaily(false);
    ServicesOf(*this).screenFlow.BackButtonPressed(true);
}

void LevelCompleteDialog::ReviewScreen() {
    ServicesOf(*this).screenFlow.SpawnScreen("GoogleReviewScreen");
}

void LevelCompleteDialog::SetBestTime() {
    const GameSelectionType type = ServicesOf(*this).profile.CurrentGameSelectionType();
    // An unknown type is recorded and labelled as Easy, while the Daily test below still looks at
    // the type as stored.
    const GameSelectionType row = InFiveTypes(type) ? type : GameSelectionType::Easy;
    SetText(txt_CurrentMode, Tr(*this, ModeKey(row)));
    // Replaces the "Excellent" that Start has set; a new best replaces this in turn, so a Daily
    // game with a record reads "Awesome".
    if (type == GameSelectionType::Daily) SetText(txtWords, Tr(*this, "Challenge Completed"));

    // Recorded once per won game: the game screen has done it already if the program began to
    // quit since the last digit.
    SudokuGamePlay* game = SudokuGamePlay::Current();
    std::optional<TimerManage::FinishTime> recorded = game ? game->RecordFinishTime() : std::nullopt;
    // With no game beneath, or one that returns nothing, the time is recorded here under the
    // chosen row.
    const TimerManage::FinishTime finish = recorded ? *recorded : TimerManage::RecordFinishTime(row);
    SetText(txt_Timer, FormatTime(finish.playTime));

    AudioService& audio = ServicesOf(*this).audio;
    if (finish.newBest) {
        SetText(txtWords, Tr(*this, "Awesome"));
        audio.PlayOneShot(Best_Score, float(kJingleDelay));
        // The template leaves the confetti hidden; activating it is what starts the burst.
        if (engine::GameObject* confetti = ComfetiParticles.Get()) confetti->SetActive(true);
    } else {
        audio.PlayOneShot(Audio_LevelComplete, float(kJingleDelay));
    }
    SetText(txt_BestTime, FormatTime(finish.bestTime));
}

// The returned strings are translation keys as well as English wording, so a changed wording here
// needs its key changed in the translations too.
const char* LevelCompleteDialog::NeededKey(const rules::Rating& rating) {
    using T = rules::Technique;
    // Tested first, so an unsolved rating gets this text even if it names a hardest technique.
    if (!rating.solved) return "Needed: more than the listed techniques";
    if (!rating.hardest) return nullptr;
    switch (*rating.hardest) {
    case T::NakedSingle:
        return "Needed: naked singles";
    case T::HiddenSingleBox:
    case T::HiddenSingleRow:
    case T::HiddenSingleColumn:
        return "Needed: hidden singles";
    case T::Pointing:
        return "Needed: a pointing pair or triple";
    case T::BoxLine:
        return "Needed: a box-line reduction";
    case T::NakedPair:
        return "Needed: a naked pair";
    case T::HiddenPair:
        return "Needed: a hidden pair";
    case T::NakedTriple:
        return "Needed: a naked triple";
    case T::HiddenTriple:
        return "Needed: a hidden triple";
    case T::XWing:
        return "Needed: an X-Wing";
    case T::YWing:
        return "Needed: a Y-Wing";
    case T::Swordfish:
        return "Needed: a Swordfish";
    }
    // The switch has no default, so a compiler's switch warning can point out a technique added
    // without a text. A value without a case ends here, and SetNeeded hides the line.
    return nullptr;
}

void LevelCompleteDialog::SetNeeded() {
    engine::ui::Text* label = txt_Needed.Get();
    if (!label) return;
    const SudokuGamePlay* game = SudokuGamePlay::Current();
    // Rates the puzzle as it was given, not the board the player has filled.
    const char* key = game ? NeededKey(rules::RatePuzzle(game->Board().cellArrDefaultPuzzle)) : nullptr;
    label->text = key ? Tr(*this, key) : "";
    label->gameObject().SetActive(key != nullptr);
}

// ---- lifecycle --------------------------------------------------------------------------------

void LevelCompleteDialog::OnEnable() {
    const bool daily = ServicesOf(*this).profile.CurrentGameSelectionType() == GameSelectionType::Daily;
    // Both buttons lie at the same place in the template, so these two lines must stay opposites.
    if (engine::GameObject* fresh = newGameButton.Get()) fresh->SetActive(!daily);
    if (engine::GameObject* again = playAgainButton.Get()) again->SetActive(daily);
}

void LevelCompleteDialog::Start() {
    // Must come before SetBestTime, which overwrites this headline for a Daily game or a new best.
    SetText(txtWords, Tr(*this, "Excellent"));
    SetBestTime();
    SetNeeded();
    ServicesOf(*this).screenFlow.FadeLoadingOverlay(0, 1.0);

    const bool reviewEnabled = ServicesOf(*this).profile.IsReviewEnabled();
    if (PrefKeys::TotalStartedGamesAllTypes() > 1 && PrefKeys::ReviewDone.Get() == 0 && reviewEnabled) {
        // Input is blocked for as long as the prompt is delayed, so the player cannot leave the
        // dialog before it appears.
        InputController::DisableInputForDelay(float(kReviewDelay));
        // Stored before the prompt is shown: quitting during the delay does not bring it up again
        // in a later game.
        PrefKeys::ReviewDone.Set(1);
        Invoke("ReviewScreen", kReviewDelay, [this] { ReviewScreen(); });
    }

    const GameSelectionType type = ServicesOf(*this).profile.CurrentGameSelectionType();
    // The Easy fallback is not used here: an unknown type logs nothing rather than counting as an
    // Easy game.
    if (InFiveTypes(type))
        ServicesOf(*this).profile.AnalyticsEvent(GameOverDialog::EventName(type, "complete"));
}
