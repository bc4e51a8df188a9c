// sudoku-tool end to end, through its binary.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Tests the command-line tool as a user would run it, by starting the built binary and looking at
// its exit status, stdout and stderr. RunTool starts a child process, waits for it and returns a
// Result, and the tests take that apart with Lines, Givens, IsSolved and Consistent. Solutions are
// mostly judged by the rules of sudoku and not by stored answers, so the helpers share no code
// with the solver. The exit statuses expected are 0 for success, 1 when solve finds no solution
// and 2 for bad input or a bad command line.
struct Result {
    int status = -1; // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs sudoku-tool with `args`; stdout and stderr go to temporary files, so output of any size
// cannot block the child.
Result RunTool(const std::vector<std::string>& args) {
    const std::string bin = SUDOKU_BIN_DIR "/sudoku-tool";
    // mkstemp replaces the six X's in place, so the names must be writable arrays. Afterwards they
    // hold the real paths, which are used again to read and remove the files.
    char outName[] = "/tmp/sudoku_tool_test_out_XXXXXX";
    char errName[] = "/tmp/sudoku_tool_test_err_XXXXXX";
    const int outFd = mkstemp(outName);
    const int errFd = mkstemp(errName);
    Result r;
    if (outFd < 0 || errFd < 0) {
        ADD_FAILURE() << "mkstemp failed";
        // The status is still -1 here, which matches none of the exit codes the tests expect.
        return r;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // The child's stdout and stderr now lead to the files, and this carries over into the
        // program that execv loads.
        dup2(outFd, 1);
        dup2(errFd, 2);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(bin.c_str()));
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        // No shell is involved, so arguments arrive exactly as given. The tests with an empty
        // string, a trailing space or a stray byte depend on that.
        execv(bin.c_str(), argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and buffered output copied
        // from the test process, and 127 differs from the tool's own 0, 1 and 2.
        _exit(127);
    }
    int wstatus = 0;
    // Waiting comes before reading, so the output is complete.
    waitpid(pid, &wstatus, 0);
    close(outFd);
    close(errFd);
    // A child ended by a signal keeps the -1, so a crash never looks like an ordinary exit code.
    if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
    // Opening the file again by name starts at its beginning.
    r.out = ReadFile(outName);
    r.err = ReadFile(errName);
    unlink(outName);
    unlink(errName);
    return r;
}

// A final newline adds no empty line: "a\nb\n" gives two entries. Whether the output ends in a
// newline therefore has to be checked separately.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool IsSolved(const std::string& s) {
    if (s.size() != 81) return false;
    for (int i = 0; i < 9; ++i) {
        // Nine insertions make a full set only if all nine digits differ. A repeat leaves the set
        // short and a foreign character makes it unequal, so one comparison covers both.
        std::set<char> row, col, box;
        for (int j = 0; j < 9; ++j) {
            row.insert(s[i * 9 + j]);
            col.insert(s[j * 9 + i]);
            // `i` picks the box and `j` the cell in it. For i = 4 and j = 5 the row is 3 + 1 = 4
            // and the column 3 + 2 = 5, which is index 41.
            box.insert(s[((i / 3) * 3 + j / 3) * 9 + (i % 3) * 3 + j % 3]);
        }
        const std::set<char> all{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
        if (row != all || col != all || box != all) return false;
    }
    return true;
}

// Checks that the solution kept the givens, which IsSolved cannot tell: a valid grid may belong to
// another puzzle. Both strings need 81 characters.
bool Consistent(const std::string& puzzle, const std::string& solution) {
    for (int i = 0; i < 81; ++i)
        if (puzzle[i] != '0' && puzzle[i] != '.' && puzzle[i] != solution[i]) return false;
    return true;
}

// Both ways of writing an empty cell, '0' and '.', are left out of the count.
int Givens(const std::string& puzzle) {
    int n = 0;
    for (const char c : puzzle)
        n += c != '0' && c != '.';
    return n;
}

// A puzzle with one solution (the first of the well-known "hardest" lists) and that solution.
const std::string kPuzzle =
    "8..........36......7..9.2...5...7.......457.....1...3...1....68..85...1..9....4..";
const std::string kSolution =
    "812753649943682175675491283154237896369845721287169534521974368438526917796318452";

TEST(SudokuTool, GenerateOutputFormat) {
    const Result r = RunTool({"generate", "--seed", "42", "--count", "5"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 5u);
    // regex_match has to cover the whole line, so a valid one has 81 + 1 + 81 = 163 characters and
    // the solution starts at index 82.
    const std::regex format("[0-9]{81} [1-9]{81}");
    for (const std::string& line : lines) {
        ASSERT_TRUE(std::regex_match(line, format)) << line;
        const std::string puzzle = line.substr(0, 81), solution = line.substr(82);
        EXPECT_TRUE(IsSolved(solution)) << solution;
        EXPECT_TRUE(Consistent(puzzle, solution)) << line;
        // Easy: 22..33 cells cleared, and at most 9 thinned again.
        EXPECT_GE(Givens(puzzle), 81 - 33 - 9);
        // With the check above, this allows 39 to 59 givens.
        EXPECT_LE(Givens(puzzle), 81 - 22);
        // Every puzzle has exactly one solution, and count says so.
        const Result n = RunTool({"count", puzzle});
        EXPECT_EQ(n.status, 0) << n.err;
        EXPECT_EQ(n.out, "1\n") << puzzle;
    }
    // Lines hides a missing last newline, so it is checked on the raw output.
    EXPECT_EQ(r.out.back(), '\n');
}

TEST(SudokuTool, GenerateDefaultsToOnePuzzle) {
    const Result r = RunTool({"generate"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out).size(), 1u);
}

TEST(SudokuTool, GenerateIsDeterministicWithSeed) {
    const Result a = RunTool({"generate", "--seed", "7", "--count", "20", "--type", "hard"});
    const Result b = RunTool({"generate", "--seed", "7", "--count", "20", "--type", "hard"});
    const Result c = RunTool({"generate", "--seed", "8", "--count", "20", "--type", "hard"});
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    // Guards against a generator that ignores the seed, which would pass the comparison above.
    EXPECT_NE(a.out, c.out);
    // The first puzzle of a run of 20 is the puzzle of a run of 1.
    const Result one = RunTool({"generate", "--seed", "7", "--type", "hard"});
    // The count must not influence the draws for the first puzzle, so asking for more puzzles only
    // adds lines after it.
    EXPECT_EQ(one.out, Lines(a.out)[0] + "\n");
    // The largest seed works too.
    EXPECT_EQ(RunTool({"generate", "--seed", "18446744073709551615"}).status, 0);
}

TEST(SudokuTool, GenerateTypesAndRanges) {
    struct Case {
        std::vector<std::string> args;
        int minGivens, maxGivens;
    };
    // The cleared count, less what the thinning clears again (at most 9). Where the target asks for
    // more than one solution allows, the clearing stops short: a sparse range ends at a puzzle
    // no given can leave, never below 17 givens, and rarely above 35.
    const Case cases[] = {
        {{"--type", "easy"}, 81 - 33 - 9, 81 - 22},
        {{"--type", "medium"}, 81 - 41 - 9, 81 - 29},
        {{"--type", "hard"}, 81 - 49 - 9, 81 - 37},
        {{"--type", "expert"}, 81 - 57 - 9, 35},
        {{"--type", "daily"}, 81 - 57 - 9, 35},
        {{"--range", "100,100"}, 72, 72},
        {{"--range", "0,0"}, 17, 35},
        {{"--range", "90,10"}, 81 - 9 - 9, 81 - 9},
        {{"--type", "expert", "--range", "74,75"}, 81 - 22 - 9, 81 - 22},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"generate", "--seed", "3", "--count", "30"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = RunTool(args);
        ASSERT_EQ(r.status, 0) << c.args[1] << ": " << r.err;
        const std::vector<std::string> lines = Lines(r.out);
        ASSERT_EQ(lines.size(), 30u);
        for (const std::string& line : lines) {
            const int g = Givens(line.substr(0, 81));
            // The lower bound for expert and daily works out at 81 - 57 - 9 = 15, looser than the
            // 17 used for the range 0,0.
            EXPECT_GE(g, c.minGivens) << c.args[1] << ' ' << line;
            EXPECT_LE(g, c.maxGivens) << c.args[1] << ' ' << line;
        }
    }
}

TEST(SudokuTool, SolveKnownPuzzle) {
    Result r = RunTool({"solve", kPuzzle});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kSolution + "\n");
    // The same puzzle with zeros for dots must give the same answer, so the two notations are
    // interchangeable.
    std::string zeros = kPuzzle;
    for (char& c : zeros)
        if (c == '.') c = '0';
    r = RunTool({"solve", zeros});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kSolution + "\n");
    // A full, correct grid is its own solution.
    EXPECT_EQ(RunTool({"solve", kSolution}).out, kSolution + "\n");
}

