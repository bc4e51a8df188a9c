/*
 * Solves a sudoku the way a person would, by repeatedly looking for the easiest named pattern and
 * recording each deduction as a Step. The constructor turns a grid into one digit and one
 * candidate mask per cell, and the finders read those two arrays without changing them. Solve
 * loops: check for a contradiction, ask NextStep for a deduction, Apply it, store it. The finders
 * run from easy to hard, and the later ones count on the earlier ones having found nothing. A
 * filled cell has an empty mask, so the pattern searches can work from candidates alone.
 */
#include "rules/logical_solver.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace rules {

namespace {

constexpr CandidateMask kAll = 0x3FE; // bits 1..9

// Lookup tables built once: the nine cells of each of the 27 houses and the 20 peers of each cell.
// The position of a cell within its house matters: entry j of a row is column j, and entry j of a
// column is row j, which FindFish relies on.
struct Tables {
    std::array<std::array<int, 9>, 27> houses{};
    std::array<std::array<int, 20>, 81> peers{};
    Tables() {
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j) {
                houses[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = i * 9 + j;
                houses[static_cast<std::size_t>(9 + i)][static_cast<std::size_t>(j)] = j * 9 + i;
                // The first term picks the row and the second the column inside box i. For i = 4,
                // j = 5: row 4 / 3 * 3 + 5 / 3 = 4, column 4 % 3 * 3 + 5 % 3 = 5, so cell 41.
                houses[static_cast<std::size_t>(18 + i)][static_cast<std::size_t>(j)] =
                    (i / 3 * 3 + j / 3) * 9 + i % 3 * 3 + j % 3;
            }
        for (int c = 0; c < 81; ++c) {
            // A cell has 8 others in its row, 8 in its column and 4 more in its box that are on
            // neither line, so n ends at exactly 20 and fills the array.
            int n = 0;
            for (int o = 0; o < 81; ++o)
                if (o != c && (RowOf(o) == RowOf(c) || ColOf(o) == ColOf(c) || BoxOf(o) == BoxOf(c)))
                    peers[static_cast<std::size_t>(c)][static_cast<std::size_t>(n++)] = o;
        }
    }
};

const Tables& T() {
    // Built on the first call, so the tables are ready even if another static object's initialiser
    // asks for them.
    static const Tables tables;
    return tables;
}

// Digit d maps to bit d, leaving bit 0 unused. That is why std::countr_zero on a one-candidate
// mask gives the digit itself, with no offset.
CandidateMask Bit(int d) {
    return static_cast<CandidateMask>(1u << d);
}

// Calls f with every k-subset (k <= 3) of items, in lexicographic order; stops when f returns true.
bool ForEachSubset(const std::vector<int>& items, int k,
                   const std::function<bool(const std::vector<int>&)>& f) {
    const int n = static_cast<int>(items.size());
    std::vector<int> pick(static_cast<std::size_t>(k));
    // Fills pick one position per depth, each level starting after the item chosen above it, so no
    // item repeats. Items {2,5,7} with k = 2 give {2,5}, {2,7}, {5,7}. With fewer than k items f
    // is never called. The same pick buffer is reused throughout, so f must copy what it wants to
    // keep.
    std::function<bool(int, int)> rec = [&](int start, int depth) {
        if (depth == k) return f(pick);
        for (int i = start; i < n; ++i) {
            pick[static_cast<std::size_t>(depth)] = items[static_cast<std::size_t>(i)];
            if (rec(i + 1, depth + 1)) return true;
        }
        return false;
    };
    return rec(0, 0);
}

std::string JoinDigits(const std::vector<int>& digits) {
    std::string s;
    for (int d : digits) {
        if (!s.empty()) s += ",";
        s += std::to_string(d);
    }
    return s;
}

std::string JoinCells(const std::vector<int>& cells) {
    std::string s;
    for (int c : cells) {
        if (!s.empty()) s += " ";
        s += CellName(c);
    }
    return s;
}

// Indexed by the numeric value of Technique, in both directions of the name lookup, so the order
// here must match the enum exactly.
constexpr std::string_view kNames[kTechniqueCount] = {"naked single",
                                                      "hidden single in box",
                                                      "hidden single in row",
                                                      "hidden single in column",
                                                      "pointing",
                                                      "box-line",
                                                      "naked pair",
                                                      "hidden pair",
                                                      "naked triple",
                                                      "hidden triple",
                                                      "x-wing",
                                                      "y-wing",
                                                      "swordfish"};

} // namespace

