// Benchmarks of the puzzle model (google-benchmark; main from benchmark_main).
//   BM_NewGame/<type>  a new game as CreateGrid makes it: clear, draw p, diagonal, solve, cut.
//                      Counters: median_us, p99_us and max_us of single games.
//   BM_SolveDiagonal   SolveSudoku on random diagonals only.
//   BM_AllDiagonals    every one of the 9! = 362,880 diagonals: each must solve to a valid grid;
//                      reports the slowest by nodes and by time (re-timed, median of 101 runs).
//   BM_ClearingShortfall/<type>  10,000 puzzles of the type (5: the range "0,0"): how many end with
//                      fewer empty cells than the target of their kept percentage, because no further
//                      cell could go without a second solution, and by how much. Counters
//                      pct_short, mean_short (cells, over the short ones), max_short, mean_givens.
// Run: sudoku_bench --benchmark_filter=NewGame   (or AllDiagonals, which takes a few seconds)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "rules/random_source.h"
#include "rules/sudoku_board.h"

namespace {

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Takes a 9x9 grid and gathers the digits of row i, column i and box i as bits of three masks in
// one pass. Each cell must hold 0 to 31 for the shift to be defined; an empty cell sets bit 0 and
// so fails the test.
bool IsSolvedGrid(const SudokuGrid& g) {
    for (int i = 0; i < 9; ++i) {
        unsigned row = 0, col = 0, box = 0;
        for (int j = 0; j < 9; ++j) {
            row |= 1u << g[i][j];
            col |= 1u << g[j][i];
            // Here i picks the box and j the cell inside it: i = 4, j = 5 gives row 3 + 1 = 4 and
            // column 3 + 2 = 5.
            box |= 1u << g[(i / 3) * 3 + j / 3][(i % 3) * 3 + j % 3];
        }
        // 0x3FE has exactly bits 1 to 9 set. A row with two 5s and no 7 leaves bit 7 clear, giving
        // 0x37E, so a duplicate shows up as a missing digit.
        if (row != 0x3FE || col != 0x3FE || box != 0x3FE) return false;
    }
    return true;
}

// Works on its own copy, because nth_element reorders the samples. The rank is rounded down: 200
// samples at q = 0.99 give 197.01, so index 197, the third largest; four samples at 0.5 give index
// 1, the lower middle one. No samples give 0.
double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    const auto k = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

void BM_NewGame(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    const DifficultyRangeSetting& s = SudokuBoard::RangeSettingFor(type);
    const DifficultyRange range = SudokuBoard::ParseRange(s.defaultText, s.fallbackLo, s.fallbackHi);
    DefaultRandomSource random(12345 + type);
    SudokuBoard board(random);
    std::vector<double> samples;
    // Room for 1,048,576 samples is taken up front and the loop stops recording when it is full,
    // so no reallocation falls inside the benchmark's own timing. Games after that still run but
    // don't enter the percentiles.
    samples.reserve(1 << 20);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        board.GenerateNewPuzzle(range);
        benchmark::DoNotOptimize(board.cellArrDefaultPuzzle);
        const auto t1 = Clock::now();
        if (samples.size() < samples.capacity()) samples.push_back(Microseconds(t1 - t0));
    }
    state.counters["median_us"] = Percentile(samples, 0.5);
    state.counters["p99_us"] = Percentile(samples, 0.99);
    // max_element on an empty range returns the end iterator, which must not be dereferenced,
    // hence the test for empty.
    state.counters["max_us"] = samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
    state.SetLabel(std::string(s.settingName) + " " + std::string(s.defaultText));
}
BENCHMARK(BM_NewGame)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void BM_ClearingShortfall(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    // Type 5 keeps this range; the settings are looked up for types 0 to 4 only.
    DifficultyRange range{0, 0};
    if (type < 5) {
        const DifficultyRangeSetting& s = SudokuBoard::RangeSettingFor(type);
        range = SudokuBoard::ParseRange(s.defaultText, s.fallbackLo, s.fallbackHi);
    }
    constexpr int kPuzzles = 10'000;
    // These sums run across all iterations but are divided by kPuzzles below, so the figures hold
    // only for a single iteration, which the registration fixes.
    double shortCount = 0, shortCells = 0, maxShort = 0, givens = 0;
    for (auto _ : state) {
        // Built anew with the same seed for each type, so the types differ by their range and not
        // by their seed.
        DefaultRandomSource random(1);
        SudokuBoard board(random);
        for (int i = 0; i < kPuzzles; ++i) {
            const int target = SudokuBoard::DifficultyFor(board.GenerateNewPuzzle(range));
            int empty = 0;
            for (const auto& row : board.cellArrDefaultPuzzle)
                for (const std::int32_t v : row)
                    empty += v == 0;
            givens += 81 - empty;
            // With a target of 50 and 47 cells empty, the puzzle counts as short by 3 and adds 34
            // givens. Reaching the target or passing it is not short.
            if (empty < target) {
                ++shortCount;
                shortCells += target - empty;
                maxShort = std::max(maxShort, double(target - empty));
            }
        }
    }
    state.counters["pct_short"] = 100 * shortCount / kPuzzles;
    state.counters["mean_short"] = shortCount ? shortCells / shortCount : 0;
    state.counters["max_short"] = maxShort;
    state.counters["mean_givens"] = givens / kPuzzles;
}
BENCHMARK(BM_ClearingShortfall)->DenseRange(0, 5)->Iterations(1)->Unit(benchmark::kMillisecond);

