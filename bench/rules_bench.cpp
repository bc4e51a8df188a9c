// The rules core.
//   BM_ExplainProof/<type>  every explained step of 10,000 generated puzzles of the type, judged by
//       the independent judge of the tests (premise on its own candidates, conclusion against the
//       stored solution). Counters: puzzles, steps, unsound (must be 0), solved.
//   BM_DeadEndCheck/<case>  the check a key press in conflict-checked mode adds (clashes taken out,
//       then the completion search), on the puzzle of the diagonal whose solve takes the most
//       nodes, at the expert range. Counters median_us, worst_us.
//       0 finishable  the puzzle as dealt, one right digit placed each round
//       1 dead_end    a board that can no longer be finished
//   BM_HintShares/<type>  a hint asked for every open cell of 1,000 generated puzzles of the type,
//       as dealt. Counters: hints, the share with a technique line (pct_technique, not "needs a
//       guess"), of them read off the board (pct_direct) or "after a few steps" (pct_after_steps),
//       and pct_guess.
// Run: sudoku_bench --benchmark_filter='ExplainProof|DeadEndCheck|HintShares'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "../tests/rules/rules_fixtures.h"
#include "../tests/rules/step_checker.h"
#include "rules/completion.h"
#include "rules/hint_explanation.h"
#include "rules/logical_solver.h"

namespace {

void BM_ExplainProof(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    long steps = 0, unsound = 0, solved = 0;
    constexpr int kPuzzles = 10'000;
    for (auto _ : state) {
        for (int i = 0; i < kPuzzles; ++i) {
            const auto g = rules_fixtures::Make(type, static_cast<std::uint64_t>(i) + 1'000'000);
            rules::LogicalSolver solver(g.puzzle);
            const auto result = solver.Solve();
            step_check::Judge judge(g.puzzle, g.solution);
            for (const auto& step : result.steps) {
                ++steps;
                if (!judge.Check(step).empty()) ++unsound;
            }
            solved += result.solved;
        }
    }
    state.counters["puzzles"] = kPuzzles;
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["unsound"] = static_cast<double>(unsound);
    state.counters["solved"] = static_cast<double>(solved);
}
BENCHMARK(BM_ExplainProof)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HintShares(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    double hints = 0, direct = 0, after = 0, guess = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const auto g = rules_fixtures::Make(type, static_cast<std::uint64_t>(i) + 2'000'000);
            for (int c = 0; c < 81; ++c) {
                if (g.puzzle[c / 9][c % 9]) continue;
                const rules::HintExplanation e = rules::ExplainHint(g.puzzle, g.solution, c / 9, c % 9);
                ++hints;
                if (e.reason == rules::HintReason::NeedsGuess)
                    ++guess;
                else if (e.route.size() > 1)
                    ++after;
                else
                    ++direct;
            }
        }
    }
    state.counters["hints"] = hints;
    state.counters["pct_technique"] = 100 * (direct + after) / hints;
    state.counters["pct_direct"] = 100 * direct / hints;
    state.counters["pct_after_steps"] = 100 * after / hints;
    state.counters["pct_guess"] = 100 * guess / hints;
}
BENCHMARK(BM_HintShares)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

// The diagonal whose solve needs the most nodes (BM_AllDiagonals reports it).
SudokuGrid HardestDiagonalPuzzle(SudokuGrid& solution) {
    DefaultRandomSource random(1);
    SudokuBoard board(random);
    board.CreateGrids();
    std::array<int, 9> diag{1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::array<int, 9> best = diag;
    std::uint64_t mostNodes = 0;
    do {
        board.ClearGridData();
        for (int j = 0; j < 9; ++j)
            board.cellArrGrid[static_cast<std::size_t>(j)][static_cast<std::size_t>(j)] =
                diag[static_cast<std::size_t>(j)];
        board.SolveSudoku();
        if (board.LastSolveNodes() > mostNodes) mostNodes = board.LastSolveNodes(), best = diag;
    } while (std::next_permutation(diag.begin(), diag.end()));
    board.ClearGridData();
    for (int j = 0; j < 9; ++j)
        board.cellArrGrid[static_cast<std::size_t>(j)][static_cast<std::size_t>(j)] =
            best[static_cast<std::size_t>(j)];
    board.GenerateFromDiagonal(30);
    solution = board.cellArrGrid;
    return board.cellArrDefaultPuzzle;
}

double Percentile(std::vector<double> v, double q) {
    const auto k = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

void BM_DeadEndCheck(benchmark::State& state) {
    static SudokuGrid solution{};
    static const SudokuGrid puzzle = HardestDiagonalPuzzle(solution);
    std::vector<SudokuGrid> boards; // the boards the checks run on, in turn
    if (state.range(0) == 0) {
        SudokuGrid b = puzzle;
        boards.push_back(b);
        for (int c = 0; c < 81; ++c)
            if (!b[c / 9][c % 9]) {
                b[c / 9][c % 9] = solution[c / 9][c % 9];
                boards.push_back(b);
            }
    } else {
        // Swap two digits of the solution inside a row where both cells are open: no clash on
        // the board (the rest is empty around them) and, with enough open cells, no completion.
        for (int r = 0; r < 9 && boards.empty(); ++r)
            for (int a = 0; a < 9 && boards.empty(); ++a)
                for (int b2 = a + 1; b2 < 9 && boards.empty(); ++b2) {
                    if (puzzle[r][a] || puzzle[r][b2]) continue;
                    SudokuGrid b = puzzle;
                    b[r][a] = solution[r][b2];
                    b[r][b2] = solution[r][a];
                    if (rules::WithoutClashes(b) == b &&
                        rules::CheckCompletion(b, 10'000'000) == rules::Completion::Impossible)
                        boards.push_back(b);
                }
        if (boards.empty()) {
            state.SkipWithError("no dead end built");
            return;
        }
    }
    std::vector<double> samples;
    std::size_t n = 0;
    for (auto _ : state) {
        const SudokuGrid& b = boards[n++ % boards.size()];
        const auto t0 = std::chrono::steady_clock::now();
        const auto result = rules::CheckCompletion(rules::WithoutClashes(b), 200'000);
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(result);
        if (samples.size() < (1u << 20))
            samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    state.counters["median_us"] = Percentile(samples, 0.5);
    state.counters["worst_us"] = *std::max_element(samples.begin(), samples.end());
}
BENCHMARK(BM_DeadEndCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
