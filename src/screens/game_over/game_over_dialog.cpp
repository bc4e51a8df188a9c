/*
 * Runs the game-over dialog: button taps go through ButtonAction to public action methods, which
 * act on the current game, the profile, the saved games and the screen flow. Ad events subscribed
 * while the dialog is enabled reach the same actions, so a completed rescue video ends in
 * SecondChanceButton. Second chance and restart take out only this dialog, while new game and
 * close use the back operation. WatchVideo sets isWatchVideo, which OnDisable reads to decide
 * whether to ask for an interstitial.
 */
#include "screens/game_over/game_over_dialog.h"

#include <algorithm>
#include <cctype>

#include "engine/localization/localization.h"
#include "engine/ui/text.h"
#include "game/game_services.h"
#include "game/sudoku_game_play.h"
#include "profile/pref_keys.h"
#include "profile/user_profile.h"
#include "widgets/button_action.h"

namespace {

void Spawn(const engine::Component& from, const std::string& name) {
    ServicesOf(from).screenFlow.SpawnScreen(name);
}

GameSelectionType CurrentType(const engine::Component& from) {
    return ServicesOf(from).profile.CurrentGameSelectionType();
}

void LogEvent(const engine::Component& from, const std::string& name) {
    // EventName gives an empty string for a type without a name, and such events are dropped here.
    if (!name.empty()) ServicesOf(from).profile.AnalyticsEvent(name);
}

} // namespace

std::string GameOverDialog::EventName(GameSelectionType type, const char* suffix) {
    std::string name(PrefKeys::TypeName(type));
    if (name.empty()) return {};
    // The unsigned char parameter matters: std::tolower has undefined behaviour for negative char
    // values other than EOF.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return "mode_" + name + "_" + suffix;
}

std::string GameOverDialog::MessageFor(const std::string& translation, int totalMistakes) {
    // "3" is one byte in UTF-8 and never part of a longer sequence, so bytes can be replaced.
    const std::string limit = std::to_string(totalMistakes);
    // The result goes into a second string, so digits of the limit are not scanned again: with a
    // limit of 13, "3 mistakes" becomes "13 mistakes" and the new 3 stays as it is.
    std::string out;
    out.reserve(translation.size() + 8);
    for (char c : translation) {
        if (c == '3')
            out += limit;
        else
            out += c;
    }
    return out;
}

// ---- button handlers --------------------------------------------------------------------------

void GameOverDialog::BtnWatchVideoClick() {
    // The action is a method of its own, so it can also run without a tap, as SecondChanceButton
    // does when the rescue video completes.
    ButtonAction::Perform(*this, "WatchVideo", [this] { WatchVideo(); });
}

void GameOverDialog::BtnSecondChanceClick() {
    ButtonAction::Perform(*this, "SecondChanceButton", [this] { SecondChanceButton(); });
}

void GameOverDialog::BtnRestartClick() {
    ButtonAction::Perform(*this, "RestartButton", [this] { RestartButton(); });
}

void GameOverDialog::BtnNewGameClick() {
    ButtonAction::Perform(*this, "NewGameButton", [this] { NewGameButton(); });
}

void GameOverDialog::BtnCloseClicked() {
    ButtonAction::Perform(*this, "Close", [this] { Close(); });
}

// ---- actions ----------------------------------------------------------------------------------

void GameOverDialog::WatchVideo() {
    AdService& ads = ServicesOf(*this).ads;
    if (!ads.IsInternetAvailable()) {
        Spawn(*this, "NoInternet");
    } else if (!ads.IsRewardedAdAvailable()) {
        Spawn(*this, "NoAdsAvailable");
    } else {
        // Set before the ad is requested, so OnDisable already sees it even if showing the ad
        // disables the dialog at once.
        isWatchVideo = true;
        ads.ShowRewardedAd(AdPlacement::Rescue);
    }
}

void GameOverDialog::SecondChanceButton() {
    LogEvent(*this, EventName(CurrentType(*this), "rescue"));
    if (SudokuGamePlay* game = SudokuGamePlay::Current()) game->OnRescue();
    RemoveThisDialog();
}

void GameOverDialog::RestartButton() {
    if (SudokuGamePlay* game = SudokuGamePlay::Current()) {
        game->RestartGame();
        // The timer "keeps running" through a restart, but the game was lost with the timer
        // paused (by the mistake counter) and nothing else would start it again: resume it, so
        // the restarted puzzle is timed like any other.
        game->OnResumeTimer();
    }
    RemoveThisDialog();
}

