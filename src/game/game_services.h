#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/localization/localization.h"
#include "game/game_types.h"
#include "profile/game_selection.h"
#include "rules/records.h"

// The services the screens and the game screen use but do not own, one interface per owner. The
// app builds the real ones in main and hands the set to the main scene's root (ServiceRoot);
// components reach it through ServicesOf(*this). Tests hand in fakes the same way.

// The screen stack, the input gate and the keys that reach the game screen.
class ScreenFlowService {
  public:
    virtual ~ScreenFlowService() = default;
    // SpawnUIScreen(name, false, 0, true, true); true when a window was opened.
    virtual bool SpawnScreen(const std::string& screenName) = 0;
    // The notice that the consent service's privacy-options form could not be shown, with the
    // service's own (untranslated) message.
    virtual void ShowConsentError(const std::string& message) = 0;
    virtual void BackButtonPressed(bool ignoreInput) = 0;
    // Fades the loading overlay t_loading to `alpha` (0..1) over `seconds`.
    virtual void FadeLoadingOverlay(float alpha, double seconds) = 0;
    virtual bool CanInput() = 0;
    virtual void DisableInputForDelay(double seconds) = 0;
    // Adds a listener to the keypad's KeyPressed event; dropping the token removes it.
    virtual engine::Subscription SubscribeKeyPressed(std::function<void(int)> listener) = 0;
    // As SpawnScreen, with the window opened (nullptr when none was).
    virtual engine::GameObject* OpenWindow(const std::string& screenName) = 0;
    // Leaves the program at once.
    virtual void QuitGame() = 0;
    // The name of the window in front; empty when the stack is empty.
    virtual std::string FrontWindowName() = 0;
    // Takes the stack's window that holds `inside` out without the back operation: the windows
    // beneath get their pointers back and the closing is announced.
    virtual void CloseWindowOf(engine::GameObject& inside) = 0;
    // A pre-spawned window that shows itself: its opening announced by name, and its push.
    virtual void AnnounceOpened(const std::string& windowName) = 0;
    virtual void PushWindow(engine::GameObject& window) = 0;
};

class AudioService {
  public:
    virtual ~AudioService() = default;
    // The tap sound when sound is on, and the press animation of the selected button.
    virtual void ButtonTap() = 0;
    // The game's music track in place of the menu's (a game screen has opened).
    virtual void GamePlayMusic() = 0;
    // The menus' track in place of the game's (the main menu shows again).
    virtual void MainMenuMusic() = 0;
    // `clip` once after `delay` seconds (at once when 0), if sound is on then.
    virtual void PlayOneShot(const engine::AudioClipPtr& clip, float delay) = 0;
    // The press animation of `button` (may be nullptr), with the tap sound when `withTapSound` and
    // sound is on.
    virtual void PressButton(engine::GameObject* button, bool withTapSound) = 0;
};

// The ad controller and its listeners, as the screens see them.
class AdService {
  public:
    virtual ~AdService() = default;
    virtual bool IsInternetAvailable() = 0;
    // A rewarded video is ready; asking when none is ready requests one.
    virtual bool IsRewardedAdAvailable() = 0;
    virtual void ShowRewardedAd(AdPlacement placement) = 0;
    // The loaded interstitial is past its cool-down.
    virtual bool InterstitialAvailable() = 0;
    virtual bool InterstitialShowing() = 0;
    // Shows the interstitial if InterstitialAvailable(); true when shown.
    virtual bool ShowInterstitialAd() = 0;
    // Consent and ad start-up, right after the privacy policy is accepted.
    virtual void InitAdmob() = 0;
    // The consent service's privacy-options form, and whether the player must be offered it.
    virtual void OpenPrivacyOptions() = 0;
    virtual bool PrivacyButtonFlag() = 0;
    // Height, in canvas units of the 1080 x 1920 reference, of the strip the game screen keeps free
    // at its bottom for the banner.
    virtual float BannerHeight() = 0;
    // The rewarded listener's events: a video became loaded; one closed with its reward (with the
    // placement it was shown for); one closed without it.
    virtual engine::Event<>& OnVideoLoaded() = 0;
    virtual engine::Event<AdPlacement>& OnAdVideoCompleted() = 0;
    virtual engine::Event<AdPlacement>& OnAdVideoFailed() = 0;
    // True once no video can ever come this run (ads are blocked on the device): the screens then
    // say so instead of offering one. The event tells when it has just become true.
    virtual bool VideosBlockedForGood() = 0;
    virtual engine::Event<>& OnVideosBlocked() = 0;
};

