// The saved-game file format and its IO: exact bytes, tolerant reading, whole-record validation,
// hostile input (truncation, random bytes, nesting, huge numbers, huge files) and crash safety.
#include "game/save_game_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <random>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>

#include "engine/storage/data_folder.h"
#include "engine/storage/save_status.h"
#include "engine/storage/storage_test_support.h"
#include "support/pattern_board.h"

using engine::DataFolder;
using nlohmann::ordered_json;
using namespace storage_test;

namespace {

// The path is built from the compiled-in source directory, so the fixtures are found whatever
// directory the test is started from.
const std::filesystem::path kFixtures = std::filesystem::path(SUDOKU_SOURCE_DIR) / "tests/fixtures/save_game";

// The fixtures' solution.
using pattern_board::Sol;

// A linear search that returns a reference into g's own list, so assigning through the result
// edits the game itself. A position with no record throws, which fails the test at once instead of
// letting it go on with an unchanged game.
CellData& CellAt(SaveGameData& g, int r, int c) {
    for (CellData& x : g.cellDataList)
        if (x.rowId == r && x.colId == c) return x;
    throw std::logic_error("no cell");
}

// The first three arguments are all bools and the next four all ints, so the compiler will not
// notice two of a kind being swapped. The order is pencil, erase, wrong, then key, previous, row,
// column, the same order Describe prints them in.
UndoData Undo(bool pencil, bool erase, bool wrong, int key, int prev, int r, int c) {
    UndoData u;
    u.pencilPower = pencil;
    u.erasePower = erase;
    u.wrongNumber = wrong;
    u.keyValue = key;
    u.previousValue = prev;
    u.rowId = r;
    u.colId = c;
    return u;
}

// The game of tests/fixtures/save_game/make_fixtures.py, built the same way.
SaveGameData SmallGame() {
    // The predicate picks the cells to fill in: positions 0, 4, 8 up to 80, which is 21 empty
    // cells and 60 givens. The cells edited below, (0,0), (0,4), (0,8) and (1,3), are positions 0,
    // 4, 8 and 12, so all are empty ones. Many bad cases further down rely on (0,0) being empty
    // and (0,1) being a given.
    SaveGameData g = pattern_board::Game([](int row, int col) { return (row * 9 + col) % 4 == 0; }, 1);
    CellAt(g, 0, 0).value = Sol(0, 0);
    // d % 9 + 1 turns a digit into a different one that is still 1..9: 5 gives 6 and 9 wraps to 1.
    // The cell therefore holds a legal digit that disagrees with the solution, matching the wrong
    // mark set on the next line.
    CellAt(g, 0, 4).value = Sol(0, 4) % 9 + 1;
    CellAt(g, 0, 4).isWrongValue = true;
    CellAt(g, 0, 8).isPencilOn = true;
    CellAt(g, 0, 8).pencilNumbers = "1,4,7";
    CellAt(g, 1, 3).pencilNumbers = "2,9";
    // Each record stands on one of the empty cells, because a record on a given digit makes the
    // whole game unreadable. The three pencil records at (0,8) carry 1, 4 and 7, the same marks
    // the cell holds above.
    g.undoDataList = {
        Undo(false, false, false, 0, 0, 0, 0),
        Undo(false, false, false, Sol(0, 0), 0, 0, 0),
        Undo(false, false, true, Sol(0, 4) % 9 + 1, 0, 0, 4),
        Undo(true, false, false, 1, 0, 0, 8),
        Undo(true, false, false, 4, 0, 0, 8),
        Undo(true, false, false, 7, 0, 0, 8),
        Undo(false, true, false, 0, 0, 1, 3),
    };
    return g;
}

// A long game: the small one with `undos` records of every kind, each on one of its empty cells
// (the positions that are multiples of 4).
SaveGameData LongGame(int undos) {
    SaveGameData g = SmallGame();
    g.undoDataList.clear();
    for (int i = 0; i < undos; ++i) {
        // Steps through the 21 empty positions and starts over: i = 5 gives position 20, which is
        // row 2, column 2; i = 20 gives 80, the last cell; i = 21 is back at 0.
        const int at = 4 * (i % 21);
        // The flags use the periods 3, 7 and 5, so they occur alone and together; record 0 has all
        // three. The key is the last decimal digit of i and the previous value the one before it,
        // so i = 47 gives key 7 and previous 4. Both stay within 0..9, as the validation demands.
        g.undoDataList.push_back(
            Undo(i % 3 == 0, i % 7 == 0, i % 5 == 0, i % 10, (i / 10) % 10, at / 9, at % 9));
    }
    return g;
}

// Flattens a cell to one line of text, so that lists of cells can be compared and sorted as
// strings and a mismatch prints readable values. Bools come out as 0 or 1, and the brackets make
// an empty pencil list visible. A field added to CellData must be added here too, or the
// comparisons will not notice it.
std::string Describe(const CellData& c) {
    return std::to_string(c.rowId) + "," + std::to_string(c.colId) + "," + std::to_string(c.boxId) + "," +
           std::to_string(c.originalValue) + "," + std::to_string(c.displayValue) + "," +
           std::to_string(c.value) + "," + std::to_string(c.isPencilOn) + "," +
           std::to_string(c.isWrongValue) + ",[" + c.pencilNumbers + "]";
}
// The same for an undo record. selectedCell is left out, since the reader ignores its content.
std::string Describe(const UndoData& u) {
    return std::to_string(u.pencilPower) + "," + std::to_string(u.erasePower) + "," +
           std::to_string(u.wrongNumber) + "," + std::to_string(u.keyValue) + "," +
           std::to_string(u.previousValue) + "," + std::to_string(u.rowId) + "," + std::to_string(u.colId);
}

// Compares two games field by field through Describe. With anyCellOrder the cells may be listed in
// a different order; the undo records must match in order either way, because they are a history.
// The checks are EXPECTs, so one call can report several differences and the caller carries on
// after a mismatch.
void ExpectSameGame(const SaveGameData& a, const SaveGameData& b, bool anyCellOrder = false) {
    EXPECT_EQ(a.mistakeCount, b.mistakeCount);
    std::vector<std::string> ca, cb, ua, ub;
    for (auto& c : a.cellDataList)
        ca.push_back(Describe(c));
    for (auto& c : b.cellDataList)
        cb.push_back(Describe(c));
    for (auto& u : a.undoDataList)
        ua.push_back(Describe(u));
    for (auto& u : b.undoDataList)
        ub.push_back(Describe(u));
    if (anyCellOrder) {
        // Both lists are sorted by the same text order, so equal sets of cells end up in equal
        // sequences whatever order the files listed them in.
        std::sort(ca.begin(), ca.end());
        std::sort(cb.begin(), cb.end());
    }
    EXPECT_EQ(ca, cb);
    EXPECT_EQ(ua, ub);
}

// The format written through the JSON library instead of by hand: the two must agree.
std::string LibrarySerialize(const SaveGameData& g) {
    // ordered_json keeps members in the order they are inserted. The plain json type would sort
    // them by name, and the result could not match the hand-written format byte for byte. The
    // assignments below therefore follow the order of the format.
    ordered_json j;
    j["mistakeCount"] = g.mistakeCount;
    // Set to an array explicitly: a member that is only created and gets no elements would be
    // written as null, not as [].
    j["cellDataList"] = ordered_json::array();
    for (const CellData& c : g.cellDataList)
        j["cellDataList"].push_back({{"rowId", c.rowId},
                                     {"colId", c.colId},
                                     {"boxId", c.boxId},
                                     {"originalValue", c.originalValue},
                                     {"displayValue", c.displayValue},
                                     {"value", c.value},
                                     {"isPencilOn", c.isPencilOn},
                                     {"isWrongValue", c.isWrongValue},
                                     {"pencilNumbers", c.pencilNumbers}});
    j["undoDataList"] = ordered_json::array();
    for (const UndoData& u : g.undoDataList)
        j["undoDataList"].push_back({{"pencilPower", u.pencilPower},
                                     {"erasePower", u.erasePower},
                                     {"wrongNumber", u.wrongNumber},
                                     {"keyValue", u.keyValue},
                                     {"previousValue", u.previousValue},
                                     {"rowId", u.rowId},
                                     {"colId", u.colId},
                                     {"selectedCell", {{"instanceID", 0}}}});
    // Called without an indent, dump writes the compact form with no spaces or line breaks.
    return j.dump();
}

// The small game as an editable JSON tree. Each call parses afresh, so a test can change its copy
// without affecting another.
ordered_json SmallJson() {
    return ordered_json::parse(SerializeSaveGame(SmallGame()));
}

// Index in cellDataList of the cell at (r, c) in the JSON form.
ordered_json& JsonCell(ordered_json& j, int r, int c) {
    // Returns a reference into j, so assigning to the result changes the document. The search goes
    // by the members' values, not by index, and so still works after cells have been moved; a
    // missing cell throws.
    for (auto& x : j["cellDataList"])
        if (x["rowId"] == r && x["colId"] == c) return x;
    throw std::logic_error("no cell");
}

} // namespace

