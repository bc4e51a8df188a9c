#include "rules/sudoku_board.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

#include "rules/solution_count.h"

namespace {

constexpr int N = SudokuBoard::totalGrid;
constexpr int T = SudokuBoard::totalCells;
// Bits 1..9 of a mask stand for the digits 1..9.
constexpr std::uint32_t kAllDigits = 0x3FEu;

constexpr int BoxOf(int row, int col) {
    return (row / SudokuBoard::boxRow) * (N / SudokuBoard::boxCol) + col / SudokuBoard::boxCol;
}

constexpr bool IsDigit(std::int32_t v) {
    return v >= 1 && v <= N;
}

// Row, column and box masks of the digits standing in a grid. Values outside 1..9 are not
// digits: the literal CheckAll never matches them, so they block nothing here either. Two equal
// givens in one unit set the same bit once; that is still exact, because a placed digit never
// shares a unit with an equal given, so clearing its bit on backtracking never clears a given's.
struct Masks {
    std::uint32_t row[N]{};
    std::uint32_t col[N]{};
    std::uint32_t box[N]{};

    std::uint32_t Free(int r, int c, int b) const { return kAllDigits & ~(row[r] | col[c] | box[b]); }
    void Toggle(int r, int c, int b, std::uint32_t bit) {
        row[r] ^= bit;
        col[c] ^= bit;
        box[b] ^= bit;
    }
};

struct EmptyCells {
    // The empty cells in reverse row-major order: the order the literal search fills them.
    std::uint8_t row[T];
    std::uint8_t col[T];
    std::uint8_t box[T];
    int count = 0;
};

void ScanGrid(const SudokuGrid& g, Masks& m, EmptyCells& e) {
    for (int r = N - 1; r >= 0; --r) {
        for (int c = N - 1; c >= 0; --c) {
            const std::int32_t v = g[r][c];
            if (v == 0) {
                e.row[e.count] = static_cast<std::uint8_t>(r);
                e.col[e.count] = static_cast<std::uint8_t>(c);
                e.box[e.count] = static_cast<std::uint8_t>(BoxOf(r, c));
                ++e.count;
            } else if (IsDigit(v)) {
                const std::uint32_t bit = 1u << v;
                m.row[r] |= bit;
                m.col[c] |= bit;
                m.box[BoxOf(r, c)] |= bit;
            }
        }
    }
}

// The 27 units: rows 0-8, columns 9-17, boxes 18-26, each as its 9 cell indices r * 9 + c.
struct UnitTable {
    std::uint8_t cells[27][N];
    constexpr UnitTable() : cells{} {
        for (int i = 0; i < N; ++i) {
            for (int j = 0; j < N; ++j) {
                cells[i][j] = static_cast<std::uint8_t>(i * N + j);
                cells[N + i][j] = static_cast<std::uint8_t>(j * N + i);
                const int r = (i / SudokuBoard::boxRow) * SudokuBoard::boxRow + j / SudokuBoard::boxCol;
                const int c = (i % (N / SudokuBoard::boxCol)) * SudokuBoard::boxCol + j % SudokuBoard::boxCol;
                cells[2 * N + i][j] = static_cast<std::uint8_t>(r * N + c);
            }
        }
    }
};
constexpr UnitTable kUnits;

// An existence search over the open cells: is there any way to fill them? Used by
// SolveSudokuGuided only, where the order of search does not matter, only its speed. At each
// node it fails when a cell has no digit left, or when a unit that must end up holding 1..9
// has a missing digit with no place left; it branches on a digit with one place left in such a
// unit (a forced move), otherwise on the open cell with the fewest digits. On success `value`
// holds a witness for every open cell.
struct ExistenceSearch {
    Masks masks;
    bool open[T]{};
    int openCount = 0;
    std::int8_t value[T]{};
    // Bit u: unit u holds only 0s and distinct digits at the start, so once filled it holds
    // exactly 1..9. (A unit with equal givens need not; the literal search allows that.)
    std::uint32_t requiredUnits = 0;
    std::uint64_t* nodes = nullptr;
    std::uint64_t budget = 0;

