#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "game/game_types.h"
#include "game/records.h"

// The seam between the game screen (SudokuGamePlay, CellDetails) and the services that other
// units own: the screen stack, the input gate, the audio controller, the ads, the session
// counter, the profile, the remote configuration and analytics, the keypad's KeyPressed event,
// localisation and the saved-game file IO.
//
// Every hook has a sane default (see Reset), so the game screen runs headless before the real
// services exist; the app (or a test) replaces the hooks it wants. Hooks are read at each use,
// so a replaced hook takes effect at once (isMistakeAllow is read afresh at every use).
struct GameScreenServices {
    // Screen stack: SpawnUIScreen(name, false, 0, true, true); true when a window was opened.
    // Default: logs and returns false.
    std::function<bool(const std::string& screenName)> spawnScreen;
    // Screen stack: OnBackButtonPressed(ignoreInput). Default: nothing.
    std::function<void(bool ignoreInput)> backButtonPressed;
    // Screen stack: fade the loading overlay t_loading to `alpha` (0..1) over `seconds`.
    // Default: nothing.
    std::function<void(float alpha, double seconds)> fadeLoadingOverlay;

    // Input gate: canInput and DisableInputForDelay. Default: always open; nothing.
    std::function<bool()> canInput;
    std::function<void(double seconds)> disableInputForDelay;

    // Audio controller: OnButtonTap (tap sound when sound is on, press animation). Default: nothing.
    std::function<void()> buttonTap;

    // Session counter's currentSessionCount. Default: 1 (no interstitial at the start).
    std::function<int()> currentSessionCount;
    // Interstitial listener: IsAdAvailable and AdShowing. Ad controller: ShowInterstitialAd.
    // Defaults: false, false, false.
    std::function<bool()> interstitialAvailable;
    std::function<bool()> interstitialShowing;
    std::function<bool()> showInterstitialAd;

    // UserProfile: currentGameSelectionType and currentGamePlayType. Default: the instance's.
    std::function<GameSelectionType()> gameSelectionType;
    std::function<GamePlayType()> gamePlayType;
    // FirebaseRemoteConfigHandler: isMistakeAllow and the range text of a game type. Default: the
    // instance's values.
    std::function<bool()> isMistakeAllow;
    std::function<std::string(int gameSelectionType)> difficultyRangeText;
    // Analytics: an event by name without parameters. Default: the analytics service.
    std::function<void(const std::string& eventName)> analyticsEvent;
    // Localisation: the translated text of a key. Default: engine::Localization::Instance().
    std::function<std::string(std::string_view key)> translate;

    // The keypad's static KeyPressed event: adds the listener, returns its token. Default:
    // KeyPadUIManage::KeyPressed.
    std::function<engine::Subscription(std::function<void(int)> listener)> subscribeKeyPressed;

    // Saved games. The folder path the file names ("/Easy.json") are appended to; default:
    // engine::DataFolder. Write the whole file (true on success); read and validate a file into a
    // staging record (nothing when missing or invalid); delete a file.
    std::function<std::string()> persistentDataPath;
    std::function<bool(const std::string& path, const SaveGameData& data)> writeSaveGame;
    std::function<std::optional<SaveGameData>(const std::string& path)> readSaveGame;
    std::function<void(const std::string& path)> deleteSaveGame;

    // The hooks in force.
    static GameScreenServices& Current();
    // Puts every hook back to its default.
    static void Reset();
};