// Resetting the grids and seeding the diagonal happen inside the loop, so the reported time covers
// them along with the solve.
void BM_SolveDiagonal(benchmark::State& state) {
    DefaultRandomSource random(99);
    SudokuBoard board(random);
    std::uint64_t nodes = 0;
    for (auto _ : state) {
        board.CreateGrids();
        board.SeedDiagonal();
        benchmark::DoNotOptimize(board.SolveSudoku());
        nodes += board.LastSolveNodes();
    }
    // kAvgIterations divides the total by the iteration count: 52,000 nodes over 1,000 iterations
    // are reported as 52.
    state.counters["nodes_per_solve"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SolveDiagonal)->Unit(benchmark::kMicrosecond);

// The single timing firstUs serves only to pick candidates for re-timing; the slowest time
// reported is a median from RetimeUs.
struct DiagonalRun {
    std::array<int, 9> diagonal;
    std::uint64_t nodes;
    double firstUs;
};

// Median of `runs` timed solves of one diagonal.
double RetimeUs(SudokuBoard& board, const std::array<int, 9>& d, int runs) {
    std::vector<double> t;
    t.reserve(static_cast<std::size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        // The previous solve left the grid filled, so each run clears it and lays the diagonal
        // again, before the clock starts.
        board.CreateGrids();
        for (int j = 0; j < 9; ++j)
            board.cellArrGrid[j][j] = d[j];
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(board.SolveSudoku());
        t.push_back(Microseconds(Clock::now() - t0));
    }
    // With 101 runs the rank is 0.5 * 100 = 50, the true middle, with fifty timings on either
    // side.
    return Percentile(t, 0.5);
}

// One character per digit, so the values must be 0 to 9.
std::string DiagonalText(const std::array<int, 9>& d) {
    std::string s;
    for (const int v : d)
        s.push_back(static_cast<char>('0' + v));
    return s;
}

void BM_AllDiagonals(benchmark::State& state) {
    DefaultRandomSource random(1);
    SudokuBoard board(random);
    for (auto _ : state) {
        std::vector<DiagonalRun> runs;
        runs.reserve(362880);
        // Must start in ascending order: next_permutation returns false on wrapping round to the
        // sorted order, so a later start would miss the diagonals before it.
        std::array<int, 9> d{1, 2, 3, 4, 5, 6, 7, 8, 9};
        int failures = 0;
        std::uint64_t totalNodes = 0;
        const auto start = Clock::now();
        do {
            board.CreateGrids();
            for (int j = 0; j < 9; ++j)
                board.cellArrGrid[j][j] = d[j];
            const auto t0 = Clock::now();
            const bool ok = board.SolveSudoku();
            const double us = Microseconds(Clock::now() - t0);
            // A valid grid is not enough: the solver must also leave the seeded diagonal as it
            // was, or it has solved a different one.
            bool keeps = true;
            for (int j = 0; j < 9; ++j)
                keeps &= board.cellArrGrid[j][j] == d[j];
            if (!ok || !keeps || !IsSolvedGrid(board.cellArrGrid)) ++failures;
            totalNodes += board.LastSolveNodes();
            runs.push_back({d, board.LastSolveNodes(), us});
        } while (std::next_permutation(d.begin(), d.end()));
        const double totalSeconds = std::chrono::duration<double>(Clock::now() - start).count();

        // Single timings are noisy (preemption): re-time the 100 slowest by nodes and the 100
        // slowest by their first timing, and take the median of 101 runs of each.
        std::vector<std::size_t> byNodes(runs.size()), byTime(runs.size());
        // Indexes are sorted rather than the runs, so both rankings refer to the same unmoved
        // records.
        std::iota(byNodes.begin(), byNodes.end(), 0);
        std::iota(byTime.begin(), byTime.end(), 0);
        const auto top = static_cast<std::ptrdiff_t>(std::min<std::size_t>(100, runs.size()));
        std::partial_sort(byNodes.begin(), byNodes.begin() + top, byNodes.end(),
                          [&](std::size_t a, std::size_t b) { return runs[a].nodes > runs[b].nodes; });
        std::partial_sort(byTime.begin(), byTime.begin() + top, byTime.end(),
                          [&](std::size_t a, std::size_t b) { return runs[a].firstUs > runs[b].firstUs; });
        std::vector<std::size_t> candidates(byNodes.begin(), byNodes.begin() + top);
        // A diagonal in both lists is timed twice, and the larger median counts.
        candidates.insert(candidates.end(), byTime.begin(), byTime.begin() + top);
        double slowestUs = 0;
        std::size_t slowest = byNodes[0];
        for (const std::size_t i : candidates) {
            const double us = RetimeUs(board, runs[i].diagonal, 101);
            if (us > slowestUs) {
                slowestUs = us;
                slowest = i;
            }
        }
        const DiagonalRun& mostNodes = runs[byNodes[0]];
        // Timed afresh, apart from the candidate loop, so this median can differ slightly from the
        // one found there for the same diagonal.
        const double mostNodesUs = RetimeUs(board, mostNodes.diagonal, 101);

        state.counters["diagonals"] = static_cast<double>(runs.size());
        state.counters["failures"] = failures;
        state.counters["avg_nodes"] = static_cast<double>(totalNodes) / static_cast<double>(runs.size());
        state.counters["max_nodes"] = static_cast<double>(mostNodes.nodes);
        state.counters["max_nodes_us"] = mostNodesUs;
        state.counters["slowest_us"] = slowestUs;
        state.counters["slowest_nodes"] = static_cast<double>(runs[slowest].nodes);
        // Taken from the whole pass, so it includes resetting, checking and recording, unlike the
        // solve-only times above.
        state.counters["avg_us"] = totalSeconds * 1e6 / static_cast<double>(runs.size());
        state.SetLabel("most nodes " + DiagonalText(mostNodes.diagonal) + ", slowest " +
                       DiagonalText(runs[slowest].diagonal));
        std::fprintf(stderr,
                     "all diagonals: %zu solved in %.2f s, %d failures, %.1f nodes on average\n"
                     "  most nodes: diagonal %s, %llu nodes, %.2f us (median of 101)\n"
                     "  slowest:    diagonal %s, %llu nodes, %.2f us (median of 101)\n",
                     runs.size(), totalSeconds, failures,
                     static_cast<double>(totalNodes) / static_cast<double>(runs.size()),
                     DiagonalText(mostNodes.diagonal).c_str(),
                     static_cast<unsigned long long>(mostNodes.nodes), mostNodesUs,
                     DiagonalText(runs[slowest].diagonal).c_str(),
                     static_cast<unsigned long long>(runs[slowest].nodes), slowestUs);
        // Comes after the printout, so the figures still reach stderr when a diagonal fails.
        if (failures != 0) state.SkipWithError("some diagonal did not solve to a valid grid");
    }
}
BENCHMARK(BM_AllDiagonals)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