    std::uint32_t UnitMask(int u) const {
        return u < N ? masks.row[u] : u < 2 * N ? masks.col[u - N] : masks.box[u - 2 * N];
    }

    // 1 found, 0 none, -1 budget exhausted.
    int Search() {
        if (openCount == 0) return 1;
        std::uint32_t free[T];
        int cell = -1;
        int bestCount = N + 1;
        for (int i = 0; i < T; ++i) {
            if (!open[i]) continue;
            const int r = i / N, c = i % N;
            free[i] = masks.Free(r, c, BoxOf(r, c));
            const int k = std::popcount(free[i]);
            if (k == 0) return 0;
            if (k < bestCount) {
                bestCount = k;
                cell = i;
            }
        }
        std::uint32_t choices = free[cell];
        if (bestCount > 1) {
            for (std::uint32_t units = requiredUnits; units != 0; units &= units - 1) {
                const int u = std::countr_zero(units);
                std::uint32_t once = 0, twice = 0;
                for (const std::uint8_t x : kUnits.cells[u]) {
                    if (!open[x]) continue;
                    twice |= once & free[x];
                    once |= free[x];
                }
                const std::uint32_t need = kAllDigits & ~UnitMask(u);
                if (need & ~once) return 0;
                const std::uint32_t single = need & once & ~twice;
                if (single != 0) {
                    const std::uint32_t bit = single & (0u - single);
                    for (const std::uint8_t x : kUnits.cells[u])
                        if (open[x] && (free[x] & bit)) cell = x;
                    choices = bit;
                    break;
                }
            }
        }
        const int r = cell / N, c = cell % N, b = BoxOf(r, c);
        open[cell] = false;
        --openCount;
        int result = 0;
        for (std::uint32_t f = choices; f != 0; f &= f - 1) {
            if (*nodes >= budget) {
                result = -1;
                break;
            }
            ++*nodes;
            const int v = std::countr_zero(f);
            const std::uint32_t bit = 1u << v;
            masks.Toggle(r, c, b, bit);
            value[cell] = static_cast<std::int8_t>(v);
            result = Search();
            if (result == 1) return 1;
            masks.Toggle(r, c, b, bit);
            value[cell] = 0;
            if (result < 0) break;
        }
        open[cell] = true;
        ++openCount;
        return result;
    }
};

// Bit u set when unit u of g holds only 0s and distinct digits 1..9.
std::uint32_t RequiredUnits(const SudokuGrid& g) {
    std::uint32_t required = 0;
    for (int u = 0; u < 27; ++u) {
        std::uint32_t seen = 0;
        bool ok = true;
        for (const std::uint8_t x : kUnits.cells[u]) {
            const std::int32_t v = g[x / N][x % N];
            if (v == 0) continue;
            if (!IsDigit(v) || (seen & (1u << v))) ok = false;
            seen |= IsDigit(v) ? 1u << v : 0u;
        }
        if (ok) required |= 1u << u;
    }
    return required;
}

// Empties cells of a puzzle only while it keeps exactly one solution. Once it has one, emptying a
// cell adds solutions exactly when the cell could then hold another digit; and a cell that cannot be
// emptied now never can be later, as emptying others only adds solutions, so it is set aside.
// (A puzzle that starts without exactly one solution, from an odd grid, is counted in full.)
class OneSolutionGuard {
  public:
    explicit OneSolutionGuard(SudokuGrid& puzzle) : puzzle_(puzzle) { Refresh(); }

    // After digits were added from outside.
    void Refresh() {
        unique_ = rules::CountSolutions(puzzle_).solutions == 1;
        setAside_ = {};
        clearable_ = 0;
        for (const auto& row : puzzle_)
            for (const std::int32_t v : row)
                clearable_ += v != 0;
    }
    bool AnyClearable() const { return clearable_ > 0; }

