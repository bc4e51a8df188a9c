/*
 * Checks the key and value store behind the player's preferences, from its setters to the
 * prefs.json file and back. Setters change memory and mark the store dirty; a flush writes the
 * whole file through DataFolder, and the constructor loads it again, so most tests write in an
 * inner block and reopen the folder afterwards. Damaged files are set aside under a new name
 * instead of being lost. The later tests make writes fail and follow how the store keeps its
 * values, retries and limits its log lines.
 */
#include "engine/storage/preferences_store.h"

#include "engine/storage/data_folder.h"
#include "engine/storage/save_status.h"
#include "engine/storage/storage_test_support.h"

#include <climits>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

using engine::DataFolder;
using engine::PreferencesStore;
using namespace storage_test;
using namespace std::string_literals;
using Json = nlohmann::ordered_json;

namespace {

// Identifies the file behind a name, so that a replaced file can be told from an untouched one
// even when the content is equal. Returns 0 when the file cannot be examined.
ino_t InodeOf(const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Parses the file directly, without going through the store under test. The ordered JSON type
// keeps the members as they stand in the file, and text that is not JSON throws, which fails the
// test.
Json FileJson(const ScratchDir& dir) {
    return Json::parse(ReadFile(dir / "prefs.json"));
}

// Lists the names under which damaged stores were kept. The rfind call with position 0 tests for
// the prefix alone and does not search the rest of the name.
std::vector<std::string> Asides(const ScratchDir& dir) {
    std::vector<std::string> out;
    for (const auto& n : ListDir(dir.path()))
        if (n.rfind("prefs.json.unreadable-", 0) == 0) out.push_back(n);
    return out;
}

} // namespace

TEST(PreferencesStore, ValuesRoundTripThroughTheFile) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    // Holds what JSON must escape (quote, backslash, control characters, a NUL) and two characters
    // of several UTF-8 bytes. The s suffix keeps the text after the NUL.
    const std::string odd = "quote\" backslash\\ newline\n tab\t nul\0 end \xC3\xA9\xE4\xB8\xAD"s;
    {
        PreferencesStore store(folder);
        store.SetInt("zero", 0);
        store.SetInt("min", INT_MIN);
        store.SetInt("max", INT_MAX);
        store.SetInt("neg", -42);
        store.SetString("empty", "");
        store.SetString("date", "638412345678901234");
        store.SetString("odd", odd);
        store.SetString("", "empty key");
        EXPECT_TRUE(store.Flush());
    }
    PreferencesStore store(folder);
    // The default of 7 differs from every integer stored above, so a key lost on the way cannot
    // pass for a value that was kept.
    EXPECT_EQ(store.GetInt("zero", 7), 0);
    EXPECT_EQ(store.GetInt("min", 7), INT_MIN);
    EXPECT_EQ(store.GetInt("max", 7), INT_MAX);
    EXPECT_EQ(store.GetInt("neg", 7), -42);
    EXPECT_EQ(store.GetString("empty", "d"), "");
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.GetString("date", ""), "638412345678901234");
    EXPECT_EQ(store.GetString("odd", ""), odd);
    EXPECT_EQ(store.GetString("", ""), "empty key");
    EXPECT_FALSE(store.IsDirty());
    // Loading does not count as a change: a store that has just been read is not dirty and has
    // written nothing.
    EXPECT_EQ(store.WriteCount(), 0u);
}

TEST(PreferencesStore, AbsentKeysReadAsTheDefaultOfEachRead) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    PreferencesStore store(folder);
    EXPECT_FALSE(store.HasKey("openads_wait_multiplier"));
    // A default belongs to the read and is not remembered. If the first read stored its 4, the
    // second would return 4 instead of 8.
    EXPECT_EQ(store.GetInt("openads_wait_multiplier", 4), 4);
    EXPECT_EQ(store.GetInt("openads_wait_multiplier", 8), 8);
    EXPECT_EQ(store.GetString("SessionPauseTime", "none"), "none");
    EXPECT_FALSE(store.IsDirty());
    // With nothing to write, a flush counts as successful and does not create the file.
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json")) << "nothing written while nothing was set";
}

TEST(PreferencesStore, KeysAreCaseSensitive) {
    PreferencesStore store;
    store.SetInt("Key", 1);
    EXPECT_FALSE(store.HasKey("key"));
    EXPECT_EQ(store.GetInt("key", 5), 5);
}

