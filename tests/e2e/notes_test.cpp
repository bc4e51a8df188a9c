// Pencil marks through the real binary: with the notes switch on, a right digit takes its marks out
// of its row, column and box and one undo brings them back, across a saved game; a keypad key held
// down, on the keypad or the keyboard, rings its digit's marks on the board.
#include "e2e/e2e_fixture.h"

namespace {

using namespace e2e;

class Notes : public E2E {
  protected:
    // The pencil list of the cell at `index` (row * 9 + col) in the saved Easy game.
    std::string MarksAt(const nlohmann::json& saved, int index) {
        for (const auto& c : saved["cellDataList"])
            if (c["rowId"].get<int>() * 9 + c["colId"].get<int>() == index) return c["pencilNumbers"];
        return "?";
    }
    int ValueAt(const nlohmann::json& saved, int index) {
        for (const auto& c : saved["cellDataList"])
            if (c["rowId"].get<int>() * 9 + c["colId"].get<int>() == index) return c["value"];
        return -1;
    }
    static bool Peers(int a, int b) {
        return a / 9 == b / 9 || a % 9 == b % 9 || (a / 27 == b / 27 && a % 9 / 3 == b % 9 / 3);
    }
    static bool RingOn(const nlohmann::json& dump, int index, char digit) {
        const std::string path = CellName(index / 9, index % 9) + "/Pencil/" + digit + "/Ring";
        for (const auto& o : dump["objects"]) {
            const std::string p = o["path"];
            if (p.size() >= path.size() && p.compare(p.size() - path.size(), path.size(), path) == 0)
                return o["active"].get<bool>();
        }
        return false;
    }
};

TEST_F(Notes, ARightDigitClearsItsMarksAndOneUndoBringsThemBack) {
    auto [puzzle, solution] = ToolPuzzle(7, "easy");
    ASSERT_EQ(puzzle.size(), 81u);
    // The placed cell, an empty peer and an empty cell outside its units; a given of another digit.
    int placed = -1, peer = -1, outside = -1, given = -1;
    for (int i = 0; i < 81 && placed < 0; ++i)
        if (puzzle[size_t(i)] == '0') placed = i;
    const char digit = solution[size_t(placed)];
    for (int i = 0; i < 81; ++i) {
        if (i == placed) continue;
        if (puzzle[size_t(i)] == '0' && Peers(i, placed) && peer < 0) peer = i;
        if (puzzle[size_t(i)] == '0' && !Peers(i, placed) && outside < 0) outside = i;
        if (puzzle[size_t(i)] != '0' && puzzle[size_t(i)] != digit && given < 0) given = i;
    }
    ASSERT_TRUE(peer >= 0 && outside >= 0 && given >= 0);
    auto tap = [](int i) { return "tap " + CellName(i / 9, i % 9) + "\n"; };
    const std::string key = std::string("key ") + digit + "\nwait 0.6\n";

    std::string script =
        StartEasyScript() +
        "tap BtnBackfromGameplay\nwait 2\ntap BtnSettingClick\nwait 1\ntap OnCleanNotesClick\n"
        "wait 0.6\ntap BtnCloseClick\nwait 1\ntap BtnPlayClick\nwait 1.5\ntap btn_easyContinue\n"
        "wait 3\ntap BtnPencilClick\nwait 0.6\n" +
        tap(peer) + key + tap(outside) + key + "tap BtnPencilClick\nwait 0.6\n" + tap(given) +
        "wait 0.6\npress Key_" + digit + "\nwait 0.3\ndump held.json\nrelease Key_" + digit +
        "\nwait 0.6\ndump released.json\n" + tap(placed) + key + "dump placed.json\nquit\n";
    Write("place.txt", script);
    GameRun r = Game("--ads nofill --script place.txt");
    ASSERT_EQ(r.status, 0) << r.output;

    auto held = Json("held.json");
    EXPECT_TRUE(RingOn(held, peer, digit));
    EXPECT_TRUE(RingOn(held, outside, digit));
    EXPECT_FALSE(RingOn(Json("released.json"), outside, digit)) << "let go: the given's digit is lit";
    EXPECT_TRUE(RingOn(Json("placed.json"), outside, digit)) << "the placed digit lights its marks";

    auto saved = Json("data/Easy.json");
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(ValueAt(saved, placed), digit - '0');
    EXPECT_EQ(MarksAt(saved, peer), "") << "the peer's mark is gone";
    EXPECT_EQ(MarksAt(saved, outside), std::string(1, digit)) << "outside the units it stays";
    const size_t undos = saved["undoDataList"].size();

    // Continuing adds no undo record: the continued game's first undo takes back the placement.
    Write("undo.txt", "wait 4\ntap BtnPlayClick\nwait 1.5\ntap btn_easyContinue\nwait 3\n"
                      "tap BtnUndoClick\nwait 0.8\nquit\n");
    r = Game("--ads nofill --script undo.txt");
    ASSERT_EQ(r.status, 0) << r.output;
    saved = Json("data/Easy.json");
    EXPECT_EQ(ValueAt(saved, placed), 0);
    EXPECT_EQ(MarksAt(saved, peer), std::string(1, digit)) << "the undo brought the mark back";
    EXPECT_EQ(MarksAt(saved, outside), std::string(1, digit)) << "and took nothing more";
    EXPECT_EQ(saved["undoDataList"].size(), undos - 2) << "the placement and its one clean-up record";
}

// A digit key held down on the keyboard lights that digit's marks until it is let go, or until the
// application goes to the background.
TEST_F(Notes, AHeldDigitKeyLightsItsMarksUntilLetGo) {
    auto [puzzle, solution] = ToolPuzzle(7, "easy");
    ASSERT_EQ(puzzle.size(), 81u);
    int first = -1, second = -1, given = -1;
    for (int i = 0; i < 81 && second < 0; ++i)
        if (puzzle[size_t(i)] == '0') (first < 0 ? first : second) = i;
    const char digit = solution[size_t(first)];
    for (int i = 0; i < 81 && given < 0; ++i)
        if (puzzle[size_t(i)] != '0' && puzzle[size_t(i)] != digit) given = i;
    ASSERT_TRUE(second >= 0 && given >= 0);
    auto tap = [](int i) { return "tap " + CellName(i / 9, i % 9) + "\nwait 0.6\n"; };
    const std::string d(1, digit);

    // Marks in two cells, then a given of another digit selected: the held key types nothing.
    Write("hold.txt", StartEasyScript() + "tap BtnPencilClick\nwait 0.6\n" + tap(first) + "key " + d +
                          "\nwait 0.6\n" + tap(second) + "key " + d +
                          "\nwait 0.6\ntap BtnPencilClick\nwait 0.6\n" + tap(given) + "keydown " + d +
                          "\nwait 0.5\ndump held.json\nkeyup " + d +
                          "\nwait 0.1\ndump released.json\nkeydown " + d +
                          "\nwait 0.1\nbackground 1\nwait 0.1\ndump away.json\nkeyup " + d + "\nquit\n");
    GameRun r = Game("--ads nofill --script hold.txt");
    ASSERT_EQ(r.status, 0) << r.output;

    auto held = Json("held.json");
    EXPECT_TRUE(RingOn(held, first, digit));
    EXPECT_TRUE(RingOn(held, second, digit));
    for (const char* file : {"released.json", "away.json"}) {
        auto dump = Json(file);
        EXPECT_FALSE(RingOn(dump, first, digit)) << file;
        EXPECT_FALSE(RingOn(dump, second, digit)) << file;
    }
}

} // namespace
