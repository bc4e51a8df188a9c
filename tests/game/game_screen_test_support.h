#pragma once
// Shared fixture of the tests on the real game screen: the popup fixture with the game screen
// template registered, a seeded random source, and helpers to select cells and type keys.
#include <functional>
#include <initializer_list>

#include "engine/core/input.h"
#include "game/cell_details.h"
#include "game/game_screen_template.h"
#include "game/power_ui_manage.h"
#include "game/sudoku_game_play.h"
#include "rules/random_source.h"
#include "screens/popup_test_support.h"

namespace game_screen_test {

using popup_test::PopupTest;

class GameScreenTest : public PopupTest {
  protected:
    DefaultRandomSource random{7};
    engine::GameObject* window = nullptr;
    SudokuGamePlay* game = nullptr;
    PowerUIManage* bar = nullptr;

    void SetUp() override { SudokuGamePlay::SetDefaultRandomSource(&random); }
    void TearDown() override {
        PopupTest::TearDown();
        SudokuGamePlay::SetDefaultRandomSource(nullptr);
    }

    // The game screen, built and started (board made, first cell selected).
    // prepare runs on the fresh preferences, before the screen opens.
    void OpenGame(const std::function<void()>& prepare = {}) {
        Start();
        if (prepare) prepare();
        RegisterGameScreenTemplate(*engine);
        window = Open("SudokuGamePlay");
        ASSERT_TRUE(window);
        Wait(0.5);
        game = SudokuGamePlay::Current();
        ASSERT_TRUE(game);
        ASSERT_TRUE(game->IsGridGenerated());
        bar = window->GetComponentInChildren<PowerUIManage>();
        ASSERT_TRUE(bar);
    }

    // The first cell view that is locked (a given digit) or, with locked false, empty.
    CellDetails* FindCell(bool locked) {
        for (CellDetails* c : game->_cellDataList)
            if (c && (locked ? c->IsNotChangable() : (!c->IsNotChangable() && c->cellValue == 0))) return c;
        return nullptr;
    }
    void Select(CellDetails* cell) { game->ManageCellSelection(&cell->gameObject()); }

    // Keys typed within one frame ("Ctrl+Z", "P", "7", ...), then that frame.
    void Type(std::initializer_list<const char*> keys) {
        for (const char* name : keys) {
            const engine::KeyPress press = engine::KeyPressFromName(name);
            ASSERT_NE(press.key, engine::Key::None) << name;
            engine::InputEvent e{engine::InputEvent::Type::KeyDown};
            e.key = press.key;
            e.mods = press.mods;
            engine->Feed(e);
        }
        Frames(1);
    }
};

} // namespace game_screen_test