const std::array<int, 9>& HouseCells(int house) {
    return T().houses[static_cast<std::size_t>(house)];
}
const std::array<int, 20>& Peers(int cell) {
    return T().peers[static_cast<std::size_t>(cell)];
}
bool SeesEachOther(int a, int b) {
    return a != b && (RowOf(a) == RowOf(b) || ColOf(a) == ColOf(b) || BoxOf(a) == BoxOf(b));
}
int PopCount(CandidateMask m) {
    return std::popcount(static_cast<unsigned>(m));
}
std::vector<int> DigitsOf(CandidateMask m) {
    std::vector<int> out;
    for (int d = 1; d <= 9; ++d)
        if (m & Bit(d)) out.push_back(d);
    return out;
}

// The quotient picks the kind and the remainder the 1-based number: house 20 gives 20 / 9 = 2 and
// 20 % 9 + 1 = 3, so "box 3".
std::string HouseName(int house) {
    static constexpr const char* kind[] = {"row ", "column ", "box "};
    return kind[house / 9] + std::to_string(house % 9 + 1);
}
std::string CellName(int cell) {
    return "r" + std::to_string(RowOf(cell) + 1) + "c" + std::to_string(ColOf(cell) + 1);
}

std::string_view TechniqueName(Technique t) {
    return kNames[static_cast<int>(t)];
}
std::optional<Technique> TechniqueFromName(std::string_view name) {
    for (int i = 0; i < kTechniqueCount; ++i)
        if (kNames[i] == name) return static_cast<Technique>(i);
    return std::nullopt;
}

// Builds the line from whichever parts of the step are filled in, for example "pointing: box 1,
// row 1 cells r1c1 r1c2 digits 4 => remove 4@r1c7". For a placement the cell list is left out,
// because the conclusion already names the cell.
std::string Step::Describe() const {
    std::string s(TechniqueName(technique));
    s += ":";
    if (!houses.empty()) {
        s += " ";
        for (std::size_t i = 0; i < houses.size(); ++i)
            s += (i ? ", " : "") + HouseName(houses[i]);
    }
    if (!cells.empty() && !IsPlacement()) s += " cells " + JoinCells(cells);
    if (!digits.empty()) s += " digits " + JoinDigits(digits);
    if (IsPlacement()) {
        s += " => " + CellName(placeCell) + "=" + std::to_string(placeDigit);
    } else {
        s += " => remove";
        for (const Elimination& e : eliminations)
            s += " " + std::to_string(e.digit) + "@" + CellName(e.cell);
    }
    return s;
}

// Starts every cell with all nine candidates and places the givens in cell order, so each given
// strikes its digit from its peers. A digit outside 0..9 marks the start as bad and leaves that
// cell empty.
LogicalSolver::LogicalSolver(const SudokuGrid& grid) {
    cand_.fill(kAll);
    for (int c = 0; c < 81; ++c) {
        const int v = grid[static_cast<std::size_t>(RowOf(c))][static_cast<std::size_t>(ColOf(c))];
        if (v < 0 || v > 9) {
            badStart_ = true;
            continue;
        }
        if (v == 0) continue;
        // An earlier equal given in the same house has already struck v from this cell. With a 5
        // in cells 0 and 8, placing the first clears bit 5 of cell 8, so the second 5 is caught
        // here.
        if (values_[static_cast<std::size_t>(c)] == 0 && !(cand_[static_cast<std::size_t>(c)] & Bit(v)))
            badStart_ = true;
        Place(c, v);
    }
}

