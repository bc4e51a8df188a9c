#pragma once
#include <algorithm>
// A game screen built headless: the SudokuGamePlay component on its screen object, the board
// container in a 1080 x 1500 area, the board templates, the fake services steered by the test, and
// a recorder of the events of the game's screen. The known puzzle is the pattern solution below with
// chosen cells emptied, loaded as a continued game; a new game draws from a seeded source.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"
#include "engine/storage/player_prefs.h"
#include "game/board_events.h"
#include "game/cell_details.h"
#include "game/fake_services.h"
#include "game/game_board_template.h"
#include "game/sudoku_game_play.h"
#include "rules/random_source.h"
#include "support/pattern_board.h"

namespace gameplay_test {

using pattern_board::Sol;

using Cells = std::vector<std::pair<int, int>>;

// Every cell of a row, a column or a box (1-based), as (row, col).
inline Cells RowCells(int r) {
    Cells out;
    for (int c = 0; c < 9; ++c)
        out.push_back({r, c});
    return out;
}
inline Cells BoxCells(int b) {
    Cells out;
    for (int r = 3 * ((b - 1) / 3); r < 3 * ((b - 1) / 3) + 3; ++r)
        for (int c = 3 * ((b - 1) % 3); c < 3 * ((b - 1) % 3) + 3; ++c)
            out.push_back({r, c});
    return out;
}

// The saved game of the pattern solution with `empty` cells to fill, in build order.
inline SaveGameData KnownPuzzle(const Cells& empty, int mistakes = 0) {
    return pattern_board::Game(
        [&](int row, int col) {
            return std::find(empty.begin(), empty.end(), std::pair{row, col}) != empty.end();
        },
        mistakes);
}

class GameFixture : public ::testing::Test {
  public:
    FakeServices fakes; // outlives the engine's objects
    ScriptedRandomSource random{{}, 1234};

    // Steering of the fake services.
    bool mistakeAllow = false;
    GameSelectionType type = GameSelectionType::Easy;
    GamePlayType play = GamePlayType::Continue;
    bool inputOpen = true;
    std::map<std::string, SaveGameData> files;           // saved games by path
    std::vector<std::pair<std::string, double>> spawned; // screen name, game time
    std::vector<std::pair<float, double>> fades;         // alpha, game time
    std::vector<std::string> analytics;
    std::vector<double> inputBlocks;
    int taps = 0, backRequests = 0;
    std::function<void(int)> keypad; // the game's KeyPressed listener, while subscribed

    // What the game raised, one line per event (since the board was built; before: startEvents).
    std::vector<std::string> events;
    std::vector<std::string> startEvents;

    // Declared after what the fakes' hooks write to: the game screen's last calls, made while the
    // engine tears down, still land in live members.
    engine::Engine engine;

    SudokuGamePlay* game = nullptr;
    engine::GameObject* screenParent = nullptr; // where StartGame puts the screen (default: the scene)
    engine::GameObject* screen = nullptr;
    engine::GameObject* area = nullptr;
    engine::GameObject* board = nullptr;

    void SetUp() override {
        engine::SetLogToStderr(false);
        engine::PlayerPrefs::DeleteAll();
        SudokuGamePlay::SetDefaultRandomSource(&random);
        FakeServices& s = fakes;
        s.Install(engine.SceneRoot());
        s.isMistakeAllow = [this] { return mistakeAllow; };
        s.gameSelectionType = [this] { return type; };
        s.gamePlayType = [this] { return play; };
        s.canInput = [this] { return inputOpen; };
        s.disableInputForDelay = [this](double d) { inputBlocks.push_back(d); };
        s.buttonTap = [this] { ++taps; };
        s.backButtonPressed = [this](bool) { ++backRequests; };
        s.spawnScreen = [this](const std::string& name) {
            spawned.push_back({name, engine.time});
            return true;
        };
        s.fadeLoadingOverlay = [this](float alpha, double) { fades.push_back({alpha, engine.time}); };
        s.analyticsEvent = [this](const std::string& e) { analytics.push_back(e); };
        s.translate = [](std::string_view key) { return "T:" + std::string(key); };
        s.persistentDataPath = [] { return std::string("/data"); };
        s.writeSaveGame = [this](const std::string& path, const SaveGameData& d) {
            files[path] = d;
            return true;
        };
        s.readSaveGame = [this](const std::string& path) -> std::optional<SaveGameData> {
            auto it = files.find(path);
            if (it == files.end()) return std::nullopt;
            return it->second;
        };
        s.deleteSaveGame = [this](const std::string& path) { files.erase(path); };
        s.subscribeKeyPressed = [this](BoardEvents&, std::function<void(int)> listener) {
            keypad = std::move(listener);
            return engine::Subscription([this] { keypad = nullptr; });
        };
    }

    void TearDown() override {
        subs.Clear();
        SudokuGamePlay::SetDefaultRandomSource(nullptr);
    }

