/*
 * Answers the screens' questions about profile, remote configuration and language from the run's
 * global objects, fetched on each call and never kept. When an object is absent, getters fall back
 * to a fixed default and setters do nothing. InstallRunHeadlessServices puts the same services
 * into the headless set, for components that have no scene root to ask.
 */
#include "app/instance_services.h"

#include "app/game_screen_wiring.h"
#include "engine/localization/localization.h"
#include "profile/user_profile.h"
#include "rules/sudoku_board.h"
#include "services/firebase_remote_config_handler.h"
#include "standins/analytics_service.h"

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
    // Without a profile the game counts as Easy, and below as a new game.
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
    // Without a handler the text comes from the rules' own default for this type, so the caller
    // still gets a range.
    return std::string(SudokuBoard::RangeSettingFor(type).defaultText);
}

void InstanceProfileService::AnalyticsEvent(const std::string& name) {
    // Goes straight to the analytics service, whereas AdEvent goes through the remote
    // configuration handler and is dropped when there is none.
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
    // Reads and clears the flag in one call: the first caller after a launch gets true, later ones
    // false, so work tied to the launch is done once.
    if (!profile || !profile->isLaunch) return false;
    profile->isLaunch = false;
    return true;
}

void InstanceProfileService::InitRemoteConfig() {
    if (FirebaseRemoteConfigHandler* config = FirebaseRemoteConfigHandler::InstanceOrCreate())
        config->InitFirebase();
}

bool InstanceProfileService::IsReviewEnabled() {
    // Asks HasInstance first, so the question creates no handler; reviews count as enabled while
    // there is none.
    return FirebaseRemoteConfigHandler::HasInstance()
               ? FirebaseRemoteConfigHandler::InstanceOrCreate()->IsReviewEnable
               : true;
}

std::optional<ProfileService::AdTimings> InstanceProfileService::RemoteAdTimings() {
    const FirebaseRemoteConfigHandler* config = FirebaseRemoteConfigHandler::Existing();
    // No value, rather than made-up timings, lets the caller apply its own default: the
    // interstitial listener then uses 90 seconds.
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
    // Returns a copy, so the caller holds no pointer into the language tables.
    return info ? std::optional<engine::LanguageInfo>(*info) : std::nullopt;
}

void EngineLocalizationService::SetLanguage(const std::string& name) {
    Tables().SetLanguage(name);
}

void InstallRunHeadlessServices() {
    // Static because the set refers to these objects and its address stays in use after the
    // return. They are built once, so a second call installs the same set again.
    static InstanceProfileService profile;
    static EngineLocalizationService localization;
    static Orchardline::Controllers::UIAudioService audio;
    static const GameServices& base = BuiltInHeadlessServices();
    // The values follow the member order of GameServices. Profile, localization and audio are
    // replaced; the rest stays built-in.
    static const GameServices services{base.screenFlow, audio,        base.ads,       base.session,
                                       profile,         localization, base.savedGames};
    SetHeadlessServices(&services);
}