// Rejects a wrong length or a foreign character with nullopt. Digits that clash with each other
// still produce a solver, which then reports them through Contradiction().
std::optional<LogicalSolver> LogicalSolver::FromString(std::string_view text) {
    if (text.size() != 81) return std::nullopt;
    SudokuGrid g{};
    for (int c = 0; c < 81; ++c) {
        const char ch = text[static_cast<std::size_t>(c)];
        if (ch == '.' || ch == '0') continue;
        if (ch < '1' || ch > '9') return std::nullopt;
        g[static_cast<std::size_t>(c / 9)][static_cast<std::size_t>(c % 9)] = ch - '0';
    }
    return LogicalSolver(g);
}

// Keeps the two arrays in step: the filled cell loses all its candidates and its peers lose this
// digit. Candidates are only ever taken away, so placing a different digit over an old one would
// not give the peers the old digit back.
void LogicalSolver::Place(int cell, int digit) {
    values_[static_cast<std::size_t>(cell)] = digit;
    cand_[static_cast<std::size_t>(cell)] = 0;
    for (int p : Peers(cell))
        cand_[static_cast<std::size_t>(p)] &= static_cast<CandidateMask>(~Bit(digit));
}

// Carries out the conclusion without rechecking the premise, so the step should come from the
// current position. Clearing a candidate that is already gone changes nothing.
void LogicalSolver::Apply(const Step& step) {
    if (step.IsPlacement()) Place(step.placeCell, step.placeDigit);
    for (const Elimination& e : step.eliminations)
        cand_[static_cast<std::size_t>(e.cell)] &= static_cast<CandidateMask>(~Bit(e.digit));
}

bool LogicalSolver::Solved() const {
    return std::all_of(values_.begin(), values_.end(), [](int v) { return v != 0; });
}

// Looks for three kinds of dead end: an empty cell without candidates, a digit placed twice in a
// house, and a digit that is neither placed nor possible anywhere in a house. A bad start is
// remembered for good, since later steps cannot repair it.
bool LogicalSolver::Contradiction() const {
    if (badStart_) return true;
    for (int c = 0; c < 81; ++c)
        if (values_[static_cast<std::size_t>(c)] == 0 && cand_[static_cast<std::size_t>(c)] == 0) return true;
    for (int h = 0; h < 27; ++h) {
        CandidateMask seen = 0, reach = 0;
        for (int c : HouseCells(h)) {
            const int v = values_[static_cast<std::size_t>(c)];
            if (v) {
                if (seen & Bit(v)) return true;
                seen |= Bit(v);
            }
            reach |= cand_[static_cast<std::size_t>(c)];
        }
        // seen holds the digits placed in the house and reach those still possible in it; together
        // they must cover 1..9.
        if ((seen | reach) != kAll) return true; // a digit with nowhere to go
    }
    return false;
}

SudokuGrid LogicalSolver::Grid() const {
    SudokuGrid g{};
    for (int c = 0; c < 81; ++c)
        g[static_cast<std::size_t>(RowOf(c))][static_cast<std::size_t>(ColOf(c))] =
            values_[static_cast<std::size_t>(c)];
    return g;
}

std::optional<Step> LogicalSolver::FindNakedSingle() const {
    for (int c = 0; c < 81; ++c)
        if (values_[static_cast<std::size_t>(c)] == 0 && PopCount(cand_[static_cast<std::size_t>(c)]) == 1) {
            Step s;
            s.technique = Technique::NakedSingle;
            s.placeCell = c;
            s.placeDigit = std::countr_zero(static_cast<unsigned>(cand_[static_cast<std::size_t>(c)]));
            s.cells = {c};
            s.digits = {s.placeDigit};
            return s;
        }
    return std::nullopt;
}

