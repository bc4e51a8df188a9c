// sudoku-tool: the command-line face of the game's puzzle code (SudokuBoard), for players who
// print puzzles and for tests. See docs/sudoku-tool.md.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

#include <array>
#include <iostream>
#include <map>
#include <vector>

#include "rules/completion.h"
#include "rules/logical_solver.h"
#include "rules/random_source.h"
#include "rules/solution_count.h"
#include "rules/sudoku_board.h"

namespace {

// These statuses are the tool's contract with scripts and tests and are listed again in the help
// footer in main, so a change here needs one there. Status 2 is also returned when the flush of
// standard output fails, not just for a bad command line.
constexpr int kExitOk = 0;
constexpr int kExitNoSolution = 1;
constexpr int kExitUsage = 2;
constexpr int kExitGaveUp = 3;

// Each generated line takes 164 bytes, so the largest run writes about 1.64 GB. The error text in
// Generate follows this constant, but the help text of --count spells the number out by hand.
constexpr std::int64_t kMaxCount = 10'000'000;
// solve: the literal search first; if it has not finished after this many placements, the
// guided search, which finds the same solution, with a bound of its own. Both bounds are far
// above what real puzzles need (milliseconds) and keep any input to a few seconds at most.
constexpr std::uint64_t kLiteralNodeBudget = 5'000'000;
// This bound also limits CountSolutions in Count and RatingText, and it is printed in the messages
// for giving up and in the help footer.
constexpr std::uint64_t kGuidedNodeBudget = 10'000'000;

// Pairs a --type word with the number that selects its range setting. The numbers must not be
// negative, because Generate uses -1 for "no such type".
struct TypeName {
    const char* name;
    int gameSelectionType;
};
constexpr TypeName kTypes[] = {{"easy", 0}, {"medium", 1}, {"hard", 2}, {"expert", 3}, {"daily", 4}};

// Returns the status it was given, so a caller can report and leave in one statement. The message
// goes to stderr, which keeps it out of output piped from stdout.
int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "sudoku-tool: %s\n", message.c_str());
    return status;
}

