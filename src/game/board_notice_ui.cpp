/*
 * Turns two board events, a placed hint and a dead end, into a translated line in a bubble that
 * hides itself after a few seconds. For a hint, rules::ExplainHint gives a reason and a list of
 * cells; LessonText words the reason while the listed cells get an outline frame. Both events go
 * through Show, so a later line replaces an earlier one. The outlines run on a timer of their own
 * and sit under the cells' objects, so they are held as Refs and removed by ClearOutlines.
 */
#include "game/board_notice_ui.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/board_events.h"
#include "game/cell_details.h"
#include "game/game_services.h"
#include "game/sudoku_game_play.h"
#include "game/sudoku_game_play_labels.h"
#include "widgets/theme.h"

namespace {

// Puts `args` in place of {0}, {1}, ... of a translation.
std::string Fill(std::string text, const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        // The search goes on behind the inserted text, so an argument that itself contains the
        // mark cannot loop. A translation may repeat a mark or leave it out.
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + args[i].size()))
            text.replace(at, mark.size(), args[i]);
    }
    return text;
}

// "1, 2, 3 and 4" in the current language.
std::string DigitList(const std::vector<int>& digits, LocalizationService& tr) {
    if (digits.empty()) return {};
    std::string head;
    // {1, 2, 3, 4} gives the head "1, 2, 3" and the last digit "4"; a single digit leaves the head
    // empty and is returned alone.
    for (std::size_t i = 0; i + 1 < digits.size(); ++i)
        head += (i ? ", " : "") + std::to_string(digits[i]);
    const std::string last = std::to_string(digits.back());
    return head.empty() ? last : Fill(tr.Translate("{0} and {1}"), {head, last});
}

} // namespace

std::string BoardNoticeUI::LessonText(const rules::HintExplanation& e, LocalizationService& tr) {
    using R = rules::HintReason;
    const std::string d = std::to_string(e.digit);
    switch (e.reason) {
    case R::RowHoldsOthers:
        return Fill(tr.Translate("Only {0} fits here: its row already holds {1}"),
                    {d, DigitList(e.otherDigits, tr)});
    case R::ColumnHoldsOthers:
        return Fill(tr.Translate("Only {0} fits here: its column already holds {1}"),
                    {d, DigitList(e.otherDigits, tr)});
    case R::BoxHoldsOthers:
        return Fill(tr.Translate("Only {0} fits here: its box already holds {1}"),
                    {d, DigitList(e.otherDigits, tr)});
    case R::PeersHoldOthers:
        return Fill(tr.Translate("Only {0} fits here: its row, column and box hold {1}"),
                    {d, DigitList(e.otherDigits, tr)});
    case R::OthersRuledOut:
        return Fill(tr.Translate("Only {0} fits here: every other digit is ruled out"), {d});
    case R::OnlyPlaceInBox:
        return Fill(tr.Translate("In this box, {0} can only go here"), {d});
    case R::OnlyPlaceInRow:
        return Fill(tr.Translate("In this row, {0} can only go here"), {d});
    case R::OnlyPlaceInColumn:
        return Fill(tr.Translate("In this column, {0} can only go here"), {d});
    // The sentence points at outlined cells, so it relies on OnHintPlaced framing e.cells.
    case R::AfterStepsPlace:
        return Fill(tr.Translate("After a few steps, {0} fits here. First step: {1} in the outlined cell"),
                    {d, std::to_string(e.firstDigit)});
    case R::AfterStepsLook:
        return Fill(tr.Translate("After a few steps, {0} fits here. First step: look at the outlined cells"),
                    {d});
    // Leaves the switch for the sentence below, which names no digit.
    case R::NeedsGuess:
        break;
    }
    return tr.Translate("This one needs a guess: here is the answer");
}

std::string BoardNoticeUI::DeadEndText(int undos, LocalizationService& tr) {
    // A negative count means the number of undos is unknown, so the line names none.
    if (undos < 0) return tr.Translate("This board can no longer be finished.");
    if (undos == 1)
        return tr.Translate("This board can no longer be finished. Undo once to get back on track.");
    return Fill(tr.Translate("This board can no longer be finished. Undo {0} times to get back on track."),
                {std::to_string(undos)});
}

void BoardNoticeUI::OnEnable() {
    engine::Ref<BoardNoticeUI> self = SelfRef<BoardNoticeUI>();
    BoardEvents& events = BoardEvents::Of(*this);
    listeners_ += events.HintPlacedUI.Subscribe([self](int r, int c) {
        if (BoardNoticeUI* n = self.Get()) n->OnHintPlaced(r, c);
    });
    listeners_ += events.OnDeadEndUI.Subscribe([self](int undos) {
        if (BoardNoticeUI* n = self.Get()) n->OnDeadEnd(undos);
    });
}

void BoardNoticeUI::OnDisable() {
    listeners_.Clear();
    ClearOutlines();
}

void BoardNoticeUI::OnHintPlaced(int row, int col) {
    SudokuGamePlay* g = game.Get();
    if (!g) return;
    // The reasoning starts from what is certain: the givens and the player's right digits.
    SudokuGrid known = rules::AgreeingDigits(g->ShownDigits(), g->SolutionDigits());
    // The hint's digit is already on the board by now; the cell is emptied so that ExplainHint
    // reasons as before the hint.
    known[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = 0;
    const rules::HintExplanation e = rules::ExplainHint(known, g->SolutionDigits(), row, col);
    Show(LessonText(e, ServicesOf(*this).localization), kLessonSeconds);

    // Also cancels the previous hint's timer, which would otherwise take the new frames away too
    // early.
    ClearOutlines();
    for (int cell : e.cells)
        for (CellDetails* view : g->_cellDataList) {
            // e.cells holds positions as row * 9 + column: 42 is row 4, column 6, both counted
            // from 0.
            if (!view || view->cellRow * 9 + view->cellColumn != cell) continue;
            engine::GameObject* frame = view->gameObject().CreateChild("HintOutline");
            // Anchors at the parent's corners and no extra size make the frame cover the cell
            // exactly.
            frame->rect().anchorMin = {0, 0};
            frame->rect().anchorMax = {1, 1};
            frame->rect().sizeDelta = {0, 0};
            auto* image = frame->AddComponent<engine::ui::Image>();
            image->color = {255, 255, 255, 0};
            image->borderWidth = kOutlineWidth;
            image->borderColor = Theme::Colors().noticeOutline;
            image->raycastTarget = false;
            outlines_.push_back(frame->SelfRef());
        }
    Invoke("ClearOutlines", kOutlineSeconds, [this] { ClearOutlines(); });
}

void BoardNoticeUI::OnDeadEnd(int undos) {
    Show(DeadEndText(undos, ServicesOf(*this).localization), kDeadEndSeconds);
}

void BoardNoticeUI::Show(const std::string& text, double seconds) {
    if (!noticeObj) return;
    SetLabelText(noticeText, text);
    noticeObj->SetActive(true);
    // A lesson shown at 0 s would hide at 5 s; a dead end told at 4 s must stay until 11 s, so the
    // older timer goes first.
    CancelInvoke("HideNotice");
    Invoke("HideNotice", seconds, [this] {
        if (noticeObj) noticeObj->SetActive(false);
    });
}

void BoardNoticeUI::ClearOutlines() {
    CancelInvoke("ClearOutlines");
    // A frame that went with its cell gives null here and is skipped.
    for (auto& o : outlines_)
        if (engine::GameObject* frame = o.Get()) engine::Destroy(frame);
    outlines_.clear();
}
