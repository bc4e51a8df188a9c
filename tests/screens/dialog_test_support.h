#pragma once
// Shared fixture of the main menu and dialog tests: the popup fixture (engine, UI, stack, input
// gate, audio controller, localisation, every popup template) plus the dialog templates, the
// pre-spawned main menu, a data folder of its own for the saved games, and the analytics lines
// sent.
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/storage/player_prefs.h"
#include "game/board_events.h"
#include "game/game_board_template.h"
#include "game/game_screen_back.h"
#include "game/save_game_io.h"
#include "game/sudoku_game_play.h"
#include "game/sudoku_game_play_fixture.h"
#include "popup_test_support.h"
#include "profile/pref_keys.h"
#include "profile/user_profile.h"
#include "screens/dialog_templates.h"
#include "screens/main_menu/main_menu.h"
#include "standins/analytics_service.h"

namespace dialog_test {

using namespace popup_test;

class DialogTest : public PopupTest {
  protected:
    fs::path dataDir;
    engine::GameObject* menu = nullptr;

    // Starts the popup fixture, registers the dialog templates and points the saved games at a
    // fresh folder. The main menu is built only by StartMenu.
    void StartDialogs(bool withOffscreen = false, int width = 1080, int height = 1920) {
        dataDir = fs::temp_directory_path() /
                  ("sudoku_dialogs_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        Start(withOffscreen, width, height);
        const std::string folder = dataDir.string();
        services.persistentDataPath = [folder] { return folder; };
        RegisterDialogTemplates(*engine);
        UserProfile* profile = UserProfile::InstanceOrCreate();
        profile->isDaily = false;
        profile->isLaunch = true;
        profile->currentGameSelectionType = GameSelectionType::Easy;
        profile->currentGamePlayType = GamePlayType::NewGame;
        analytics = std::make_unique<standins::AnalyticsService>(dataDir);
        analytics->SetAnalyticsCollectionEnabled(true);
        standins::AnalyticsService::Install(analytics.get());
    }

    // A game screen "SudokuGamePlay" for the dialogs to act on: the game component with the real
    // board templates (the game screen's own template belongs to another unit).
    void RegisterGameScreen() {
        engine->RegisterTemplate("SudokuGamePlay", [] {
            auto window = Theme::MakeWindow("SudokuGamePlay");
            window->AddComponent<BoardEvents>(); // first, as the game screen's template has it
            auto* game = window->AddComponent<SudokuGamePlay>();
            window->AddComponent<Orchardline::Controllers::GamePlayBack>();
            engine::GameObject* area = window->CreateChild("BoardArea");
            area->rect().sizeDelta = {1000, 1000};
            GameBoardTemplate::Install(*game, GameBoardTemplate::BuildBoardContainer(*area));
            return window;
        });
    }
    // Opens the game screen as the selection dialog would, and lets it build its board.
    SudokuGamePlay* OpenGame(GameSelectionType type = GameSelectionType::Easy) {
        UserProfile::InstanceOrCreate()->currentGameSelectionType = type;
        UserProfile::InstanceOrCreate()->currentGamePlayType = GamePlayType::NewGame;
        Open("SudokuGamePlay");
        Frames(2);
        return SudokuGamePlay::Current();
    }

    // The main menu, pre-spawned and active as the main scene has it; it starts in the next frame.
    engine::GameObject* StartMenu() {
        menu = DialogTemplates::BuildMainMenu(*uiCanvas);
        stack->prespawedScreens.emplace_back(menu, true);
        Frames(1);
        return menu;
    }

    void TearDown() override {
        standins::AnalyticsService::Install(nullptr);
        analytics.reset();
        PopupTest::TearDown();
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }

    // A saved-game file of that name ("Easy" -> "/Easy.json"); its contents do not matter here.
    void WriteSaveFile(const std::string& type) { std::ofstream(dataDir / (type + ".json")) << "{}"; }
    // A saved game that reads back (a known board with two cells to fill).
    void WritePlayableSaveFile(const std::string& type) {
        SaveGameFile::SaveToPath((dataDir / (type + ".json")).string(),
                                 gameplay_test::KnownPuzzle({{0, 0}, {4, 4}}));
    }
    bool SaveFileExists(const std::string& type) const { return fs::exists(dataDir / (type + ".json")); }

    // The names of the analytics events logged since the start, in order.
    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        std::ifstream in(dataDir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) names.push_back(nlohmann::json::parse(line).value("event", ""));
        return names;
    }

    bool Active(engine::GameObject* root, const std::string& name) const {
        engine::GameObject* o = root ? root->FindDeep(name) : nullptr;
        return o && o->activeInHierarchy();
    }

    std::unique_ptr<standins::AnalyticsService> analytics;

  private:
    static inline int counter_ = 0;
};

} // namespace dialog_test