// Finds the only cell of the house that can still take the digit. Gives nullopt as soon as the
// digit turns out to be placed or a second candidate cell appears, and also when there is no cell
// at all. The technique name follows from the house range.
std::optional<Step> LogicalSolver::HiddenSingleIn(int house, int digit) const {
    int where = -1;
    for (int c : HouseCells(house)) {
        if (values_[static_cast<std::size_t>(c)] == digit) return std::nullopt;
        if (cand_[static_cast<std::size_t>(c)] & Bit(digit)) {
            if (where >= 0) return std::nullopt;
            where = c;
        }
    }
    if (where < 0) return std::nullopt;
    Step s;
    s.technique = house < 9    ? Technique::HiddenSingleRow
                  : house < 18 ? Technique::HiddenSingleColumn
                               : Technique::HiddenSingleBox;
    s.houses = {house};
    s.cells = {where};
    s.digits = {digit};
    s.placeCell = where;
    s.placeDigit = digit;
    return s;
}

// Searches nine consecutive houses, so firstHouse must be 0, 9 or 18 to stay within one kind of
// house.
std::optional<Step> LogicalSolver::FindHiddenSingle(int firstHouse) const {
    for (int h = firstHouse; h < firstHouse + 9; ++h)
        for (int d = 1; d <= 9; ++d)
            if (auto s = HiddenSingleIn(h, d)) return s;
    return std::nullopt;
}

// Tries hidden singles before the naked single, the reverse of NextStep, so the same placement can
// carry a different technique name depending on which of the two was asked.
std::optional<Step> LogicalSolver::SingleAt(int cell) const {
    if (values_[static_cast<std::size_t>(cell)] != 0) return std::nullopt;
    const CandidateMask m = cand_[static_cast<std::size_t>(cell)];
    // A hidden single in the box reads most naturally, then the lines, then the naked single.
    const int houses[3] = {18 + BoxOf(cell), RowOf(cell), 9 + ColOf(cell)};
    for (int h : houses)
        for (int d : DigitsOf(m))
            if (auto s = HiddenSingleIn(h, d); s && s->placeCell == cell) return s;
    if (PopCount(m) == 1) {
        Step s;
        s.technique = Technique::NakedSingle;
        s.placeCell = cell;
        s.placeDigit = std::countr_zero(static_cast<unsigned>(m));
        s.cells = {cell};
        s.digits = {s.placeDigit};
        return s;
    }
    return std::nullopt;
}

// When all the candidates of a digit in the base house also lie in one crossing house, the digit
// must end up in that overlap, so the rest of the crossing house loses it. If box 1 has its 4s
// only at r1c1 and r1c3, row 1 is the cover and any 4 in r1c4 to r1c9 goes.
std::optional<Step> LogicalSolver::FindLockedCandidates(bool pointing) const {
    // pointing: the box is the base, a line the cover; box-line the other way round.
    for (int base = pointing ? 18 : 0; base < (pointing ? 27 : 18); ++base)
        for (int d = 1; d <= 9; ++d) {
            std::vector<int> where;
            for (int c : HouseCells(base))
                if (cand_[static_cast<std::size_t>(c)] & Bit(d)) where.push_back(c);
            // No cells means the digit is already placed here, and a lone cell is a hidden single,
            // which NextStep looks for earlier.
            if (where.size() < 2) continue;
            // Holds at most one entry, since two different cells cannot share both a row and a
            // column.
            std::vector<int> covers;
            if (pointing) {
                if (std::all_of(where.begin(), where.end(),
                                [&](int c) { return RowOf(c) == RowOf(where[0]); }))
                    covers.push_back(RowOf(where[0]));
                if (std::all_of(where.begin(), where.end(),
                                [&](int c) { return ColOf(c) == ColOf(where[0]); }))
                    covers.push_back(9 + ColOf(where[0]));
            } else if (std::all_of(where.begin(), where.end(),
                                   [&](int c) { return BoxOf(c) == BoxOf(where[0]); })) {
                covers.push_back(18 + BoxOf(where[0]));
            }
            for (int cover : covers) {
                Step s;
                s.technique = pointing ? Technique::Pointing : Technique::BoxLine;
                s.houses = {base, cover};
                s.cells = where;
                s.digits = {d};
                for (int c : HouseCells(cover))
                    if ((cand_[static_cast<std::size_t>(c)] & Bit(d)) &&
                        std::find(where.begin(), where.end(), c) == where.end())
                        s.eliminations.push_back({c, d});
                // A pattern that removes nothing is passed over. Returning it would leave the
                // position unchanged, and Solve would find the same step again forever. The other
                // elimination searches follow the same rule.
                if (!s.eliminations.empty()) return s;
            }
        }
    return std::nullopt;
}

