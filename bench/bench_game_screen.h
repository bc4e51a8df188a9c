// The game screen the in-process benchmarks time: the component and its board views, as the game
// screen's template builds them, on a board area of the reference canvas's size.
#pragma once
#include "engine/core/engine.h"
#include "game/board_events.h"
#include "game/game_board_template.h"
#include "game/sudoku_game_play.h"

inline SudokuGamePlay* BenchGameScreen(engine::Engine& eng) {
    engine::GameObject* screen = eng.CreateObject("SudokuGamePlay");
    screen->AddComponent<BoardEvents>();
    // The game sits where the template puts it, two levels below its screen's events.
    engine::GameObject* area = screen->CreateChild("SafeArea")->CreateChild("BoardArea");
    area->rect().sizeDelta = {1080, 1500};
    engine::GameObject* board = GameBoardTemplate::BuildBoardContainer(*area);
    auto* game = area->AddComponent<SudokuGamePlay>();
    GameBoardTemplate::Install(*game, board);
    return game;
}
