#include <gtest/gtest.h>

#include <map>
#include <string>

#include "rules/logical_solver.h"
#include "rules_fixtures.h"
#include "step_checker.h"

namespace {

using rules::LogicalSolver;
using rules::Technique;

SudokuGrid Parse(const std::string& text) {
    SudokuGrid g{};
    for (int c = 0; c < 81; ++c)
        g[c / 9][c % 9] =
            text[static_cast<std::size_t>(c)] == '.' ? 0 : text[static_cast<std::size_t>(c)] - '0';
    return g;
}

// Every step on generated puzzles of every type is judged independently: its premise holds on the
// judge's own candidates and its conclusion agrees with the stored solution. (The proof benchmark
// runs the same on 10,000 puzzles per type.)
TEST(LogicalSolver, EveryStepOnGeneratedPuzzlesIsSound) {
    std::map<Technique, int> seen;
    for (int type = 0; type < 5; ++type)
        for (std::uint64_t i = 0; i < 300; ++i) {
            const auto g = rules_fixtures::Make(type, i);
            LogicalSolver solver(g.puzzle);
            const auto result = solver.Solve();
            ASSERT_FALSE(result.contradiction);
            step_check::Judge judge(g.puzzle, g.solution);
            for (const auto& step : result.steps) {
                ASSERT_EQ(judge.Check(step), "") << "type " << type << " puzzle " << i;
                ++seen[step.technique];
            }
            if (result.solved) {
                EXPECT_EQ(solver.Grid(), g.solution);
            }
        }
    EXPECT_GT(seen[Technique::NakedSingle], 0);
    EXPECT_GT(seen[Technique::HiddenSingleBox], 0);
}

// Known puzzles that need each advanced technique, checked the same way against their solution.
TEST(LogicalSolver, AdvancedTechniquesAreFoundAndSound) {
    struct Case {
        const char* puzzle;
        Technique needs;
    };
    // Found by scanning sparse generated puzzles; any solution of a puzzle will do as the judge's
    // reference, since a sound step holds in all of them.
    const Case cases[] = {
        {"000000000070000000005093070000600000000120000690000010001000000002000095000004000",
         Technique::Pointing},
        {"000710000506000070200000100000000000020000057090000000430050706600800000900060200",
         Technique::BoxLine},
        {"008300000004200800000005030000020000002079603009060000001000000453082000900000040",
         Technique::NakedPair},
        {"000000000070000000005093070000600000000120000690000010001000000002000095000004000",
         Technique::HiddenPair},
        {"100000009000008200000500006000005008005080003000036020000900000032871695000650010",
         Technique::NakedTriple},
        {"380070006050004000061300050040000005725140083000530020504000200000000000000000000",
         Technique::HiddenTriple},
        {"403890100017620090600000050065200700004000060000000001000002080000701600070000010",
         Technique::XWing},
        {"209008140347020000000406002100050900090000803000000400400000000002001000080043010",
         Technique::YWing},
        {"408000100000000008000409000070016003300000000006340700000000600032090084980000000",
         Technique::Swordfish},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.puzzle);
        const SudokuGrid puzzle = Parse(c.puzzle);
        SudokuBoard board;
        board.cellArrGrid = puzzle;
        ASSERT_EQ(board.SolveSudokuGuided(10'000'000), SolveStatus::Solved) << c.puzzle;
        LogicalSolver solver(puzzle);
        const auto result = solver.Solve();
        step_check::Judge judge(puzzle, board.cellArrGrid);
        bool used = false;
        for (const auto& step : result.steps) {
            ASSERT_EQ(judge.Check(step), "") << c.puzzle;
            used = used || step.technique == c.needs;
        }
        EXPECT_TRUE(used) << rules::TechniqueName(c.needs) << " not used on " << c.puzzle;
    }
}

TEST(LogicalSolver, RatingAndBrokenPositions) {
    // One open cell: a naked single is all it needs.
    const std::string full =
        "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
    std::string one = full;
    one[40] = '0';
    const auto r = rules::RatePuzzle(Parse(one));
    EXPECT_TRUE(r.solved);
    EXPECT_EQ(r.hardest, Technique::NakedSingle);
    EXPECT_EQ(r.steps, 1);
    // Two equal digits in a row: a contradiction from the start, and no step is offered.
    std::string clash = "55" + std::string(79, '0');
    LogicalSolver broken(Parse(clash));
    EXPECT_TRUE(broken.Contradiction());
    EXPECT_FALSE(broken.NextStep());
    // An empty board is not solved by logic (it has many solutions).
    EXPECT_FALSE(rules::RatePuzzle(SudokuGrid{}).solved);
    for (int t = 0; t < rules::kTechniqueCount; ++t)
        EXPECT_EQ(rules::TechniqueFromName(rules::TechniqueName(static_cast<Technique>(t))),
                  static_cast<Technique>(t));
}

} // namespace