// Looks for size cells in a house whose candidates together are exactly size digits. Those cells
// use up the digits, so the other cells of the house lose them. Only house h is cleaned; a pair
// that also shares a box can be found again later through that box.
std::optional<Step> LogicalSolver::FindNakedSubset(int size) const {
    std::optional<Step> found;
    for (int h = 0; h < 27 && !found; ++h) {
        std::vector<int> open;
        for (int c : HouseCells(h)) {
            const int n = PopCount(cand_[static_cast<std::size_t>(c)]);
            // A cell with more than size candidates cannot belong to the subset, and one with a
            // single candidate is a naked single.
            if (values_[static_cast<std::size_t>(c)] == 0 && n >= 2 && n <= size) open.push_back(c);
        }
        ForEachSubset(open, size, [&](const std::vector<int>& cells) {
            CandidateMask u = 0;
            for (int c : cells)
                u |= cand_[static_cast<std::size_t>(c)];
            // No cell has to hold all the digits: {1,2}, {2,3} and {1,3} have masks 0x6, 0xC and
            // 0xA, whose union 0xE has three bits and so forms a triple.
            if (PopCount(u) != size) return false;
            Step s;
            s.technique = size == 2 ? Technique::NakedPair : Technique::NakedTriple;
            s.houses = {h};
            s.cells = cells;
            s.digits = DigitsOf(u);
            for (int c : HouseCells(h))
                if (std::find(cells.begin(), cells.end(), c) == cells.end())
                    for (int d : DigitsOf(cand_[static_cast<std::size_t>(c)] & u))
                        s.eliminations.push_back({c, d});
            if (s.eliminations.empty()) return false;
            found = std::move(s);
            return true;
        });
    }
    return found;
}

// The mirror image of FindNakedSubset: it combines digits rather than cells. If size digits fit
// only in the same size cells of a house, those cells must hold them and lose every other
// candidate.
std::optional<Step> LogicalSolver::FindHiddenSubset(int size) const {
    std::optional<Step> found;
    for (int h = 0; h < 27 && !found; ++h) {
        std::array<std::uint16_t, 10> spots{}; // bit i: the house's i-th cell holds the candidate
        std::vector<int> digits;
        const auto& cells = HouseCells(h);
        for (int d = 1; d <= 9; ++d) {
            for (int i = 0; i < 9; ++i)
                if (cand_[static_cast<std::size_t>(cells[static_cast<std::size_t>(i)])] & Bit(d))
                    spots[static_cast<std::size_t>(d)] |= static_cast<std::uint16_t>(1u << i);
            const int n = std::popcount(static_cast<unsigned>(spots[static_cast<std::size_t>(d)]));
            // A digit with no spot is already placed in this house, so it cannot be part of a
            // pattern.
            if (n >= 1 && n <= size) digits.push_back(d);
        }
        ForEachSubset(digits, size, [&](const std::vector<int>& ds) {
            unsigned u = 0;
            CandidateMask dm = 0;
            for (int d : ds) {
                u |= spots[static_cast<std::size_t>(d)];
                dm |= Bit(d);
            }
            // If digits 3 and 8 are both possible only at positions 2 and 6, each has spots 0x44
            // and the union has two bits: a hidden pair.
            if (std::popcount(u) != size) return false;
            Step s;
            s.technique = size == 2 ? Technique::HiddenPair : Technique::HiddenTriple;
            s.houses = {h};
            s.digits = ds;
            for (int i = 0; i < 9; ++i)
                if (u & (1u << i)) {
                    const int c = cells[static_cast<std::size_t>(i)];
                    s.cells.push_back(c);
                    for (int d :
                         DigitsOf(cand_[static_cast<std::size_t>(c)] & static_cast<CandidateMask>(~dm)))
                        s.eliminations.push_back({c, d});
                }
            if (s.eliminations.empty()) return false;
            found = std::move(s);
            return true;
        });
    }
    return found;
}

