/*
 * Shows one cell of the board: its digit, background, pencil marks and the two extra marks for
 * wrong and conflicting digits. Board events arrive while the cell is enabled and recolour it by
 * comparing their row, column, box or digit with its own. Changes of label or background end in
 * RefreshCues, which works out the extra marks from what is then shown. Pencil marks are lit for
 * one digit at a time, where a held key goes before the selected digit.
 */
#include "game/cell_details.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/board_events.h"
#include "game/game_services.h"
#include "game/sudoku_game_play.h"
#include "widgets/theme.h"

namespace {

// The digit labels, made once: showing a digit builds no string.
const std::string& DigitText(int value) {
    static const std::string texts[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    // Overwritten by the next value outside 0 to 9 on this thread, so a reference to it must not
    // be kept.
    static thread_local std::string other;
    if (value >= 0 && value <= 9) return texts[value];
    other = std::to_string(value);
    return other;
}

} // namespace

// ---- lifecycle ----------------------------------------------------------------------------

void CellDetails::Awake() {
    BindChildren();
}

void CellDetails::OnEnable() {
    BindChildren();
    // The listeners hold a plain this, so the subscriptions must be dropped before the cell goes;
    // OnDisable and OnDestroy both do so.
    BoardEvents& events = BoardEvents::Of(*this);
    subscriptions_ += events.CellSelectUI.Subscribe([this](int r, int c, int b) { CellSelect(r, c, b); });
    subscriptions_ += events.CellDeselectUI.Subscribe([this] { CellDeselect(); });
    subscriptions_ += events.WrongCellSelectUI.Subscribe(
        [this](int r, int c, int b, int v) { WrongCellSelect(r, c, b, v); });
    subscriptions_ += events.HighlightCellUI.Subscribe([this](int d) { HighlightCellNumber(d); });
    subscriptions_ += events.OnResetGameUI.Subscribe([this] { ResetGameUI(); });
    subscriptions_ += events.KeyHeld.Subscribe([this](int d) { OnKeyHeld(d); });
}

void CellDetails::OnDisable() {
    subscriptions_.Clear();
}

void CellDetails::OnDestroy() {
    subscriptions_.Clear();
    // The game lists the views by plain pointer, so it has to hear that this one is going.
    if (SudokuGamePlay* game = SudokuGamePlay::Current()) game->OnCellViewDestroyed(this);
}

// Looks up what is still missing and keeps what was found, so it can be called before any use,
// even ahead of Awake. Children are matched by name. The nine marks are looked up once, together
// with Pencil, so they must exist by then.
void CellDetails::BindChildren() {
    if (!owner()) return;
    if (!image_) {
        image_ = gameObject().GetComponent<engine::ui::Image>();
        if (image_) background_ = state_ = image_->color;
    }
    if (!numberText_)
        if (engine::GameObject* text = gameObject().Find("Text"))
            numberText_ = text->GetComponent<engine::ui::Text>();
    if (!wrongMark_) wrongMark_ = gameObject().Find("WrongMark");
    if (!conflictMark_) conflictMark_ = gameObject().Find("ConflictMark");
    if (!pencil_) {
        pencil_ = gameObject().Find("Pencil");
        if (pencil_)
            for (int d = 1; d <= 9; ++d)
                if (engine::GameObject* mark = pencil_->Find(DigitText(d))) {
                    marks_[d - 1] = mark->GetComponent<engine::ui::Text>();
                    rings_[d - 1] = mark->Find("Ring");
                    // The colour of mark 1 serves as the unlit colour of all nine.
                    if (marks_[d - 1] && d == 1) markColor_ = marks_[d - 1]->color;
                }
    }
}

// ---- values -------------------------------------------------------------------------------

void CellDetails::UpdateValue(int value, bool wrong, bool /*isFromUndo*/) {
    cellValue = value;
    if (value <= 0) {
        isNotChangable_ = false;
        ClearLabel();
    } else {
        ShowDigit(value);
        if (wrong) {
            isNotChangable_ = false;
            SetLabelColor(cues.wrongDigit);
        } else {
            // With IsMistakeAllow a right digit locks the cell; otherwise the lock stays as it
            // was.
            if (ServicesOf(*this).profile.IsMistakeAllow()) isNotChangable_ = true;
            SetLabelColor(cues.rightDigit);
        }
    }
}

void CellDetails::DisplayValue(bool _isWrongVal) {
    BindChildren();
    if (cellValue <= 0) {
        ClearLabel();
        return;
    }
    ShowDigit(cellValue);
    const bool given = cellInitialValue > 0;
    // Without IsMistakeAllow the caller's flag decides the colour. With it the flag is ignored and
    // the digit is compared with cellValueOriginal: a 5 where that holds 7 takes wrongDigit.
    if (!ServicesOf(*this).profile.IsMistakeAllow()) {
        if (_isWrongVal)
            SetLabelColor(cues.wrongDigit);
        else if (!given)
            SetLabelColor(cues.rightDigit);
        else
            isNotChangable_ = true;
    } else {
        if (!given)
            SetLabelColor(cellValueOriginal == cellValue ? cues.rightDigit : cues.wrongDigit);
        else
            isNotChangable_ = true;
    }
}

void CellDetails::ResetGameUI() {
    // Back to the givens: no pencil marks and no wrong digit's colour stay behind.
    cellValue = cellInitialValue;
    ClearMarks();
    SetPencilShown(false);
    if (cellValue <= 0) {
        isNotChangable_ = false;
        ClearLabel();
        SetLabelColor(cues.rightDigit);
    } else {
        isNotChangable_ = true;
        ShowDigit(cellValue);
    }
}

// ---- colours ------------------------------------------------------------------------------

void CellDetails::CellDeselect() {
    SetBackgroundColor(cellColor);
    selectedDigit_ = 0;
    LightMarks(heldDigit_);
}

// A cell that shares no row, column or box keeps the colour it has; CellDeselect is what brings
// back cellColor.
void CellDetails::CellSelect(int r, int c, int b) {
    if (r == cellRow && c == cellColumn)
        SetBackgroundColor(cues.selected);
    else if (r == cellRow || c == cellColumn || b == cellBox)
        SetBackgroundColor(cellSelectionPathColor);
}

void CellDetails::WrongCellSelect(int r, int c, int b, int val) {
    const bool self = r == cellRow && c == cellColumn;
    const bool shares = r == cellRow || c == cellColumn || b == cellBox;
    // For a wrong 5 in row 2, another 5 in that row takes the conflict colour, while the wrong
    // cell itself keeps its colour. A 5 that shares nothing falls through and stays as it is.
    if (cellValue == val) {
        if (self) return;
        if (shares) {
            SetBackgroundColor(cues.conflict);
            return;
        }
    }
    if (self)
        SetBackgroundColor(cues.wrongCellOtherDigit);
    else if (shares)
        SetBackgroundColor(cellSelectionPathColor);
}

void CellDetails::HighlightCellNumber(int digit) {
    if (cellValue == digit) SetBackgroundColor(cues.highlight);
    selectedDigit_ = digit;
    // With 3 held and 7 selected the 3s are lit; on release OnKeyHeld gets 0 and goes back to the
    // 7s.
    LightMarks(heldDigit_ ? heldDigit_ : digit);
}

void CellDetails::OnKeyHeld(int digit) {
    heldDigit_ = digit;
    LightMarks(digit ? digit : selectedDigit_);
}

// ---- what the cell shows --------------------------------------------------------------------

engine::Color CellDetails::BackgroundColor() const {
    return image_ ? image_->color : background_;
}

void CellDetails::SetBackgroundColor(engine::Color c) {
    state_ = c;
    PaintBackground(c);
}

void CellDetails::PaintBackground(engine::Color c) {
    background_ = c;
    if (image_) image_->color = c;
    RefreshCues();
}

void CellDetails::RefreshCues() {
    BindChildren();
    // Colours count as state here, so the wrong and conflict colours must differ from the others.
    // An empty label hides both marks whatever its colour.
    const bool digit = !LabelText().empty();
    if (wrongMark_) wrongMark_->SetActive(digit && LabelColor() == cues.wrongDigit);
    if (conflictMark_) conflictMark_->SetActive(digit && BackgroundColor() == cues.conflict);
}

const std::string& CellDetails::LabelText() const {
    return numberText_ ? numberText_->text : labelText_;
}

engine::Color CellDetails::LabelColor() const {
    return numberText_ ? numberText_->color : labelColor_;
}

void CellDetails::ShowDigit(int value) {
    if (numberText_)
        numberText_->text = DigitText(value);
    else
        labelText_ = DigitText(value);
    RefreshCues();
}

void CellDetails::ClearLabel() {
    if (numberText_)
        numberText_->text.clear();
    else
        labelText_.clear();
    RefreshCues();
}

void CellDetails::SetLabelColor(engine::Color c) {
    if (numberText_)
        numberText_->color = c;
    else
        labelColor_ = c;
    RefreshCues();
}

bool CellDetails::PencilShown() const {
    return pencil_ && pencil_->activeSelf();
}

void CellDetails::SetPencilShown(bool shown) {
    BindChildren();
    if (pencil_) pencil_->SetActive(shown);
}

bool CellDetails::IsMarkOn(int digit) const {
    if (digit < 1 || digit > 9) return false;
    // Null until BindChildren has run, which reads as off. Whether the Pencil layer is shown plays
    // no part.
    const engine::ui::Text* mark = marks_[static_cast<size_t>(digit - 1)];
    return mark && mark->enabled();
}

void CellDetails::SetMark(int digit, bool on) {
    BindChildren();
    if (digit < 1 || digit > 9) return;
    if (engine::ui::Text* mark = marks_[static_cast<size_t>(digit - 1)]) mark->SetEnabled(on);
    // A mark switched on for the lit digit has to light at once.
    StyleMark(digit);
}

void CellDetails::LightMarks(int digit) {
    BindChildren();
    // A digit outside 1 to 9 becomes 0, which no mark matches.
    litDigit_ = digit >= 1 && digit <= 9 ? digit : 0;
    for (int d = 1; d <= 9; ++d)
        StyleMark(d);
}

bool CellDetails::IsMarkLit(int digit) const {
    return digit >= 1 && digit == litDigit_ && IsMarkOn(digit);
}

// Expects 1 to 9: the callers keep to that range, and the digit indexes the arrays unchecked.
void CellDetails::StyleMark(int digit) {
    engine::ui::Text* mark = marks_[static_cast<size_t>(digit - 1)];
    if (!mark) return;
    const bool lit = IsMarkLit(digit);
    mark->color = lit ? Theme::Colors().accentDark : markColor_;
    mark->bold = lit;
    if (engine::GameObject* ring = rings_[static_cast<size_t>(digit - 1)]) ring->SetActive(lit);
}

// litDigit_ stays, so a mark set later for that digit is lit again.
void CellDetails::ClearMarks() {
    for (int d = 1; d <= 9; ++d)
        SetMark(d, false);
}