TEST(SudokuTool, SolveGeneratedPuzzles) {
    const Result g = RunTool({"generate", "--seed", "11", "--count", "10", "--type", "expert"});
    ASSERT_EQ(g.status, 0);
    for (const std::string& line : Lines(g.out)) {
        const std::string puzzle = line.substr(0, 81);
        const Result r = RunTool({"solve", puzzle});
        ASSERT_EQ(r.status, 0) << puzzle << ": " << r.err;
        // Drops the newline, since IsSolved accepts exactly 81 characters.
        const std::string solution = r.out.substr(0, 81);
        EXPECT_TRUE(IsSolved(solution)) << solution;
        EXPECT_TRUE(Consistent(puzzle, solution)) << puzzle;
    }
}

TEST(SudokuTool, SolveHardAndSparseInputStaysFast) {
    // An empty grid, a puzzle built against backtracking in the tool's own cell order (the
    // known anti-brute-force puzzle turned by 180 degrees), and a 17-given puzzle.
    const std::string antiForward =
        "..............3.85..1.2.......5.7.....4...1...9.......5......73..2.1........4...9";
    // Reading the string backwards moves cell i to 80 - i, so (0,0) becomes (8,8). A solver that
    // is quick in one direction still meets the hard case in the other.
    const std::string antiReverse(antiForward.rbegin(), antiForward.rend());
    const std::string inputs[] = {
        std::string(81, '.'), antiForward, antiReverse,
        "000000010400000000020000000000050407008000300001090000300400200050100000000806000"};
    for (const std::string& p : inputs) {
        // The steady clock does not jump when the system time is changed. The measured time
        // includes starting the process.
        const auto t0 = std::chrono::steady_clock::now();
        const Result r = RunTool({"solve", p});
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ASSERT_EQ(r.status, 0) << p << ": " << r.err;
        EXPECT_TRUE(IsSolved(r.out.substr(0, 81))) << p;
        EXPECT_TRUE(Consistent(p, r.out.substr(0, 81))) << p;
        EXPECT_LT(seconds, 10.0) << p; // far below in practice; generous for sanitizer builds
    }
}

