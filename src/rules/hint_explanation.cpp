/*
 * Replays a human-style solve on the digits known to be right until the asked cell has a single,
 * then turns that last step into a reason, digits and cells to outline. AgreeingDigits prepares
 * such a board by dropping entries that differ from the solution. ExplainHint drives a
 * LogicalSolver and records its route; the two helpers word a single already visible on the board,
 * reading the unchanged grid instead of the solver's candidates.
 */
#include "rules/hint_explanation.h"

#include <algorithm>

namespace rules {

namespace {

int At(const SudokuGrid& g, int cell) {
    return g[static_cast<std::size_t>(RowOf(cell))][static_cast<std::size_t>(ColOf(cell))];
}

// A naked single told from the board itself when one house, or the three together, hold the others.
void ExplainNakedSingle(const SudokuGrid& known, int target, HintExplanation& out) {
    // House numbers as the solver counts them: cell 40 (row 4, column 4, box 4, 0-based) gives 4,
    // 13 and 22.
    const int houses[3] = {RowOf(target), 9 + ColOf(target), 18 + BoxOf(target)};
    const HintReason reasons[3] = {HintReason::RowHoldsOthers, HintReason::ColumnHoldsOthers,
                                   HintReason::BoxHoldsOthers};
    for (int i = 0; i < 3; ++i) {
        std::vector<int> held;
        for (int c : HouseCells(houses[i]))
            if (At(known, c)) held.push_back(c);
        // The target is empty, so eight held cells are all the others in the house; as they agree
        // with a solution, their digits differ.
        if (held.size() == 8) {
            out.reason = reasons[i];
            out.cells.insert(out.cells.end(), held.begin(), held.end());
            for (int c : held)
                out.otherDigits.push_back(At(known, c));
            std::sort(out.otherDigits.begin(), out.otherDigits.end());
            return;
        }
    }
    // One holder per digit is enough, so bit v of the mask marks digit v as found and later peers
    // with it are not outlined.
    unsigned seen = 0;
    std::vector<int> holders;
    for (int p : Peers(target)) {
        const int v = At(known, p);
        if (v && !(seen & (1u << v))) {
            seen |= 1u << v;
            holders.push_back(p);
        }
    }
    if (holders.size() == 8) {
        out.reason = HintReason::PeersHoldOthers;
        out.cells.insert(out.cells.end(), holders.begin(), holders.end());
        for (int c : holders)
            out.otherDigits.push_back(At(known, c));
        std::sort(out.otherDigits.begin(), out.otherDigits.end());
    } else {
        out.reason = HintReason::OthersRuledOut;
    }
}

// For a hidden single: for each other open cell of the house, a cell holding the digit that sees it.
void OutlineHiddenSingle(const SudokuGrid& known, int house, int target, int digit, HintExplanation& out) {
    for (int c : HouseCells(house)) {
        if (c == target || At(known, c)) continue;
        for (int p : Peers(c))
            if (At(known, p) == digit) {
                // One digit can rule out several cells of the house, so its position is outlined
                // once.
                if (std::find(out.cells.begin(), out.cells.end(), p) == out.cells.end())
                    out.cells.push_back(p);
                break;
            }
    }
}

} // namespace

SudokuGrid AgreeingDigits(const SudokuGrid& board, const SudokuGrid& solution) {
    SudokuGrid out{};
    for (std::size_t r = 0; r < 9; ++r)
        for (std::size_t c = 0; c < 9; ++c)
            if (board[r][c] != 0 && board[r][c] == solution[r][c]) out[r][c] = board[r][c];
    return out;
}

HintExplanation ExplainHint(const SudokuGrid& known, const SudokuGrid& solution, int row, int col) {
    HintExplanation out;
    const int target = row * 9 + col;
    out.digit = solution[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    out.cells = {target};
    LogicalSolver solver(known);
    // A cell already filled keeps the default NeedsGuess reason and an empty route.
    if (solver.Value(target) != 0) return out;
    // Each round either fills the cell or takes the easiest step anywhere; every step removes a
    // candidate, so this ends within 729 rounds.
    for (int round = 0; round < 729 && !solver.Contradiction(); ++round) {
        // Asked before each further step, so the route stops at the first moment the cell has a
        // single. A route longer than one therefore means that the starting board had none there.
        if (auto last = solver.SingleAt(target)) {
            if (last->placeDigit != out.digit) break; // not sound: never argue for another digit
            out.route.push_back(*last);
            if (out.route.size() > 1) {
                // The single holds only once the earlier steps are done: name the first instead.
                const Step& first = out.route.front();
                if (first.IsPlacement()) {
                    out.reason = HintReason::AfterStepsPlace;
                    out.firstDigit = first.placeDigit;
                    out.cells.push_back(first.placeCell);
                } else {
                    out.reason = HintReason::AfterStepsLook;
                    for (int c : first.cells)
                        if (c != target) out.cells.push_back(c);
                }
            } else if (last->technique == Technique::NakedSingle) {
                ExplainNakedSingle(known, target, out);
            } else {
                // The house of the hidden single picks the reason: 0 to 8 is a row, 9 to 17 a
                // column, above that a box.
                const int house = last->houses.front();
                out.reason = house < 9    ? HintReason::OnlyPlaceInRow
                             : house < 18 ? HintReason::OnlyPlaceInColumn
                                          : HintReason::OnlyPlaceInBox;
                OutlineHiddenSingle(known, house, target, out.digit, out);
            }
            return out;
        }
        auto step = solver.NextStep();
        if (!step) break;
        solver.Apply(*step);
        // Moved only after Apply has read the step.
        out.route.push_back(std::move(*step));
    }
    // Built afresh so that steps gathered in a failed attempt don't reach the caller.
    HintExplanation guess;
    guess.digit = out.digit;
    guess.cells = {target};
    return guess;
}

} // namespace rules