TEST(PreferencesStore, ReadingTheOtherTypeReturnsTheDefault) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    PreferencesStore store(folder);
    store.SetInt("n", 5);
    store.SetString("s", "12");
    EXPECT_EQ(store.GetString("n", "def"), "def");
    // The string "12" is not turned into a number, even though it looks like one.
    EXPECT_EQ(store.GetInt("s", -1), -1);
    EXPECT_TRUE(store.HasKey("n"));
    // Writing the other type replaces the value in place.
    store.SetInt("a", 1);
    store.SetString("n", "now a string");
    EXPECT_EQ(store.GetInt("n", -1), -1);
    EXPECT_EQ(store.GetString("n", ""), "now a string");
    // The key n changed its type after a was added and still comes first, because replacing a
    // value does not move its key.
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"n", "s", "a"}));
    ASSERT_TRUE(store.Flush());
    Json file = FileJson(dir);
    EXPECT_TRUE(file["n"].is_string());
    EXPECT_TRUE(file["s"].is_string());
    EXPECT_TRUE(file["a"].is_number_integer());
}

TEST(PreferencesStore, FileIsAFlatObjectInFirstWriteOrder) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    {
        // Writes zeta, alpha and mid, then removes alpha and adds it again behind mid, and beta
        // last. The expected order is therefore zeta, mid, alpha, beta.
        PreferencesStore store(folder);
        store.SetInt("zeta", 1);
        store.SetString("alpha", "x");
        store.SetInt("mid", 2);
        store.SetInt("zeta", 3);  // rewriting keeps the place
        store.DeleteKey("alpha"); // deleting and writing again moves to the end
        store.SetString("alpha", "y");
        store.SetInt("beta", -1);
        ASSERT_TRUE(store.Flush());
    }
    Json file = FileJson(dir);
    ASSERT_TRUE(file.is_object());
    std::vector<std::string> order;
    for (const auto& m : file.items()) {
        order.push_back(m.key());
        EXPECT_TRUE(m.value().is_number_integer() || m.value().is_string()) << m.key();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"zeta", "mid", "alpha", "beta"}));
    EXPECT_EQ(file["zeta"], 3);
    EXPECT_EQ(file["alpha"], "y");
    // The order survives a load and another write.
    PreferencesStore store(folder);
    // Equal order after loading matters because the next write puts the members out in the order
    // they hold in memory.
    EXPECT_EQ(store.Keys(), order);
    store.SetInt("new", 1);
    ASSERT_TRUE(store.Flush());
    order.push_back("new");
    EXPECT_EQ(store.Keys(), order);
    std::vector<std::string> again;
    // Kept in a variable because items() refers to the JSON value; a temporary inside the loop
    // header could be gone before the first pass.
    Json reread = FileJson(dir);
    for (const auto& m : reread.items())
        again.push_back(m.key());
    EXPECT_EQ(again, order);
}

TEST(PreferencesStore, ManySetsMakeOneWriteAtFlush) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    PreferencesStore store(folder);
    // Makes 2000 calls on 11 keys: the counter and k0 to k9. The last pass, i = 999, leaves 999 in
    // the counter and "999" in k9, which the checks further down rely on.
    for (int i = 0; i < 1000; ++i) {
        store.SetInt("counter", i);
        store.SetString("k" + std::to_string(i % 10), std::to_string(i));
    }
    EXPECT_TRUE(store.IsDirty());
    EXPECT_EQ(store.WriteCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json")) << "setters do not write";
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(store.WriteCount(), 1u);
    EXPECT_FALSE(store.IsDirty());
    const ino_t first = InodeOf(dir / "prefs.json");
    ASSERT_NE(first, 0u);

    // Clean: frames that change nothing write nothing.
    for (int frame = 0; frame < 100; ++frame)
        EXPECT_TRUE(store.Flush());
    EXPECT_EQ(store.WriteCount(), 1u);
    // An unchanged inode shows that the file was not replaced behind an unchanged write count.
    EXPECT_EQ(InodeOf(dir / "prefs.json"), first);

    // Writing the values a key already holds, or deleting absent keys, changes nothing.
    store.SetInt("counter", 999);
    store.SetString("k9", "999");
    store.DeleteKey("absent");
    // Setters compare with the value already held, so game code may set the same value every frame
    // without causing disk writes.
    EXPECT_FALSE(store.IsDirty());
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(store.WriteCount(), 1u);

    store.SetInt("counter", 1000);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(store.WriteCount(), 2u);
    // The new file is complete before it takes the name, so it exists beside the old one for a
    // moment and cannot have the same inode.
    EXPECT_NE(InodeOf(dir / "prefs.json"), first) << "each write replaces the file";
    EXPECT_EQ(FileJson(dir)["counter"], 1000);
}

