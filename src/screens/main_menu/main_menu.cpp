#include "screens/main_menu/main_menu.h"

#include "audio/ui_audio_controller.h"
#include "controllers/float_seconds.h"
#include "controllers/stack_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/game_services.h"
#include "game/save_game_io.h"
#include "profile/constants.h"
#include "profile/pref_keys.h"
#include "profile/user_profile.h"
#include "widgets/button_action.h"

using Orchardline::Controllers::StackManager;

namespace {

void Spawn(const engine::Component& from, const std::string& name) {
    ServicesOf(from).screenFlow.SpawnScreen(name);
}

void Show(const engine::Ref<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.Get()) g->SetActive(on);
}

} // namespace

std::string MainMenu::DailySaveFilePath() const {
    return ServicesOf(*this).savedGames.PersistentDataPath() + "/Daily.json";
}

// ---- button handlers --------------------------------------------------------------------------

void MainMenu::BtnPlayClick() {
    if (!ButtonAction::Perform(*this, "LoadGamePlay", [this] { LoadGamePlay(); })) return;
    ServicesOf(*this).profile.SetDaily(false);
}

void MainMenu::BtnDailyChallengeClick() {
    if (!ButtonAction::Perform(*this, "LoadGamePlay", [this] { LoadGamePlay(); })) return;
    ProfileService& profile = ServicesOf(*this).profile;
    profile.SetDaily(true);
    profile.SetGameSelectionType(GameSelectionType::Daily);
    const std::string file = DailySaveFilePath();
    const bool exists = SaveGameFile::ExistsAtPath(file);
    profile.SetGamePlayType(exists ? GamePlayType::Continue : GamePlayType::NewGame);
    AdoptDailyFileAfterReset();
    if (PrefKeys::GameStatusDaily.Get() != 1 && exists) {
        // The file outlived the end of its game (its deletion failed, or the status is damaged):
        // start afresh, but keep the file beside, since only the player ends a saved game.
        profile.SetGamePlayType(GamePlayType::NewGame);
        SaveGameFile::MoveAsideAtPath(file, "\"GameStatusDaily\" says no Daily game is in progress");
        PrefKeys::ResetPlayTime(GameSelectionType::Daily);
    }
}

bool MainMenu::AdoptDailyFileAfterReset() const {
    // A stored status blocks the adoption even when it is 0; only an absent key counts as lost.
    // Once 1 is stored, later calls return false here and do not log again.
    if (PrefKeys::GameStatusDaily.Exists() || !SaveGameFile::ExistsAtPath(DailySaveFilePath())) return false;
    PrefKeys::GameStatusDaily.Set(1);
    engine::LogWarning(
        "main menu: Daily.json is there but \"GameStatusDaily\" is not stored (the preferences "
        "were reset); the Daily game is continued");
    return true;
}

void MainMenu::BtnSettingClick() {
    ButtonAction::Perform(*this, "SettingsDialog", [this] { SettingsDialog(); });
}

void MainMenu::BtnStatisticsClick() {
    ButtonAction::Perform(*this, "StatisticsDialog",
                          [this] { ServicesOf(*this).screenFlow.SpawnScreen("StatisticsDialog"); });
}

// ---- operations -------------------------------------------------------------------------------

void MainMenu::LoadGamePlay() {
    Spawn(*this, ServicesOf(*this).profile.IsDaily() ? "SudokuGamePlay" : "SelectionDialog");
}

void MainMenu::SettingsDialog() {
    Spawn(*this, "SettingsDialog");
}

void MainMenu::SetDailyChallengeStatus() {
    AdoptDailyFileAfterReset();
    // Read after the adoption, so a game recovered there already gets the continue wording.
    const bool inProgress = PrefKeys::GameStatusDaily.Get() == 1;
    Show(DCCountinuetxt, inProgress);
    Show(DCPlayTxt, !inProgress);
}

void MainMenu::PrivacyPolicyPopup() {
    Spawn(*this, "PrivacyPolicyAsk");
}

// ---- lifecycle --------------------------------------------------------------------------------

void MainMenu::OnEnable() {
    // The pre-spawned menu lives for the whole run; a Daily game started or given up since the
    // menu was last shown must change its wording. The Daily game opens over the menu without
    // hiding it, so coming back from it enables nothing: the stack's showing of the menu tells.
    if (dailyStatusShown_) SetDailyChallengeStatus();
    screenShown_ =
        StackManager::OnScreenStatusChangedEvent.Subscribe([this](bool opened, const std::string& name) {
            if (!opened || name != "MainMenu" || !dailyStatusShown_) return;
            SetDailyChallengeStatus();
            // Back from a game: the menu's music again.
            ServicesOf(*this).audio.MainMenuMusic();
        });
}

void MainMenu::OnDisable() {
    screenShown_.Reset();
}

void MainMenu::Start() {
    StartCoroutine(kStartRoutine, MenuStart());
}

engine::Routine MainMenu::MenuStart() {
    ScreenFlowService& flow = ServicesOf(*this).screenFlow;
    if (ServicesOf(*this).profile.TakeLaunch()) flow.AnnounceOpened("MainMenu");
    flow.PushWindow(gameObject());
    ServicesOf(*this).audio.MainMenuMusic();

    if (PrefKeys::PrivacyPolicy.Get() == 0) PrivacyPolicyPopup();
    engine::WaitUntil accepted{[] { return PrefKeys::PrivacyPolicy.Get() == 1; }};
    co_await accepted;

    SetDailyChallengeStatus();
    dailyStatusShown_ = true;
    if (PrefKeys::HelpDialogDisplayed.Get() != 0) co_return;
    co_await engine::WaitForSeconds{Orchardline::Controllers::FloatSeconds(Constants::MethodInvokeDelay)};
    PrefKeys::HelpDialogDisplayed.Set(1);
    Spawn(*this, "FirstTimeEnterHelpPopup");
}