// Succeeds only if the number uses up the whole text: for "12x" from_chars stops at the x, so ptr
// differs from end. Leading spaces, a plus sign and values too large for T fail as well. After a
// failure out may already be changed ("12x" leaves 12 in it), so callers must not use it then.
template <typename T> bool ParseWhole(std::string_view text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// --range for the command line is strict: "LO,HI", two decimal integers in 0..100. (The game's
// remote settings are lenient instead, see SudokuBoard::ParseRange.) LO >= HI means p = LO.
bool ParseCliRange(std::string_view text, DifficultyRange& out) {
    // Only the first comma splits the text. In "1,2,3" the second part becomes "2,3", which
    // ParseWhole rejects.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    const std::string_view a = text.substr(0, comma), b = text.substr(comma + 1);
    // With a leading minus refused here, even "-0", the numbers below can't be negative and only
    // the upper limit is left to check.
    if (a.empty() || b.empty() || a.front() == '-' || b.front() == '-') return false;
    int lo = 0, hi = 0;
    if (!ParseWhole(a, lo) || !ParseWhole(b, hi)) return false;
    if (lo > 100 || hi > 100) return false;
    out = {lo, hi};
    return true;
}

int Generate(const std::string& type, const std::string& seedText, const std::string& countText,
             const std::string& rangeText, bool haveSeed, bool haveRange) {
    int gameType = -1;
    for (const auto& t : kTypes)
        if (type == t.name) gameType = t.gameSelectionType;
    if (gameType < 0)
        return Fail(kExitUsage, "unknown --type '" + type + "' (easy, medium, hard, expert, daily)");

    std::uint64_t seed = 0;
    // The flag decides, not the value, because 0 is a valid seed and could not also mean "none
    // given".
    if (haveSeed) {
        if (seedText.empty() || seedText.front() == '-' || !ParseWhole(std::string_view(seedText), seed))
            return Fail(kExitUsage,
                        "--seed wants a whole number from 0 to 18446744073709551615, not '" + seedText + "'");
    } else {
        // This seed is not printed, so a run that has to be repeated needs an explicit --seed.
        seed = DefaultRandomSource::ClockSeed();
    }

    std::int64_t count = 1;
    if (!ParseWhole(std::string_view(countText), count) || count < 1 || count > kMaxCount)
        return Fail(kExitUsage, "--count wants a whole number from 1 to " + std::to_string(kMaxCount) +
                                    ", not '" + countText + "'");

    // The type's default text is parsed first, with the setting's own numbers as fallback; a valid
    // --range then replaces the result.
    const DifficultyRangeSetting& setting = SudokuBoard::RangeSettingFor(gameType);
    DifficultyRange range =
        SudokuBoard::ParseRange(setting.defaultText, setting.fallbackLo, setting.fallbackHi);
    if (haveRange && !ParseCliRange(rangeText, range))
        return Fail(kExitUsage,
                    "--range wants LO,HI with two whole numbers from 0 to 100, not '" + rangeText + "'");

    // One random source serves the whole run and is not reseeded between puzzles, so each puzzle
    // depends on those drawn before it. Changing the order or number of draws changes the output
    // for a given seed.
    DefaultRandomSource random(seed);
    SudokuBoard board(random);
    std::string out;
    // 81 digits, a space, 81 digits and a newline: 2 * 81 + 2 = 164 bytes.
    constexpr std::size_t kLine = 2 * SudokuBoard::totalCells + 2;
    out.reserve(kLine * 1024);
    // Writes a grid row by row, one character per cell. This works only for values 0 to 9, since
    // each is added to '0'.
    auto put = [&out](const SudokuGrid& g) {
        for (const auto& row : g)
            for (const std::int32_t v : row)
                out.push_back(static_cast<char>('0' + v));
    };
    for (std::int64_t i = 0; i < count; ++i) {
        board.GenerateNewPuzzle(range);
        put(board.cellArrDefaultPuzzle);
        out.push_back(' ');
        put(board.cellArrGrid);
        out.push_back('\n');
        // Lines have a fixed length, so this is met after exactly 1024 puzzles, just as the
        // reserved space is full. The output is written in blocks and the string has no need to
        // grow.
        if (out.size() >= kLine * 1024) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    // Writes what the last full block left over: for 2500 puzzles, two blocks went out in the loop
    // and 452 lines remain.
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (std::fflush(stdout) != 0) return Fail(kExitUsage, "cannot write the output");
    return kExitOk;
}

// An 81-character puzzle into a grid; false (and a message) when malformed.
bool ParsePuzzle(const std::string& puzzle, SudokuGrid& grid, std::string& error) {
    // The length is checked first because the loop below derives grid indexes from it; a longer
    // text would run past the ninth row.
    if (puzzle.size() != static_cast<std::size_t>(SudokuBoard::totalCells)) {
        error = "a puzzle is 81 characters (digits 1-9, 0 or . for empty), this one has " +
                std::to_string(puzzle.size());
        return false;
    }
    for (std::size_t i = 0; i < puzzle.size(); ++i) {
        const char ch = puzzle[i];
        // A '.' matches neither branch below and keeps this 0, the value for an empty cell.
        int v = 0;
        if (ch >= '0' && ch <= '9') {
            v = ch - '0';
        } else if (ch != '.') {
            error = "character " + std::to_string(i + 1) +
                    " of the puzzle is not a digit or '.' (digits 1-9, 0 or . for empty)";
            return false;
        }
        // Index 25, for example, is row 2, column 7, both counted from 0. A bad character further
        // on leaves the grid partly filled, so callers must drop it on failure.
        grid[i / 9][i % 9] = v;
    }
    return true;
}

// The puzzle is parsed straight into the board's own grid, where the searches work and from which
// the solution is printed.
int Solve(const std::string& puzzle) {
    SudokuBoard board;
    std::string error;
    if (!ParsePuzzle(puzzle, board.cellArrGrid, error)) return Fail(kExitUsage, error);
    // Givens that already clash are answered at once, without spending either search bound.
    if (board.HasConflictingGivens()) {
        std::puts("no solution");
        return kExitNoSolution;
    }
    // Solved and NoSolution are final answers. Only BudgetExhausted, which says nothing about the
    // puzzle, leads on to the guided search.
    SolveStatus status = board.SolveSudokuBounded(kLiteralNodeBudget);
    if (status == SolveStatus::BudgetExhausted) status = board.SolveSudokuGuided(kGuidedNodeBudget);
    switch (status) {
    case SolveStatus::Solved:
        std::puts(GridToString(board.cellArrGrid).c_str());
        return kExitOk;
    case SolveStatus::NoSolution:
        std::puts("no solution");
        return kExitNoSolution;
    // Reached only when the guided search has run out too, hence its bound in the message below.
    case SolveStatus::BudgetExhausted:
        break;
    }
    return Fail(kExitGaveUp, "gave up: the search passed its bound of " + std::to_string(kGuidedNodeBudget) +
                                 " nodes without deciding");
}

// How many solutions the puzzle has: 0, 1 or 2+ (the count stops at the second).
int Count(const std::string& puzzle) {
    SudokuGrid grid{};
    std::string error;
    if (!ParsePuzzle(puzzle, grid, error)) return Fail(kExitUsage, error);
    // Stopping at 2 is enough to tell none, one and several apart, and avoids listing the huge
    // number of solutions of a nearly empty grid.
    const rules::SolutionCount n = rules::CountSolutions(grid, 2, kGuidedNodeBudget);
    // Must come before the number is used: a count that was cut short does not prove 0 or 1.
    if (n.exhausted)
        return Fail(kExitGaveUp, "gave up: the count passed its bound of " +
                                     std::to_string(kGuidedNodeBudget) + " guesses without deciding");
    // The temporary string lives until the end of this statement, so its c_str() is still valid
    // inside puts. Storing the pointer first would leave it dangling.
    std::puts(n.solutions >= 2 ? "2+" : std::to_string(n.solutions).c_str());
    return std::fflush(stdout) == 0 ? kExitOk : Fail(kExitUsage, "cannot write the output");
}

// Puzzles the techniques cannot finish are told apart by their solutions: logic alone can never
// finish a puzzle with several.
std::string RatingText(const rules::SolveResult& r, const SudokuGrid& puzzle) {
    // A contradiction settles the rating, so the solutions are counted only for puzzles where the
    // solver got stuck.
    if (r.contradiction) return "no solution";
    if (!r.solved) {
        const rules::SolutionCount n = rules::CountSolutions(puzzle, 2, kGuidedNodeBudget);
        if (n.exhausted) return "undecided";
        return n.solutions == 0   ? "no solution"
               : n.solutions == 1 ? "beyond the techniques"
                                  : "several solutions";
    }
    // hardest may be unset even for a solved grid, so it is tested before it is dereferenced.
    return r.hardest ? std::string(rules::TechniqueName(*r.hardest)) : "solved";
}

int Explain(const std::string& puzzle) {
    SudokuGrid grid{};
    std::string error;
    if (!ParsePuzzle(puzzle, grid, error)) return Fail(kExitUsage, error);
    rules::LogicalSolver solver(grid);
    const rules::SolveResult r = solver.Solve();
    std::string out;
    for (const rules::Step& step : r.steps)
        out += step.Describe() + "\n";
    // The steps made before the contradiction are already in out, so the reader sees how far the
    // logic went.
    if (r.contradiction)
        out += "no solution: the position breaks the rules\n";
    else if (r.solved)
        out +=
            "solved in " + std::to_string(r.steps.size()) + " steps, hardest: " + RatingText(r, grid) + "\n";
    else
        out += "stuck (" + RatingText(r, grid) + ") after " + std::to_string(r.steps.size()) +
               " steps: " + GridToString(solver.Grid()) + "\n";
    std::fputs(out.c_str(), stdout);
    // Getting stuck still returns 0; only a contradiction found by the logical solver gives status
    // 1.
    return r.contradiction ? kExitNoSolution : kExitOk;
}

// One line per puzzle: the hardest technique and the number of steps. With --summary, the counts per
// rating instead. Puzzles come from the arguments or, without any, one per line of standard input
// (the first word of each line, so `generate` output can be piped in).
int Rate(std::vector<std::string> puzzles, bool summary) {
    const bool fromInput = puzzles.empty();
    // The map keeps its keys sorted, so the summary lists ratings alphabetically, not by
    // difficulty or count.
    std::map<std::string, long> counts;
    long total = 0;
    std::string line;
    std::size_t next = 0;
    // Hides the two sources from the loop below: it fills out and returns true, or returns false
    // at the end of the arguments or input.
    auto nextPuzzle = [&](std::string& out) {
        if (!fromInput) {
            if (next >= puzzles.size()) return false;
            out = puzzles[next++];
            return true;
        }
        while (std::getline(std::cin, line)) {
            const std::size_t start = line.find_first_not_of(" \t");
            // Lines of only spaces and tabs are skipped and not counted in the total.
            if (start == std::string::npos) continue;
            // For a line from generate the first space is at 81, so the puzzle is taken and its
            // solution dropped. Without a blank, find_first_of gives npos and substr runs to the
            // end of the line. The '\r' strips Windows line endings.
            out = line.substr(start, line.find_first_of(" \t\r", start) - start);
            return true;
        }
        return false;
    };
    std::string puzzle, out;
    while (nextPuzzle(puzzle)) {
        SudokuGrid grid{};
        std::string error;
        // One malformed puzzle ends the whole run. Results are gathered in out and printed after
        // the loop, so none appear for the puzzles before it.
        if (!ParsePuzzle(puzzle, grid, error)) return Fail(kExitUsage, error);
        rules::LogicalSolver solver(grid);
        const rules::SolveResult r = solver.Solve();
        const std::string rating = RatingText(r, grid);
        ++total;
        if (summary)
            ++counts[rating];
        else
            out += rating + " " + std::to_string(r.steps.size()) + "\n";
    }
    // The division can't be by zero: an entry in counts means total is at least 1. One puzzle of
    // three prints as 33.333333%.
    if (summary)
        for (const auto& [rating, n] : counts)
            out += rating + " " + std::to_string(n) + " " +
                   std::to_string(100.0 * static_cast<double>(n) / static_cast<double>(total)) + "%\n";
    std::fputs(out.c_str(), stdout);
    return std::fflush(stdout) == 0 ? kExitOk : Fail(kExitUsage, "cannot write the output");
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"sudoku-tool: generate and solve Sudoku puzzles with the game's own puzzle code."};
    // Exactly one command per run, which lets the commands share variables and lets main end with
    // Solve as the only case left.
    app.require_subcommand(1, 1);
    // Only the search bound is spliced in from its constant. The ranges per type and the exit
    // statuses are typed out, so they must be kept in step with the code by hand.
    app.footer(R"(Commands:
  sudoku-tool generate [--type easy|medium|hard|expert|daily] [--seed N] [--count K] [--range LO,HI]
      Prints K lines (default 1), one per puzzle: the puzzle and its solution as 81 digits each,
      row by row, 0 for an empty cell, separated by a space. Every puzzle has exactly one solution. The kept percentage of givens is
      drawn from [LO, HI) (LO >= HI: exactly LO); the default range is the type's (easy 60,75,
      medium 50,65, hard 40,55, expert and daily 30,45). The same --seed gives the same output;
      without it the seed comes from the clock.
  sudoku-tool solve PUZZLE
      PUZZLE is 81 characters, row by row: digits 1-9, and 0 or . for an empty cell. Prints the
      solution the game's solver finds (81 digits), or "no solution".
  sudoku-tool count PUZZLE
      How many solutions PUZZLE has: 0, 1 or 2+ (the count stops at the second). Exit status 0
      whatever the count.
  sudoku-tool explain PUZZLE
      The logical steps for the puzzle, one a line (technique, pattern, conclusion), then the
      hardest technique, or where the techniques get stuck.
  sudoku-tool rate [--summary] [PUZZLE...]
      The hardest technique each puzzle needs and its number of steps, one line per puzzle; without
      PUZZLE, one puzzle per line of standard input (the first word of the line). --summary prints
      how many puzzles got each rating instead.

Exit status: 0 done; 1 no solution; 2 bad command line or malformed puzzle; 3 solve or count gave up
(a search bound of )" +
               std::to_string(kGuidedNodeBudget) + R"( nodes, far above what real puzzles need).)");

    // CLI11 writes into these variables during parse, so they must outlive it. Seed, count and
    // range stay text, so that Generate applies its own strict parsing and messages.
    std::string type = "easy", seedText, countText = "1", rangeText, puzzle;
    CLI::App* generate =
        app.add_subcommand("generate", "Generate puzzles with their solutions, one per line.");
    generate->add_option("--type", type, "Game type: easy, medium, hard, expert or daily (default easy).")
        ->type_name("TYPE");
    // The option pointer is kept so that main can later tell "not given" from any text the user
    // typed.
    CLI::Option* seedOption =
        generate->add_option("--seed", seedText, "Seed: a whole number (default: from the clock).")
            ->type_name("N");
    generate->add_option("--count", countText, "How many puzzles (1 to 10000000, default 1).")
        ->type_name("K");
    CLI::Option* rangeOption =
        generate
            ->add_option("--range", rangeText, "Kept percentage range LO,HI in 0..100 (default: the type's).")
            ->type_name("LO,HI");
    CLI::App* solve = app.add_subcommand("solve", "Solve one puzzle given as 81 characters.");
    solve->add_option("PUZZLE", puzzle, "81 characters: digits 1-9, 0 or . for empty.")
        ->required()
        ->type_name("");

    CLI::App* count = app.add_subcommand("count", "How many solutions one puzzle has: 0, 1 or 2+.");
    count->add_option("PUZZLE", puzzle, "81 characters: digits 1-9, 0 or . for empty.")
        ->required()
        ->type_name("");

    CLI::App* explain = app.add_subcommand("explain", "The logical steps for one puzzle, one a line.");
    explain->add_option("PUZZLE", puzzle, "81 characters: digits 1-9, 0 or . for empty.")
        ->required()
        ->type_name("");
    std::vector<std::string> ratePuzzles;
    bool summary = false;
    CLI::App* rate = app.add_subcommand("rate", "The hardest technique each puzzle needs.");
    // Not required, unlike the other commands' PUZZLE: an empty list is what makes Rate read
    // standard input.
    rate->add_option("PUZZLE", ratePuzzles, "Puzzles of 81 characters (default: lines of standard input).")
        ->type_name("");
    rate->add_flag("--summary", summary, "Print the number of puzzles per rating instead.");

    // CLI11 reports help requests as exceptions too. They derive from ParseError, so they must be
    // caught before it; otherwise --help would end as a usage error with status 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "sudoku-tool: %s\nRun 'sudoku-tool --help' for more information.\n", e.what());
        return kExitUsage;
    }

    if (generate->parsed())
        return Generate(type, seedText, countText, rangeText, seedOption->count() > 0,
                        rangeOption->count() > 0);
    if (count->parsed()) return Count(puzzle);
    if (explain->parsed()) return Explain(puzzle);
    if (rate->parsed()) return Rate(ratePuzzles, summary);
    return Solve(puzzle);
}