TEST(PreferencesStore, DeleteKeyAndDeleteAllPersist) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    {
        PreferencesStore store(folder);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetInt("c", 3);
        // Removes the middle of three keys, which moves c from the third place to the second. A
        // lookup that still used the old place would miss c in the checks that follow.
        store.DeleteKey("b");
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_EQ(store.GetInt("c", 0), 3);
        store.SetInt("c", 4); // the index stays right after a deletion
        EXPECT_EQ(store.GetInt("c", 0), 4);
        ASSERT_TRUE(store.Flush());
    }
    {
        PreferencesStore store(folder);
        EXPECT_EQ(store.Keys(), (std::vector<std::string>{"a", "c"}));
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("a"));
        ASSERT_TRUE(store.Flush());
    }
    // An emptied store is written as an empty object and the file stays, so the next launch reads
    // a valid store and sets nothing aside.
    EXPECT_EQ(ReadFile(dir / "prefs.json"), "{}\n");
    PreferencesStore store(folder);
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_FALSE(store.SetAsideAs());
}

TEST(PreferencesStore, DestructionFlushesUnsavedChanges) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    {
        PreferencesStore store(folder);
        // No Flush here: the end of the block destroys the store, and that alone has to write the
        // value.
        store.SetInt("quit", 1);
    }
    EXPECT_EQ(PreferencesStore(folder).GetInt("quit", 0), 1);
}

TEST(PreferencesStore, UnreadableStoreIsMovedAsideAndDefaultsUsed) {
    // Two kinds of damage with different messages: text that does not parse, including an empty
    // file, a second object after the first and a byte that is not UTF-8, and valid JSON whose top
    // level is something other than an object.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "is not valid JSON"},
        {"not json at all", "is not valid JSON"},
        {"{\"a\": 1", "is not valid JSON"},
        {"{\"a\": 1}\n{\"b\": 2}", "is not valid JSON"},
        {"{\"a\": \"\xff\"}", "is not valid JSON"},
        {"[1, 2, 3]", "is not a JSON object"},
        {"\"just a string\"", "is not a JSON object"},
        {"42", "is not a JSON object"},
        {"null", "is not a JSON object"},
    };
    for (const auto& [content, why] : cases) {
        SCOPED_TRACE("content: " + content);
        ScratchDir dir;
        DataFolder folder(dir.path());
        // The constructor does the loading, so the damaged file has to be there first and the log
        // capture has to start before the store.
        WriteFile(dir / "prefs.json", content);
        LogCapture log;
        PreferencesStore store(folder);
        EXPECT_TRUE(store.Keys().empty());
        EXPECT_EQ(store.GetInt("a", 9), 9);
        EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json"));
        auto asides = Asides(dir);
        ASSERT_EQ(asides.size(), 1u);
        EXPECT_EQ(store.SetAsideAs(), asides[0]);
        EXPECT_EQ(ReadFile(dir / asides[0]), content) << "kept byte for byte";
        auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        // One line must name both the cause and the aside file, so that a player can find the kept
        // data.
        EXPECT_NE(lines[0].find("prefs.json " + why + "; moved aside as " + asides[0]), std::string::npos)
            << lines[0];
        // The game goes on, and its next save does not touch the kept file.
        store.SetInt("a", 1);
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(ReadFile(dir / asides[0]), content);
        EXPECT_EQ(PreferencesStore(folder).GetInt("a", 9), 1);
        // Neither saving nor reopening logs again: the damage was dealt with once, and the new
        // file is valid.
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

TEST(PreferencesStore, FileAboveTheSizeLimitIsUnreadable) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    // The padding is whitespace, which JSON permits after the object, so the size is the one thing
    // wrong with this file. It exceeds the limit by the 8 bytes of the object.
    WriteFile(dir / "prefs.json", "{\"a\": 1}" + std::string(PreferencesStore::kMaxFileBytes, ' '));
    LogCapture log;
    PreferencesStore store(folder);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(Asides(dir).size(), 1u);
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    // The reason in parentheses comes from the folder's read error, which the store puts into its
    // own line so that the failure is not logged twice.
    EXPECT_NE(lines[0].find("prefs.json cannot be read ("), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("above the read limit"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("; moved aside as"), std::string::npos) << lines[0];
}

TEST(PreferencesStore, DeepNestingIsUnreadableAndShallowNestingIsDropped) {
    const int limit = PreferencesStore::kMaxDepth;
    // Gives brackets nested to the given depth, so nested(2) is "[[]]".
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    struct Case {
        std::string text;
        std::string error; // empty: readable
        // Names of top-level members left out of an otherwise readable store. Keys inside a
        // dropped member are not listed, so the object o below counts as one.
        std::vector<std::string> dropped;
    };
    // The outer object is the first level. With a limit of 32, 31 nested arrays inside it reach
    // exactly 32 and are merely dropped, while 32 arrays make 33 levels and the whole text is
    // unreadable. A top level of the wrong kind is reported ahead of its depth, and excess depth
    // ahead of the missing closing brackets.
    const Case cases[] = {
        {"{\"a\": 1, \"deep\": " + nested(limit - 1) + "}", "", {"deep"}},
        {"{\"a\": 1, \"deep\": " + nested(limit) + "}", "nests deeper than 32 levels", {}},
        {"{\"o\": {\"k\": \"v\", \"n\": {\"m\": 1}}, \"a\": 1}", "", {"o"}},
        {nested(1 << 19), "is not a JSON object", {}},
        {"{\"a\": " + std::string(1 << 19, '['), "nests deeper than 32 levels", {}},
        {"[]", "is not a JSON object", {}},
        {"7", "is not a JSON object", {}},
        {"{\"a\": 1} x", "is not valid JSON", {}},
        {"", "is not valid JSON", {}},
    };
    for (const Case& c : cases) {
        // Shortened because some texts hold half a million brackets or more, which would flood a
        // failure message.
        SCOPED_TRACE(c.text.substr(0, 60));
        PreferencesStore::ParseResult r = PreferencesStore::Parse(c.text);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.dropped, c.dropped);
        if (c.error.empty()) {
            // Stops the test here on a wrong count, since the next check reads the first member.
            ASSERT_EQ(r.members.size(), 1u);
            EXPECT_EQ(r.members[0].first, "a");
        } else {
            EXPECT_TRUE(r.members.empty());
        }
    }
}