// Looks for size parallel lines whose candidates for one digit fall on the same size crossing
// lines. Each base line needs the digit once, which uses up all those crossing lines, so their
// other cells lose it. If rows 1 and 5 hold 7 only in columns 2 and 6, every other 7 in those two
// columns goes.
std::optional<Step> LogicalSolver::FindFish(int size) const {
    std::optional<Step> found;
    for (int orient = 0; orient < 2 && !found; ++orient) { // base rows, cover columns; then the reverse
        for (int d = 1; d <= 9 && !found; ++d) {
            std::array<unsigned, 9> spots{};
            std::vector<int> lines;
            for (int l = 0; l < 9; ++l) {
                const int house = orient == 0 ? l : 9 + l;
                const auto& cells = HouseCells(house);
                // Position i in a line is also the number of the line crossing it there, so spots
                // of different base lines can be combined directly.
                for (int i = 0; i < 9; ++i)
                    if (cand_[static_cast<std::size_t>(cells[static_cast<std::size_t>(i)])] & Bit(d))
                        spots[static_cast<std::size_t>(l)] |= 1u << i;
                const int n = std::popcount(spots[static_cast<std::size_t>(l)]);
                // A swordfish line may hold the digit in two or three places. One place would be a
                // hidden single, found earlier.
                if (n >= 2 && n <= size) lines.push_back(l);
            }
            ForEachSubset(lines, size, [&](const std::vector<int>& base) {
                unsigned u = 0;
                for (int l : base)
                    u |= spots[static_cast<std::size_t>(l)];
                if (std::popcount(u) != size) return false;
                Step s;
                s.technique = size == 2 ? Technique::XWing : Technique::Swordfish;
                s.digits = {d};
                for (int l : base)
                    s.houses.push_back(orient == 0 ? l : 9 + l);
                for (int i = 0; i < 9; ++i)
                    if (u & (1u << i)) s.houses.push_back(orient == 0 ? 9 + i : i);
                // Lists only the cells that hold the candidate; a swordfish line need not touch
                // all three cover lines.
                for (int l : base)
                    for (int i = 0; i < 9; ++i)
                        if (spots[static_cast<std::size_t>(l)] & (1u << i))
                            s.cells.push_back(
                                HouseCells(orient == 0 ? l : 9 + l)[static_cast<std::size_t>(i)]);
                for (int i = 0; i < 9; ++i) {
                    if (!(u & (1u << i))) continue;
                    for (int c : HouseCells(orient == 0 ? 9 + i : i)) {
                        const int line = orient == 0 ? RowOf(c) : ColOf(c);
                        if ((cand_[static_cast<std::size_t>(c)] & Bit(d)) &&
                            std::find(base.begin(), base.end(), line) == base.end())
                            s.eliminations.push_back({c, d});
                    }
                }
                if (s.eliminations.empty()) return false;
                found = std::move(s);
                return true;
            });
        }
    }
    return found;
}

