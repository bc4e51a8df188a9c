#pragma once
#include "game/game_services.h"

// The services that need no scene, reaching the run's one-of-a-kind objects at the moment of each
// call (so they can be built before the main scene): the profile and the remote configuration
// (with the defaults while absent), the installed analytics, the engine's language tables.
class InstanceProfileService : public ProfileService {
  public:
    GameSelectionType CurrentGameSelectionType() override;
    GamePlayType CurrentGamePlayType() override;
    bool IsMistakeAllow() override;
    std::string DifficultyRangeText(int gameSelectionType) override;
    void AnalyticsEvent(const std::string& eventName) override;
    void SetGameSelectionType(GameSelectionType type) override;
    void SetGamePlayType(GamePlayType type) override;
    bool IsDaily() override;
    void SetDaily(bool daily) override;
    bool TakeLaunch() override;
    void StartReviewFlow() override;
    void InitRemoteConfig() override;
    bool IsReviewEnabled() override;
    std::optional<AdTimings> RemoteAdTimings() override;
    void AdEvent(const std::string& eventName) override;
};

class EngineLocalizationService : public LocalizationService {
  public:
    std::string Translate(std::string_view key) override;
    std::vector<std::string> Languages() override;
    std::string CurrentLanguage() override;
    std::optional<engine::LanguageInfo> FindLanguage(std::string_view name) override;
    void SetLanguage(const std::string& name) override;
};

// Makes the headless set (HeadlessServices) the built-in one with the run's profile, texts and
// music player: a component outside every scene's service root then sees what the scenes see.
// Main and the test runners call it before they build anything; calling again changes nothing.
void InstallRunHeadlessServices();