// ---- the format ---------------------------------------------------------------------------------

TEST(SaveGameFormat, SmallGameIsExactlyTheFixtureBytes) {
    // The fixture is built by a separate script, so this compares the writer with an independent
    // source of the format, not with its own output.
    const std::string expected = ReadFile(kFixtures / "small_game.json");
    ASSERT_FALSE(expected.empty()) << "fixture missing";
    const std::string written = SerializeSaveGame(SmallGame());
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written.find(' '), std::string::npos);
    EXPECT_EQ(written.find('\n'), std::string::npos);
    // rfind with position 0 can match only at the very start, so this is a "starts with" test. It
    // also fixes the member order and shows that boxes count from 1: cell (0,0) is in box 1.
    EXPECT_EQ(written.rfind("{\"mistakeCount\":1,\"cellDataList\":[{\"rowId\":0,\"colId\":0,\"boxId\":1,", 0),
              0u);
    EXPECT_NE(written.find("\"selectedCell\":{\"instanceID\":0}}"), std::string::npos);
}

// Runs the hand-written serializer against the library on a small game, a long one with 300 undo
// records and one with odd strings. The empty record is compared with literal text. It is written
// without complaint although the reader would refuse it for having no cells: writing does not
// validate.
TEST(SaveGameFormat, AgreesWithTheJsonLibrary) {
    EXPECT_EQ(SerializeSaveGame(SmallGame()), LibrarySerialize(SmallGame()));
    EXPECT_EQ(SerializeSaveGame(LongGame(300)), LibrarySerialize(LongGame(300)));
    SaveGameData empty;
    EXPECT_EQ(SerializeSaveGame(empty), "{\"mistakeCount\":0,\"cellDataList\":[],\"undoDataList\":[]}");
    // Strings other than digit lists are escaped as JSON strings (the writer never fails).
    SaveGameData odd = SmallGame();
    // Covers each kind of character a JSON writer treats differently: a quote, a backslash, a
    // newline, a control character without a short escape, and a two-byte UTF-8 letter, which the
    // library copies unescaped by default.
    odd.cellDataList[3].pencilNumbers = "q\"\\\n\x01\xc3\xa9";
    // A negative count would be refused on reading; here it only shows that the writer prints the
    // sign as the library does.
    odd.mistakeCount = -7;
    EXPECT_EQ(SerializeSaveGame(odd), LibrarySerialize(odd));
}

TEST(SaveGameFormat, RoundTrip) {
    // LongGame(0) has an empty undo list, the other two have 7 and 300 records.
    for (const SaveGameData& g : {SmallGame(), LongGame(0), LongGame(300)}) {
        SaveGameParseResult r = ParseSaveGame(SerializeSaveGame(g));
        ASSERT_TRUE(r.data) << r.error;
        EXPECT_TRUE(r.error.empty());
        ExpectSameGame(*r.data, g);
        // Comparing the bytes as well catches a change that ExpectSameGame does not look at, such
        // as a field Describe leaves out.
        EXPECT_EQ(SerializeSaveGame(*r.data), SerializeSaveGame(g));
    }
}

TEST(SaveGameFormat, AnotherWritersFileReadsAsTheSameGame) {
    // Indented, members in another order, unknown members, selectedCell with content, cells in
    // reverse order, default-valued members missing.
    SaveGameParseResult r = ParseSaveGame(ReadFile(kFixtures / "other_writer.json"));
    ASSERT_TRUE(r.data) << r.error;
    // The flag is needed because the fixture lists its cells in reverse. The default-valued
    // members it leaves out must come back as the same values SmallGame sets.
    ExpectSameGame(*r.data, SmallGame(), /*anyCellOrder=*/true);
}

TEST(SaveGameFormat, MissingMembersTakeTheirDefaults) {
    ordered_json j = SmallJson();
    // The small game has one mistake and seven undo records, so a 0 and an empty list afterwards
    // can only come from the defaults. The same holds for cell (0,8), whose pencil flag and marks
    // are removed below.
    j.erase("mistakeCount");
    j.erase("undoDataList");
    for (auto& c : j["cellDataList"]) {
        c.erase("isPencilOn");
        c.erase("isWrongValue");
        c.erase("pencilNumbers");
    }
    SaveGameParseResult r = ParseSaveGame(j.dump());
    ASSERT_TRUE(r.data) << r.error;
    EXPECT_EQ(r.data->mistakeCount, 0);
    EXPECT_TRUE(r.data->undoDataList.empty());
    for (const CellData& c : r.data->cellDataList) {
        EXPECT_FALSE(c.isPencilOn);
        EXPECT_FALSE(c.isWrongValue);
        EXPECT_EQ(c.pencilNumbers, "");
    }
    // A missing displayValue is 0 (an empty cell to fill): the givens become player entries.
    j = SmallJson();
    // With each displayValue gone, the digits of the former givens count as entries the player
    // made. The game is still accepted: most of the 21 cells that were empty hold no digit, so the
    // board is not solved.
    for (auto& c : j["cellDataList"])
        c.erase("displayValue");
    r = ParseSaveGame(j.dump());
    ASSERT_TRUE(r.data) << r.error;
    for (const CellData& c : r.data->cellDataList)
        EXPECT_EQ(c.displayValue, 0);
}