// Looks for a pivot with candidates {x,y} that sees one wing {x,z} and another {y,z}. Whichever
// digit the pivot takes, one of the wings becomes z, so a cell that sees both wings cannot be z.
// The wings need not see each other.
std::optional<Step> LogicalSolver::FindYWing() const {
    for (int pivot = 0; pivot < 81; ++pivot) {
        const CandidateMask pm = cand_[static_cast<std::size_t>(pivot)];
        if (PopCount(pm) != 2) continue;
        for (int a : Peers(pivot)) {
            const CandidateMask am = cand_[static_cast<std::size_t>(a)];
            if (PopCount(am) != 2 || PopCount(am & pm) != 1) continue;
            for (int b : Peers(pivot)) {
                const CandidateMask bm = cand_[static_cast<std::size_t>(b)];
                // b <= a makes each pair of wings come up once. The last test demands that the
                // wings share different digits with the pivot, otherwise one pivot value would
                // force neither.
                if (b <= a || PopCount(bm) != 2 || PopCount(bm & pm) != 1 || (am & pm) == (bm & pm)) continue;
                // With pivot {1,2} and wings {1,3} and {2,3}, the masks give 0xA & 0xC & ~0x6 =
                // 0x8, so z is 3. Wings {1,3} and {2,4} have no common digit, z is 0 and the pair
                // is skipped.
                const CandidateMask z = am & bm & static_cast<CandidateMask>(~pm);
                if (PopCount(z) != 1 || ((am | bm) & pm) != pm) continue;
                const int digit = std::countr_zero(static_cast<unsigned>(z));
                Step s;
                s.technique = Technique::YWing;
                s.cells = {pivot, a, b};
                s.digits = DigitsOf(pm | am | bm);
                // The pivot needs no exclusion, because z is not among its candidates.
                for (int c = 0; c < 81; ++c)
                    if (c != a && c != b && (cand_[static_cast<std::size_t>(c)] & z) && SeesEachOther(c, a) &&
                        SeesEachOther(c, b))
                        s.eliminations.push_back({c, digit});
                if (!s.eliminations.empty()) return s;
            }
        }
    }
    return std::nullopt;
}

// Tries the techniques in the order of the enum and returns the first hit. The order is more than
// a preference: the subset, fish and locked searches skip counts that only a single would have.
// nullopt means a contradiction, a finished grid, or no technique that applies.
std::optional<Step> LogicalSolver::NextStep() const {
    if (Contradiction()) return std::nullopt;
    if (auto s = FindNakedSingle()) return s;
    // First houses of the boxes, rows and columns, matching the order of the hidden singles in
    // Technique.
    for (int first : {18, 0, 9})
        if (auto s = FindHiddenSingle(first)) return s;
    if (auto s = FindLockedCandidates(true)) return s;
    if (auto s = FindLockedCandidates(false)) return s;
    if (auto s = FindNakedSubset(2)) return s;
    if (auto s = FindHiddenSubset(2)) return s;
    if (auto s = FindNakedSubset(3)) return s;
    if (auto s = FindHiddenSubset(3)) return s;
    if (auto s = FindFish(2)) return s;
    if (auto s = FindYWing()) return s;
    if (auto s = FindFish(3)) return s;
    return std::nullopt;
}

// Works on the solver itself, so afterwards it holds the final position. The loop ends because
// each step found fills a cell or removes at least one candidate. A contradiction that only shows
// up after a step is reported too, and being stuck leaves both solved and contradiction false.
SolveResult LogicalSolver::Solve() {
    SolveResult r;
    r.contradiction = Contradiction();
    while (!r.contradiction && !Solved()) {
        auto step = NextStep();
        if (!step) break;
        Apply(*step);
        // Compares enum values, so this depends on Technique being ordered from easy to hard. It
        // must come before the step is moved into the list.
        if (!r.hardest || static_cast<int>(step->technique) > static_cast<int>(*r.hardest))
            r.hardest = step->technique;
        r.steps.push_back(std::move(*step));
        r.contradiction = Contradiction();
    }
    r.solved = !r.contradiction && Solved();
    return r;
}

// Solves a private copy, leaving the puzzle untouched. If the solver gets stuck, hardest and steps
// still describe the progress made until then, so solved has to be checked first.
Rating RatePuzzle(const SudokuGrid& puzzle) {
    LogicalSolver solver(puzzle);
    const SolveResult r = solver.Solve();
    return {r.solved, r.hardest, static_cast<int>(r.steps.size())};
}

} // namespace rules
