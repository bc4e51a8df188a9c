/*
 * Ties the profile's current game type to one save file and carries a game's state to and from it.
 * The path is worked out anew on each call, so changing the selected type also changes the file
 * that the next call touches. For the daily game, saving and deleting also set a status
 * preference. Restore copies a record that was read into the board and the rules state.
 */
#include "game/saved_game_slot.h"

#include "engine/storage/player_prefs.h"
#include "game/game_services.h"

std::string SavedGameSlot::Path() const {
    const int type = static_cast<int>(services_.profile.CurrentGameSelectionType());
    return services_.savedGames.PersistentDataPath() +
           std::string(SudokuBoard::RangeSettingFor(type).saveFileName);
}

bool SavedGameSlot::Save(const rules::GameState& state) const {
    // A completed game is not written, and the file and the daily status are left as they are.
    if (state.IsLevelCompleted()) return false;
    SaveGameData data;
    data.mistakeCount = state.MistakeCount();
    data.cellDataList = state.CellDataList();
    data.undoDataList = state.UndoDataList();
    const std::string path = Path();
    if (services_.profile.CurrentGameSelectionType() == GameSelectionType::Daily)
        engine::PlayerPrefs::SetInt("GameStatusDaily", 1);
    return services_.savedGames.Write(path, data);
}

std::optional<SaveGameData> SavedGameSlot::Read() const {
    return services_.savedGames.Read(Path());
}

void SavedGameSlot::Delete() const {
    const std::string path = Path();
    if (services_.profile.CurrentGameSelectionType() == GameSelectionType::Daily)
        engine::PlayerPrefs::SetInt("GameStatusDaily", 0);
    services_.savedGames.Delete(path);
}

std::array<bool, 10> SavedGameSlot::Restore(const SaveGameData& data, int storedLimit, SudokuBoard& board,
                                            rules::GameState& state) {
    constexpr int n = SudokuBoard::totalGrid;
    int rightCount[10] = {};
    for (const CellData& cell : data.cellDataList) {
        // Positions off the board are skipped, since they would index outside the three grids.
        if (cell.rowId >= 0 && cell.rowId < n && cell.colId >= 0 && cell.colId < n) {
            board.cellArrGrid[cell.rowId][cell.colId] = cell.originalValue;
            board.cellArrFillPuzzle[cell.rowId][cell.colId] = cell.value;
            board.cellArrDefaultPuzzle[cell.rowId][cell.colId] = cell.displayValue;
        }
        // Only correct digits count: with nine 5s on the board, one of them wrong, rightCount[5]
        // is 8 and the digit is not used up.
        if (cell.value >= 1 && cell.value <= 9 && cell.value == cell.originalValue) ++rightCount[cell.value];
    }
    // The count is used against the limit in force now (it is tuned remotely): a stored count past
    // it, whatever its cause, is held at the limit, never shown or counted beyond it; at the limit
    // the game is lost at once.
    state.SetMistakeLimit(storedLimit);
    state.LoadSaved(data.cellDataList, data.undoDataList, data.mistakeCount);
    std::array<bool, 10> usedUp{};
    for (int d = 1; d <= 9; ++d)
        usedUp[static_cast<std::size_t>(d)] = rightCount[d] == 9;
    // Indexed by the digit itself; entry 0 stays false.
    return usedUp;
}
