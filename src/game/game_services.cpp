#include "game/game_services.h"

#include "engine/core/log.h"
#include "engine/localization/localization.h"
#include "engine/platform/application.h"
#include "game/key_pad_ui_manage.h"
#include "game/save_game_io.h"
#include "profile/user_profile.h"
#include "rules/sudoku_board.h"
#include "services/firebase_remote_config_handler.h"
#include "standins/analytics_service.h"

ServiceRoot& ServiceRoot::Install(engine::GameObject& root, const GameServices& services) {
    ServiceRoot* holder = root.GetComponent<ServiceRoot>();
    if (!holder) holder = root.AddComponent<ServiceRoot>();
    holder->services_.emplace(services);
    return *holder;
}

const GameServices& ServicesOf(const engine::Component& component) {
    if (const ServiceRoot* root = component.gameObject().GetComponentInParent<ServiceRoot>())
        if (const GameServices* services = root->Services()) return *services;
    return HeadlessServices();
}

// ---- the services that need no scene ---------------------------------------------------------

namespace {

// The run's profile: the one place the screens' profile service reaches the global (it is made
// here when no scene made it yet, as a test's bare engine has none).
UserProfile* Profile() {
    return UserProfile::InstanceOrCreate();
}

// The engine's language tables, which the localisation service hands on.
engine::Localization& Tables() {
    return engine::Localization::Instance();
}

} // namespace

GameSelectionType InstanceProfileService::CurrentGameSelectionType() {
    UserProfile* profile = Profile();
    return profile ? profile->currentGameSelectionType : GameSelectionType::Easy;
}

GamePlayType InstanceProfileService::CurrentGamePlayType() {
    UserProfile* profile = Profile();
    return profile ? profile->currentGamePlayType : GamePlayType::NewGame;
}

bool InstanceProfileService::IsMistakeAllow() {
    FirebaseRemoteConfigHandler* config = FirebaseRemoteConfigHandler::InstanceOrCreate();
    return config && config->isMistakeAllow;
}

std::string InstanceProfileService::DifficultyRangeText(int type) {
    if (FirebaseRemoteConfigHandler* config = FirebaseRemoteConfigHandler::InstanceOrCreate())
        return config->DifficultyRange(static_cast<GameSelectionType>(type));
    return std::string(SudokuBoard::RangeSettingFor(type).defaultText);
}

void InstanceProfileService::AnalyticsEvent(const std::string& name) {
    standins::AnalyticsService::DefaultInstance().LogEvent(name);
}

void InstanceProfileService::SetGameSelectionType(GameSelectionType type) {
    if (UserProfile* profile = Profile()) profile->currentGameSelectionType = type;
}

void InstanceProfileService::SetGamePlayType(GamePlayType type) {
    if (UserProfile* profile = Profile()) profile->currentGamePlayType = type;
}

bool InstanceProfileService::IsDaily() {
    UserProfile* profile = Profile();
    return profile && profile->isDaily;
}

void InstanceProfileService::SetDaily(bool daily) {
    if (UserProfile* profile = Profile()) profile->isDaily = daily;
}

bool InstanceProfileService::TakeLaunch() {
    UserProfile* profile = Profile();
    if (!profile || !profile->isLaunch) return false;
    profile->isLaunch = false;
    return true;
}

void InstanceProfileService::InitRemoteConfig() {
    if (FirebaseRemoteConfigHandler* config = FirebaseRemoteConfigHandler::InstanceOrCreate())
        config->InitFirebase();
}

bool InstanceProfileService::IsReviewEnabled() {
    return FirebaseRemoteConfigHandler::HasInstance()
               ? FirebaseRemoteConfigHandler::InstanceOrCreate()->IsReviewEnable
               : true;
}

std::optional<ProfileService::AdTimings> InstanceProfileService::RemoteAdTimings() {
    const FirebaseRemoteConfigHandler* config = FirebaseRemoteConfigHandler::Existing();
    if (!config) return std::nullopt;
    return AdTimings{.interstitialCoolDownSeconds = config->ads_inter_cap_sec,
                     .adLifetimeMinutes = config->ads_expire_time};
}

void InstanceProfileService::AdEvent(const std::string& name) {
    if (FirebaseRemoteConfigHandler* config = FirebaseRemoteConfigHandler::Existing())
        config->FirebaseAnalyticsEvent(name);
}

void InstanceProfileService::StartReviewFlow() {
    if (UserProfile* profile = Profile()) profile->StartRequestReviewFlow();
}

std::string EngineLocalizationService::Translate(std::string_view key) {
    return Tables().Translate(key);
}

std::vector<std::string> EngineLocalizationService::Languages() {
    return Tables().Languages();
}

std::string EngineLocalizationService::CurrentLanguage() {
    return Tables().CurrentLanguage();
}

std::optional<engine::LanguageInfo> EngineLocalizationService::FindLanguage(std::string_view name) {
    const engine::LanguageInfo* info = Tables().Find(name);
    return info ? std::optional<engine::LanguageInfo>(*info) : std::nullopt;
}

void EngineLocalizationService::SetLanguage(const std::string& name) {
    Tables().SetLanguage(name);
}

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
    engine::Subscription SubscribeKeyPressed(std::function<void(int)> listener) override {
        return KeyPadUIManage::KeyPressed.Subscribe(std::move(listener));
    }
    engine::GameObject* OpenWindow(const std::string& name) override {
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
};

class NoAds : public AdService {
  public:
    bool IsInternetAvailable() override {
        return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
    }
    bool IsRewardedAdAvailable() override { return false; }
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
    engine::Event<> videoLoaded_, blocked_;
    engine::Event<AdPlacement> completed_, failed_;
};

class FirstSession : public SessionService {
  public:
    int CurrentSessionCount() override { return 1; } // no interstitial at the start
};

} // namespace

const GameServices& HeadlessServices() {
    static HeadlessScreenFlow screenFlow;
    static SilentAudio audio;
    static NoAds ads;
    static FirstSession session;
    static InstanceProfileService profile;
    static EngineLocalizationService localization;
    static SaveGameFileService savedGames;
    static const GameServices services{screenFlow, audio, ads, session, profile, localization, savedGames};
    return services;
}