TEST(PreferencesStore, DeeplyNestedStoreIsMovedAsideAndDefaultsUsed) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    // Far deeper than the limit but correctly closed, so the depth alone makes the store
    // unreadable. The limit must take effect before recursion over 100000 levels could exhaust the
    // stack.
    const std::string deep = "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    WriteFile(dir / "prefs.json", deep);
    LogCapture log;
    PreferencesStore store(folder);
    EXPECT_FALSE(store.HasKey("a"));
    auto asides = Asides(dir);
    ASSERT_EQ(asides.size(), 1u);
    EXPECT_EQ(ReadFile(dir / asides[0]), deep);
    EXPECT_EQ(log.Count("prefs.json nests deeper than 32 levels; moved aside as"), 1) << log.Text();
}

TEST(PreferencesStore, FolderInPlaceOfTheStoreIsMovedAside) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    std::filesystem::create_directory(dir / "prefs.json");
    WriteFile(dir / "prefs.json/inside", "kept");
    LogCapture log;
    PreferencesStore store(folder);
    auto asides = Asides(dir);
    ASSERT_EQ(asides.size(), 1u);
    // The folder is moved as a whole, with its content. That also frees the name, so the flush at
    // the end can put a regular file there.
    EXPECT_EQ(ReadFile(dir / asides[0] / "inside"), "kept");
    EXPECT_EQ(
        log.Count("prefs.json cannot be read (" + (dir / "prefs.json").string() + " is not a regular file)"),
        1)
        << log.Text();
    EXPECT_EQ(log.Lines().size(), 1u);
    store.SetInt("a", 1);
    EXPECT_TRUE(store.Flush());
}