TEST(SaveGameFormat, SelectedCellIsIgnoredWhateverItHolds) {
    for (const char* content :
         {"{}", "{\"instanceID\":123456}", "null", "7", "\"x\"", "[1,{\"a\":[]}]", "1.5e300"}) {
        ordered_json j = SmallJson();
        std::string text = j.dump();
        const std::string from = "\"selectedCell\":{\"instanceID\":0}";
        // Replaces the member in all seven undo records. The loop ends because none of the
        // contents above reproduces the searched text; adding {"instanceID":0} to that list would
        // make it run forever. The edit is done on text so that each content reaches the parser
        // exactly as written.
        for (std::size_t p; (p = text.find(from)) != std::string::npos;)
            text.replace(p, from.size(), std::string("\"selectedCell\":") + content);
        SaveGameParseResult r = ParseSaveGame(text);
        ASSERT_TRUE(r.data) << content << ": " << r.error;
        ExpectSameGame(*r.data, SmallGame());
    }
}

TEST(SaveGameFormat, UnknownMembersAreIgnored) {
    ordered_json j = SmallJson();
    // The values go beyond what known members allow: nested containers, a null, a fraction and an
    // integer too large for 32 bits. None of it may be checked against the rules for known
    // members.
    j["future"] = {{"a", {1, 2, {{"b", nullptr}}}}, {"c", "text"}, {"d", 1.25}, {"e", -9999999999999}};
    j["cellDataList"][5]["colour"] = "blue";
    // Cell 5 is row 0, column 5. If the name were matched without regard to case, the record would
    // claim row 7, which does not fit its box, and the game would be refused.
    j["cellDataList"][5]["ROWID"] = 7; // names match exactly, case-sensitively
    j["undoDataList"][0]["when"] = {{"t", 12.5}};
    SaveGameParseResult r = ParseSaveGame(j.dump(2));
    ASSERT_TRUE(r.data) << r.error;
    ExpectSameGame(*r.data, SmallGame());
}

TEST(SaveGameFormat, PencilListsAreNormalised) {
    ordered_json j = SmallJson();
    // The marks are unsorted and 4 appears twice. Neither is an error: the reader sorts the list
    // and drops the repeat, giving "1,4,7".
    JsonCell(j, 0, 8)["pencilNumbers"] = "7,1,4,4";
    SaveGameParseResult r = ParseSaveGame(j.dump());
    ASSERT_TRUE(r.data) << r.error;
    EXPECT_EQ(CellAt(*r.data, 0, 8).pencilNumbers, "1,4,7");
}

TEST(SaveGameFormat, LastOfRepeatedMembersCounts) {
    std::string text = SerializeSaveGame(SmallGame());
    // Position 1 is just behind the opening brace, so these copies come before the real members.
    // Each would show if it won: two mistakes instead of one, no cells at all, and a single undo
    // record.
    text.insert(1, "\"mistakeCount\":2,\"cellDataList\":[],\"undoDataList\":[{}],");
    SaveGameParseResult r = ParseSaveGame(text);
    ASSERT_TRUE(r.data) << r.error;
    ExpectSameGame(*r.data, SmallGame());
}

TEST(SaveGameFormat, ByteOrderMarkAndWhiteSpaceAreAccepted) {
    // The UTF-8 byte order mark is at the very start of the text, with white space between it and
    // the object and a line end after the object.
    SaveGameParseResult r = ParseSaveGame("\xEF\xBB\xBF \n" + SerializeSaveGame(SmallGame()) + "\r\n");
    ASSERT_TRUE(r.data) << r.error;
}

// ---- rejection --------------------------------------------------------------------------------

