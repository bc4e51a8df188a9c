/*
 * Replays a solver's steps on a board of its own and reports, for each one, whether it follows
 * from the position reached so far. A caller builds one Judge from the puzzle and its solution,
 * then passes the steps to Check in the order the solver made them, because a step that passes
 * changes the state the next one is judged on. Premise tests the pattern against the current
 * values and candidates, Conclusion tests the result against the solution, and an empty string
 * from both lets the step be applied. Cells are numbered 0 to 80 row by row.
 */
#pragma once
// An independent judge of the solver's steps: it keeps its own candidates (plain sets, no bit
// tricks, no code of the solver) and checks that each step's premise holds on them and that its
// conclusion agrees with the known solution. Used by the rules tests and the proof benchmark.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "rules/logical_solver.h"
#include "rules/sudoku_board.h"

namespace step_check {

class Judge {
  public:
    Judge(const SudokuGrid& puzzle, const SudokuGrid& solution) : solution_(solution) {
        for (int c = 0; c < 81; ++c)
            value_[c] = puzzle[c / 9][c % 9];
        // This needs a second pass: PeerHolds reads all 81 values, so filling candidates while the
        // givens are still being copied would keep digits that a later given rules out.
        for (int c = 0; c < 81; ++c)
            if (!value_[c])
                for (int d = 1; d <= 9; ++d)
                    if (!PeerHolds(c, d)) cand_[c].insert(d);
    }

    // Empty when the step is sound; otherwise what is wrong with it. Applies a sound step.
    std::string Check(const rules::Step& s) {
        // The premise is judged before anything is applied, as it must see the position the solver
        // saw. The conclusion is looked at just when the premise holds, so the message names the
        // first failure.
        std::string why = Premise(s);
        if (why.empty()) why = Conclusion(s);
        if (!why.empty())
            return std::string(rules::TechniqueName(s.technique)) + ": " + why + " in " + s.Describe();
        if (s.IsPlacement()) {
            value_[s.placeCell] = s.placeDigit;
            cand_[s.placeCell].clear();
            // The placed digit leaves the candidates of every peer, which keeps the rule that an
            // open cell never lists a digit shown in its row, column or box.
            for (int c = 0; c < 81; ++c)
                if (Sees(c, s.placeCell)) cand_[c].erase(s.placeDigit);
        }
        for (const auto& e : s.eliminations)
            cand_[e.cell].erase(e.digit);
        return {};
    }

  private:
    static int Row(int c) { return c / 9; }
    static int Col(int c) { return c % 9; }
    // Boxes count from left to right, then down: cell 40 gives 40 / 27 = 1, times 3, plus 4 / 3 =
    // 1, so box 4, the middle one.
    static int Box(int c) { return (c / 27) * 3 + (c % 9) / 3; }
    // One number names any house: 0..8 are rows, 9..17 columns and 18..26 boxes, so house 12 is
    // column 3.
    static bool In(int house, int c) {
        return house < 9 ? Row(c) == house : house < 18 ? Col(c) == house - 9 : Box(c) == house - 18;
    }
    static bool Sees(int a, int b) {
        return a != b && (Row(a) == Row(b) || Col(a) == Col(b) || Box(a) == Box(b));
    }
    static std::vector<int> Cells(int house) {
        std::vector<int> out;
        for (int c = 0; c < 81; ++c)
            if (In(house, c)) out.push_back(c);
        return out;
    }
    bool PeerHolds(int c, int d) const {
        for (int o = 0; o < 81; ++o)
            if (Sees(c, o) && value_[o] == d) return true;
        return false;
    }
    bool Has(int c, int d) const { return cand_[c].count(d) > 0; }
    static bool Contains(const std::vector<int>& v, int x) {
        return std::find(v.begin(), v.end(), x) != v.end();
    }

    // The eliminations are exactly the candidates `expected` names.
    std::string SameEliminations(const rules::Step& s, std::set<std::pair<int, int>> expected) const {
        // Sets make the comparison blind to order and to repeated entries in the step.
        std::set<std::pair<int, int>> got;
        for (const auto& e : s.eliminations)
            got.insert({e.cell, e.digit});
        // A step that removes nothing is refused even when `expected` is empty too, so a pattern
        // without effect does not count as a step.
        if (got.empty()) return "no elimination";
        if (got != expected) return "eliminations differ from what the pattern allows";
        return {};
    }

