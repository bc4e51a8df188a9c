#pragma once
#include "engine/core/event.h"
#include "engine/core/game_object.h"

// What one game screen's board tells its views, and what its keypad tells the game. It sits on the
// game screen's root object, so the game and every view below it find the same events however
// they are built and in whatever order they are enabled (BoardEvents::Of); another screen, or a
// view outside any screen, never hears them. A token may outlive the screen (a listener kept past
// it, a test's spy): dropping it then does nothing.
class BoardEvents : public engine::Component {
  public:
    // The events of the screen `object` sits in: those at or above it. Where there are none (a
    // view built on its own, outside any game screen), those of the topmost object of its tree,
    // added there on the first call: the views of such a tree hear each other and no screen.
    static BoardEvents& Of(engine::GameObject& object);
    static BoardEvents& Of(const engine::Component& component) { return Of(component.gameObject()); }

    // ---- The board, to its views ------------------------------------------------------------
    engine::Event<int, int, int> CellSelectUI;           // row, column, box
    engine::Event<> CellDeselectUI;                      //
    engine::Event<int, int, int, int> WrongCellSelectUI; // row, column, box, number
    engine::Event<int> HighlightCellUI;                  // digit
    engine::Event<int> OnMistakeSet;                     // the count, changed or loaded
    engine::Event<> OnMistakeRest;                       //
    engine::Event<> OnResetGameUI;                       //
    engine::Event<bool, int> KeyHide;                    // hide, digit
    engine::Event<int, int> RemainNumbers;               // digit, remaining count
    engine::Event<> OnTimerPause;                        //
    engine::Event<> OnTimerResume;                       //
    engine::Event<> OnTimerReset;                        // a new puzzle: clock at 0
    // Beyond the board's own events: a hint has placed its digit, and the board has become one
    // that cannot be finished (conflict-checked mode; with the undos back to one that can, or -1
    // when that is unknown).
    engine::Event<int, int> HintPlacedUI; // row, column
    engine::Event<int> OnDeadEndUI;       // undos back to a finishable board
    // The game in progress has just been written: the clock stores its time beside it.
    engine::Event<> OnGameSaved;

    // ---- The keypad, to the game and the cells -----------------------------------------------
    // The digit of a tapped key (0 if the key's name carries no number); the game takes it
    // through ScreenFlowService::SubscribeKeyPressed.
    engine::Event<int> KeyPressed;
    // The digit of the key now held down (pressed and not yet released, with the pointer or on
    // the keyboard), and 0 when none is held any more: the board lights that digit's pencil marks
    // meanwhile. A key held with the pointer goes before the keyboard's.
    engine::Event<int> KeyHeld;
};
