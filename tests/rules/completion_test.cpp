#include <gtest/gtest.h>

#include <vector>

#include "rules/completion.h"
#include "rules/hint_explanation.h"
#include "rules/random_source.h"
#include "rules_fixtures.h"
#include "step_checker.h"

namespace {

using rules::Completion;

// The plainest search there is: first empty cell, digits 1..9, full scans for clashes.
bool BruteForceCompletes(SudokuGrid& g) {
    for (int c = 0; c < 81; ++c) {
        if (g[c / 9][c % 9]) continue;
        for (int d = 1; d <= 9; ++d) {
            bool ok = true;
            for (int o = 0; o < 81 && ok; ++o)
                if (o != c && g[o / 9][o % 9] == d &&
                    (o / 9 == c / 9 || o % 9 == c % 9 || (o / 27 == c / 27 && o % 9 / 3 == c % 9 / 3)))
                    ok = false;
            if (!ok) continue;
            g[c / 9][c % 9] = d;
            if (BruteForceCompletes(g)) return true;
            g[c / 9][c % 9] = 0;
        }
        return false;
    }
    return true;
}

struct Play {
    SudokuGrid board{};
    std::vector<rules::UndoMove> moves;
    int checks = 0;
    bool deadEnd = false;
};

// Random play as in conflict-checked mode: conflict-free digits into random empty cells until the
// board is full or the brute force says it can no longer be finished. After each move the quick
// check must agree with the brute-force search.
Play PlayToDeadEnd(const SudokuGrid& puzzle, std::uint64_t seed) {
    Play p;
    p.board = puzzle;
    DefaultRandomSource random(seed);
    for (int move = 0; move < 81; ++move) {
        std::vector<std::pair<int, int>> options;
        for (int c = 0; c < 81; ++c)
            if (!p.board[c / 9][c % 9])
                for (int d = 1; d <= 9; ++d) {
                    SudokuGrid probe = p.board;
                    probe[c / 9][c % 9] = d;
                    if (rules::WithoutClashes(probe) == probe) options.push_back({c, d});
                }
        if (options.empty()) break;
        const auto [cell, digit] =
            options[static_cast<std::size_t>(random.Range(0, static_cast<int>(options.size())))];
        p.moves.push_back({cell / 9, cell % 9, 0, true});
        p.board[cell / 9][cell % 9] = digit;
        SudokuGrid brute = p.board;
        const bool finishable = BruteForceCompletes(brute);
        ++p.checks;
        EXPECT_EQ(rules::CheckCompletion(p.board, 1'000'000),
                  finishable ? Completion::Possible : Completion::Impossible);
        if (!finishable) {
            p.deadEnd = true;
            break;
        }
    }
    return p;
}

// On a dead end reached by random play, the undo count is the first step back the brute force can
// finish.
TEST(Completion, AgreesWithBruteForceOnRandomPlay) {
    int deadEnds = 0, checks = 0;
    for (int type = 0; type < 5; ++type)
        for (std::uint64_t game = 0; game < 24; ++game) {
            const Play p = PlayToDeadEnd(rules_fixtures::Make(type, game).puzzle,
                                         game * 31 + static_cast<std::uint64_t>(type));
            checks += p.checks;
            if (!p.deadEnd) continue;
            ++deadEnds;
            int expected = -1;
            SudokuGrid back = p.board;
            for (int k = 1; k <= static_cast<int>(p.moves.size()) && expected < 0; ++k) {
                const auto& m = p.moves[p.moves.size() - static_cast<std::size_t>(k)];
                back[m.row][m.col] = m.previousValue;
                SudokuGrid probe = back;
                if (BruteForceCompletes(probe)) expected = k;
            }
            EXPECT_EQ(rules::UndosToFinishable(p.board, p.moves, 1'000'000), expected);
        }
    EXPECT_GT(deadEnds, 10); // random play corners itself often enough to test the notice's count
    EXPECT_GT(checks, 200);
}

TEST(Completion, ClashesBudgetAndPencilRecords) {
    SudokuGrid g{};
    g[0][0] = g[0][8] = 5; // a clash in row 1
    EXPECT_EQ(rules::CheckCompletion(g, 1000), Completion::Impossible);
    const SudokuGrid cleaned = rules::WithoutClashes(g);
    EXPECT_EQ(cleaned[0][0], 0);
    EXPECT_EQ(cleaned[0][8], 0);
    // An empty board has completions but needs more than five nodes to show it.
    EXPECT_EQ(rules::CheckCompletion(SudokuGrid{}, 5), Completion::Unknown);
    // Pencil records after the fatal digit each cost one undo more.
    Play p;
    for (std::uint64_t seed = 0; !p.deadEnd; ++seed)
        p = PlayToDeadEnd(rules_fixtures::Make(3, seed).puzzle, seed);
    const int plain = rules::UndosToFinishable(p.board, p.moves, 1'000'000);
    ASSERT_GT(plain, 0);
    p.moves.push_back({0, 0, 0, false});
    p.moves.push_back({0, 0, 0, false});
    EXPECT_EQ(rules::UndosToFinishable(p.board, p.moves, 1'000'000), plain + 2);
}

// A hint's line argues only for the digit the game places: every route step is judged sound, the
// last one fills the asked cell with the stored solution's digit, and the outlined cells include it.
TEST(HintExplanation, RoutesAreSoundAndEndInTheAskedCell) {
    int guesses = 0, explained = 0;
    for (int type = 0; type < 5; ++type)
        for (std::uint64_t i = 0; i < 60; ++i) {
            const auto g = rules_fixtures::Make(type, i);
            DefaultRandomSource random(i + 100);
            SudokuGrid board = g.puzzle;
            // Some player digits: right ones, and wrong ones the explanation must ignore.
            for (int k = 0; k < 10; ++k) {
                const int c = random.Range(0, 81);
                if (!board[c / 9][c % 9])
                    board[c / 9][c % 9] = k % 3 ? g.solution[c / 9][c % 9] : g.solution[c / 9][c % 9] % 9 + 1;
            }
            const SudokuGrid known = rules::AgreeingDigits(board, g.solution);
            for (int c = 0; c < 81; ++c) {
                if (board[c / 9][c % 9]) continue;
                const auto e = rules::ExplainHint(known, g.solution, c / 9, c % 9);
                EXPECT_EQ(e.digit, g.solution[c / 9][c % 9]);
                ASSERT_FALSE(e.cells.empty());
                EXPECT_EQ(e.cells.front(), c);
                if (e.reason == rules::HintReason::NeedsGuess) {
                    ++guesses;
                    EXPECT_TRUE(e.route.empty());
                    continue;
                }
                ++explained;
                step_check::Judge judge(known, g.solution);
                for (const auto& step : e.route)
                    ASSERT_EQ(judge.Check(step), "");
                EXPECT_EQ(e.route.back().placeCell, c);
                EXPECT_EQ(e.route.back().placeDigit, e.digit);
                if (e.reason <= rules::HintReason::PeersHoldOthers) {
                    // Read off the board: the listed digits stand in the outlined cells.
                    ASSERT_EQ(e.otherDigits.size(), 8u);
                    for (int d : e.otherDigits)
                        EXPECT_NE(d, e.digit);
                }
            }
        }
    EXPECT_GT(guesses, 0);
    EXPECT_GT(explained, 1000);
}

} // namespace
