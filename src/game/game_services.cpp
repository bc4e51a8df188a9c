/*
 * Gives a component its set of services: the one held by a ServiceRoot found up its tree, or else
 * a headless set. The headless set is the one last passed to SetHeadlessServices, or a built-in
 * one when that is null. Most built-in services log, do nothing or answer with fixed values, but
 * the profile keeps its choices in memory and the saved-game service works on files through
 * SaveGameFile. The built-in services live in static objects, so their state is shared by every
 * component that falls back to them.
 */
#include "game/game_services.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "game/key_pad_ui_manage.h"
#include "game/save_game_io.h"
#include "rules/sudoku_board.h"

ServiceRoot& ServiceRoot::Install(engine::GameObject& root, const GameServices& services) {
    ServiceRoot* holder = root.GetComponent<ServiceRoot>();
    // A second Install on the same root reuses its ServiceRoot, so a root does not collect several
    // holders with different sets.
    if (!holder) holder = root.AddComponent<ServiceRoot>();
    // GameServices consists of references and so cannot be assigned; emplace builds a new one in
    // place of the old. Only the references are copied, so the services themselves stay with
    // whoever built them.
    holder->services_.emplace(services);
    return *holder;
}

const GameServices& ServicesOf(const engine::Component& component) {
    // Two cases end in the headless set: no ServiceRoot is found, or one is found on which nothing
    // has been installed yet.
    if (const ServiceRoot* root = component.gameObject().GetComponentInParent<ServiceRoot>())
        if (const GameServices* services = root->Services()) return *services;
    return HeadlessServices();
}

// ---- the saved-game files ------------------------------------------------------------------

std::string SaveGameFileService::PersistentDataPath() {
    return engine::Application::persistentDataPath().string();
}

bool SaveGameFileService::Write(const std::string& path, const SaveGameData& data) {
    return SaveGameFile::SaveToPath(path, data);
}

std::optional<SaveGameData> SaveGameFileService::Read(const std::string& path) {
    return SaveGameFile::LoadFromPath(path);
}

void SaveGameFileService::Delete(const std::string& path) {
    SaveGameFile::DeleteAtPath(path);
}

// ---- headless -------------------------------------------------------------------------------

namespace {

class HeadlessScreenFlow : public ScreenFlowService {
  public:
    bool SpawnScreen(const std::string& name) override {
        engine::LogWarning("screen stack not wired: " + name + " not opened");
        return false;
    }
    void ShowConsentError(const std::string& message) override {
        engine::LogWarning("screen stack not wired: consent error not shown: " + message);
    }
    void BackButtonPressed(bool) override {}
    void FadeLoadingOverlay(float, double) override {}
    bool CanInput() override { return true; }
    void DisableInputForDelay(double) override {}
    // Listeners join the keypad's own event, so a game screen without a screen stack still
    // receives its digits.
    engine::Subscription SubscribeKeyPressed(std::function<void(int)> listener) override {
        return KeyPadUIManage::KeyPressed.Subscribe(std::move(listener));
    }
    engine::GameObject* OpenWindow(const std::string& name) override {
        // Called for its log line; the null result tells the caller that there is no window to
        // work on.
        SpawnScreen(name);
        return nullptr;
    }
    void QuitGame() override { engine::LogWarning("screen stack not wired: no quit"); }
    std::string FrontWindowName() override { return {}; }
    void CloseWindowOf(engine::GameObject&) override {}
    void AnnounceOpened(const std::string&) override {}
    void PushWindow(engine::GameObject&) override {}
};

class SilentAudio : public AudioService {
  public:
    void ButtonTap() override {}
    void GamePlayMusic() override {}
    void MainMenuMusic() override {}
    void PlayOneShot(const engine::AudioClipPtr&, float) override {}
    void PressButton(engine::GameObject*, bool) override {}
};

class NoAds : public AdService {
  public:
    bool IsInternetAvailable() override {
        // This is the real state of the device's network, so a caller can meet "online, but no
        // video ready" here as well as "offline".
        return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
    }
    bool IsRewardedAdAvailable() override { return false; }
    // Neither the completed nor the failed event is raised, so code that waits for one of them
    // after this call hears nothing.
    void ShowRewardedAd(AdPlacement) override {
        engine::LogInfo("no ad controller; no rewarded video shown");
    }
    bool InterstitialAvailable() override { return false; }
    bool InterstitialShowing() override { return false; }
    bool ShowInterstitialAd() override { return false; }
    void InitAdmob() override { engine::LogInfo("no ad controller; InitAdmob skipped"); }
    void OpenPrivacyOptions() override { engine::LogInfo("no ad controller; no privacy options form"); }
    bool PrivacyButtonFlag() override { return false; }
    float BannerHeight() override { return 150; } // a 50 dp banner on a 1080-wide phone
    engine::Event<>& OnVideoLoaded() override { return videoLoaded_; }
    engine::Event<AdPlacement>& OnAdVideoCompleted() override { return completed_; }
    engine::Event<AdPlacement>& OnAdVideoFailed() override { return failed_; }
    bool VideosBlockedForGood() override { return false; }
    engine::Event<>& OnVideosBlocked() override { return blocked_; }