namespace {
// One input the reader must refuse. The text is a function, so the very large inputs are built
// only when their turn comes and freed before the next. The reason is matched as a substring,
// which leaves the rest of the message free to change.
struct BadCase {
    const char* name;
    std::function<std::string()> text;
    const char* reason; // a part of the expected error
};

// For changes that are still valid JSON: edits the tree of the small game and writes it out again.
// What the library cannot express, such as a raw 0xff byte, NaN or 1e999, goes through Replaced
// instead.
std::string Mutated(const std::function<void(ordered_json&)>& change) {
    ordered_json j = SmallJson();
    change(j);
    return j.dump();
}

// Edits the serialized text itself, changing the first occurrence only.
std::string Replaced(const std::string& from, const std::string& to) {
    std::string text = SerializeSaveGame(SmallGame());
    auto p = text.find(from);
    // Without this a change of format could leave the text as it was, and the case would then test
    // a valid game under the name of a bad one.
    if (p == std::string::npos) throw std::logic_error("no " + from);
    return text.replace(p, from.size(), to);
}

std::vector<BadCase> BadCases() {
    // The lambdas below capture this by value, since they run after this function has returned.
    const std::string valid = SerializeSaveGame(SmallGame());
    return {
        // Not a saved game at all.
        {"empty", [] { return std::string(); }, "not JSON"},
        {"text", [] { return std::string("hello"); }, "not JSON"},
        {"array", [] { return std::string("[1,2]"); }, "not a JSON object"},
        {"number", [] { return std::string("42"); }, "not a JSON object"},
        {"string", [] { return std::string("\"x\""); }, "not a JSON object"},
        {"null", [] { return std::string("null"); }, "not a JSON object"},
        {"empty object", [] { return std::string("{}"); }, "0 cells, not 81"},
        {"trailing garbage", [valid] { return valid + "x"; }, "not JSON"},
        {"two objects", [valid] { return valid + valid; }, "not JSON"},
        {"comment", [valid] { return "/*c*/" + valid; }, "not JSON"},
        {"invalid UTF-8",
         [] { return Replaced("\"pencilNumbers\":\"1,4,7\"", "\"pencilNumbers\":\"1,\xff\""); }, "not JSON"},
        {"NUL in the text", [valid] { return std::string(valid).insert(1, 1, '\0'); }, "not JSON"},
        // Wrong member types.
        {"mistakeCount string", [] { return Mutated([](auto& j) { j["mistakeCount"] = "1"; }); },
         "mistakeCount must be an integer"},
        {"mistakeCount float", [] { return Mutated([](auto& j) { j["mistakeCount"] = 1.5; }); },
         "not an integer"},
        {"mistakeCount 1.0", [] { return Replaced("\"mistakeCount\":1", "\"mistakeCount\":1.0"); },
         "not an integer"},
        {"mistakeCount null", [] { return Mutated([](auto& j) { j["mistakeCount"] = nullptr; }); },
         "not null"},
        {"mistakeCount bool", [] { return Mutated([](auto& j) { j["mistakeCount"] = true; }); }, "not true"},
        {"cellDataList object", [] { return Mutated([](auto& j) {
                                         // The library turns a braced list of pairs that start
                                         // with a string into an object, here {"a":1}. A plain
                                         // list such as {1, 2} in a later case becomes an array.
                                         j["cellDataList"] = {{"a", 1}};
                                     }); },
         "cellDataList must be an array, not an object"},
        {"cell not an object", [] { return Mutated([](auto& j) { j["cellDataList"][4] = 5; }); },
         "cellDataList[4] is not an object"},
        {"cell an array", [] { return Mutated([](auto& j) {
                                   j["cellDataList"][4] = {1, 2};
                               }); },
         "cellDataList[4] is not an object"},
        {"rowId string", [] { return Mutated([](auto& j) { j["cellDataList"][2]["rowId"] = "0"; }); },
         "cellDataList[2].rowId must be an integer"},
        {"isPencilOn number", [] { return Mutated([](auto& j) { j["cellDataList"][2]["isPencilOn"] = 1; }); },
         "isPencilOn must be true or false"},
        {"isWrongValue string",
         [] { return Mutated([](auto& j) { j["cellDataList"][2]["isWrongValue"] = "false"; }); },
         "isWrongValue must be true or false"},
        {"pencilNumbers number",
         [] { return Mutated([](auto& j) { j["cellDataList"][2]["pencilNumbers"] = 147; }); },
         "pencilNumbers must be a string"},
        {"pencilNumbers array",
         [] { return Mutated([](auto& j) {
                  j["cellDataList"][2]["pencilNumbers"] = {1, 4};
              }); },
         "pencilNumbers must be a string, not an array"},
        {"value object", [] { return Mutated([](auto& j) {
                                  j["cellDataList"][2]["value"] = {{"v", 1}};
                              }); },
         "value must be an integer, not an object"},
        {"undoDataList string", [] { return Mutated([](auto& j) { j["undoDataList"] = "none"; }); },
         "undoDataList must be an array"},
        {"undo not an object", [] { return Mutated([](auto& j) { j["undoDataList"][1] = true; }); },
         "undoDataList[1] is not an object"},
        {"undo pencilPower number",
         [] { return Mutated([](auto& j) { j["undoDataList"][1]["pencilPower"] = 0; }); },
         "undoDataList[1].pencilPower must be true or false"},
        {"undo keyValue string",
         [] { return Mutated([](auto& j) { j["undoDataList"][1]["keyValue"] = "5"; }); },
         "undoDataList[1].keyValue must be an integer"},
        // Numbers out of every range.
        {"int above 32 bits", [] { return Mutated([](auto& j) { j["mistakeCount"] = 2147483648ll; }); },
         "out of range"},
        {"int below 32 bits",
         [] { return Mutated([](auto& j) { j["cellDataList"][0]["value"] = -2147483649ll; }); },
         "out of range"},
        {"int above 64 bits",
         [] { return Replaced("\"mistakeCount\":1", "\"mistakeCount\":123456789012345678901234567890"); },
         "not an integer"},
        {"infinite", [] { return Replaced("\"mistakeCount\":1", "\"mistakeCount\":1e999"); }, "not JSON"},
        {"NaN literal", [] { return Replaced("\"mistakeCount\":1", "\"mistakeCount\":NaN"); }, "not JSON"},
        {"mistakeCount negative", [] { return Mutated([](auto& j) { j["mistakeCount"] = -1; }); },
         "outside 0.."},
        {"mistakeCount huge", [] { return Mutated([](auto& j) { j["mistakeCount"] = 2147483647; }); },
         "outside 0.."},
        // The board.
        {"80 cells",
         [] { return Mutated([](auto& j) { j["cellDataList"].erase(j["cellDataList"].begin() + 40); }); },
         "80 cells, not 81"},
        {"82 cells",
         [] { return Mutated([](auto& j) { j["cellDataList"].push_back(j["cellDataList"][0]); }); },
         "more than 81 cells"},
        {"no cells", [] { return Mutated([](auto& j) { j["cellDataList"] = ordered_json::array(); }); },
         "0 cells"},
        {"row 9", [] { return Mutated([](auto& j) { j["cellDataList"][0]["rowId"] = 9; }); },
         "outside the board"},
        {"row -1", [] { return Mutated([](auto& j) { j["cellDataList"][0]["rowId"] = -1; }); },
         "outside the board"},
        {"column 9", [] { return Mutated([](auto& j) { j["cellDataList"][80]["colId"] = 9; }); },
         "outside the board"},
        {"box 0", [] { return Mutated([](auto& j) { j["cellDataList"][0]["boxId"] = 0; }); }, "in box 1"},
        {"box 10", [] { return Mutated([](auto& j) { j["cellDataList"][80]["boxId"] = 10; }); }, "in box 9"},
        {"box of another cell", [] { return Mutated([](auto& j) { JsonCell(j, 4, 4)["boxId"] = 4; }); },
         "is in box 5"},
        {"two records for one cell",
         [] {
             // Overwrites the record of (8,8) with that of (0,1). The list still has 81 entries,
             // so the count check passes and only the check for repeated positions can refuse it.
             return Mutated([](auto& j) {
                 ordered_json copy = JsonCell(j, 0, 1);
                 JsonCell(j, 8, 8) = copy;
             });
         },
         "a second record for row 0, column 1"},
        {"solution digit 0", [] { return Mutated([](auto& j) { JsonCell(j, 0, 0)["originalValue"] = 0; }); },
         "not a digit 1..9"},
        {"solution digit 10",
         [] { return Mutated([](auto& j) { JsonCell(j, 0, 0)["originalValue"] = 10; }); },
         "not a digit 1..9"},
        {"value 10", [] { return Mutated([](auto& j) { JsonCell(j, 0, 0)["value"] = 10; }); }, "not 0..9"},
        {"value -1", [] { return Mutated([](auto& j) { JsonCell(j, 0, 0)["value"] = -1; }); }, "not 0..9"},
        {"given -3", [] { return Mutated([](auto& j) { JsonCell(j, 0, 0)["displayValue"] = -3; }); },
         "not 0..9"},
        {"solution repeats in a row",
         [] {
             // (0,0) is not given: its solution digit may change without touching a given.
             return Mutated([](auto& j) { JsonCell(j, 0, 0)["originalValue"] = Sol(0, 0) % 9 + 1; });
         },
         "the solution repeats a digit"},
        {"solution with rows swapped across boxes",
         [] {
             // Rows 0 and 3 swapped: every row is still 1..9, the columns too, but not the boxes.
             return Mutated([](auto& j) {
                 // Makes a board whose only flaw is in the boxes. Rows 0 and 3 take each other's
                 // solution digits; they belong to different rows of boxes, so rows and columns
                 // stay complete while boxes now repeat digits.
                 for (auto& c : j["cellDataList"]) {
                     int r = c["rowId"];
                     if (r == 0 || r == 3) {
                         int v = Sol(r == 0 ? 3 : 0, c["colId"]);
                         c["originalValue"] = v;
                         // A given must equal its new solution digit, and an empty cell stays 0,
                         // which also clears the player's entries in these rows. Otherwise the
                         // givens would contradict the new solution and the game could be refused
                         // for that instead.
                         c["value"] = c["displayValue"] = c["displayValue"] == 0 ? 0 : v;
                         // Cell (0,4) was marked wrong, and its digit has just been cleared.
                         c["isWrongValue"] = false;
                     }
                 }
             });
         },
         "repeats a digit in box"},
        {"given differs from the solution",
         [] {
             // Both members change together, so the given and the digit shown still agree and only
             // the solution differs. This works as long as the pattern's digit at (0,1) is not 9;
             // with a 9 there nothing would change.
             return Mutated(
                 [](auto& j) { JsonCell(j, 0, 1)["displayValue"] = JsonCell(j, 0, 1)["value"] = 9; });
         },
         "but the solution digit"},
        {"given cell shows another digit",
         [] { return Mutated([](auto& j) { JsonCell(j, 0, 1)["value"] = 0; }); }, "but shows 0"},
        {"given marked wrong",
         [] { return Mutated([](auto& j) { JsonCell(j, 0, 1)["isWrongValue"] = true; }); },
         "given digit marked wrong"},
        {"already solved",
         [] {
             // Fills each cell with its solution digit. There would be nothing left to play, so
             // such a record is refused although each digit is correct.
             return Mutated([](auto& j) {
                 for (auto& c : j["cellDataList"])
                     c["value"] = c["originalValue"];
             });
         },
         "already solved"},
        {"pencil letters", [] { return Mutated([](auto& j) { JsonCell(j, 0, 8)["pencilNumbers"] = "a"; }); },
         "not a list of digits"},
        {"pencil 0", [] { return Mutated([](auto& j) { JsonCell(j, 0, 8)["pencilNumbers"] = "0"; }); },
         "not a list of digits"},
        {"pencil two digits",
         [] { return Mutated([](auto& j) { JsonCell(j, 0, 8)["pencilNumbers"] = "12"; }); },
         "not a list of digits"},
        {"pencil empty item",
         [] { return Mutated([](auto& j) { JsonCell(j, 0, 8)["pencilNumbers"] = "1,,2"; }); },
         "not a list of digits"},
        {"pencil trailing comma",
         [] { return Mutated([](auto& j) { JsonCell(j, 0, 8)["pencilNumbers"] = "1,"; }); },
         "not a list of digits"},
        {"pencil leading comma",
         [] { return Mutated([](auto& j) { JsonCell(j, 0, 8)["pencilNumbers"] = ",1"; }); },
         "not a list of digits"},
        {"pencil spaces",
         [] { return Mutated([](auto& j) { JsonCell(j, 0, 8)["pencilNumbers"] = "1, 4"; }); },
         "not a list of digits"},
        {"pencil other separator",
         [] { return Mutated([](auto& j) { JsonCell(j, 0, 8)["pencilNumbers"] = "1;4"; }); },
         "not a list of digits"},
        // Undo records.
        {"undo row 9", [] { return Mutated([](auto& j) { j["undoDataList"][2]["rowId"] = 9; }); },
         "undoDataList[2] is at row 9"},
        {"undo column -1", [] { return Mutated([](auto& j) { j["undoDataList"][2]["colId"] = -1; }); },
         "outside the board"},
        {"undo key 10", [] { return Mutated([](auto& j) { j["undoDataList"][2]["keyValue"] = 10; }); },
         "keyValue 10 is not 0..9"},
        {"undo on a given", [] { return Mutated([](auto& j) { j["undoDataList"][2]["colId"] = 1; }); },
         "undoDataList[2] is at row 0, column 1, a given digit"},
        {"undo previous -1",
         [] { return Mutated([](auto& j) { j["undoDataList"][2]["previousValue"] = -1; }); },
         "previousValue -1 is not 0..9"},
        {"too many undo records",
         [] {
             // Puts the extra records in front of the seven real ones. Each "{}" ends with a
             // comma, which is valid only because a record follows the last of them.
             std::string text = Replaced(
                 "\"undoDataList\":[", "\"undoDataList\":[" + [] {
                     std::string many;
                     // The <= makes one record more than the limit, so the list is too long even
                     // without the seven real ones.
                     for (std::size_t i = 0; i <= kMaxUndoRecords; ++i)
                         many += "{},";
                     return many;
                 }());
             return text;
         },
         "undoDataList holds more than"},
        // Nesting and size.
        {"nested 65 deep in an unknown member",
         [] {
             // The root object is level 1 and the 64 arrays bring the depth to 65, one more than
             // allowed. The brackets are balanced, so depth is the only reason to refuse. The next
             // case leaves a million brackets open and must still report the depth, so the limit
             // has to act before the end of the text is reached.
             return Replaced("{\"mistakeCount\"",
                             "{\"x\":" + std::string(64, '[') + std::string(64, ']') + ",\"mistakeCount\"");
         },
         "nested deeper than 64"},
        {"nested a million deep", [] { return "{\"x\":" + std::string(1000000, '['); },
         "nested deeper than 64"},
        {"root array nested a million deep", [] { return std::string(1000000, '['); }, "not a JSON object"},
        {"above the size limit",
         [valid] {
             // Drops the final brace and adds an unknown member whose string alone is as long as
             // the limit. The result is still valid JSON holding a whole game, so nothing but its
             // size can cause the refusal.
             return valid.substr(0, valid.size() - 1) + ",\"pad\":\"" + std::string(kMaxSaveGameBytes, 'p') +
                    "\"}";
         },
         "more than the limit"},
    };
}
} // namespace

