#pragma once
#include <string>
#include <vector>

// The records of a game in progress, written to and read from the saved-game files. Plain data:
// public fields in the file's member order, no behaviour, and a default state of zero, false,
// empty or unset.

// One cell of a saved game.
struct CellData {
    int rowId = 0;             // row, 0-based
    int colId = 0;             // column, 0-based
    int boxId = 0;             // box, 1-based
    int originalValue = 0;     // solution digit
    int displayValue = 0;      // given digit, 0 if the cell starts empty
    int value = 0;             // current digit, 0 if empty (the rules core rewrites it)
    bool isPencilOn = false;   // the cell's pencil-mark layer is shown
    bool isWrongValue = false; // the value was entered as a conflicting number (conflict-checked mode)
    std::string pencilNumbers; // the marks that are on, ascending, joined by "," ("1,4,7"); "" when none
};

// One recorded player action. The cell it applied to is named by rowId and colId only.
struct UndoData {
    bool pencilPower = false; // made while pencil mode was on
    bool erasePower = false;  // an erase
    bool wrongNumber = false; // placed a wrong number
    int keyValue = 0;         // the key pressed, the solution digit for a hint, 0 for erase or selection
    int previousValue = 0;    // the value before a number entry that changed it; 0 in every other record
    int rowId = 0;            // row of the cell, 0-based
    int colId = 0;            // column of the cell, 0-based
};

// One game in progress.
struct SaveGameData {
    int mistakeCount = 0;
    std::vector<CellData> cellDataList;
    std::vector<UndoData> undoDataList;
};