  private:
    // Real event objects, because the accessors hand out references: subscribing works as usual,
    // though nothing in this class raises them.
    engine::Event<> videoLoaded_, blocked_;
    engine::Event<AdPlacement> completed_, failed_;
};

class FirstSession : public SessionService {
  public:
    int CurrentSessionCount() override { return 1; } // no interstitial at the start
};

// The choices a run starts with, kept here; no remote configuration (so the review prompt is on
// and mistakes are conflict-checked) and no analytics.
class DefaultProfile : public ProfileService {
  public:
    GameSelectionType CurrentGameSelectionType() override { return selection_; }
    GamePlayType CurrentGamePlayType() override { return playType_; }
    bool IsMistakeAllow() override { return false; }
    std::string DifficultyRangeText(int type) override {
        return std::string(SudokuBoard::RangeSettingFor(type).defaultText);
    }
    void AnalyticsEvent(const std::string&) override {}
    void SetGameSelectionType(GameSelectionType type) override { selection_ = type; }
    void SetGamePlayType(GamePlayType type) override { playType_ = type; }
    bool IsDaily() override { return daily_; }
    void SetDaily(bool daily) override { daily_ = daily; }
    // exchange returns the old value and stores false: the first call gives true, later ones
    // false. In the built-in set that holds for the whole process, whichever component asks first.
    bool TakeLaunch() override { return std::exchange(launch_, false); }
    void StartReviewFlow() override { engine::LogInfo("no store; no review flow"); }
    void InitRemoteConfig() override {}
    bool IsReviewEnabled() override { return true; }
    // An empty optional means there are no remote values at all, which a caller can tell apart
    // from timings of 0.
    std::optional<AdTimings> RemoteAdTimings() override { return std::nullopt; }
    void AdEvent(const std::string&) override {}

  private:
    GameSelectionType selection_ = GameSelectionType::Easy;
    GamePlayType playType_ = GamePlayType::NewGame;
    bool daily_ = false;
    bool launch_ = true;
};

// No language tables: a text is its key.
class KeysAsTexts : public LocalizationService {
  public:
    std::string Translate(std::string_view key) override { return std::string(key); }
    std::vector<std::string> Languages() override { return {}; }
    // A current language is named although Languages() is empty and FindLanguage() finds nothing,
    // so callers must cope with a current language that has no entry.
    std::string CurrentLanguage() override { return "English"; }
    std::optional<engine::LanguageInfo> FindLanguage(std::string_view) override { return std::nullopt; }
    void SetLanguage(const std::string&) override {}
};

// Borrowed, not owned; null selects the built-in set.
const GameServices* installedHeadless = nullptr;

} // namespace

const GameServices& BuiltInHeadlessServices() {
    // Built on the first call and kept until the program ends, so a game type or daily flag set
    // through this profile is still there for the next scene that uses it.
    static HeadlessScreenFlow screenFlow;
    static SilentAudio audio;
    static NoAds ads;
    static FirstSession session;
    static DefaultProfile profile;
    static KeysAsTexts localization;
    static SaveGameFileService savedGames;
    // The order must follow the fields of GameServices. Each field has its own interface type, so
    // swapping two of them does not compile.
    static const GameServices services{screenFlow, audio, ads, session, profile, localization, savedGames};
    return services;
}

const GameServices& HeadlessServices() {
    // Decided anew at each call: a set installed later is seen by the next lookup, while a
    // reference taken earlier still names the old set.
    return installedHeadless ? *installedHeadless : BuiltInHeadlessServices();
}

void SetHeadlessServices(const GameServices* services) {
    installedHeadless = services;
}