TEST(SudokuTool, SolveNoSolutionExits1) {
    // Conflicting givens: two 5s in row 0, in column 0, in the first box.
    const std::string row = "5.......5" + std::string(72, '.');
    const std::string col = "5" + std::string(8, '.') + "5" + std::string(71, '.');
    const std::string box = "5" + std::string(9, '.') + "5" + std::string(70, '.');
    // No conflict, but row 8 has no place left for a 9: the 9s at (6,0) and (7,3) close its
    // first two boxes, those at (0,6) and (3,7) two columns of the third, and (8,8) is a 2.
    const std::string hidden = "000000900" + std::string(18, '0') + "000000090" + std::string(18, '0') +
                               "900000000" + "000900000" + "010000002";
    // No conflict, but (0,8), the last cell of the literal order, has no digit left.
    std::string deadTop = "12345678." + std::string(72, '.');
    // Index 53 is (5,8), in the same column as (0,8). That cell then has 1 to 8 in its row and a 9
    // in its column, so no digit is left for it.
    deadTop[5 * 9 + 8] = '9';
    for (const std::string& p : {row, col, box, hidden, deadTop}) {
        // Guards the strings put together by hand: one of the wrong length would be refused as
        // malformed with status 2 and never reach the search.
        ASSERT_EQ(p.size(), 81u);
        const auto t0 = std::chrono::steady_clock::now();
        const Result r = RunTool({"solve", p});
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_EQ(r.status, 1) << p;
        EXPECT_EQ(r.out, "no solution\n") << p;
        EXPECT_LT(seconds, 10.0) << p;
    }
}