void GameOverDialog::NewGameButton() {
    // Our choice: New Game always starts a new puzzle. Without this, a game that had been continued
    // would reload its lost saved game, mistakes and all.
    ProfileService& profile = ServicesOf(*this).profile;
    // The type of game stays as it was; only the way it starts changes.
    profile.SetGamePlayType(GamePlayType::NewGame);
    if (SudokuGamePlay* game = SudokuGamePlay::Current()) game->RecordFinishedGame(false);
    PrefKeys::ResetPlayTime(profile.CurrentGameSelectionType());
    // Must be set before the back operation, which takes the game screen away; the flag is what
    // asks for a fresh game afterwards.
    if (SudokuGamePlay* game = SudokuGamePlay::Current()) game->playAgain = true;
    ServicesOf(*this).screenFlow.BackButtonPressed(true);
}

void GameOverDialog::Close() {
    GiveUp();
    ServicesOf(*this).screenFlow.BackButtonPressed(true);
}

// Shared by Close and the back key, so both ways of leaving record the loss and delete the save.
// It closes nothing itself; the caller or the stack does that.
void GameOverDialog::GiveUp() {
    LogEvent(*this, EventName(CurrentType(*this), "fail"));
    if (SudokuGamePlay* game = SudokuGamePlay::Current()) game->RecordFinishedGame(false);
    const GameSelectionType type = CurrentType(*this);
    const std::string name(PrefKeys::TypeName(type));
    // Without a name the path would end in a bare "/.json", so a nameless type skips the deletion.
    // The file uses the name as TypeName spells it, not the lower-case form of the events.
    if (!name.empty()) {
        if (type == GameSelectionType::Daily) PrefKeys::GameStatusDaily.Set(0);
        const GameServices& services = ServicesOf(*this);
        services.savedGames.Delete(services.savedGames.PersistentDataPath() + "/" + name + ".json");
    }
}

void GameOverDialog::RemoveThisDialog() {
    // Not the back operation (that would close the game too): the stack takes the dialog out,
    // gives the game screen its pointer input back and announces the closing.
    ServicesOf(*this).screenFlow.CloseWindowOf(gameObject());
}

// ---- lifecycle --------------------------------------------------------------------------------

void GameOverDialog::OnEnable() {
    // The handlers capture a Ref and test it on each call instead of holding a raw pointer to the
    // dialog. OnDisable clears the subscriptions, so each enabling adds one fresh set.
    engine::Ref<GameOverDialog> self = SelfRef<GameOverDialog>();
    AdService& ads = ServicesOf(*this).ads;
    subs_ += ads.OnVideoLoaded().Subscribe([self] {
        // The blocked state is checked again so that a late load event can't bring the watch
        // button back beside the no-video button.
        if (GameOverDialog* d = self.Get(); d && !ServicesOf(*d).ads.VideosBlockedForGood())
            if (engine::GameObject* b = d->WatchVideoButton.Get()) b->SetActive(true);
    });
    subs_ += ads.OnVideosBlocked().Subscribe([self] {
        if (GameOverDialog* d = self.Get()) d->ShowVideoOffer();
    });
    subs_ += ads.OnAdVideoCompleted().Subscribe([self](AdPlacement placement) {
        // Completed videos of other placements are ignored; only one shown for Rescue grants the
        // second chance.
        if (GameOverDialog* d = self.Get(); d && placement == AdPlacement::Rescue) d->SecondChanceButton();
    });
    subs_ += ads.OnAdVideoFailed().Subscribe([](AdPlacement) {});
}

void GameOverDialog::Start() {
    ShowVideoOffer();
    ShowCount();
    // ShowCount has already drawn the 5, so the first step comes after one second and shows 4; the
    // fifth shows 0.
    InvokeRepeating(kCountdown, 1, 1, [this] { CountDown(); });
    if (engine::ui::Text* label = Description.Get()) {
        // A stored limit of 0 or less is shown as 1.
        const int limit = std::max(1, PrefKeys::TotalMistake.Get());
        label->text = MessageFor(ServicesOf(*this).localization.Translate(kMessageKey), limit);
    }
}

void GameOverDialog::OnDisable() {
    subs_.Clear();
    if (!isWatchVideo) ServicesOf(*this).ads.ShowInterstitialAd();
}

void GameOverDialog::CountDown() {
    --TimerCount;
    if (TimerCount <= 0) {
        TimerCount = 0;
        // Ends the repetition at 0, so the label is not redrawn every second for as long as the
        // dialog stays open.
        CancelInvoke(kCountdown);
    }
    ShowCount();
}

void GameOverDialog::ShowVideoOffer() {
    engine::GameObject* none = NoVideoButton.Get();
    // While videos are still possible, both buttons keep their present state. The watch button is
    // also left alone when there is no replacement to show.
    if (!none || !ServicesOf(*this).ads.VideosBlockedForGood()) return;
    if (engine::GameObject* video = WatchVideoButton.Get()) video->SetActive(false);
    none->SetActive(true);
}

void GameOverDialog::ShowCount() {
    if (engine::ui::Text* label = txt_Timer.Get()) label->text = std::to_string(TimerCount);
}