TEST(PreferencesStore, BadMembersAreDroppedAndTheOriginalKept) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    // Of 15 members 5 are kept. The numbers 3.0 and 1e3 are whole but written as floating point,
    // so they are dropped; 2147483648 and -2147483649 lie one step outside the 32-bit range,
    // whereas 2147483647 and -2147483648 are its ends and stay.
    const std::string original = R"({"a": 1, "float": 1.5, "s": "x", "whole": 3.0, "bool": true, "null": null,
        "arr": [1], "obj": {"k": 1}, "big": 2147483648, "small": -2147483649, "huge": 18446744073709551615,
        "max": 2147483647, "min": -2147483648, "e": 1e3, "last": "y"})";
    WriteFile(dir / "prefs.json", original);
    LogCapture log;
    PreferencesStore store(folder);
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"a", "s", "max", "min", "last"}));
    EXPECT_EQ(store.GetInt("max", 0), INT_MAX);
    EXPECT_EQ(store.GetInt("min", 0), INT_MIN);
    EXPECT_FALSE(store.HasKey("big"));
    // A dropped member behaves like an absent key: the caller's default is returned, not a clipped
    // or wrapped number.
    EXPECT_EQ(store.GetInt("big", 5), 5);
    // The repaired store is written at once, the original is kept beside it.
    EXPECT_FALSE(store.IsDirty());
    // The constructor made this write. It has to keep the original first, because writing the
    // repaired store takes over the name prefs.json.
    EXPECT_EQ(store.WriteCount(), 1u);
    auto asides = Asides(dir);
    ASSERT_EQ(asides.size(), 1u);
    EXPECT_EQ(ReadFile(dir / asides[0]), original);
    std::vector<std::string> order;
    Json repaired = FileJson(dir);
    for (const auto& m : repaired.items())
        order.push_back(m.key());
    EXPECT_EQ(order, store.Keys());
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("10 member(s) that are neither 32-bit integers nor strings"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find("\"float\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("the original is kept as " + asides[0]), std::string::npos) << lines[0];
    // The next launch finds a clean store and says nothing.
    PreferencesStore again(folder);
    // The repaired file holds the same keys in the same order, so loading it sets nothing aside
    // and adds no log line.
    EXPECT_EQ(again.Keys(), store.Keys());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(Asides(dir).size(), 1u);
}

TEST(PreferencesStore, DuplicateKeysKeepTheLastValue) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    WriteFile(dir / "prefs.json", R"({"a": 1, "b": 2, "a": 3})");
    PreferencesStore store(folder);
    EXPECT_EQ(store.GetInt("a", 0), 3);
    EXPECT_EQ(store.GetInt("b", 0), 2);
    // Repeated keys do not count as damage: the later value wins and the file is not set aside.
    EXPECT_FALSE(store.SetAsideAs());
}

TEST(PreferencesStore, InvalidUtf8IsWrittenAsReplacementCharacters) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    {
        PreferencesStore store(folder);
        // Neither the key nor the value is valid UTF-8. Written as they are, they would make the
        // next load reject the whole file.
        store.SetString("bad\xff", "value\xfe");
        store.SetInt("ok", 1);
        EXPECT_TRUE(store.Flush());
    }
    PreferencesStore store(folder);
    EXPECT_FALSE(store.SetAsideAs());
    // The three bytes EF BF BD are the replacement character U+FFFD. The key changed as well, so
    // the value is found under the repaired name after loading.
    EXPECT_EQ(store.GetString("bad\xEF\xBF\xBD", ""), "value\xEF\xBF\xBD");
    EXPECT_EQ(store.GetInt("ok", 0), 1);
}

TEST(PreferencesStore, UnusableFolderRunsInMemoryAndLogsOnce) {
    ScratchDir dir;
    WriteFile(dir / "file", "x");
    LogCapture log;
    DataFolder folder(dir / "file/data"); // can never be a folder
    PreferencesStore store(folder);
    store.SetInt("HintAvailable", 3);
    // Stands for two seconds of play at 60 frames a second. Each frame changes a value and fails
    // to save it, which must neither lose the value nor fill the log.
    for (int frame = 0; frame < 120; ++frame) {
        store.SetInt("frame", frame);
        EXPECT_FALSE(store.Flush());
    }
    // A failed flush leaves the store dirty, so the changes stay due for a later attempt.
    EXPECT_TRUE(store.IsDirty());
    EXPECT_EQ(store.GetInt("HintAvailable", 0), 3);
    EXPECT_EQ(store.GetInt("frame", 0), 119);
    EXPECT_EQ(log.Count("preferences: cannot save"), 1);
    EXPECT_EQ(log.Lines().size(), 2u) << log.Text(); // the folder's line and the store's line
}