// Runs the whole table with EXPECTs, so one failing case does not hide the others. Besides the
// reason, each message must be a single line of under 300 characters, even when the input was a
// million characters long.
TEST(SaveGameReject, EachKindOfUnreadableFileIsRejectedWithItsReason) {
    for (const BadCase& c : BadCases()) {
        SCOPED_TRACE(c.name);
        const std::string text = c.text();
        SaveGameParseResult r = ParseSaveGame(text);
        EXPECT_FALSE(r.data) << c.name << " was accepted";
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": got \"" << r.error << "\"";
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
        EXPECT_LT(r.error.size(), 300u) << r.error;
    }
}

TEST(SaveGameReject, NestingUpToTheLimitIsFine) {
    // The root object is level 1: an unknown member may nest 63 levels more.
    std::string text = SerializeSaveGame(SmallGame());
    // One level fewer than the rejected case: the root object plus 63 arrays is exactly 64.
    text.insert(1, "\"x\":" + std::string(63, '[') + std::string(63, ']') + ",");
    SaveGameParseResult r = ParseSaveGame(text);
    EXPECT_TRUE(r.data) << r.error;
}

TEST(SaveGameReject, ValidateSaveGameAloneChecksTheWholeRecord) {
    EXPECT_EQ(ValidateSaveGame(SmallGame()), "");
    SaveGameData g = SmallGame();
    // Leaves 80 cells. The parser is not involved here: the validation has to find the fault in a
    // record built in memory, as SaveGameFile::Save relies on it to.
    g.cellDataList.pop_back();
    EXPECT_NE(ValidateSaveGame(g), "");
    g = SmallGame();
    g.undoDataList.push_back(Undo(false, false, false, 3, 0, 12, 0));
    EXPECT_NE(ValidateSaveGame(g).find("outside the board"), std::string::npos);
    EXPECT_NE(ValidateSaveGame(SaveGameData{}), "");
}