    // Builds the game screen and runs frames until the board is built. `saved` is the game
    // continued (play type Continue); without it a new puzzle is generated.
    void StartGame(std::optional<SaveGameData> saved, int design = 0) {
        if (saved) files["/data/Easy.json"] = *saved;
        screen = engine.CreateObject("SudokuGamePlay", screenParent);
        RecordEvents(*screen->AddComponent<BoardEvents>()); // on the screen, as its template puts them
        area = screen->CreateChild("BoardArea");
        area->rect().sizeDelta = {1080, 1500};
        board = GameBoardTemplate::BuildBoardContainer(*area);
        game = screen->AddComponent<SudokuGamePlay>();
        GameBoardTemplate::Install(*game, board);
        game->boardBuilder.design = design;
        for (int i = 0; i < 5 && !game->IsGridGenerated(); ++i)
            Frame();
        ASSERT_TRUE(game->IsGridGenerated());
        startEvents = std::move(events);
        events.clear();
    }
    void StartKnown(const Cells& empty) { StartGame(KnownPuzzle(empty)); }
    // The known puzzle as a game starting afresh (a continued game records no selection, a new
    // or restarted one its automatic first selection): continued, then restarted.
    void StartKnownAfresh(const Cells& empty) {
        StartKnown(empty);
        game->RestartGame();
        Wait(0.4);
        events.clear();
    }

    void Frame() { engine.Step(1.0 / 60); }
    void Wait(double seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i)
            Frame();
    }

    CellDetails* Cell(int r, int c) const {
        for (CellDetails* cell : game->_cellDataList)
            if (cell && cell->cellRow == r && cell->cellColumn == c) return cell;
        return nullptr;
    }
    const CellData& Data(int r, int c) const {
        return game->State().CellDataList()[size_t(game->FindCellDataIndex(r, c))];
    }
    void Select(int r, int c) { game->ManageCellSelection(&Cell(r, c)->gameObject()); }
    // A key press as the keypad delivers it.
    void Key(int digit) {
        ASSERT_TRUE(keypad) << "the game listens to the keypad while enabled";
        keypad(digit);
    }
    void Place(int r, int c, int digit) {
        Select(r, c);
        Key(digit);
    }
    static int CountIn(const std::vector<std::string>& log, const std::string& prefix) {
        int n = 0;
        for (auto& e : log)
            n += e.rfind(prefix, 0) == 0;
        return n;
    }
    int Count(const std::string& prefix) const { return CountIn(events, prefix); }
    // Fills every empty cell with its solution digit through the keypad, row by row.
    void Solve() {
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
                if (Cell(r, c)->cellValue != game->Board().cellArrGrid[r][c])
                    Place(r, c, game->Board().cellArrGrid[r][c]);
    }

    engine::Subscriptions subs;

  private:
    void RecordEvents(BoardEvents& screenEvents) {
        auto add = [this](std::string s) { events.push_back(std::move(s)); };
        auto n = [](auto... v) {
            std::string s;
            ((s += (s.empty() ? "" : ",") + std::to_string(v)), ...);
            return s;
        };
        subs += screenEvents.CellSelectUI.Subscribe(
            [=](int r, int c, int b) { add("CellSelectUI(" + n(r, c, b) + ")"); });
        subs += screenEvents.CellDeselectUI.Subscribe([=] { add("CellDeselectUI()"); });
        subs += screenEvents.WrongCellSelectUI.Subscribe(
            [=](int r, int c, int b, int v) { add("WrongCellSelectUI(" + n(r, c, b, v) + ")"); });
        subs += screenEvents.HighlightCellUI.Subscribe([=](int d) { add("HighlightCellUI(" + n(d) + ")"); });
        subs += screenEvents.OnMistakeSet.Subscribe([=](int m) { add("OnMistakeSet(" + n(m) + ")"); });
        subs += screenEvents.OnMistakeRest.Subscribe([=] { add("OnMistakeRest()"); });
        subs += screenEvents.OnResetGameUI.Subscribe([=] { add("OnResetGameUI()"); });
        subs += screenEvents.KeyHide.Subscribe([=](bool h, int d) { add("KeyHide(" + n(int(h), d) + ")"); });
        subs += screenEvents.RemainNumbers.Subscribe(
            [=](int d, int k) { add("RemainNumbers(" + n(d, k) + ")"); });
        subs += screenEvents.OnTimerPause.Subscribe([=] { add("OnTimerPause()"); });
        subs += screenEvents.OnTimerResume.Subscribe([=] { add("OnTimerResume()"); });
    }
};

// Captures the engine's log lines while alive.
class LogCapture {
  public:
    LogCapture()
        : path_(std::filesystem::temp_directory_path() /
                ("gameplay-log-" + std::to_string(::getpid()) + ".txt")) {
        std::filesystem::remove(path_);
        engine::SetLogFile(path_);
    }
    ~LogCapture() {
        engine::SetLogFile({});
        std::filesystem::remove(path_);
    }
    std::string Text() const {
        std::ifstream in(path_);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

  private:
    std::filesystem::path path_;
};

} // namespace gameplay_test
