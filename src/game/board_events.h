#pragma once
#include <memory>

#include "engine/core/event.h"
#include "engine/core/game_object.h"

// What one game screen's board tells its views, and what its keypad tells the game. It sits on the
// game screen's root object, so the game and every view below it find the same events however
// they are built and in whatever order they are enabled (BoardEvents::Of); another screen, or a
// view outside any screen, never hears them.
class BoardEvents : public engine::Component {
  public:
    // An event of the screen. A token may outlive the screen (a listener kept past it, a test's
    // spy): dropping it then does nothing.
    template <class... Args> class Event : public engine::Event<Args...> {
      public:
        explicit Event(BoardEvents& owner) : owner_(owner) {}
        [[nodiscard]] engine::Subscription Subscribe(typename engine::Event<Args...>::Handler handler) {
            const auto id = this->Add(std::move(handler));
            return engine::Subscription([this, id, alive = owner_.weak_from_this()] {
                if (const auto keep = alive.lock()) this->Remove(id);
            });
        }

      private:
        BoardEvents& owner_;
    };

    // The events of the screen `object` sits in: those at or above it. Where there are none (a
    // view built on its own, outside any game screen), those of the topmost object of its tree,
    // added there on the first call: the views of such a tree hear each other and no screen.
    static BoardEvents& Of(engine::GameObject& object);
    static BoardEvents& Of(const engine::Component& component) { return Of(component.gameObject()); }

    // ---- The board, to its views ------------------------------------------------------------
    Event<int, int, int> CellSelectUI{*this};           // row, column, box
    Event<> CellDeselectUI{*this};                      //
    Event<int, int, int, int> WrongCellSelectUI{*this}; // row, column, box, number
    Event<int> HighlightCellUI{*this};                  // digit
    Event<int> OnMistakeSet{*this};                     // the count, changed or loaded
    Event<> OnMistakeRest{*this};                       //
    Event<> OnResetGameUI{*this};                       //
    Event<bool, int> KeyHide{*this};                    // hide, digit
    Event<int, int> RemainNumbers{*this};               // digit, remaining count
    Event<> OnTimerPause{*this};                        //
    Event<> OnTimerResume{*this};                       //
    Event<> OnTimerReset{*this};                        // a new puzzle: clock at 0
    // Beyond the board's own events: a hint has placed its digit, and the board has become one
    // that cannot be finished (conflict-checked mode; with the undos back to one that can, or -1
    // when that is unknown).
    Event<int, int> HintPlacedUI{*this}; // row, column
    Event<int> OnDeadEndUI{*this};       // undos back to a finishable board
    // The game in progress has just been written: the clock stores its time beside it.
    Event<> OnGameSaved{*this};

    // ---- The keypad, to the game and the cells -----------------------------------------------
    // The digit of a tapped key (0 if the key's name carries no number); the game takes it
    // through ScreenFlowService::SubscribeKeyPressed.
    Event<int> KeyPressed{*this};
    // The digit of the key now held down (pressed and not yet released, with the pointer or on
    // the keyboard), and 0 when none is held any more: the board lights that digit's pencil marks
    // meanwhile. A key held with the pointer goes before the keyboard's.
    Event<int> KeyHeld{*this};
};