TEST(SudokuTool, CountPrintsNoneOneOrSeveral) {
    std::string twoFives = std::string(81, '0');
    twoFives[0] = twoFives[8] = '5';
    std::string oneGone = kSolution;
    // Index 40 is the centre cell, (4,4). Its row alone fixes the missing digit, so the count
    // stays 1.
    oneGone[40] = '.';
    struct Case {
        std::string puzzle;
        const char* out;
    } cases[] = {
        {std::string(81, '.'), "2+\n"},
        {kSolution, "1\n"},
        {kPuzzle, "1\n"},
        {oneGone, "1\n"},
        {twoFives, "0\n"},
        {"1" + kSolution.substr(1), "0\n"},
        // The one-solution puzzle without its first given (the 8 in r1c1).
        {"." + kPuzzle.substr(1), "2+\n"},
    };
    for (const Case& c : cases) {
        const Result r = RunTool({"count", c.puzzle});
        // Finding no solution is an ordinary answer for count, so the status is 0 even when it
        // prints 0, whereas solve exits with 1.
        EXPECT_EQ(r.status, 0) << c.puzzle << r.err;
        EXPECT_EQ(r.out, c.out) << c.puzzle;
    }
    EXPECT_EQ(RunTool({"count", "123"}).status, 2);
    EXPECT_EQ(RunTool({"count"}).status, 2);
}

TEST(SudokuTool, SolveMalformedExits2) {
    // The lengths 80 and 82 lie on either side of the right one. The entries ending in "x", a
    // space or \xc3 have the right length and fail on their last character, and \xc3 is also
    // negative where char is signed.
    const std::vector<std::string> bad = {
        "",
        "123",
        std::string(80, '0'),
        std::string(82, '0'),
        std::string(80, '0') + "x",
        std::string(80, '0') + " ",
        "-" + std::string(80, '0'),
        std::string(80, '0') + "\xc3",
    };
    for (const std::string& p : bad) {
        const Result r = RunTool({"solve", p});
        EXPECT_EQ(r.status, 2) << '"' << p << '"';
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("sudoku-tool:"), std::string::npos) << r.err;
    }
    EXPECT_NE(RunTool({"solve", "123"}).err.find("81 characters"), std::string::npos);
    // Positions in the message count from one, so the bad character at index 80 is reported as
    // character 81.
    EXPECT_NE(RunTool({"solve", std::string(80, '0') + "x"}).err.find("character 81"), std::string::npos);
    EXPECT_EQ(RunTool({"solve"}).status, 2);
    EXPECT_EQ(RunTool({"solve", kPuzzle, kPuzzle}).status, 2);
}

TEST(SudokuTool, BadCommandLinesExit2) {
    // Several entries sit just past a value accepted elsewhere: 18446744073709551616 is one more
    // than the largest seed, and 101 is one more than the top of the range 100,100. "12x" shows
    // that a number must be used up to its last character.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"frobnicate"},
        {"generate", "--seed", "abc"},
        {"generate", "--seed", "-1"},
        {"generate", "--seed", "18446744073709551616"},
        {"generate", "--seed", "12x"},
        {"generate", "--seed"},
        {"generate", "--count", "0"},
        {"generate", "--count", "-3"},
        {"generate", "--count", "many"},
        {"generate", "--count", "10000001"},
        {"generate", "--type", "nightmare"},
        {"generate", "--range", "60"},
        {"generate", "--range", "60,101"},
        {"generate", "--range", "a,75"},
        {"generate", "--range", "-5,75"},
        {"generate", "--bogus"},
        {"--bogus"},
        {"solve", "--bogus", kPuzzle},
    };
    for (const auto& args : bad) {
        const Result r = RunTool(args);
        std::string shown;
        for (const auto& a : args)
            shown += a + " ";
        EXPECT_EQ(r.status, 2) << shown;
        // Errors go to stderr alone, so a script reading stdout never takes a message for a
        // puzzle.
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_NE(r.err.find("sudoku-tool:"), std::string::npos) << shown << r.err;
    }
}

TEST(SudokuTool, HelpExplainsBothCommands) {
    const Result r = RunTool({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* word :
         {"generate", "solve", "count", "--type", "--seed", "--count", "--range", "PUZZLE", "no solution"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
    // Help after a command also exits with 0 and prints to stdout, and for solve it must do so
    // although no puzzle is given, which is otherwise an error.
    const Result g = RunTool({"generate", "--help"});
    EXPECT_EQ(g.status, 0);
    EXPECT_NE(g.out.find("--count"), std::string::npos);
    const Result s = RunTool({"solve", "--help"});
    EXPECT_EQ(s.status, 0);
    EXPECT_NE(s.out.find("PUZZLE"), std::string::npos);
}

} // namespace
