// The back key on a result dialog the player has not seen yet: pressed 0, 1, 5 or 20 frames after
// the dialog appears (with the third mistake, or a few seconds after the last digit), it does
// nothing until the card has fully scaled in; once it has, the key leaves as before.
#include "e2e/e2e_fixture.h"

namespace {

using namespace e2e;

class ResultDialogBackKey : public E2E {
  protected:
    std::string board, solution; // the board as the game shows it ('0' empty) and its solution

    void SetUp() override {
        E2E::SetUp();
        solution = ToolPuzzle(7).second;
        // A new Easy game kept for the runs below; its empty cells read from the game itself.
        Write("setup.txt", StartEasyScript() + "dump board.json\nquit\n");
        ASSERT_EQ(Game("--ads nofill --script setup.txt").status, 0);
        auto texts = CellTexts(Json("board.json"));
        for (int i = 0; i < 81; ++i) {
            const std::string t = texts[CellName(i / 9, i % 9)];
            board += t.empty() ? '0' : t[0];
        }
    }
    std::string Continue() { return "wait 4\ntap BtnPlayClick\nwait 1.5\ntap btn_easyContinue\nwait 2\n"; }
    // Every empty cell filled with its digit; the last move's key step is the script's last line.
    std::string Solve() {
        std::string s;
        for (int i = 0; i < 81; ++i)
            if (board[size_t(i)] == '0')
                s += "wait 0.6\ntap " + CellName(i / 9, i % 9) + "\nkey " +
                     std::string(1, solution[size_t(i)]) + "\n";
        return s;
    }
    // Three mistakes; the third one's key step last.
    std::string Lose() {
        std::string s = ThreeMistakes(board);
        return s.substr(0, s.rfind("wait 0.6\n"));
    }
    static std::string Frames(int n) {
        return n > 0 ? "wait " + std::to_string((double(n) - 0.5) / 60.0) + "\n" : std::string();
    }
    GameRun Run(const std::string& name, const std::string& script) {
        const std::string data = "data-" + name;
        fs::remove_all(dir / data);
        fs::copy(dir / "data", dir / data, fs::copy_options::recursive);
        Write(name + ".txt", script);
        return Game("--ads nofill --script " + name + ".txt", data);
    }
};

TEST_F(ResultDialogBackKey, IsIgnoredUntilTheCardHasScaledIn) {
    ASSERT_EQ(board.size(), 81u);
    struct Case {
        const char* name;
        std::string moves;
        const char* dialog;
    };
    const Case cases[] = {
        {"lost", Lose(), "GameOverDialog"},
        {"won", Solve(), "LevelCompleteDialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The frame the dialog first appears, counted from the move's frame.
        std::string probe = Continue() + c.moves;
        for (int i = 0; i <= 360; ++i)
            probe += "dump probe" + std::to_string(i) + ".json\nwait 0.01\n";
        ASSERT_EQ(Run("probe", probe).status, 0);
        int appears = -1;
        for (int i = 0; i <= 360 && appears < 0; ++i)
            if (HasObject(Json("probe" + std::to_string(i) + ".json"), c.dialog)) appears = i;
        ASSERT_GE(appears, 0) << "the dialog opens";

        for (int late : {0, 1, 5, 20}) {
            SCOPED_TRACE("Escape " + std::to_string(late) + " frames after the dialog appears");
            GameRun r = Run("late", Continue() + c.moves + Frames(appears + late) +
                                        "key Escape\nwait 1.5\ndump stays.json\nkey Escape\nwait 1.5\ndump "
                                        "left.json\n");
            ASSERT_EQ(r.status, 0) << r.output;
            const auto stays = Json("stays.json");
            ASSERT_TRUE(HasObject(stays, c.dialog)) << "the key before the card was seen is ignored";
            const nlohmann::json* card = nullptr;
            for (const auto& o : stays["objects"])
                if (o.value("name", "") == "MainContent" &&
                    o.value("path", "").find(c.dialog) != std::string::npos)
                    card = &o;
            ASSERT_TRUE(card);
            EXPECT_GT((*card)["rect"]["w"].get<int>(), 0) << "the card is drawn";
            EXPECT_TRUE(IsActive(stays, "SudokuGamePlay")) << "the game beneath stays";
            const auto left = Json("left.json");
            EXPECT_FALSE(HasObject(left, c.dialog)) << "once seen, the back key leaves the dialog";
            EXPECT_TRUE(IsActive(left, "MainMenu"));
            EXPECT_FALSE(fs::exists(dir / "data-late/Easy.json")) << "a lost game given up, a won one done";
        }
    }
}

} // namespace