TEST(PreferencesStore, ReadOnlyFolderRunsInMemoryAndLogsOnce) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    {
        PreferencesStore store(folder);
        store.SetInt("a", 1);
        ASSERT_TRUE(store.Flush());
    }
    ::chmod(dir.path().c_str(), 0500);
    if (!FolderRefusesWrites(dir.path())) GTEST_SKIP() << "permission bits do not stop this user (root?)";
    // Starts after the first store has written and the folder has been closed to writes, so the
    // single line expected below belongs to the failing saves.
    LogCapture log;
    PreferencesStore store(folder);
    EXPECT_EQ(store.GetInt("a", 0), 1);
    store.SetInt("a", 2);
    for (int frame = 0; frame < 60; ++frame)
        EXPECT_FALSE(store.Flush());
    EXPECT_EQ(store.GetInt("a", 0), 2);
    EXPECT_EQ(log.Count("preferences: cannot save"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    // Memory holds 2 while the file still holds 1: a failed save leaves the last version on disk
    // as it was.
    EXPECT_EQ(FileJson(dir)["a"], 1);
}

TEST(PreferencesStore, UnreadableStoreInReadOnlyFolderIsNeverOverwritten) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    WriteFile(dir / "prefs.json", "garbage");
    ::chmod(dir.path().c_str(), 0500);
    if (!FolderRefusesWrites(dir.path())) GTEST_SKIP() << "permission bits do not stop this user (root?)";
    LogCapture log;
    PreferencesStore store(folder);
    // The file can be neither understood nor moved, so it keeps its name, and the store has to
    // remember that the name still holds data it may not replace.
    EXPECT_EQ(log.Count("cannot be moved aside"), 1);
    store.SetInt("a", 1);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(log.Lines().size(), 1u) << "the load line stands for the failure streak";
    ::chmod(dir.path().c_str(), 0700);
    // Now that the folder takes writes again, this flush first moves the damaged file aside and
    // then writes. In the opposite order the garbage would be overwritten and the check on the
    // aside file would fail.
    EXPECT_TRUE(store.Flush());
    auto asides = Asides(dir);
    ASSERT_EQ(asides.size(), 1u);
    EXPECT_EQ(ReadFile(dir / asides[0]), "garbage");
    EXPECT_EQ(FileJson(dir)["a"], 1);
}

TEST(PreferencesStore, FullDiskKeepsThePreviousFileRetriesAndLogsOncePerStreak) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    PreferencesStore store(folder);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Flush());
    const std::string before = ReadFile(dir / "prefs.json");
    LogCapture log;

    for (int streak = 1; streak <= 2; ++streak) {
        // Each streak uses another letter, b and then c, because setting an equal string would
        // leave the store clean and the flushes would have nothing to do.
        store.SetString("big", std::string(64 * 1024, static_cast<char>('a' + streak)));
        {
            FileSizeLimit full(4096);
            // Flush tries on every call without waiting, so these are 30 attempts, the number the
            // recovery line has to report.
            for (int frame = 0; frame < 30; ++frame)
                EXPECT_FALSE(store.Flush());
        }
        EXPECT_TRUE(store.IsDirty());
        EXPECT_EQ(store.GetString("big", "").size(), 64u * 1024);
        // In the second streak the file on disk already holds the first big string, so the content
        // remembered at the start no longer applies.
        if (streak == 1) {
            EXPECT_EQ(ReadFile(dir / "prefs.json"), before) << "previous file intact";
        }
        EXPECT_EQ(CountTemps(dir.path()), 0);
        EXPECT_EQ(log.Count("preferences: cannot save"), streak) << log.Text();
        // Space again: the next flush writes, and says so.
        EXPECT_TRUE(store.Flush());
        EXPECT_FALSE(store.IsDirty());
        EXPECT_EQ(log.Count("saved prefs.json again after 30 failed attempt(s)"), streak) << log.Text();
        EXPECT_EQ(PreferencesStore(folder).GetString("big", "").size(), 64u * 1024);
    }
    // Two lines for each of the two streaks: one when saving starts to fail and one when it works
    // again.
    EXPECT_EQ(log.Lines().size(), 4u) << log.Text();
}