    // Empties the cell when it holds a value and the puzzle keeps exactly one solution without it.
    bool Clear(int r, int c) {
        std::int32_t& v = puzzle_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        bool& aside = setAside_[static_cast<std::size_t>(r * N + c)];
        if (v == 0 || aside) return false;
        bool keepsOne = false;
        if (unique_) {
            keepsOne = !rules::HasSolutionAvoiding(puzzle_, r, c, v);
        } else {
            SudokuGrid without = puzzle_;
            without[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = 0;
            keepsOne = rules::CountSolutions(without).solutions == 1;
        }
        --clearable_;
        if (!keepsOne) {
            aside = true;
            return false;
        }
        v = 0;
        if (!unique_) Refresh();
        return true;
    }

  private:
    SudokuGrid& puzzle_;
    std::array<bool, T> setAside_{};
    int clearable_ = 0;
    bool unique_ = false;
};

constexpr DifficultyRangeSetting kRangeTable[] = {
    {"difficulty_easy_range", "60,75", 60, 75, "/Easy.json"},
    {"difficulty_medium_range", "50,65", 50, 65, "/Medium.json"},
    {"difficulty_hard_range", "40,55", 40, 55, "/Hard.json"},
    {"difficulty_expert_range", "30,45", 30, 45, "/Expert.json"},
    {"difficulty_daily_range", "30,45", 30, 45, "/Daily.json"},
};

// The whole part must be an optional '-' and ASCII digits that fit an int (see ParseRange).
bool ParseBound(std::string_view part, int& out) {
    if (part.empty()) return false;
    int v = 0;
    const char* end = part.data() + part.size();
    const auto [ptr, ec] = std::from_chars(part.data(), end, v);
    if (ec != std::errc() || ptr != end) return false;
    out = v;
    return true;
}

int ClampPercent(int v) {
    return std::clamp(v, 0, 100);
}

} // namespace

SudokuBoard::SudokuBoard()
    : ownedRandom_(std::make_unique<DefaultRandomSource>(DefaultRandomSource::ClockSeed())),
      random_(ownedRandom_.get()) {}

SudokuBoard::SudokuBoard(RandomSource& random) : random_(&random) {}

SudokuBoard::~SudokuBoard() = default;

void SudokuBoard::ClearGridData() {
    for (auto& row : cellArrGrid)
        row.fill(0);
    for (auto& row : cellArrFillPuzzle)
        row.fill(0);
}

void SudokuBoard::CreateGrids() {
    cellArrGrid = {};
    cellArrFillPuzzle = {};
    cellArrDefaultPuzzle = {};
    ClearGridData();
}

bool SudokuBoard::IsValid() const {
    for (const auto& row : cellArrGrid)
        for (const std::int32_t v : row)
            if (v == 0) return false;
    return true;
}

bool SudokuBoard::RowContainsValue(int row, int value) const {
    if (row < 0 || row >= N) return false;
    for (int c = 0; c < N; ++c)
        if (cellArrGrid[row][c] == value) return true;
    return false;
}

bool SudokuBoard::ColumnContainsValue(int col, int value) const {
    if (col < 0 || col >= N) return false;
    for (int r = 0; r < N; ++r)
        if (cellArrGrid[r][col] == value) return true;
    return false;
}

bool SudokuBoard::SquareContainsValue(int row, int col, int value) const {
    if (row < 0 || row >= N || col < 0 || col >= N) return false;
    const int r0 = (row / boxRow) * boxRow;
    const int c0 = (col / boxCol) * boxCol;
    for (int r = r0; r < r0 + boxRow; ++r)
        for (int c = c0; c < c0 + boxCol; ++c)
            if (cellArrGrid[r][c] == value) return true;
    return false;
}

bool SudokuBoard::CheckAll(int row, int col, int value) const {
    return !ColumnContainsValue(col, value) && !RowContainsValue(row, value) &&
           !SquareContainsValue(row, col, value);
}

bool SudokuBoard::SolveSudoku() {
    return SolveLiteralOrder(std::numeric_limits<std::uint64_t>::max()) == SolveStatus::Solved;
}

SolveStatus SudokuBoard::SolveSudokuBounded(std::uint64_t nodeBudget) {
    return SolveLiteralOrder(nodeBudget);
}

SolveStatus SudokuBoard::SolveLiteralOrder(std::uint64_t nodeBudget) {
    lastSolveNodes_ = 0;
    Masks m;
    EmptyCells e;
    ScanGrid(cellArrGrid, m, e);
    if (e.count == 0) return SolveStatus::Solved; // IsValid: nothing left to fill

    // avail[d]: the digits not yet tried at depth d that pass CheckAll; placed[d]: the digit
    // standing at depth d. The literal search tries 1..9 and skips those CheckAll refuses,
    // which is the same as walking the set bits of the free mask upwards.
    std::uint32_t avail[T];
    std::uint8_t placed[T];
    std::uint64_t nodes = 0;
    int d = 0;
    avail[0] = m.Free(e.row[0], e.col[0], e.box[0]);
    for (;;) {
        const std::uint32_t a = avail[d];
        if (a == 0) {
            if (d == 0) {
                lastSolveNodes_ = nodes;
                return SolveStatus::NoSolution;
            }
            --d;
            m.Toggle(e.row[d], e.col[d], e.box[d], 1u << placed[d]);
            continue;
        }
        if (nodes == nodeBudget) {
            lastSolveNodes_ = nodes;
            return SolveStatus::BudgetExhausted;
        }
        ++nodes;
        const int v = std::countr_zero(a);
        avail[d] = a & (a - 1);
        placed[d] = static_cast<std::uint8_t>(v);
        m.Toggle(e.row[d], e.col[d], e.box[d], 1u << v);
        if (d + 1 == e.count) break;
        ++d;
        avail[d] = m.Free(e.row[d], e.col[d], e.box[d]);
    }
    for (int i = 0; i < e.count; ++i)
        cellArrGrid[e.row[i]][e.col[i]] = placed[i];
    lastSolveNodes_ = nodes;
    return SolveStatus::Solved;
}

SolveStatus SudokuBoard::SolveSudokuGuided(std::uint64_t nodeBudget) {
    lastSolveNodes_ = 0;
    Masks m;
    EmptyCells e;
    ScanGrid(cellArrGrid, m, e);
    if (e.count == 0) return SolveStatus::Solved;

    std::uint64_t nodes = 0;
    ExistenceSearch base;
    base.masks = m;
    base.nodes = &nodes;
    base.budget = nodeBudget;
    base.requiredUnits = RequiredUnits(cellArrGrid);
    for (int i = 0; i < e.count; ++i)
        base.open[e.row[i] * N + e.col[i]] = true;
    base.openCount = e.count;

    std::int8_t witness[T]{};
    auto run = [&](ExistenceSearch& s) {
        const int r = s.Search();
        if (r == 1) std::memcpy(witness, s.value, sizeof witness);
        return r;
    };
    ExistenceSearch first = base;
    const int r0 = run(first);
    lastSolveNodes_ = nodes;
    if (r0 == 0) return SolveStatus::NoSolution;
    if (r0 < 0) return SolveStatus::BudgetExhausted;

    // The literal result is the lexicographically smallest completion over the empty cells in
    // reverse row-major order. Fix the cells in that order, each to the smallest digit that still
    // has a completion; the witness shows one completion, so only smaller digits need a search.
    std::int8_t chosen[T]{};
    for (int i = 0; i < e.count; ++i) {
        const int r = e.row[i], c = e.col[i], b = e.box[i], cell = r * N + c;
        base.open[cell] = false;
        --base.openCount;
        int pick = witness[cell];
        const std::uint32_t below = base.masks.Free(r, c, b) & ((1u << pick) - 1u);
        for (std::uint32_t f = below; f != 0; f &= f - 1) {
            const int v = std::countr_zero(f);
            ExistenceSearch trial = base;
            trial.masks.Toggle(r, c, b, 1u << v);
            const int found = run(trial);
            lastSolveNodes_ = nodes;
            if (found < 0) return SolveStatus::BudgetExhausted;
            if (found == 1) {
                pick = v;
                break;
            }
        }
        base.masks.Toggle(r, c, b, 1u << pick);
        chosen[cell] = static_cast<std::int8_t>(pick);
        // A witness found above already has pick at cell; keep it consistent for the rest.
        witness[cell] = static_cast<std::int8_t>(pick);
    }
    for (int i = 0; i < e.count; ++i)
        cellArrGrid[e.row[i]][e.col[i]] = chosen[e.row[i] * N + e.col[i]];
    lastSolveNodes_ = nodes;
    return SolveStatus::Solved;
}

bool SudokuBoard::HasConflictingGivens() const {
    Masks m;
    for (int r = 0; r < N; ++r) {
        for (int c = 0; c < N; ++c) {
            const std::int32_t v = cellArrGrid[r][c];
            if (v == 0) continue;
            if (!IsDigit(v)) return true;
            const std::uint32_t bit = 1u << v;
            const int b = BoxOf(r, c);
            if ((m.row[r] | m.col[c] | m.box[b]) & bit) return true;
            m.Toggle(r, c, b, bit);
        }
    }
    return false;
}

void SudokuBoard::RandomizeList(std::vector<int>& list) {
    const int size = static_cast<int>(list.size());
    for (int i = 0; i < size - 1; ++i) {
        const int j = random_->Range(i, size);
        std::swap(list[i], list[j]);
    }
}

void SudokuBoard::CreatePuzzle(int difficulty) {
    // 1. Copy the solution.
    cellArrFillPuzzle = cellArrGrid;

    // 2. Clearing, a cell only while the puzzle keeps exactly one solution: it stops at `difficulty`
    // cells, or earlier once every cell still given has been drawn and found needed. Only non-empty
    // cells can be cleared, so at most that many.
    int filled = 0;
    std::uint32_t present = 0; // digits that occur in cellArrGrid
    for (const auto& row : cellArrGrid) {
        for (const std::int32_t v : row) {
            if (v != 0) ++filled;
            if (IsDigit(v)) present |= 1u << v;
        }
    }
    difficulty = std::clamp(difficulty, 0, filled);
    OneSolutionGuard guard(cellArrFillPuzzle);
    for (int cleared = 0; cleared < difficulty && guard.AnyClearable();) {
        const int r = random_->Range(0, N);
        const int c = random_->Range(0, N);
        if (guard.Clear(r, c)) ++cleared;
    }

    // 3. Missing-digit list, compared literally: positions 0 .. size-2 only, and after a removal
    // the comparison goes on at the next position.
    std::vector<int> list(N);
    for (int i = 0; i < N; ++i)
        list[i] = i + 1;
    RandomizeList(list);
    for (const auto& row : cellArrFillPuzzle) {
        for (const std::int32_t v : row) {
            for (std::size_t k = 0; k + 1 < list.size(); ++k)
                if (list[k] == v) list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }

    // 4. Revealing. On a full solution every digit occurs, so each search ends; a digit absent
    // from cellArrGrid (an incomplete grid) could never be found and is dropped without a draw.
    // A puzzle with one solution lacks at most one digit (two absent digits could swap), so this
    // reveals nothing after a clearing from a full solution.
    bool revealed = false;
    while (list.size() > 2) {
        const int digit = list.front();
        if (!(IsDigit(digit) && (present & (1u << digit)))) {
            list.erase(list.begin());
            continue;
        }
        const int r = random_->Range(0, N);
        const int c = random_->Range(0, N);
        if (cellArrGrid[r][c] == digit) {
            cellArrFillPuzzle[r][c] = cellArrGrid[r][c];
            list.erase(list.begin());
            revealed = true;
        }
    }
    if (revealed) guard.Refresh();

    // 5. Thinning: counts taken once, then digits in increasing order. The drawn cell is emptied
    // under the same rule as the clearing (on a puzzle with one solution, a digit's last cell
    // always can be: it is the only place left for the digit in its row).
    int counts[N + 1]{};
    for (const auto& row : cellArrFillPuzzle)
        for (const std::int32_t v : row)
            if (IsDigit(v)) ++counts[v];
    for (int digit = 1; digit <= N; ++digit) {
        if (counts[digit] != N) continue;
        int cellsR[T], cellsC[T], n = 0;
        for (int r = 0; r < N; ++r)
            for (int c = 0; c < N; ++c)
                if (cellArrFillPuzzle[r][c] == digit) {
                    cellsR[n] = r;
                    cellsC[n] = c;
                    ++n;
                }
        const int pick = random_->Range(0, n);
        guard.Clear(cellsR[pick], cellsC[pick]);
    }

    // 6. The givens.
    cellArrDefaultPuzzle = cellArrFillPuzzle;
}

const DifficultyRangeSetting& SudokuBoard::RangeSettingFor(int gameSelectionType) {
    if (gameSelectionType < 0 || gameSelectionType >= static_cast<int>(std::size(kRangeTable)))
        gameSelectionType = 0;
    return kRangeTable[gameSelectionType];
}

DifficultyRange SudokuBoard::ParseRange(std::string_view text, int fallbackLo, int fallbackHi) {
    int lo = fallbackLo;
    int hi = fallbackHi;
    const std::size_t comma = text.find(',');
    const std::string_view first = text.substr(0, comma);
    if (!ParseBound(first, lo)) lo = fallbackLo;
    if (comma != std::string_view::npos) {
        std::string_view rest = text.substr(comma + 1);
        const std::string_view second = rest.substr(0, rest.find(','));
        if (!ParseBound(second, hi)) hi = fallbackHi;
    }
    return {ClampPercent(lo), ClampPercent(hi)};
}

int SudokuBoard::DrawKeptPercentage(int lo, int hi) {
    lo = ClampPercent(lo);
    hi = ClampPercent(hi);
    if (lo >= hi) return lo;
    return random_->Range(lo, hi);
}

void SudokuBoard::SeedDiagonal() {
    int list[N];
    int size = N;
    for (int i = 0; i < N; ++i)
        list[i] = i + 1;
    for (int j = 0; j < N; ++j) {
        const int index = random_->Range(0, size);
        cellArrGrid[j][j] = list[index];
        std::copy(list + index + 1, list + size, list + index);
        --size;
    }
}

int SudokuBoard::DifficultyFor(int keptPercentage) {
    const int p = ClampPercent(keptPercentage);
    return T - (T * p) / 100;
}

bool SudokuBoard::GenerateFromDiagonal(int keptPercentage) {
    if (!SolveSudoku()) return false;
    CreatePuzzle(DifficultyFor(keptPercentage));
    return true;
}

int SudokuBoard::GenerateNewPuzzle(const DifficultyRange& range) {
    CreateGrids();
    const int p = DrawKeptPercentage(range);
    SeedDiagonal();
    GenerateFromDiagonal(p);
    return p;
}

std::string GridToString(const SudokuGrid& grid) {
    std::string s;
    s.reserve(T);
    for (const auto& row : grid)
        for (const std::int32_t v : row)
            s.push_back(v >= 0 && v <= 9 ? static_cast<char>('0' + v) : '?');
    return s;
}
