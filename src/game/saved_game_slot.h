#pragma once
#include <array>
#include <optional>
#include <string>

#include "rules/game_state.h"
#include "rules/records.h"
#include "rules/sudoku_board.h"

struct GameServices;

// The saved game of the current game type: its file ("<data folder>/Easy.json" ...), writing the
// game in progress, reading it back into the board and the state, deleting it. The daily game's
// status flag ("GameStatusDaily") follows its file.
class SavedGameSlot {
  public:
    explicit SavedGameSlot(const GameServices& services) : services_(services) {}

    std::string Path() const;
    // The game in progress, unless its board is finished (a won game is not continued). True when
    // it was written.
    bool Save(const rules::GameState& state) const;
    std::optional<SaveGameData> Read() const;
    void Delete() const;

    // A saved game put back: the three grids from its records, the records, undo list and mistakes
    // into the state (the count held at the limit `storedLimit` gives). By digit 1..9: every cell of
    // it is right (its key is hidden).
    static std::array<bool, 10> Restore(const SaveGameData& data, int storedLimit, SudokuBoard& board,
                                        rules::GameState& state);

  private:
    const GameServices& services_;
};
