#include "game/game_screen_services.h"

#include <filesystem>

#include "board/key_pad_ui_manage.h"
#include "engine/core/log.h"
#include "engine/localization/localization.h"
#include "engine/platform/application.h"
#include "engine/storage/data_folder.h"
#include "game/save_game_io.h"
#include "game/sudoku_board.h"
#include "platform/analytics_service.h"
#include "profile/user_profile.h"
#include "services/firebase_remote_config_handler.h"

namespace {

// The folder and the name ("/Easy.json") of a saved-game path; nothing for a path outside a real
// folder (no data folder set).
std::optional<std::pair<std::filesystem::path, std::string>> SplitSavePath(const std::string& path) {
    const std::filesystem::path file(path);
    const std::filesystem::path folder = file.parent_path();
    if (folder.empty() || folder == file.root_path()) {
        engine::LogWarning("no data folder for the saved game " + path);
        return std::nullopt;
    }
    return std::make_pair(folder, "/" + file.filename().string());
}

GameScreenServices MakeDefaults() {
    GameScreenServices s;
    s.spawnScreen = [](const std::string& name) {
        // FIXME: the screen stack (Part 3.1) replaces this with SpawnUIScreen(name, false, 0, true, true).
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
        UserProfile* profile = UserProfile::Instance();
        return profile ? profile->currentGameSelectionType : GameSelectionType::Easy;
    };
    s.gamePlayType = [] {
        UserProfile* profile = UserProfile::Instance();
        return profile ? profile->currentGamePlayType : GamePlayType::NewGame;
    };
    s.isMistakeAllow = [] {
        FirebaseRemoteConfigHandler* config = FirebaseRemoteConfigHandler::Instance();
        return config && config->isMistakeAllow;
    };
    s.difficultyRangeText = [](int type) {
        if (FirebaseRemoteConfigHandler* config = FirebaseRemoteConfigHandler::Instance())
            return config->DifficultyRange(static_cast<GameSelectionType>(type));
        return std::string(SudokuBoard::RangeSettingFor(type).defaultText);
    };
    s.analyticsEvent = [](const std::string& name) { platform::AnalyticsService::DefaultInstance().LogEvent(name); };
    s.translate = [](std::string_view key) { return engine::Localization::Instance().Translate(key); };
    s.subscribeKeyPressed = [](std::function<void(int)> listener) {
        return KeyPadUIManage::KeyPressed.Subscribe(std::move(listener));
    };
    s.persistentDataPath = [] { return engine::Application::persistentDataPath().string(); };
    s.writeSaveGame = [](const std::string& path, const SaveGameData& data) {
        auto split = SplitSavePath(path);
        if (!split) return false;
        engine::DataFolder folder(split->first);
        return SaveGameFile::Save(folder, split->second, data);
    };
    s.readSaveGame = [](const std::string& path) -> std::optional<SaveGameData> {
        auto split = SplitSavePath(path);
        if (!split) return std::nullopt;
        engine::DataFolder folder(split->first);
        return SaveGameFile::Load(folder, split->second);
    };
    s.deleteSaveGame = [](const std::string& path) {
        auto split = SplitSavePath(path);
        if (!split) return;
        engine::DataFolder folder(split->first);
        if (SaveGameFile::Exists(folder, split->second)) SaveGameFile::Delete(folder, split->second);
    };
    return s;
}

GameScreenServices& Storage() {
    static GameScreenServices services = MakeDefaults();
    return services;
}

} // namespace

GameScreenServices& GameScreenServices::Current() { return Storage(); }

void GameScreenServices::Reset() { Storage() = MakeDefaults(); }
