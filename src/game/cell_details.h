#pragma once
#include <array>
#include <string>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui
class SudokuGamePlay;

// The view of one board cell: its coordinates and digits, the digit in the colour that tells right
// from wrong, and the background painted in answer to the game's selection events. The cell object
// carries the background image; its children are "Text" (the digit) and "Pencil" (the pencil-mark
// layer with the marks "1".."9").
//
// The game's static events are followed only while the component is enabled (tokens dropped on
// disable). It shows what the rules core decided; the game's records are the core's to write.
class CellDetails : public engine::Component {
  public:
    // Fixed colours.
    static constexpr engine::Color kRightDigit{40, 40, 200, 255};
    static constexpr engine::Color kWrongDigit{200, 40, 40, 255};
    static constexpr engine::Color kSelected{150, 235, 248, 255};
    static constexpr engine::Color kConflict{230, 120, 120, 255};
    static constexpr engine::Color kWrongCellOtherDigit{200, 200, 0, 255};
    static constexpr engine::Color kHighlight{255, 255, 175, 255};
    // The cue colours the cell paints with: the fixed colours above, or the board template's
    // palette (the dark look gives its own).
    struct Cues {
        engine::Color rightDigit = kRightDigit;
        engine::Color wrongDigit = kWrongDigit;
        engine::Color selected = kSelected;
        engine::Color conflict = kConflict;
        engine::Color wrongCellOtherDigit = kWrongCellOtherDigit;
        engine::Color highlight = kHighlight;
        engine::Color flash{187, 217, 250, 255}; // SudokuGamePlay::kFlashColor
    };
    Cues cues;

    std::string cellName;
    int cellRow = 0;                             // 0..8
    int cellColumn = 0;                          // 0..8
    int cellBox = 0;                             // 1..9
    int cellValueOriginal = 0;                   // the solution digit
    int cellValue = 0;                           // the digit shown now; 0 (or less) is empty
    int cellInitialValue = 0;                    // the given digit, 0 when the player fills the cell
    engine::Color cellColor{255, 255, 255, 255}; // base background
    engine::Color cellSelectionPathColor{239, 250, 255, 255}; // the selection's row, column and box

    // The cell's properties (the fields above are public as well).
    const std::string& CellName() const { return cellName; }
    void SetCellName(std::string name) { cellName = std::move(name); }
    int CellRow() const { return cellRow; }
    void SetCellRow(int v) { cellRow = v; }
    int CellColumn() const { return cellColumn; }
    void SetCellColumn(int v) { cellColumn = v; }
    int CellBox() const { return cellBox; }
    void SetCellBox(int v) { cellBox = v; }
    int CellValueOriginal() const { return cellValueOriginal; }
    void SetCellValueOriginal(int v) { cellValueOriginal = v; }
    int CellValue() const { return cellValue; }
    void SetCellValue(int v) { cellValue = v; }
    int CellInitialValue() const { return cellInitialValue; }
    void SetCellInitialValue(int v) { cellInitialValue = v; }
    bool IsNotChangable() const { return isNotChangable_; }
    engine::ui::Text* NumberText() const { return numberText_; }

    // Puts a digit into the cell (0 or less empties it); isFromUndo is not used.
    void UpdateValue(int value, bool wrong, bool isFromUndo);
    // Shows the stored cellValue when the board is built, with the record's wrong mark.
    void DisplayValue(bool _isWrongVal);

    // Handlers of the game's events.
    void CellSelect(int r, int c, int b);
    void CellDeselect();
    void WrongCellSelect(int r, int c, int b, int val);
    void HighlightCellNumber(int digit);
    void ResetGameUI();

    // ---- What the cell shows (its image, its "Text" and its "Pencil" layer) -----------------
    // The colour painted now (a flash may be passing over the cell).
    engine::Color BackgroundColor() const;
    // The colour the game's events gave the cell, painted at once.
    void SetBackgroundColor(engine::Color c);
    engine::Color StateColor() const { return state_; }
    // Paints a passing colour (a flash) without changing the state colour.
    void PaintBackground(engine::Color c);
    // The digit label: "" when empty.
    const std::string& LabelText() const;
    engine::Color LabelColor() const;
    // The "Pencil" layer and its marks (a mark is on when its text is enabled).
    engine::GameObject* PencilLayer() const { return pencil_; }
    bool PencilShown() const;
    void SetPencilShown(bool shown);
    bool IsMarkOn(int digit) const;
    void SetMark(int digit, bool on);
    void ToggleMark(int digit) { SetMark(digit, !IsMarkOn(digit)); }
    void ClearMarks();
    // The marks of `digit` are drawn lit (the accent colour, bold, a ring), those of others plain;
    // 0 lights none. The selected cell's digit lights its marks everywhere (HighlightCellUI), a new
    // selection puts them out (CellDeselectUI); a digit key held down, on the keypad or the
    // keyboard, lights its digit's marks until it is let go (KeyHeld of its screen).
    void LightMarks(int digit);
    void OnKeyHeld(int digit);
    int LitDigit() const { return litDigit_; }
    bool IsMarkLit(int digit) const;

    // The position of this cell's record in the game's cellDataList, as last found (a hint only).
    int dataIndexHint = -1;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void BindChildren();
    void ShowDigit(int value);
    void ClearLabel();
    void SetLabelColor(engine::Color c);

    bool isNotChangable_ = false;
    engine::ui::Text* numberText_ = nullptr;
    engine::ui::Image* image_ = nullptr; // the background image on the cell object
    engine::GameObject* pencil_ = nullptr;
    // Shapes that tell wrong and conflicting digits without colour (optional children
    // "WrongMark" and "ConflictMark"); they follow the digit's and the background's colour.
    engine::GameObject* wrongMark_ = nullptr;
    engine::GameObject* conflictMark_ = nullptr;
    void RefreshCues();
    std::array<engine::ui::Text*, 9> marks_{};   // the texts of the marks "Pencil/1".."Pencil/9"
    std::array<engine::GameObject*, 9> rings_{}; // their rings "Pencil/1/Ring".. (optional)
    engine::Color markColor_{0, 0, 0, 255};      // a plain mark's colour, from the template
    int litDigit_ = 0;
    int selectedDigit_ = 0; // the digit the selection highlights
    int heldDigit_ = 0;     // the digit key held down
    void StyleMark(int digit);
    engine::Color background_{255, 255, 255, 255};
    engine::Color state_{255, 255, 255, 255};
    engine::Color labelColor_{0, 0, 0, 255}; // used while there is no "Text" label
    std::string labelText_;
    engine::Subscriptions subscriptions_;
};
