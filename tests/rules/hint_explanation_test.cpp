// What a hint line says, checked on the board the player sees (hint_claims.h), over puzzles of every
// type at several stages of play, with right and wrong digits of the player on the board.
#include "rules/hint_explanation.h"

#include <gtest/gtest.h>

#include <string>

#include "hint_claims.h"
#include "rules/random_source.h"
#include "rules_fixtures.h"
#include "step_checker.h"

namespace {

using rules::HintReason;

// Why the line of `e` for the cell does not hold on `board`; empty when it does.
std::string Unfounded(const hint_claims::Board& board, const rules::HintExplanation& e, int cell) {
    // The digit that the line gives for the cell; each case below tests a claim about it.
    const int d = e.digit;
    // The row, column and box of the cell in the numbering of House(). Cell 40 gives 4, 13 and 22:
    // row 4, column 9 + 4, box 18 + 1 * 3 + 1.
    const int houses[3] = {cell / 9, 9 + cell % 9, 18 + (cell / 27) * 3 + (cell % 9) / 3};
    // True when `digits` is exactly the eight digits other than d and the line lists the same
    // eight. 0x3FE has bits 1 to 9 set, so for d = 5 `digits` must be 0x3DE. The list is compared
    // as a set, so its order does not matter.
    auto holdsOthers = [&](unsigned digits) {
        unsigned listed = 0;
        for (int o : e.otherDigits)
            listed |= 1u << o;
        return (digits | (1u << d)) == 0x3FEu && !(digits & (1u << d)) && listed == digits;
    };
    switch (e.reason) {
    case HintReason::RowHoldsOthers:
        return holdsOthers(board.HouseDigits(houses[0])) ? "" : "the row does not hold the eight others";
    case HintReason::ColumnHoldsOthers:
        return holdsOthers(board.HouseDigits(houses[1])) ? "" : "the column does not hold the eight others";
    case HintReason::BoxHoldsOthers:
        return holdsOthers(board.HouseDigits(houses[2])) ? "" : "the box does not hold the eight others";
    case HintReason::PeersHoldOthers:
        return holdsOthers(board.PeerDigits(cell)) ? "" : "row, column and box do not hold the eight others";
    case HintReason::OnlyPlaceInBox:
        return board.OnlyPlaceIn(houses[2], cell, d) ? "" : "another cell of the box can take the digit";
    case HintReason::OnlyPlaceInRow:
        return board.OnlyPlaceIn(houses[0], cell, d) ? "" : "another cell of the row can take the digit";
    case HintReason::OnlyPlaceInColumn:
        return board.OnlyPlaceIn(houses[1], cell, d) ? "" : "another cell of the column can take the digit";
    // A line with this reason fails whatever the board holds.
    case HintReason::OthersRuledOut:
        return "'every other digit is ruled out' rests on steps the board does not show";
    case HintReason::AfterStepsPlace: {
        // A digit that can be read off the board at once must not be put behind other steps, so
        // this comes before the outline is looked at.
        if (board.Single(cell, d)) return "says 'after a few steps' of a single the board shows";
        // The size is tested first because cells[1], the cell of the first step, is read next.
        if (e.cells.size() != 2) return "outlines " + std::to_string(e.cells.size()) + " cells, not 2";
        const int first = e.cells[1];
        if (e.firstDigit != hint_claims::At(board.solution, first)) return "the first step's digit is wrong";
        return board.Single(first, e.firstDigit) ? "" : "the first step is no single on the board";
    }
    case HintReason::AfterStepsLook:
        // The scan covers every open cell, not just the hinted one: a single anywhere would have
        // been a simpler first step.
        if (board.AnySingle()) return "a single shows on the board, yet the first step is an elimination";
        return e.cells.size() > 1 ? "" : "the first step outlines nothing";
    case HintReason::NeedsGuess:
        // This only refutes a guess where a single shows; it does not prove that a guess is
        // needed.
        return board.Single(cell, d) ? "a guess for a cell the board shows a single for" : "";
    }
    return "an unknown reason";
}

TEST(HintExplanation, EveryLineHoldsOnTheVisibleBoard) {
    // Lines met per reason, indexed by the enum value, so NeedsGuess has to stay the last
    // enumerator.
    int lines[static_cast<int>(HintReason::NeedsGuess) + 1] = {};
    for (int type = 0; type < 5; ++type)
        for (std::uint64_t i = 0; i < 40; ++i) {
            const auto g = rules_fixtures::Make(type, i + 500);
            DefaultRandomSource random(i * 7 + static_cast<std::uint64_t>(type));
            hint_claims::Board board{g.puzzle, g.solution};
            // At the start, then with more and more of the open cells played: mostly right digits,
            // some wrong ones.
            for (int stage = 0; stage < 3; ++stage) {
                // Stage 0 plays nothing. Stages 1 and 2 make 18 draws each on the same board, and
                // a draw that hits a filled cell is lost, so fewer digits may be added.
                for (int k = 0; stage > 0 && k < 18; ++k) {
                    const int c = random.Range(0, 81);
                    if (hint_claims::At(board.shown, c)) continue;
                    const int right = hint_claims::At(g.solution, c);
                    // k = 0, 6 and 12 place a wrong digit: the next one up, with 9 turning into 1,
                    // so it stays in 1 to 9 and never equals the right one.
                    board.shown[c / 9][c % 9] = k % 6 ? right : right % 9 + 1;
                }
                // Taken anew at each stage, since the board has grown. The explanation starts from
                // this grid, while its claims are checked on the shown board with the wrong digits
                // still in it.
                const SudokuGrid known = rules::AgreeingDigits(board.shown, g.solution);
                for (int c = 0; c < 81; ++c) {
                    // Cells with a wrong digit are passed over here too, though the checks count
                    // them as open.
                    if (hint_claims::At(board.shown, c)) continue;
                    const rules::HintExplanation e = rules::ExplainHint(known, g.solution, c / 9, c % 9);
                    ++lines[static_cast<int>(e.reason)];
                    ASSERT_EQ(Unfounded(board, e, c), "")
                        << "type " << type << " #" << i << " cell " << c << " " << GridToString(board.shown);
                    if (e.reason == HintReason::AfterStepsLook) {
                        // Unfounded() sees only that no single shows and that something is
                        // outlined, so the elimination itself goes to a fresh judge starting from
                        // the same known digits.
                        step_check::Judge judge(known, g.solution);
                        EXPECT_EQ(judge.Check(e.route.front()), "");
                        EXPECT_FALSE(e.route.front().eliminations.empty());
                    }
                }
            }
        }
    // The table met the lines that matter.
    EXPECT_GT(lines[static_cast<int>(HintReason::OnlyPlaceInBox)], 100);
    // Without these floors the test could pass while hardly ever meeting the reasons it is meant
    // to check.
    EXPECT_GT(lines[static_cast<int>(HintReason::AfterStepsPlace)], 100);
    EXPECT_GT(lines[static_cast<int>(HintReason::PeersHoldOthers)], 100);
}

} // namespace