    // Each case checks the shape of the step first, because the lines after it index into the
    // step's lists. Patterns that eliminate must then list the full set of candidates the pattern
    // removes, not just a part of it.
    std::string Premise(const rules::Step& s) const {
        using T = rules::Technique;
        const auto& d = s.digits;
        switch (s.technique) {
        case T::NakedSingle:
            if (!s.IsPlacement() || value_[s.placeCell]) return "not an empty cell";
            // Set equality refuses two things at once: a further candidate, and a placed digit
            // that is not a candidate at all.
            if (cand_[s.placeCell] != std::set<int>{s.placeDigit}) return "more than one candidate";
            return {};
        case T::HiddenSingleBox:
        case T::HiddenSingleRow:
        case T::HiddenSingleColumn: {
            if (!s.IsPlacement() || s.houses.size() != 1 || !In(s.houses[0], s.placeCell)) return "bad shape";
            const int h = s.houses[0];
            // The number matches h / 9: house 13 gives 1, a column, and houses 18..26 give 2, a
            // box.
            const int kind = s.technique == T::HiddenSingleRow      ? 0
                             : s.technique == T::HiddenSingleColumn ? 1
                                                                    : 2;
            if (h / 9 != kind) return "house of the wrong kind";
            if (!Has(s.placeCell, s.placeDigit)) return "not a candidate";
            for (int c : Cells(h))
                if (c != s.placeCell && (Has(c, s.placeDigit) || value_[c] == s.placeDigit))
                    return "digit has another place";
            return {};
        }
        case T::Pointing:
        case T::BoxLine: {
            if (s.houses.size() != 2 || d.size() != 1) return "bad shape";
            // The digit is confined to the overlap within `base`, so it can be removed from the
            // rest of `cover`.
            const int base = s.houses[0], cover = s.houses[1];
            // Pointing starts from a box and BoxLine from a row or column. The second half demands
            // exactly one box among the two houses.
            if ((s.technique == T::Pointing) != (base >= 18) || (cover >= 18) == (base >= 18))
                return "bad houses";
            for (int c : Cells(base))
                if (Has(c, d[0]) && !In(cover, c)) return "candidate outside the intersection";
            std::set<std::pair<int, int>> want;
            for (int c : Cells(cover))
                if (!In(base, c) && Has(c, d[0])) want.insert({c, d[0]});
            return SameEliminations(s, want);
        }
        case T::NakedPair:
        case T::NakedTriple: {
            const std::size_t n = s.technique == T::NakedPair ? 2 : 3;
            if (s.houses.size() != 1 || s.cells.size() != n || d.size() != n) return "bad shape";
            // The union is compared, not each cell: {1,2}, {2,3} and {1,3} form a triple on 1, 2,
            // 3 though no cell holds all three.
            std::set<int> u;
            for (int c : s.cells) {
                if (value_[c] || !In(s.houses[0], c)) return "cell not open in the house";
                u.insert(cand_[c].begin(), cand_[c].end());
            }
            if (u != std::set<int>(d.begin(), d.end())) return "candidates are not the named digits";
            std::set<std::pair<int, int>> want;
            for (int c : Cells(s.houses[0]))
                if (!Contains(s.cells, c))
                    for (int x : d)
                        if (Has(c, x)) want.insert({c, x});
            return SameEliminations(s, want);
        }
        case T::HiddenPair:
        case T::HiddenTriple: {
            const std::size_t n = s.technique == T::HiddenPair ? 2 : 3;
            if (s.houses.size() != 1 || s.cells.size() != n || d.size() != n) return "bad shape";
            for (int c : Cells(s.houses[0]))
                for (int x : d)
                    if ((Has(c, x) && !Contains(s.cells, c)) || value_[c] == x)
                        return "digit has a place outside the cells";
            // Unlike the naked case, the eliminations lie inside the named cells: the digits fill
            // those cells, so their other candidates go.
            std::set<std::pair<int, int>> want;
            for (int c : s.cells) {
                if (!In(s.houses[0], c)) return "cell outside the house";
                for (int x : cand_[c])
                    if (!Contains(d, x)) want.insert({c, x});
            }
            return SameEliminations(s, want);
        }
        case T::XWing:
        case T::Swordfish: {
            const std::size_t n = s.technique == T::XWing ? 2 : 3;
            if (s.houses.size() != 2 * n || d.size() != 1) return "bad shape";
            // The first n houses are the base lines and the last n the cover lines, so the step
            // must list them in that order.
            const std::vector<int> base(s.houses.begin(), s.houses.begin() + static_cast<long>(n));
            const std::vector<int> cover(s.houses.begin() + static_cast<long>(n), s.houses.end());
            for (int b : base)
                if ((b < 9) != (base[0] < 9) || b >= 18) return "base lines of mixed kinds";
            // Base rows need cover columns and base columns need cover rows. The kind of base[0]
            // decides for all.
            for (int c : cover)
                if ((c < 9) == (base[0] < 9) || c >= 18) return "cover lines of the wrong kind";
            for (int b : base)
                for (int c : Cells(b))
                    if (Has(c, d[0]) &&
                        std::none_of(cover.begin(), cover.end(), [&](int h) { return In(h, c); }))
                        return "base candidate outside the cover lines";
            std::set<std::pair<int, int>> want;
            for (int h : cover)
                for (int c : Cells(h))
                    if (Has(c, d[0]) &&
                        std::none_of(base.begin(), base.end(), [&](int b) { return In(b, c); }))
                        want.insert({c, d[0]});
            return SameEliminations(s, want);
        }
        case T::YWing: {
            if (s.cells.size() != 3) return "bad shape";
            // The pivot has to come first in the step's cells, followed by the two pincers.
            const int p = s.cells[0], a = s.cells[1], b = s.cells[2];
            if (!Sees(p, a) || !Sees(p, b)) return "pincer does not see the pivot";
            if (cand_[p].size() != 2 || cand_[a].size() != 2 || cand_[b].size() != 2)
                return "not three two-candidate cells";
            // With pivot {1,2} and pincers {1,3} and {2,3}, z is {3}, pa is {1} and pb is {2}.
            // Whichever digit the pivot takes, one pincer becomes 3.
            std::set<int> z;
            std::set_intersection(cand_[a].begin(), cand_[a].end(), cand_[b].begin(), cand_[b].end(),
                                  std::inserter(z, z.end()));
            if (z.size() != 1 || cand_[p].count(*z.begin()))
                return "pincers share no digit outside the pivot";
            std::set<int> pa, pb;
            std::set_intersection(cand_[a].begin(), cand_[a].end(), cand_[p].begin(), cand_[p].end(),
                                  std::inserter(pa, pa.end()));
            std::set_intersection(cand_[b].begin(), cand_[b].end(), cand_[p].begin(), cand_[p].end(),
                                  std::inserter(pb, pb.end()));
            if (pa.size() != 1 || pb.size() != 1 || pa == pb) return "pincers do not split the pivot";
            std::set<std::pair<int, int>> want;
            // The pivot may see both pincers, but it cannot enter the set because it was shown
            // above to lack the shared digit.
            for (int c = 0; c < 81; ++c)
                if (c != a && c != b && Sees(c, a) && Sees(c, b) && Has(c, *z.begin()))
                    want.insert({c, *z.begin()});
            return SameEliminations(s, want);
        }
        }
        // A technique without a case above ends here, so its steps fail the check instead of
        // passing unjudged.
        return "unknown technique";
    }

    // Checked apart from the pattern, so a mistake shared by the solver and Premise still shows
    // when it contradicts the solution.
    std::string Conclusion(const rules::Step& s) const {
        if (s.IsPlacement() && solution_[s.placeCell / 9][s.placeCell % 9] != s.placeDigit)
            return "places a digit the solution does not hold";
        for (const auto& e : s.eliminations)
            if (solution_[e.cell / 9][e.cell % 9] == e.digit) return "removes the solution's digit";
        return {};
    }

    SudokuGrid solution_;
    // 0 means open. A filled cell has an empty set in cand_, so Has is false for it.
    int value_[81]{};
    std::set<int> cand_[81];
};

} // namespace step_check