// Tries each proper prefix of a valid file twice. As it stands, a prefix lacks the closing brace
// and must be refused. With its open string and brackets closed it may be JSON again, and is then
// accepted only if it is a complete game.
TEST(SaveGameReject, TruncationAtEveryByteNeverAcceptsABrokenGame) {
    const std::string valid = SerializeSaveGame(SmallGame());
    int closedAndAccepted = 0;
    for (std::size_t n = 0; n < valid.size(); ++n) {
        const std::string cut = valid.substr(0, n);
        SaveGameParseResult r = ParseSaveGame(cut);
        ASSERT_FALSE(r.data) << "a prefix of " << n << " bytes was accepted";
        ASSERT_FALSE(r.error.empty());
        // The same prefix with its open string and brackets closed: often JSON again. Whatever is
        // accepted must be a whole game.
        std::string closed = cut;
        // A small scanner finds what the prefix left open. Brackets inside strings do not count,
        // and a backslash hides the character after it, so an escaped quote does not end the
        // string.
        bool inString = false, escaped = false;
        std::vector<char> open;
        for (char ch : cut) {
            if (inString) {
                if (escaped)
                    escaped = false;
                else if (ch == '\\')
                    escaped = true;
                else if (ch == '"')
                    inString = false;
            } else if (ch == '"')
                inString = true;
            else if (ch == '{' || ch == '[')
                open.push_back(ch);
            else if ((ch == '}' || ch == ']') && !open.empty())
                open.pop_back();
        }
        // The string has to be closed before the brackets, and these from the innermost out, hence
        // the reverse walk. For example {"a":[1,"b gets a quote, then ], then }.
        if (inString) closed += '"';
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            closed += *it == '{' ? '}' : ']';
        SaveGameParseResult c = ParseSaveGame(closed);
        if (c.data) {
            ++closedAndAccepted;
            EXPECT_EQ(ValidateSaveGame(*c.data), "");
            EXPECT_EQ(c.data->cellDataList.size(), 81u);
        }
    }
    // Cuts inside the undo list, closed again, are whole games with fewer undo records.
    EXPECT_GT(closedAndAccepted, 0);
}

TEST(SaveGameReject, RandomBytesAndMutationsNeverCrash) {
    // The fixed seed makes each run try the same 3000 inputs, so a failure can be repeated.
    std::mt19937 random(4242);
    const std::string valid = SerializeSaveGame(SmallGame());
    // Punctuation, digits, number signs and the letters of true, false and null, so random picks
    // get further into the parser than plain random bytes do.
    const std::string alphabet = "{}[]\",:0123456789-+.eEtrufalsn \\u";
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        switch (i % 3) {
        case 0: { // random bytes
            // Lengths run from 0 to 599, so the empty text can come up too.
            text.resize(random() % 600);
            for (char& ch : text)
                ch = char(random());
            break;
        }
        case 1: { // random JSON-ish tokens
            text.resize(random() % 600);
            for (char& ch : text)
                ch = alphabet[random() % alphabet.size()];
            break;
        }
        default: { // the valid file with a few bytes changed, inserted or removed
            text = valid;
            // Makes one to four edits, each at a fresh position in the text as it then is. The
            // valid file is thousands of bytes long, so removing up to four cannot leave it empty
            // and the modulo below has no zero divisor.
            for (int k = 1 + random() % 4; k > 0; --k) {
                std::size_t at = random() % text.size();
                switch (random() % 3) {
                case 0:
                    text[at] = alphabet[random() % alphabet.size()];
                    break;
                case 1:
                    text.insert(at, 1, alphabet[random() % alphabet.size()]);
                    break;
                default:
                    text.erase(at, 1);
                    break;
                }
            }
        }
        }
        SaveGameParseResult r = ParseSaveGame(text);
        if (r.data) {
            ++accepted;
            ASSERT_EQ(ValidateSaveGame(*r.data), "") << text;
            // Anything accepted writes back to a file that reads back the same.
            SaveGameParseResult again = ParseSaveGame(SerializeSaveGame(*r.data));
            ASSERT_TRUE(again.data) << again.error;
            EXPECT_EQ(SerializeSaveGame(*again.data), SerializeSaveGame(*r.data));
        } else {
            ASSERT_FALSE(r.error.empty());
        }
    }
    // The number is printed and not checked. It shows whether the changed inputs still include
    // some that are accepted, without which the checks on accepted games would do nothing.
    std::printf("[          ] %d of 3000 inputs accepted (all of them whole games)\n", accepted);
}

TEST(SaveGameReject, HugeNumbersAreRejectedQuickly) {
    const std::string valid = SerializeSaveGame(SmallGame());
    // Five ways to be huge: a long positive and a long negative integer, a long fraction, an
    // exponent of 100000 digits, and 301 nines scaled down to practically zero. As a mistakeCount
    // none can be accepted, either for being too large or for not being written as an integer.
    for (const std::string& number :
         {std::string("1") + std::string(200000, '0'), "-" + std::string(200000, '9'),
          "0." + std::string(200000, '1'), std::string("1e") + std::string(100000, '9'),
          std::string("9") + std::string(300, '9') + ".5e-99999"}) {
        auto start = std::chrono::steady_clock::now();
        std::string text = valid;
        // The text "mistakeCount":1 has 15 characters before its digit, quotes and colon included,
        // so this replaces just the 1.
        text.replace(text.find("\"mistakeCount\":1") + 15, 1, number);
        SaveGameParseResult r = ParseSaveGame(text);
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        EXPECT_FALSE(r.data) << number.substr(0, 20);
        // The limit is generous for a slow machine, but catches a conversion whose time grows
        // steeply with the number of digits.
        EXPECT_LT(ms, 1000) << number.substr(0, 20);
        // In an unknown member, the same number is no reason to reject when it is finite.
        text = valid;
        // The result is dropped on purpose, since it differs between finite and infinite numbers.
        // The call only has to return.
        text.insert(1, "\"big\":" + number + ",");
        (void)ParseSaveGame(text);
    }
}

// ---- the files --------------------------------------------------------------------------------

