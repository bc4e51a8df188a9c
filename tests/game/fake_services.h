/*
 * Lets tests run game components against seven service interfaces implemented by one object. A
 * component's call enters through an override, which runs the std::function field paired with it
 * and passes back its result; the ad events are the exception, as their getters return the event
 * members themselves. An untouched hook forwards to the headless set, so a test replaces just the
 * calls it wants to watch or steer. Install publishes the object at a root, and hooks may be
 * changed before or after that because an override looks its hook up at each call. The one
 * resource owned here is a scratch folder for saved games, named at construction and deleted by
 * the destructor.
 */
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "game/game_services.h"

// One fake of every service the screens use. Each call goes to a hook a test may replace; until it
// does, the hook does what the headless set does (HeadlessServices). The rewarded events are the
// fake's own, for the test to raise. Install it on the root the components under test sit below
// (the scene root for objects made with CreateObject) before they are enabled; it must outlive them.
class FakeServices : public ScreenFlowService,
                     public AudioService,
                     public AdService,
                     public SessionService,
                     public ProfileService,
                     public LocalizationService,
                     public SavedGameService {
  public:
    // The const covers the bundle alone: its members are references, so the hooks can still call
    // non-const service methods through it and change whatever state those services keep.
    static const GameServices& Headless() { return HeadlessServices(); }

    // Has to be spelled out, because declaring the copy constructor below suppresses the implicit
    // default one.
    FakeServices() = default;
    // Copying would break three things: the default persistentDataPath hook captures this,
    // installed service sets refer to this object, and two copies would share one scratch folder
    // that the first destructor deletes. With the copy operations deleted there is no implicit
    // move either.
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;
    // Only the scratch folder goes; a data folder that a test set on the engine is left alone.
    ~FakeServices() override {
        std::error_code ec;
        // The folder may never have been created, which remove_all does not treat as an error. The
        // error_code overload reports file system failures in ec instead of throwing, as an
        // exception leaving a destructor would end the test program.
        std::filesystem::remove_all(scratch_, ec);
    }

    // Like the other forwarding defaults, this one looks up the headless set when it is called,
    // not when the fake is built. A replacement must be callable: an empty std::function throws
    // std::bad_function_call when the override runs it.
    std::function<bool(const std::string&)> spawnScreen = [](const std::string& n) {
        return Headless().screenFlow.SpawnScreen(n);
    };
    std::function<void(const std::string&)> showConsentError = [](const std::string& m) {
        Headless().screenFlow.ShowConsentError(m);
    };
    std::function<void(bool)> backButtonPressed = [](bool i) { Headless().screenFlow.BackButtonPressed(i); };
    std::function<void(float, double)> fadeLoadingOverlay = [](float a, double s) {
        Headless().screenFlow.FadeLoadingOverlay(a, s);
    };
    // The gate and disableInputForDelay are linked only through the headless set. Once a test
    // replaces canInput, a call to DisableInputForDelay no longer affects the answer unless the
    // test replaces that hook too.
    std::function<bool()> canInput = [] { return Headless().screenFlow.CanInput(); };
    std::function<void(double)> disableInputForDelay = [](double s) {
        Headless().screenFlow.DisableInputForDelay(s);
    };
    // Consulted once per subscription, so replacing it later does not move listeners that are
    // already connected. To press keys from a test, return the Subscription of an event the test
    // owns and raise that event.
    std::function<engine::Subscription(std::function<void(int)>)> subscribeKeyPressed =
        [](std::function<void(int)> l) { return Headless().screenFlow.SubscribeKeyPressed(std::move(l)); };
    std::function<engine::GameObject*(const std::string&)> openWindow = [](const std::string& n) {
        return Headless().screenFlow.OpenWindow(n);
    };
    std::function<void()> quitGame = [] { Headless().screenFlow.QuitGame(); };
    std::function<std::string()> frontWindowName = [] { return Headless().screenFlow.FrontWindowName(); };
    std::function<void(engine::GameObject&)> closeWindowOf = [](engine::GameObject& o) {
        Headless().screenFlow.CloseWindowOf(o);
    };
    std::function<void(const std::string&)> announceOpened = [](const std::string& n) {
        Headless().screenFlow.AnnounceOpened(n);
    };
    std::function<void(engine::GameObject&)> pushWindow = [](engine::GameObject& w) {
        Headless().screenFlow.PushWindow(w);
    };
    // Every hook of the window stack (opening, closing, the front window, quitting, the loading
    // overlay) to a real screen flow; the input gate and the keypad stay the fake's.
    void UseWindowsOf(ScreenFlowService& real) {
        // The hooks keep a reference to the real flow, so it must outlive the last call made
        // through them. Passing this fake itself would recurse without end, since its SpawnScreen
        // runs this very hook. Earlier replacements of these nine hooks are lost, so a test that
        // wants its own version of one assigns it after this call. showConsentError is not
        // redirected.
        spawnScreen = [&real](const std::string& n) { return real.SpawnScreen(n); };
        backButtonPressed = [&real](bool i) { real.BackButtonPressed(i); };
        fadeLoadingOverlay = [&real](float a, double s) { real.FadeLoadingOverlay(a, s); };
        openWindow = [&real](const std::string& n) { return real.OpenWindow(n); };
        quitGame = [&real] { real.QuitGame(); };
        frontWindowName = [&real] { return real.FrontWindowName(); };
        closeWindowOf = [&real](engine::GameObject& o) { real.CloseWindowOf(o); };
        announceOpened = [&real](const std::string& n) { real.AnnounceOpened(n); };
        pushWindow = [&real](engine::GameObject& w) { real.PushWindow(w); };
    }
    std::function<void()> buttonTap = [] { Headless().audio.ButtonTap(); };
    std::function<void()> gamePlayMusic = [] { Headless().audio.GamePlayMusic(); };
    std::function<void()> mainMenuMusic = [] { Headless().audio.MainMenuMusic(); };
    // The delay is handed over as a plain number and the fake waits for nothing, so a replacement
    // sees the call at once, whatever the delay.
    std::function<void(const engine::AudioClipPtr&, float)> playOneShot =
        [](const engine::AudioClipPtr& c, float d) { Headless().audio.PlayOneShot(c, d); };
    // The tap sound flag is passed on as it is; the fake does not run buttonTap for it. A test
    // that counts taps through its own hooks has to look at this flag as well.
    std::function<void(engine::GameObject*, bool)> pressButton = [](engine::GameObject* b, bool s) {
        Headless().audio.PressButton(b, s);
    };

    std::function<bool()> isInternetAvailable = [] { return Headless().ads.IsInternetAvailable(); };
    std::function<bool()> isRewardedAdAvailable = [] { return Headless().ads.IsRewardedAdAvailable(); };
    std::function<void(AdPlacement)> showRewardedAd = [](AdPlacement p) { Headless().ads.ShowRewardedAd(p); };
    // The three interstitial hooks share no state here. Replacing showInterstitialAd to return
    // true does not make interstitialShowing true; a test that acts out an ad on screen sets both.
    std::function<bool()> interstitialAvailable = [] { return Headless().ads.InterstitialAvailable(); };
    std::function<bool()> interstitialShowing = [] { return Headless().ads.InterstitialShowing(); };
    std::function<bool()> showInterstitialAd = [] { return Headless().ads.ShowInterstitialAd(); };
    std::function<void()> initAdmob = [] { Headless().ads.InitAdmob(); };
    std::function<void()> openPrivacyOptions = [] { Headless().ads.OpenPrivacyOptions(); };
    std::function<bool()> privacyButtonFlag = [] { return Headless().ads.PrivacyButtonFlag(); };
    std::function<float()> bannerHeight = [] { return Headless().ads.BannerHeight(); };
    // Separate from the videosBlocked event: raising the event leaves this answer as it was, and
    // changing the answer raises nothing. A test of the blocked state may need to do both.
    std::function<bool()> videosBlockedForGood = [] { return Headless().ads.VideosBlockedForGood(); };
    // Components subscribe to these very objects through the On... getters, so raising one here
    // reaches them directly. No hook in this class raises them: after ShowRewardedAd a test raises
    // adVideoCompleted or adVideoFailed itself, with the placement it wants to report.
    engine::Event<> videoLoaded;
    engine::Event<AdPlacement> adVideoCompleted;
    engine::Event<AdPlacement> adVideoFailed;
    engine::Event<> videosBlocked;

    std::function<int()> currentSessionCount = [] { return Headless().session.CurrentSessionCount(); };

    std::function<GameSelectionType()> gameSelectionType = [] {
        return Headless().profile.CurrentGameSelectionType();
    };
    std::function<GamePlayType()> gamePlayType = [] { return Headless().profile.CurrentGamePlayType(); };
    // Asked anew at each call, so a hook that reads a variable follows it. The cell tests capture
    // a bool this way and flip it between table rows without replacing the hook.
    std::function<bool()> isMistakeAllow = [] { return Headless().profile.IsMistakeAllow(); };
    std::function<std::string(int)> difficultyRangeText = [](int t) {
        return Headless().profile.DifficultyRangeText(t);
    };
    std::function<void(const std::string&)> analyticsEvent = [](const std::string& e) {
        Headless().profile.AnalyticsEvent(e);
    };

    std::function<void(GameSelectionType)> setGameSelectionType = [](GameSelectionType t) {
        Headless().profile.SetGameSelectionType(t);
    };
    std::function<void(GamePlayType)> setGamePlayType = [](GamePlayType t) {
        Headless().profile.SetGamePlayType(t);
    };
    // Getter and setter are separate hooks, as with the selection and play types above. If only
    // isDaily is replaced, SetDaily still goes to the headless set and no longer changes what
    // IsDaily returns.
    std::function<bool()> isDaily = [] { return Headless().profile.IsDaily(); };
    std::function<void(bool)> setDaily = [](bool d) { Headless().profile.SetDaily(d); };
    std::function<bool()> takeLaunch = [] { return Headless().profile.TakeLaunch(); };
    std::function<void()> startReviewFlow = [] { Headless().profile.StartReviewFlow(); };
    std::function<void()> initRemoteConfig = [] { Headless().profile.InitRemoteConfig(); };
    std::function<bool()> isReviewEnabled = [] { return Headless().profile.IsReviewEnabled(); };
    std::function<std::optional<AdTimings>()> remoteAdTimings = [] {
        return Headless().profile.RemoteAdTimings();
    };
    // Ad events have their own hook and do not pass through analyticsEvent here, so a test that
    // records all reports replaces both.
    std::function<void(const std::string&)> adEvent = [](const std::string& e) {
        Headless().profile.AdEvent(e);
    };

    // The key is a view that may die with the call. A replacement that collects keys must copy
    // them into std::string; the same holds for the name given to findLanguage.
    std::function<std::string(std::string_view)> translate = [](std::string_view k) {
        return Headless().localization.Translate(k);
    };
    std::function<std::vector<std::string>()> languages = [] { return Headless().localization.Languages(); };
    std::function<std::string()> currentLanguage = [] { return Headless().localization.CurrentLanguage(); };
    std::function<std::optional<engine::LanguageInfo>(std::string_view)> findLanguage =
        [](std::string_view n) { return Headless().localization.FindLanguage(n); };
    std::function<void(const std::string&)> setLanguage = [](const std::string& n) {
        Headless().localization.SetLanguage(n);
    };

    // The engine's data folder when a test has set one; else a scratch folder of this fake, removed
    // with it (a game screen saves every move, and an empty folder path would name the root).
    std::function<std::string()> persistentDataPath = [this] {
        // Read at each call, so a folder set after the fake was built is still picked up. Files
        // written before such a switch stay in the scratch folder.
        const std::string engine = Headless().savedGames.PersistentDataPath();
        return engine.empty() ? scratch_.string() : engine;
    };
    // The path is used as given, without the scratch folder being put in front. Only saves whose
    // path was built from PersistentDataPath land where the destructor cleans up. Returning false
    // from a replacement acts out a failed write.
    std::function<bool(const std::string&, const SaveGameData&)> writeSaveGame =
        [](const std::string& p, const SaveGameData& d) { return Headless().savedGames.Write(p, d); };
    std::function<std::optional<SaveGameData>(const std::string&)> readSaveGame = [](const std::string& p) {
        return Headless().savedGames.Read(p);
    };
    std::function<void(const std::string&)> deleteSaveGame = [](const std::string& p) {
        Headless().savedGames.Delete(p);
    };

  private:
    // Only makes a name; nothing is created on disk here.
    static std::filesystem::path NewScratch() {
        static int made = 0;
        // The process id keeps test programs running at the same time apart, and the counter keeps
        // the fakes of one process apart. In process 4242 the first fake gets
        // sudoku-fake-data-4242-1 and the second sudoku-fake-data-4242-2.
        return std::filesystem::temp_directory_path() /
               ("sudoku-fake-data-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    }
    // Declared after the hook that reads it, which is fine because the hook's body runs only when
    // called, once construction is over.
    std::filesystem::path scratch_ = NewScratch();

  public:
    // One entry per service interface; each *this converts to the base that the member in that
    // place refers to. The result owns nothing and is valid only as long as this object.
    GameServices Set() { return {*this, *this, *this, *this, *this, *this, *this}; }
    // A fixture that holds both should declare the fake before the engine, as the cell tests do:
    // members are destroyed in reverse order, so the engine and its components go first.
    void Install(engine::GameObject& root) { ServiceRoot::Install(root, Set()); }

    bool SpawnScreen(const std::string& n) override { return spawnScreen(n); }
    void ShowConsentError(const std::string& m) override { showConsentError(m); }
    void BackButtonPressed(bool i) override { backButtonPressed(i); }
    void FadeLoadingOverlay(float a, double s) override { fadeLoadingOverlay(a, s); }
    bool CanInput() override { return canInput(); }
    void DisableInputForDelay(double s) override { disableInputForDelay(s); }
    engine::Subscription SubscribeKeyPressed(std::function<void(int)> l) override {
        return subscribeKeyPressed(std::move(l));
    }
    engine::GameObject* OpenWindow(const std::string& n) override { return openWindow(n); }
    void QuitGame() override { quitGame(); }
    std::string FrontWindowName() override { return frontWindowName(); }
    void CloseWindowOf(engine::GameObject& o) override { closeWindowOf(o); }
    void AnnounceOpened(const std::string& n) override { announceOpened(n); }
    void PushWindow(engine::GameObject& w) override { pushWindow(w); }
    void ButtonTap() override { buttonTap(); }
    void GamePlayMusic() override { gamePlayMusic(); }
    void MainMenuMusic() override { mainMenuMusic(); }
    void PlayOneShot(const engine::AudioClipPtr& clip, float delay) override { playOneShot(clip, delay); }
    void PressButton(engine::GameObject* button, bool withTapSound) override {
        pressButton(button, withTapSound);
    }
    bool IsInternetAvailable() override { return isInternetAvailable(); }
    bool IsRewardedAdAvailable() override { return isRewardedAdAvailable(); }
    void ShowRewardedAd(AdPlacement p) override { showRewardedAd(p); }
    bool InterstitialAvailable() override { return interstitialAvailable(); }
    bool InterstitialShowing() override { return interstitialShowing(); }
    bool ShowInterstitialAd() override { return showInterstitialAd(); }
    void InitAdmob() override { initAdmob(); }
    void OpenPrivacyOptions() override { openPrivacyOptions(); }
    bool PrivacyButtonFlag() override { return privacyButtonFlag(); }
    float BannerHeight() override { return bannerHeight(); }
    // Hands out the member by reference rather than a copy, so that a subscription made here hears
    // what the test raises on the field.
    engine::Event<>& OnVideoLoaded() override { return videoLoaded; }
    engine::Event<AdPlacement>& OnAdVideoCompleted() override { return adVideoCompleted; }
    engine::Event<AdPlacement>& OnAdVideoFailed() override { return adVideoFailed; }
    bool VideosBlockedForGood() override { return videosBlockedForGood(); }
    engine::Event<>& OnVideosBlocked() override { return videosBlocked; }
    int CurrentSessionCount() override { return currentSessionCount(); }
    GameSelectionType CurrentGameSelectionType() override { return gameSelectionType(); }
    GamePlayType CurrentGamePlayType() override { return gamePlayType(); }
    bool IsMistakeAllow() override { return isMistakeAllow(); }
    std::string DifficultyRangeText(int t) override { return difficultyRangeText(t); }
    void AnalyticsEvent(const std::string& e) override { analyticsEvent(e); }
    void SetGameSelectionType(GameSelectionType t) override { setGameSelectionType(t); }
    void SetGamePlayType(GamePlayType t) override { setGamePlayType(t); }
    bool IsDaily() override { return isDaily(); }
    void SetDaily(bool d) override { setDaily(d); }
    bool TakeLaunch() override { return takeLaunch(); }
    void StartReviewFlow() override { startReviewFlow(); }
    void InitRemoteConfig() override { initRemoteConfig(); }
    bool IsReviewEnabled() override { return isReviewEnabled(); }
    std::optional<AdTimings> RemoteAdTimings() override { return remoteAdTimings(); }
    void AdEvent(const std::string& e) override { adEvent(e); }
    std::string Translate(std::string_view k) override { return translate(k); }
    std::vector<std::string> Languages() override { return languages(); }
    std::string CurrentLanguage() override { return currentLanguage(); }
    std::optional<engine::LanguageInfo> FindLanguage(std::string_view n) override { return findLanguage(n); }
    void SetLanguage(const std::string& n) override { setLanguage(n); }
    std::string PersistentDataPath() override { return persistentDataPath(); }
    // The saved game overrides have shorter names than their hooks: Write, Read and Delete run
    // writeSaveGame, readSaveGame and deleteSaveGame.
    bool Write(const std::string& p, const SaveGameData& d) override { return writeSaveGame(p, d); }
    std::optional<SaveGameData> Read(const std::string& p) override { return readSaveGame(p); }
    void Delete(const std::string& p) override { deleteSaveGame(p); }
};