TEST(PreferencesStore, FullDiskIsRetriedWithABackOffAndAtOnceAfterAChange) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    LogCapture log;
    // The save status is shared by the process, so a streak counted by an earlier test would spoil
    // the counts here. The test resets it again at its end.
    engine::SaveStatus::Reset();
    PreferencesStore store(folder);
    store.SetString("big", std::string(64 * 1024, 'a'));
    constexpr double kFrame = 1.0 / 60;
    // Time is simulated and handed to FlushIfDue, so two minutes of waiting cost no real time. The
    // frames helper advances this same variable, and each call goes on where the last one stopped.
    double now = 0;
    // Frame ends for `seconds`; returns the write attempts they made.
    auto frames = [&](double seconds) {
        const auto before = store.AttemptCount();
        for (double end = now + seconds; now < end; now += kFrame)
            store.FlushIfDue(now);
        return store.AttemptCount() - before;
    };
    {
        FileSizeLimit full(4096);
        // Attempts at 0, 0.5, 1.5, 3.5, 7.5, 15.5 and 31.5 s, then every 30 s: not one a frame.
        EXPECT_EQ(frames(10), 5u);
        // Covers 10 to 60 s, which holds the attempts at 15.5 and 31.5 s. The next one, 30 s
        // later, falls just outside.
        EXPECT_EQ(frames(50), 2u);
        // Covers 60 to 120 s, with attempts at 61.5 and 91.5 s.
        EXPECT_EQ(frames(60), 2u);
        EXPECT_TRUE(engine::SaveStatus::Failing());
        // Nine attempts have failed by now, but failures without a success between them form one
        // streak.
        EXPECT_EQ(engine::SaveStatus::Streaks(), 1);
        // A change is tried soon, whatever the back-off; changes every frame are tried a few times a second.
        now += 1;
        store.SetInt("a", 1);
        EXPECT_EQ(frames(PreferencesStore::kChangeRetrySeconds + kFrame), 1u);
        std::uint64_t inOneSecond = 0;
        for (int i = 0; i < 60; ++i) {
            // Values from 2 to 61 differ from each other and from the 1 set before, so every pass
            // is a real change and asks for an early retry.
            store.SetInt("a", i + 2);
            inOneSecond += frames(kFrame);
        }
        EXPECT_GE(inOneSecond, 3u);
        // The upper bound shows that changes are gathered: 60 of them in one second cause at most
        // 4 attempts, not one each.
        EXPECT_LE(inOneSecond, 4u);
        // Going to the background or quitting tries at once.
        const auto before = store.AttemptCount();
        EXPECT_FALSE(store.Flush());
        EXPECT_EQ(store.AttemptCount(), before + 1);
        EXPECT_EQ(CountTemps(dir.path()), 0);
    }
    // Space again: the next change is written within a frame or so, and the streak ends.
    store.SetInt("a", 100);
    frames(PreferencesStore::kChangeRetrySeconds + kFrame);
    EXPECT_FALSE(store.IsDirty());
    EXPECT_EQ(PreferencesStore(folder).GetInt("a", 0), 100);
    EXPECT_FALSE(engine::SaveStatus::Failing());
    // Still one line for the whole streak, although changes and a direct flush caused extra
    // attempts during it.
    EXPECT_EQ(log.Count("preferences: cannot save"), 1);
    // And the next failure starts from the short wait again.
    store.SetString("big", std::string(64 * 1024, 'b'));
    {
        FileSizeLimit full(4096);
        // One second has room for an attempt at once and one after 0.5 s. The next would come at
        // 1.5 s, and a wait left over from the first streak would allow fewer.
        EXPECT_EQ(frames(1), 2u);
    }
    EXPECT_EQ(engine::SaveStatus::Streaks(), 2);
    engine::SaveStatus::Reset();
}

TEST(PreferencesStore, InMemoryStoreNeverTouchesTheDisk) {
    LogCapture log;
    PreferencesStore store;
    EXPECT_FALSE(store.IsPersistent());
    store.SetInt("a", 1);
    EXPECT_TRUE(store.IsDirty());
    // Without a folder a flush succeeds and clears the dirty flag, so callers need no special
    // case, but it does not count as a write.
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.IsDirty());
    EXPECT_EQ(store.GetInt("a", 0), 1);
    EXPECT_EQ(store.WriteCount(), 0u);
    EXPECT_TRUE(log.Lines().empty());
}