TEST(SaveGameFile, SaveWritesTheFormatAndLoadReadsItBack) {
    ScratchDir dir;
    LogCapture log;
    DataFolder folder(dir.path());
    ASSERT_TRUE(SaveGameFile::Save(folder, "/Easy.json", SmallGame()));
    // The file holds exactly the serialized bytes, with nothing added such as a final line break.
    EXPECT_EQ(ReadFile(dir / "Easy.json"), ReadFile(kFixtures / "small_game.json"));
    EXPECT_TRUE(SaveGameFile::Exists(folder, "/Easy.json"));
    // Starts with some text so that an empty string after the load proves that Load cleared it.
    std::string error = "x";
    auto loaded = SaveGameFile::Load(folder, "/Easy.json", &error);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(error, "");
    ExpectSameGame(*loaded, SmallGame());
    // Replacing keeps one file and no temporaries.
    ASSERT_TRUE(SaveGameFile::Save(folder, "/Easy.json", LongGame(300)));
    // A temporary file left behind by either save would appear in this listing.
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"Easy.json"});
    ExpectSameGame(*SaveGameFile::Load(folder, "/Easy.json"), LongGame(300));
    EXPECT_TRUE(SaveGameFile::Delete(folder, "/Easy.json"));
    EXPECT_FALSE(SaveGameFile::Exists(folder, "/Easy.json"));
    EXPECT_TRUE(SaveGameFile::Delete(folder, "/Easy.json")) << "deleting a missing file is fine";
    EXPECT_EQ(log.Lines().size(), 0u) << log.Text();
}

TEST(SaveGameFile, MissingFileIsQuiet) {
    ScratchDir dir;
    LogCapture log;
    DataFolder folder(dir.path());
    std::string error = "x";
    EXPECT_FALSE(SaveGameFile::Load(folder, "/Hard.json", &error));
    // No data together with an empty error is how a caller tells "no saved game" from an
    // unreadable one, which does set an error.
    EXPECT_EQ(error, "");
    EXPECT_TRUE(ListDir(dir.path()).empty());
    EXPECT_EQ(log.Lines().size(), 0u) << log.Text();
}

TEST(SaveGameFile, UnreadableFileIsMovedAsideLoggedOnceAndNotOverwritten) {
    ScratchDir dir;
    LogCapture log;
    DataFolder folder(dir.path());
    // The start of a real save that breaks off in the middle of the first cell.
    const std::string bad = "{\"mistakeCount\":1,\"cellDataList\":[{\"rowId\":0";
    WriteFile(dir / "Medium.json", bad);
    std::string error;
    EXPECT_FALSE(SaveGameFile::Load(folder, "/Medium.json", &error));
    EXPECT_NE(error.find("not JSON"), std::string::npos) << error;
    auto names = ListDir(dir.path());
    ASSERT_EQ(names.size(), 1u);
    // Only the start of the new name is checked, so the part after the dash is free to vary.
    EXPECT_EQ(names[0].rfind("Medium.json.unreadable-", 0), 0u) << names[0];
    EXPECT_EQ(ReadFile(dir / names[0]), bad) << "kept as it was";
    EXPECT_EQ(log.Count("unreadable"), 1) << log.Text();
    EXPECT_EQ(log.Count(names[0]), 1) << "the line names where the file went";
    // The next Continue finds no file and says nothing; the next save does not touch the old one.
    EXPECT_FALSE(SaveGameFile::Load(folder, "/Medium.json"));
    ASSERT_TRUE(SaveGameFile::Save(folder, "/Medium.json", SmallGame()));
    EXPECT_EQ(ReadFile(dir / names[0]), bad);
    EXPECT_TRUE(SaveGameFile::Load(folder, "/Medium.json"));
    // Still the one line from the first load: the second load, the save and the last load added
    // none.
    EXPECT_EQ(log.Lines().size(), 1u) << log.Text();
}

TEST(SaveGameFile, FiftyMegabyteFileIsRejectedWithoutReadingIt) {
    ScratchDir dir;
    LogCapture log;
    {
        // The inner block closes the stream before the load, so the whole file is on disk by then.
        // 50 chunks of 1 MiB make 52,428,800 bytes.
        std::ofstream out(dir / "Expert.json", std::ios::binary);
        std::string chunk(1 << 20, ' ');
        chunk[0] = '{';
        for (int i = 0; i < 50; ++i)
            out.write(chunk.data(), std::streamsize(chunk.size()));
    }
    DataFolder folder(dir.path());
    auto start = std::chrono::steady_clock::now();
    std::string error;
    EXPECT_FALSE(SaveGameFile::Load(folder, "/Expert.json", &error));
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_NE(error.find("above the read limit"), std::string::npos) << error;
    // Together with the message about the read limit, the short time shows that the size is judged
    // before the content.
    EXPECT_LT(ms, 200) << "the file is not read whole";
    auto names = ListDir(dir.path());
    ASSERT_EQ(names.size(), 1u);
    // Even a file this large is moved aside whole and not cut or deleted.
    EXPECT_EQ(std::filesystem::file_size(dir / names[0]), 50u << 20);
    EXPECT_EQ(log.Count("unreadable"), 1) << log.Text();
    // The text form is refused before any parsing too.
    SaveGameParseResult r = ParseSaveGame(std::string(50u << 20, ' '));
    EXPECT_NE(r.error.find("more than the limit"), std::string::npos) << r.error;
}

TEST(SaveGameFile, FailedSaveLeavesTheOldFileIntact) {
    ScratchDir dir;
    LogCapture log;
    DataFolder folder(dir.path());
    ASSERT_TRUE(SaveGameFile::Save(folder, "/Daily.json", SmallGame()));
    const std::string before = ReadFile(dir / "Daily.json");
    {
        // The limit of 4096 bytes holds until the end of this block, so it does not touch the
        // checks below. The 81 cells alone take well over that, so the write is bound to fail
        // part-way.
        FileSizeLimit full(4096); // the disk fills up during the write
        EXPECT_FALSE(SaveGameFile::Save(folder, "/Daily.json", LongGame(300)));
    }
    EXPECT_EQ(ReadFile(dir / "Daily.json"), before);
    // The half-written data must be gone as well: nothing but the old file is left in the folder.
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"Daily.json"});
    EXPECT_EQ(log.Count("saved game /Daily.json not written"), 1) << log.Text();
}

TEST(SaveGameFile, AFailedSaveIsReportedForThePlayerUntilTheFileIsWrittenAgain) {
    ScratchDir dir;
    LogCapture log;
    DataFolder folder(dir.path());
    // The status is shared by the whole process, so an earlier test could have left a failure in
    // it. The reset at the end does the same for the tests that follow.
    engine::SaveStatus::Reset();
    {
        FileSizeLimit full(4096);
        EXPECT_FALSE(SaveGameFile::Save(folder, "/Daily.json", LongGame(300)));
    }
    EXPECT_TRUE(engine::SaveStatus::Failing());
    EXPECT_EQ(engine::SaveStatus::Streaks(), 1);
    // A record that would not read back is the game's own matter, not the disk's: nothing changes.
    EXPECT_FALSE(SaveGameFile::Save(folder, "/Daily.json", SaveGameData{}));
    EXPECT_EQ(engine::SaveStatus::Streaks(), 1);
    // Saves the same file through its full path. The failure was recorded through the folder form,
    // so it is cleared only if both forms lead to the same entry.
    ASSERT_TRUE(SaveGameFile::SaveToPath((dir / "Daily.json").string(), SmallGame()));
    EXPECT_FALSE(engine::SaveStatus::Failing()) << "the path form names the same file";
    engine::SaveStatus::Reset();
}

