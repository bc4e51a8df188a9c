#pragma once

// The run's choice of game, carried from screen to screen. The integer values are fixed: they
// select files, keys and table rows, and they are stored nowhere else.

// Game type: selects the saved-game file, the timer, best-time and counter keys, the difficulty
// range and the analytics event names. A value outside Easy..Daily is each user's to handle.
enum class GameSelectionType : int { Easy = 0, Medium = 1, Hard = 2, Expert = 3, Daily = 4 };

// Whether the game screen generates a new puzzle or continues the saved one.
enum class GamePlayType : int { NewGame = 0, Continue = 1 };
