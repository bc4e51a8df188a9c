#pragma once
#include "engine/core/game_object.h"

namespace Orchardline::Controllers {

// What a window says it is, so that the stack and the dialog keyboard go by a window's kind and
// never by its name. Each is a marker component on the window's root.

// Keeps taking pointers while other windows open over it (the main menu, which stays under the
// windows it opens).
class KeepsPointersBeneath : public engine::Component {};

// Takes its keys itself: the dialog keyboard moves no focus over it (the game screen).
class TakesItsOwnKeys : public engine::Component {};

// In front, it hides the board beneath it: a paused game shows nothing of its puzzle (the pause
// dialog).
class HidesTheBoard : public engine::Component {};

} // namespace Orchardline::Controllers