TEST(SaveGameFile, AGameThatWouldNotReadBackIsNotWritten) {
    ScratchDir dir;
    LogCapture log;
    DataFolder folder(dir.path());
    ASSERT_TRUE(SaveGameFile::Save(folder, "/Easy.json", SmallGame()));
    const std::string before = ReadFile(dir / "Easy.json");
    SaveGameData noBoard; // saved before the board exists
    noBoard.mistakeCount = 1;
    // The record is checked before anything is written, so the good file from the first save stays
    // in place.
    EXPECT_FALSE(SaveGameFile::Save(folder, "/Easy.json", noBoard));
    EXPECT_EQ(ReadFile(dir / "Easy.json"), before);
    EXPECT_EQ(log.Count("would not read back"), 1) << log.Text();
}

// A board that would not read back is progress the player loses as surely as on a full disk (a
// given shown as another digit refused every later save of the game): it is told the same way, and a
// good save of the file ends it. A save before the board exists loses nothing and tells nothing.
TEST(SaveGameFile, ARefusedBoardIsToldAsAFailedWrite) {
    ScratchDir dir;
    LogCapture log;
    DataFolder folder(dir.path());
    engine::SaveStatus::Reset();
    SaveGameData refused = SmallGame();
    // Cell (0,1) is a given, and the new digit is a different one within 1..9. The record is
    // complete and in range, and is refused only because a given shows another digit.
    CellAt(refused, 0, 1).value = Sol(0, 1) % 9 + 1;
    EXPECT_FALSE(SaveGameFile::Save(folder, "/Easy.json", refused));
    EXPECT_TRUE(engine::SaveStatus::Failing());
    EXPECT_EQ(engine::SaveStatus::Streaks(), 1);
    ASSERT_TRUE(SaveGameFile::Save(folder, "/Easy.json", SmallGame()));
    EXPECT_FALSE(engine::SaveStatus::Failing());
    // Done after the good save has cleared the status, so a failure counted here would be visible.
    EXPECT_FALSE(SaveGameFile::Save(folder, "/Easy.json", SaveGameData{}));
    EXPECT_FALSE(engine::SaveStatus::Failing());
    engine::SaveStatus::Reset();
}

TEST(SaveGameFile, PathFormsUseTheFolderOfThePath) {
    ScratchDir dir;
    LogCapture log;
    // The folder "sub" does not exist yet. Loading, checking and deleting must cope with that, and
    // the first save must create it.
    const std::string path = (dir / "sub").string() + "/Easy.json";
    EXPECT_FALSE(SaveGameFile::LoadFromPath(path)) << "no folder, no file";
    EXPECT_FALSE(SaveGameFile::ExistsAtPath(path));
    EXPECT_TRUE(SaveGameFile::DeleteAtPath(path));
    ASSERT_TRUE(SaveGameFile::SaveToPath(path, SmallGame()));
    EXPECT_TRUE(SaveGameFile::ExistsAtPath(path));
    auto loaded = SaveGameFile::LoadFromPath(path);
    ASSERT_TRUE(loaded);
    ExpectSameGame(*loaded, SmallGame());
    EXPECT_TRUE(SaveGameFile::DeleteAtPath(path));
    EXPECT_FALSE(SaveGameFile::ExistsAtPath(path));
    // A path that ends in a slash has a folder but an empty file name. It is refused and logged.
    EXPECT_FALSE(SaveGameFile::SaveToPath((dir / "sub").string() + "/", SmallGame()));
    EXPECT_EQ(log.Count("names no file"), 1) << log.Text();
}

// ---- crash safety -------------------------------------------------------------------------------

namespace {

// Version n of a game: its number as the mistake count, and n mod 300 undo records that carry it.
SaveGameData Version(int n) {
    // The number n decides the mistake count, the length of the undo list and the key digits, so a
    // file mixed from two versions does not equal any one of them. For n = 12 there are 12 records
    // with the keys 2, 3 and so on to 9, then 0 to 3. Key digits stay within 0..9, so each version
    // passes the validation that Save applies.
    SaveGameData g = LongGame(n % 300);
    g.mistakeCount = n;
    for (std::size_t i = 0; i < g.undoDataList.size(); ++i)
        g.undoDataList[i].keyValue = (n + int(i)) % 10;
    return g;
}

} // namespace

// In each trial a child process saves version after version until it is killed, and the parent
// then loads what is left. The file must be one complete version, and at least the first one the
// child saved.
TEST(SaveGameCrashSafety, KilledDuringRepeatedSavesNeverLeavesATornFile) {
    ScratchDir dir;
    LogCapture log;
    {
        // The parent writes version 0, so the first child has a game to continue from. The block
        // ends its use of the folder before any child starts.
        DataFolder folder(dir.path());
        ASSERT_TRUE(SaveGameFile::Save(folder, "/Easy.json", Version(0)));
    }
    std::mt19937 random(1357);
    int last = 0, advanced = 0;
    constexpr int kTrials = 200;
    for (int trial = 0; trial < kTrials; ++trial) {
        RunAndKill(random, [&](auto signal) {
            DataFolder folder(dir.path());
            auto current = SaveGameFile::Load(folder, "/Easy.json");
            // _exit ends the child without running the exit handlers it shares with the test
            // program. The two codes, 6 for a failed load and 5 for a failed save, tell the
            // failures apart.
            if (!current) ::_exit(6);
            // Has no end of its own; the kill stops it. Each child continues from the version on
            // disk, so numbers keep rising across trials.
            for (int n = current->mistakeCount + 1;; ++n) {
                if (!SaveGameFile::Save(folder, "/Easy.json", Version(n))) ::_exit(5);
                // Sent only after Save has returned success, so a signalled version is one that
                // must survive the kill.
                signal();
            }
        });
        // A fatal failure inside the helper returns only from the helper, so the test has to stop
        // here itself.
        if (HasFatalFailure()) return;
        DataFolder folder(dir.path());
        std::string error;
        auto loaded = SaveGameFile::Load(folder, "/Easy.json", &error);
        ASSERT_TRUE(loaded) << "trial " << trial << ": " << error;
        const int n = loaded->mistakeCount;
        // Rebuilds version n from the number alone and compares all bytes, so a file that is valid
        // but mixed is caught too.
        ASSERT_EQ(SerializeSaveGame(*loaded), SerializeSaveGame(Version(n)))
            << "trial " << trial << ": mixed";
        // Say the last version was 5 and the child saved 6, 7 and 8 before it died: the file must
        // hold at least 6. It may also hold a version whose signal was not sent yet, so no upper
        // bound is checked.
        ASSERT_GE(n, last + 1) << "trial " << trial << ": the child's first save was lost";
        advanced += n > last + 1;
        last = n;
    }
    // At least one child must have got past its first save, or the kills would not have tested
    // repeated replacing at all.
    EXPECT_GT(advanced, 0);
    // Load moves a torn file aside and logs it, so this also covers the loads made at the start of
    // each trial's check.
    EXPECT_EQ(log.Count("unreadable"), 0) << log.Text();
    std::printf("[          ] %d trials, last version %d, %d with more than one save\n", kTrials, last,
                advanced);
}