class SessionService {
  public:
    virtual ~SessionService() = default;
    virtual int CurrentSessionCount() = 0;
};

// The run's choices, the remote configuration and analytics.
class ProfileService {
  public:
    virtual ~ProfileService() = default;
    virtual GameSelectionType CurrentGameSelectionType() = 0;
    virtual GamePlayType CurrentGamePlayType() = 0;
    // The checking mode, read afresh at every use: true is solution-checked.
    virtual bool IsMistakeAllow() = 0;
    virtual std::string DifficultyRangeText(int gameSelectionType) = 0;
    // An analytics event by name, without parameters.
    virtual void AnalyticsEvent(const std::string& eventName) = 0;
    // The choices the menus make for the next game.
    virtual void SetGameSelectionType(GameSelectionType type) = 0;
    virtual void SetGamePlayType(GamePlayType type) = 0;
    virtual bool IsDaily() = 0;
    virtual void SetDaily(bool daily) = 0;
    // True the first time it is asked in a run (the main menu's first showing).
    virtual bool TakeLaunch() = 0;
    // The store's review flow (the review prompt's yes).
    virtual void StartReviewFlow() = 0;
    // The remote configuration's start (once the privacy policy is accepted), and its switch for
    // the review prompt (on when there is no configuration).
    virtual void InitRemoteConfig() = 0;
    virtual bool IsReviewEnabled() = 0;
    // The remote configuration's ad values as they stand, raw (the ad code judges them); nothing
    // while there is no configuration.
    struct AdTimings {
        int interstitialCoolDownSeconds;
        int adLifetimeMinutes;
    };
    virtual std::optional<AdTimings> RemoteAdTimings() = 0;
    // An ad event through the remote configuration's analytics; dropped while there is none.
    virtual void AdEvent(const std::string& eventName) = 0;
};

class LocalizationService {
  public:
    virtual ~LocalizationService() = default;
    virtual std::string Translate(std::string_view key) = 0;
    // The languages of the loaded tables, by name, in their order.
    virtual std::vector<std::string> Languages() = 0;
    virtual std::string CurrentLanguage() = 0;
    // The language's native name and code; nothing for a name no table has.
    virtual std::optional<engine::LanguageInfo> FindLanguage(std::string_view name) = 0;
    virtual void SetLanguage(const std::string& name) = 0;
};

// The saved-game files: the folder the file names ("/Easy.json") are appended to, writing a whole
// file (true on success), reading and validating one (nothing when missing or invalid), deleting.
class SavedGameService {
  public:
    virtual ~SavedGameService() = default;
    virtual std::string PersistentDataPath() = 0;
    virtual bool Write(const std::string& path, const SaveGameData& data) = 0;
    virtual std::optional<SaveGameData> Read(const std::string& path) = 0;
    virtual void Delete(const std::string& path) = 0;
};

// One set, borrowed: whoever builds it keeps the services alive longer than the scene using it.
struct GameServices {
    ScreenFlowService& screenFlow;
    AudioService& audio;
    AdService& ads;
    SessionService& session;
    ProfileService& profile;
    LocalizationService& localization;
    SavedGameService& savedGames;
};

// Holds the set on a scene's root; every component below it finds it there.
class ServiceRoot : public engine::Component {
  public:
    static ServiceRoot& Install(engine::GameObject& root, const GameServices& services);
    // nullptr until a set is installed.
    const GameServices* Services() const { return services_ ? &*services_ : nullptr; }

  private:
    std::optional<GameServices> services_;
};

// The set of the tree `component` sits in. A component with no ServiceRoot above it (detached, or
// built by a test that hands in nothing) gets HeadlessServices().
const GameServices& ServicesOf(const engine::Component& component);

// The set a component with no ServiceRoot above it gets: the one installed with
// SetHeadlessServices (the app and the test runners install one that reaches the run's profile,
// texts and music player), else the built-in one: no screen stack, input gate, audio, ads or
// session counter (windows are not opened but logged, input is open, the session count is 1, no ad
// is ever ready), a profile of defaults held in memory, texts that are their keys, and the
// saved-game files in the persistent data folder.
const GameServices& HeadlessServices();
// The built-in headless set, for an installer to take its parts from.
const GameServices& BuiltInHeadlessServices();
// Replaces the headless set (nullptr goes back to the built-in one). The set must outlive its use.
void SetHeadlessServices(const GameServices* services);

class SaveGameFileService : public SavedGameService {
  public:
    std::string PersistentDataPath() override;
    bool Write(const std::string& path, const SaveGameData& data) override;
    std::optional<SaveGameData> Read(const std::string& path) override;
    void Delete(const std::string& path) override;
};
