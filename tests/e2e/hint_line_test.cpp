// The hint line through the real binary: over several seeds, hints asked for cells all over the
// board, and each line the game shows checked against the board as it stood when the hint was asked
// (its digits read from the dumps, the claim judged by tests/rules/hint_claims.h).
#include <regex>

#include "e2e/e2e_fixture.h"
#include "rules/hint_claims.h"

namespace {

using namespace e2e;

// The board of a dump as 81 digits, '0' for an empty cell.
std::string Board(const nlohmann::json& dump) {
    // Text that is not exactly one character from 1 to 9, such as nothing or several pencil
    // digits, counts as an empty cell, so the result has 81 characters whatever the cells show.
    auto cells = CellTexts(dump);
    std::string out;
    for (int i = 0; i < 81; ++i) {
        const std::string t = cells[CellName(i / 9, i % 9)];
        out += t.size() == 1 && t[0] >= '1' && t[0] <= '9' ? t[0] : '0';
    }
    return out;
}

// Needs at least 81 digit characters in row order: index 62 lands in g[6][8], and '0' becomes 0,
// an empty cell.
SudokuGrid Grid(const std::string& digits) {
    SudokuGrid g{};
    for (int i = 0; i < 81; ++i)
        g[i / 9][i % 9] = digits[size_t(i)] - '0';
    return g;
}

// The cells with a hint outline in a dump.
std::vector<int> Outlined(const nlohmann::json& dump) {
    std::vector<int> out;
    for (auto& o : dump["objects"]) {
        if (o.value("name", "") != "HintOutline" || !o.value("active", false)) continue;
        // The cell is known only from the outline's path. The slashes on both sides make the whole
        // cell name match, so a name that is part of a longer one is not taken for it.
        const std::string path = o.value("path", "");
        for (int i = 0; i < 81; ++i)
            if (path.find("/" + CellName(i / 9, i % 9) + "/HintOutline") != std::string::npos)
                out.push_back(i);
    }
    return out;
}

std::string SolutionOf(const std::string& puzzle) {
    FILE* p = ::popen((std::string(SUDOKU_BIN_DIR) + "/sudoku-tool solve " + puzzle).c_str(), "r");
    char buf[256] = {};
    std::string line = p && std::fgets(buf, sizeof buf, p) ? buf : "";
    if (p) ::pclose(p);
    // Cuts off the newline that fgets keeps. When the tool could not be run the line is empty and
    // stays so, which the caller's comparison with the known solution then reports.
    return line.substr(0, 81);
}

// Why `line`, shown for a hint at `cell`, does not hold on `before`; empty when it does.
std::string Unfounded(const std::string& line, const hint_claims::Board& before, int cell,
                      const std::vector<int>& outlined) {
    // Houses are numbered 0-8 for rows, 9-17 for columns and 18-26 for boxes. Cell 62 gives row 6,
    // column 9 + 8 = 17 and box 18 + 2 * 3 + 2 = 26.
    const int houses[3] = {cell / 9, 9 + cell % 9, 18 + (cell / 27) * 3 + (cell % 9) / 3};
    auto house = [&](const std::string& kind) {
        return kind == "row" ? houses[0] : kind == "column" ? houses[1] : houses[2];
    };
    const int right = hint_claims::At(before.solution, cell);
    std::smatch m;
    // Bit d of `held` stands for digit d, and 0x3FE is bits 1 to 9. For a solution digit of 5 only
    // 0x3DE passes: the eight others are present and 5 itself is not.
    auto others = [&](unsigned held) { return (held | (1u << right)) == 0x3FEu && !(held & (1u << right)); };
    if (std::regex_match(line, m,
                         std::regex(R"(Only (\d) fits here: its (row|column|box) already holds .*)")))
        return others(before.HouseDigits(house(m[2]))) ? "" : "the house does not hold the others";
    if (std::regex_match(line, m, std::regex(R"(Only (\d) fits here: its row, column and box hold .*)")))
        return others(before.PeerDigits(cell)) ? "" : "the peers do not hold the others";
    if (std::regex_match(line, m, std::regex(R"(In this (box|row|column), (\d) can only go here)")))
        return before.OnlyPlaceIn(house(m[1]), cell, right) ? "" : "another cell of the house can take it";
    if (std::regex_match(
            line, m,
            std::regex(R"(After a few steps, (\d) fits here\. First step: (\d) in the outlined cell)"))) {
        // The wording promises steps in between, so it is false when the asked cell can be filled
        // at once. Otherwise an outlined cell other than the asked one must take the named digit
        // as a single.
        if (before.Single(cell, right)) return "'after a few steps' for a single the board shows";
        for (int o : outlined)
            if (o != cell && before.Single(o, std::stoi(m[2]))) return "";
        return "no outlined cell takes the first step's digit by a single";
    }
    if (std::regex_match(
            line,
            std::regex(R"(After a few steps, (\d) fits here\. First step: look at the outlined cells)")))
        return before.AnySingle() ? "a single shows, yet the first step is no placement" : "";
    if (line == "This one needs a guess: here is the answer")
        return before.Single(cell, right) ? "a guess where the board shows a single" : "";
    // Each wording needs its own branch above; a new or reworded hint fails here until it gets
    // one.
    return "a line the table does not know";
}

TEST_F(E2E, EveryHintLineHoldsOnTheBoardAsItStood) {
    ASSERT_NO_FATAL_FAILURE(PlayedOnce());
    auto prefs = Json("data/prefs.json");
    // Far more than one game can use: asking for every second cell makes at most about 41 hints,
    // and each game starts from its own copy of this folder.
    prefs["HintAvailable"] = 500;
    Write("data/prefs.json", prefs.dump());
    int checked = 0, afterSteps = 0;
    const struct {
        int seed;
        const char* type;
    } games[] = {{1, "easy"}, {2, "easy"}, {3, "medium"}, {5, "hard"}, {8, "expert"}, {13, "expert"}};
    for (const auto& [seed, type] : games) {
        SCOPED_TRACE(std::string(type) + " seed " + std::to_string(seed));
        const std::string data = "data" + std::to_string(seed);
        fs::copy(dir / "data", dir / data, fs::copy_options::recursive);
        const auto [puzzle, solution] = ToolPuzzle(seed, type);
        ASSERT_EQ(puzzle.size(), 81u);
        // Every second open cell, from the bottom up; Easy seed 1 asks for Cell_75 first.
        std::vector<int> asked;
        if (seed == 1) asked.push_back(6 * 9 + 8); // Cell_75: row 7, column 9
        // `n` advances on open cells only, so the first, third, fifth and so on from the bottom
        // are taken. The last test keeps the cell put in front from being asked twice.
        for (int i = 80, n = 0; i >= 0; --i)
            if (puzzle[size_t(i)] == '0' && n++ % 2 == 0 && (asked.empty() || asked[0] != i))
                asked.push_back(i);
        std::string script = "wait 4\ntap BtnPlayClick\nwait 1.5\ntap btn_" + std::string(type) +
                             "New\nwait 2\ndump h0.json\n";
        for (std::size_t k = 0; k < asked.size(); ++k)
            script += "tap " + CellName(asked[k] / 9, asked[k] % 9) +
                      "\nwait 0.6\ntap BtnHintClick\nwait 0.6\ndump h" + std::to_string(k + 1) + ".json\n";
        Write("hints.txt", script);
        GameRun r = Game("--seed " + std::to_string(seed) + " --ads nofill --script hints.txt", data);
        ASSERT_EQ(r.status, 0) << r.output;

        // `before` trails one dump behind: hint k is judged on dump k, while its line and outlines
        // come from dump k + 1, where the answer is already filled in.
        std::string before = Board(Json("h0.json"));
        ASSERT_EQ(before, puzzle) << "the game shows the puzzle of its seed";
        const std::string solved = SolutionOf(before);
        ASSERT_EQ(solved, solution);
        for (std::size_t k = 0; k < asked.size(); ++k) {
            const auto dump = Json("h" + std::to_string(k + 1) + ".json");
            const std::string after = Board(dump);
            const int cell = asked[k];
            if (after[size_t(cell)] != solution[size_t(cell)]) {
                // The board was finished before this hint, or the hint was not given: the table ends.
                break;
            }
            const std::string line = TextOf(dump, "BoardNotice/Text");
            ASSERT_FALSE(line.empty()) << "no line for the hint at " << CellName(cell / 9, cell % 9);
            const hint_claims::Board board{Grid(before), Grid(solution)};
            EXPECT_EQ(Unfounded(line, board, cell, Outlined(dump)), "")
                << CellName(cell / 9, cell % 9) << ": " << line << "\n  on " << before;
            // rfind with position 0 matches only at the start of the line, and the comparison adds
            // 1 or 0.
            afterSteps += line.rfind("After a few steps", 0) == 0;
            ++checked;
            before = after;
        }
    }
    // The loop above may leave a game early without failing, so these floors keep the test from
    // passing with few lines judged, or with hardly any of the several-step kind.
    EXPECT_GT(checked, 100);
    EXPECT_GT(afterSteps, 10);
}

} // namespace
