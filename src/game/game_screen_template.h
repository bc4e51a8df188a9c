#pragma once
#include <memory>

#include "engine/core/game_object.h"

namespace engine {
class Engine;
}

// The game screen's template "SudokuGamePlay": inside the safe area, from the
// top, the back button "BtnBackfromGameplay", the game type title and the pause button
// "BtnPauseClick"; under them the mistakes "0/3" (MistakeUIManage) and the timer (TimerManage); the
// board (the SudokuGamePlay component with its container and its pointer handling); the power-up
// bar (PowerUIManage: undo, erase, pencil with its ON/OFF badge, hint with its badge); the number
// keys (KeyPadUIManage, keys "Key_1".."Key_9" with their remaining counts); and at the very bottom
// the strip kept free for the banner. Object names are listed in docs/ui-names.md.
//
// The sections are placed by a layout component on the safe area: the board takes the largest
// square that leaves room for the rest, and any height left over is shared out around it, so the
// screen looks composed on tall phones and on tablets alike. In a window wider than 4:3 the board
// stands at the left, as tall as the window allows, with the top bar, the mistakes and timer, the
// power-up bar and the keys in a column beside it.

// Registers the template under "SudokuGamePlay".
void RegisterGameScreenTemplate(engine::Engine& engine);

namespace GameScreenTemplate {

// The window "SudokuGamePlay", detached (what the registered factory returns).
std::shared_ptr<engine::GameObject> BuildGameScreen();

// Heights of the sections, in canvas units of the 1080 x 1920 reference.
inline constexpr float kTopBarHeight = 150;
inline constexpr float kInfoRowHeight = 96;
inline constexpr float kPowerBarHeight = 196;
inline constexpr float kKeypadHeight = 150;
inline constexpr float kSideMargin = 30;

} // namespace GameScreenTemplate
