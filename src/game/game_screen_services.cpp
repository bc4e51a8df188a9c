/*
 * Supplies the default hooks between the game screen and its services, and holds the one set in
 * force. Current hands out a mutable reference to that set, so assigning a hook through it changes
 * it for every user, and Reset overwrites the whole set.
 */
#include "game/game_screen_services.h"

#include "board/key_pad_ui_manage.h"
#include "engine/core/log.h"
#include "engine/localization/localization.h"
#include "engine/platform/application.h"
#include "game/save_game_io.h"
#include "rules/sudoku_board.h"
#include "platform/analytics_service.h"
#include "profile/user_profile.h"
#include "services/firebase_remote_config_handler.h"

namespace {

GameScreenServices MakeDefaults() {
    GameScreenServices s;
    s.spawnScreen = [](const std::string& name) {
        // FIXME: the screen stack replaces this with SpawnUIScreen(name, false, 0, true, true).
        engine::LogWarning("screen stack not wired: " + name + " not opened");
        return false;
    };
    s.backButtonPressed = [](bool) {};
    s.fadeLoadingOverlay = [](float, double) {};
    s.canInput = [] { return true; };
    s.disableInputForDelay = [](double) {};
    s.buttonTap = [] {};
    s.currentSessionCount = [] { return 1; };
    s.interstitialAvailable = [] { return false; };
    s.interstitialShowing = [] { return false; };
    s.showInterstitialAd = [] { return false; };
    s.gameSelectionType = [] {
        // The profile is looked up on each call, not when the hooks are made, so one created later
        // is still picked up. Easy stands in until then.
        UserProfile* profile = UserProfile::Instance();
        return profile ? profile->currentGameSelectionType : GameSelectionType::Easy;
    };
    s.gamePlayType = [] {
        UserProfile* profile = UserProfile::Instance();
        return profile ? profile->currentGamePlayType : GamePlayType::NewGame;
    };
    s.isMistakeAllow = [] {
        FirebaseRemoteConfigHandler* config = FirebaseRemoteConfigHandler::Instance();
        // With no configuration instance, mistakes count as not allowed.
        return config && config->isMistakeAllow;
    };
    s.difficultyRangeText = [](int type) {
        if (FirebaseRemoteConfigHandler* config = FirebaseRemoteConfigHandler::Instance())
            return config->DifficultyRange(static_cast<GameSelectionType>(type));
        // Without a configuration, the rules' built-in range text for this type is used.
        return std::string(SudokuBoard::RangeSettingFor(type).defaultText);
    };
    s.analyticsEvent = [](const std::string& name) { platform::AnalyticsService::DefaultInstance().LogEvent(name); };
    s.translate = [](std::string_view key) { return engine::Localization::Instance().Translate(key); };
    s.subscribeKeyPressed = [](std::function<void(int)> listener) {
        // The caller has to keep the returned token, which stands for the subscription.
        return KeyPadUIManage::KeyPressed.Subscribe(std::move(listener));
    };
    s.persistentDataPath = [] { return engine::Application::persistentDataPath().string(); };
    s.writeSaveGame = [](const std::string& path, const SaveGameData& data) {
        return SaveGameFile::SaveToPath(path, data);
    };
    s.readSaveGame = [](const std::string& path) { return SaveGameFile::LoadFromPath(path); };
    s.deleteSaveGame = [](const std::string& path) { SaveGameFile::DeleteAtPath(path); };
    return s;
}

GameScreenServices& Storage() {
    // Built on first use, so the hooks are ready even if another file's static initialiser asks
    // for them.
    static GameScreenServices services = MakeDefaults();
    return services;
}

} // namespace

GameScreenServices& GameScreenServices::Current() { return Storage(); }

// Assigns into the same object, so references obtained from Current stay valid and see the
// defaults. Replacements made earlier are lost.
void GameScreenServices::Reset() { Storage() = MakeDefaults(); }
