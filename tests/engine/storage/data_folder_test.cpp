/*
 * Exercises DataFolder against a real scratch directory: opening, atomic writing, reading,
 * deleting and setting files aside, and the outcome when the file system refuses. A typical test
 * seeds the directory, acts through the folder, then checks the disk with helpers that bypass it,
 * so a mistake in DataFolder cannot hide itself. LogCapture redirects the process-wide engine log
 * into a scratch directory of its own, so log files do not show up in the listings being checked.
 * Where the capture starts matters: before the folder is constructed it also sees what opening
 * logs, after it only what later calls log.
 */
#include "engine/storage/data_folder.h"

#include "engine/storage/storage_test_support.h"

#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>
#include <sys/time.h>

using engine::DataFolder;
using namespace storage_test;
using namespace std::string_literals;

namespace {

// Builds a repeatable pattern, so a mismatch can be reproduced. 251 is prime, so the values run
// through all of 0 to 250, NUL included, before repeating. With seed 1 the first byte is 7919 %
// 251 = 138 and the second (131 + 7919) % 251 = 18.
std::string Bytes(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 131 + seed * 7919) % 251);
    return s;
}

// Sets access and modification time back one hour, so that a file just created by a test looks
// like one left by an earlier run.
void MakeOld(const std::filesystem::path& p) {
    timeval times[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    ::utimes(p.c_str(), times);
}

} // namespace

TEST(DataFolder, CreatesMissingRootAndParentsPrivately) {
    ScratchDir dir;
    LogCapture log;
    DataFolder folder(dir / "a/b/c");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
    EXPECT_EQ(folder.Root(), dir / "a/b/c");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "a/b/c").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries, leaving only the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(log.Lines().size(), 0u);
}

// The folder x does not exist, so x/.. has to be resolved in the text of the path. Paths compare
// element by element, so a trailing slash kept in the root would also fail the comparison.
TEST(DataFolder, RootIsMadeAbsoluteAndNormal) {
    ScratchDir dir;
    DataFolder folder(dir.path().string() + "/x/../y/");
    EXPECT_EQ(folder.Root(), dir / "y");
}

TEST(DataFolder, WriteThenReadRoundTripsBinaryContent) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    // The s suffix keeps the embedded NUL. As a plain C string the literal would end there and
    // append nothing, instead of making 100005 bytes.
    const std::string content = Bytes(100000, 1) + "\0tail"s;
    ASSERT_TRUE(folder.WriteAtomic("blob.bin", content));
    EXPECT_TRUE(folder.Exists("blob.bin"));
    EXPECT_EQ(folder.Read("blob.bin"), content);
    ASSERT_TRUE(folder.WriteAtomic("empty", ""));
    // An empty file gives an empty string, not nullopt, which is what a missing file gives.
    EXPECT_EQ(folder.Read("empty"), "");
    EXPECT_EQ(CountTemps(dir.path()), 0);
}

TEST(DataFolder, LeadingSlashAndFullPathNameTheSameFile) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    // One leading slash is dropped, so this names a file in the folder, not one at the top of the
    // file system.
    ASSERT_TRUE(folder.WriteAtomic("/Easy.json", "{}"));
    EXPECT_EQ(ReadFile(dir / "Easy.json"), "{}");
    EXPECT_EQ(folder.Read("Easy.json"), "{}");
    EXPECT_EQ(folder.Read((dir / "Easy.json").string()), "{}");
    EXPECT_EQ(folder.Read(folder.Root().string() + "/Easy.json"), "{}");
    EXPECT_EQ(folder.PathOf("/Easy.json"), dir / "Easy.json");
}

TEST(DataFolder, ReplaceKeepsModeAndLeavesNoTemporaries) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    ASSERT_TRUE(folder.WriteAtomic("f", "one"));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "f").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ::chmod((dir / "f").c_str(), 0644);
    // The file is now 0644 while new files get 0600, so the check below shows that a replacement
    // takes over the mode of the file it replaces.
    ASSERT_TRUE(folder.WriteAtomic("f", "two"));
    ASSERT_EQ(::stat((dir / "f").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(ReadFile(dir / "f"), "two");
    // Comparing the whole listing catches a leftover under any name, not just those CountTemps
    // recognises.
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"f"});
}

TEST(DataFolder, MissingFileReadsAsNothingWithoutLogging) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    LogCapture log;
    EXPECT_FALSE(folder.Exists("nope.json"));
    EXPECT_EQ(folder.Read("nope.json"), std::nullopt);
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST(DataFolder, FileAboveReadLimitIsNotReadAndLeftAlone) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    WriteFile(dir / "big", std::string(5000, 'x'));
    LogCapture log;
    // The limit is inclusive: 5000 bytes fail against 4999 and pass against 5000. The refused file
    // stays as it was.
    EXPECT_EQ(folder.Read("big", 4999), std::nullopt);
    EXPECT_EQ(log.Count("above the read limit of 4999 bytes"), 1);
    EXPECT_EQ(folder.Read("big", 5000)->size(), 5000u);
    EXPECT_EQ(ReadFile(dir / "big").size(), 5000u);
}

TEST(DataFolder, ReadErrorOutParameterReplacesTheLogLine) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    WriteFile(dir / "big", std::string(100, 'x'));
    LogCapture log;
    std::string error;
    // A missing file leaves the error empty, while a refused one fills it. With nullopt returned
    // both times, the text is how a caller tells the two apart.
    EXPECT_EQ(folder.Read("missing", 10, &error), std::nullopt);
    EXPECT_EQ(error, "");
    EXPECT_EQ(folder.Read("big", 10, &error), std::nullopt);
    EXPECT_NE(error.find("is 100 bytes, above the read limit of 10 bytes"), std::string::npos) << error;
    EXPECT_TRUE(log.Lines().empty());
}

TEST(DataFolder, FolderEntryIsNotReadAsFile) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    std::filesystem::create_directory(dir / "sub");
    LogCapture log;
    // Exists answers for an entry of any kind, so true does not promise that Read will succeed.
    EXPECT_TRUE(folder.Exists("sub"));
    EXPECT_EQ(folder.Read("sub"), std::nullopt);
    EXPECT_EQ(log.Count("not a regular file"), 1);
    EXPECT_FALSE(folder.WriteAtomic("sub", "x")); // cannot rename over a folder
    EXPECT_TRUE(std::filesystem::is_directory(dir / "sub"));
    EXPECT_EQ(CountTemps(dir.path()), 0);
}

// Entries another program can leave under a stored file's name: none is read through (a link out
// of the folder is not followed, a FIFO does not block), each can be set aside, and a file written
// over a link replaces the link, never its target, with the game's own mode.
TEST(DataFolder, EntriesThatAreNotPlainFilesAreNeitherReadThroughNorWrittenThrough) {
    for (Entry kind : {Entry::Fifo, Entry::SymlinkOut, Entry::Folder}) {
        SCOPED_TRACE(NameOf(kind));
        // The link target lives in a second scratch directory, truly outside the folder, with mode
        // 0644 so that it differs from the 0600 of new files.
        ScratchDir dir, out;
        const auto outside = out / "target.json";
        WriteFile(outside, "outside");
        ::chmod(outside.c_str(), 0644);
        DataFolder folder(dir.path());
        ASSERT_TRUE(MakeEntry(dir / "f.json", kind, outside));
        EXPECT_TRUE(folder.Exists("f.json"));
        std::string error;
        EXPECT_EQ(folder.Read("f.json", DataFolder::kDefaultReadLimit, &error), std::nullopt);
        EXPECT_FALSE(error.empty()) << "not the silence of a missing file";
        // Only the link is overwritten here. It becomes a plain file, which leaves nothing to set
        // aside, so this case ends early while the FIFO and the folder go on to the steps below.
        if (kind == Entry::SymlinkOut) {
            ASSERT_TRUE(folder.WriteAtomic("f.json", "mine"));
            struct stat st {};
            // lstat examines the entry itself. stat would follow a surviving link and report the
            // target as a regular file, hiding the failure.
            ASSERT_EQ(::lstat((dir / "f.json").c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_mode & 0777, 0600u) << "not the target's mode";
            EXPECT_EQ(ReadFile(outside), "outside");
            EXPECT_EQ(folder.SetAsideIfNotPlain("f.json"), std::nullopt) << "a plain file now";
            continue;
        }
        LogCapture log;
        auto aside = folder.SetAsideIfNotPlain("f.json");
        ASSERT_TRUE(aside);
        EXPECT_FALSE(folder.Exists("f.json"));
        // The returned value is a bare file name inside the folder, not a full path, so it can be
        // compared with the listing directly.
        EXPECT_EQ(AsideNames(dir.path(), "f.json"), std::vector<std::string>{*aside});
        EXPECT_EQ(log.Count("is not a regular file; kept as"), 1) << log.Text();
    }
}

TEST(DataFolder, NamesThatEscapeTheFolderAreRejected) {
    ScratchDir dir;
    // The neighbours of the data folder really exist and have content, so a name that slipped
    // through would read or change something the checks below can see.
    std::filesystem::create_directory(dir / "data");
    std::filesystem::create_directory(dir / "other");
    WriteFile(dir / "outside", "secret");
    WriteFile(dir / "other/f", "secret");
    DataFolder folder(dir / "data");
    // Accepted forms are a bare name, the same with one leading slash, or a full path directly
    // inside the root. Hence data/sub/f is refused although it lies below the root. The names with
    // an embedded NUL matter because a C path call stops there: the second would turn into
    // Easy.json.
    const std::vector<std::string> bad = {
        "",
        "/",
        ".",
        "..",
        "/..",
        "../outside",
        "/../outside",
        "..//outside",
        "sub/f",
        "//Easy.json",
        "/etc/passwd",
        (dir / "outside").string(),
        (dir / "other/f").string(),
        (dir / "data/../outside").string(),
        (dir / "data/sub/f").string(),
        "a\0b"s,
        "Easy.json\0.txt"s,
        std::string(DataFolder::kMaxNameLength + 1, 'n'),
    };
    LogCapture log;
    for (const auto& name : bad) {
        SCOPED_TRACE("name: " + name);
        EXPECT_EQ(folder.PathOf(name), std::nullopt);
        EXPECT_FALSE(folder.WriteAtomic(name, "x"));
        EXPECT_EQ(folder.Read(name), std::nullopt);
        EXPECT_FALSE(folder.Exists(name));
        EXPECT_FALSE(folder.Delete(name));
        EXPECT_EQ(folder.MoveAside(name), std::nullopt);
        EXPECT_EQ(folder.CopyAside(name), std::nullopt);
    }
    // Each of the seven calls above logs its own rejection, so the 18 names give 126 lines. Update
    // the 7 when adding a call to the loop.
    EXPECT_EQ(log.Count("rejected name"), static_cast<int>(bad.size() * 7));
    EXPECT_NE(log.Text().find("\\x00"), std::string::npos) << "a NUL is shown escaped";
    EXPECT_TRUE(ListDir(dir / "data").empty());
    EXPECT_EQ(ReadFile(dir / "outside"), "secret");
    EXPECT_EQ(ReadFile(dir / "other/f"), "secret");
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"data", "other", "outside"}));
    // The longest allowed name works, together with its temporary and aside names.
    const std::string longest(DataFolder::kMaxNameLength, 'n');
    EXPECT_TRUE(folder.WriteAtomic(longest, "x"));
    EXPECT_TRUE(folder.MoveAside(longest).has_value());
}

TEST(DataFolder, DeleteRemovesAndMissingCountsAsDeleted) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    ASSERT_TRUE(folder.WriteAtomic("/Daily.json", "{}"));
    EXPECT_TRUE(folder.Delete("/Daily.json"));
    EXPECT_FALSE(folder.Exists("/Daily.json"));
    // True means the file is gone afterwards, not that this call removed it, so deleting twice
    // succeeds.
    EXPECT_TRUE(folder.Delete("/Daily.json"));
}

TEST(DataFolder, MoveAsideKeepsEveryVersionUnderAUniqueName) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    std::vector<std::string> asides;
    // The three rounds normally fall within the same second, and the time in the name has no finer
    // step, so uniqueness has to come from the optional number at the end of the pattern.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(folder.WriteAtomic("prefs.json", "broken " + std::to_string(i)));
        auto aside = folder.MoveAside("/prefs.json");
        ASSERT_TRUE(aside);
        asides.push_back(*aside);
        EXPECT_FALSE(folder.Exists("prefs.json"));
    }
    const std::regex pattern(R"(prefs\.json\.unreadable-\d{8}-\d{6}(-\d+)?)");
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::regex_match(asides[i], pattern)) << asides[i];
        // Checking content per name shows that no later move overwrote an earlier version: the
        // first name still holds "broken 0".
        EXPECT_EQ(ReadFile(dir / asides[i]), "broken " + std::to_string(i));
    }
    EXPECT_NE(asides[0], asides[1]);
    EXPECT_NE(asides[1], asides[2]);
    EXPECT_NE(asides[0], asides[2]);
}

TEST(DataFolder, MoveAsideOfMissingFileFails) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    std::string error;
    // Unlike Delete, moving a missing file is a failure, and the system's reason reaches the
    // caller through the error text.
    EXPECT_EQ(folder.MoveAside("gone", &error), std::nullopt);
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

TEST(DataFolder, CopyAsideLeavesTheOriginalAndSurvivesItsReplacement) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    ASSERT_TRUE(folder.WriteAtomic("f", "original"));
    auto aside = folder.CopyAside("f");
    ASSERT_TRUE(aside);
    EXPECT_EQ(folder.Read("f"), "original");
    ASSERT_TRUE(folder.WriteAtomic("f", "repaired"));
    // The returned name is itself valid for Read. The old content shows that the copy does not
    // share its data with the file replaced above.
    EXPECT_EQ(folder.Read(*aside), "original");
    EXPECT_EQ(folder.Read("f"), "repaired");
}

TEST(DataFolder, FolderUnderARegularFileIsUnusableButHarmless) {
    ScratchDir dir;
    WriteFile(dir / "file", "x");
    LogCapture log;
    // A directory cannot be created below a regular file. The constructor only logs this, and the
    // object stays usable: later calls report failure, and Delete returns true because there is no
    // such file.
    DataFolder folder(dir / "file/data");
    EXPECT_EQ(log.Count("is unusable"), 1);
    EXPECT_FALSE(folder.WriteAtomic("f", "x"));
    EXPECT_EQ(log.Count("cannot write f"), 1);
    EXPECT_EQ(folder.Read("f"), std::nullopt);
    EXPECT_FALSE(folder.Exists("f"));
    EXPECT_TRUE(folder.Delete("f"));
    EXPECT_EQ(ReadFile(dir / "file"), "x");
}

TEST(DataFolder, FolderRemovedWhileRunningIsMadeAgainByTheNextWrite) {
    ScratchDir dir;
    DataFolder folder(dir / "data");
    ASSERT_TRUE(folder.WriteAtomic("a", "1"));
    std::filesystem::remove_all(dir / "data");
    EXPECT_FALSE(folder.Exists("a"));
    // The root is created at opening, but a write must not rely on it still being there.
    EXPECT_TRUE(folder.WriteAtomic("a", "2"));
    EXPECT_EQ(folder.Read("a"), "2");
}

TEST(DataFolder, ReadOnlyFolderKeepsOldFile) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    ASSERT_TRUE(folder.WriteAtomic("f", "old"));
    ::chmod(dir.path().c_str(), 0500);
    // Probes by creating a file, so it has to run after the chmod. Where permission bits are not
    // enforced the write below would succeed, so the test is skipped. ScratchDir restores the
    // permissions before it removes the directory.
    if (!FolderRefusesWrites(dir.path())) GTEST_SKIP() << "permission bits do not stop this user (root?)";
    LogCapture log;
    EXPECT_FALSE(folder.WriteAtomic("f", "new"));
    EXPECT_EQ(log.Count("Permission denied"), 1);
    EXPECT_EQ(folder.Read("f"), "old");
}

TEST(DataFolder, FailedWriteKeepsOldFileAndRemovesTemporary) {
    ScratchDir dir;
    DataFolder folder(dir.path());
    ASSERT_TRUE(folder.WriteAtomic("save.json", "old version"));
    LogCapture log;
    bool ok;
    {
        // The inner block ends the limit before the later write that must succeed. Of the 64 *
        // 1024 = 65536 bytes the first 4096 fit, which gives the numbers expected in the log line.
        FileSizeLimit limit(4096); // the new version cannot be written whole, as on a full disk
        ok = folder.WriteAtomic("save.json", Bytes(64 * 1024, 2));
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(folder.Read("save.json"), "old version");
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"save.json"});
    auto lines = log.Lines();
    // Must be an ASSERT, because the lines below index the first element.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cannot write save.json"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("write failed after 4096 of 65536 bytes"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("the previous version is kept"), std::string::npos) << lines[0];
    // And a write that fits goes through again.
    EXPECT_TRUE(folder.WriteAtomic("save.json", "new version"));
    EXPECT_EQ(folder.Read("save.json"), "new version");
}

TEST(DataFolder, ErrorOutParameterReplacesTheLogLine) {
    ScratchDir dir;
    WriteFile(dir / "file", "x");
    LogCapture log;
    DataFolder folder(dir / "file/data");
    // The constructor takes no error parameter, so its line is logged. The total still being 1 at
    // the end shows that the failed write added none.
    EXPECT_EQ(log.Count("is unusable"), 1);
    std::string error;
    EXPECT_FALSE(folder.WriteAtomic("f", "x", &error));
    EXPECT_NE(error.find("cannot write f"), std::string::npos) << error;
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(DataFolder, StaleTemporariesAreRemovedWhenOpened) {
    ScratchDir dir;
    // Removal needs both a matching name and enough age. The first file has both and goes; the
    // second is too fresh, the third has a suffix of two characters instead of six, and prefs.json
    // is old but no temporary.
    WriteFile(dir / ".prefs.json.tmp-AbC123", "{\"half");
    WriteFile(dir / ".Easy.json.tmp-zzzzzz", "fresh: maybe another process is writing it");
    WriteFile(dir / ".x.tmp-ab", "not our pattern");
    WriteFile(dir / "prefs.json", "{}");
    // The ages must be set before the folder is constructed, since the cleanup happens on opening.
    MakeOld(dir / ".prefs.json.tmp-AbC123");
    MakeOld(dir / ".x.tmp-ab");
    MakeOld(dir / "prefs.json");
    LogCapture log;
    DataFolder folder(dir.path());
    EXPECT_EQ(ListDir(dir.path()),
              (std::vector<std::string>{".Easy.json.tmp-zzzzzz", ".x.tmp-ab", "prefs.json"}));
    EXPECT_EQ(log.Count("removed 1 temporary file"), 1);
}

TEST(DataFolder, DefaultRootFollowsXdg) {
    // Copies the value, because the pointer from getenv may not survive a later setenv. The
    // optional keeps an unset variable apart from an empty one.
    auto saveEnv = [](const char* n) -> std::optional<std::string> {
        const char* v = std::getenv(n);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* n, const std::optional<std::string>& v) {
        if (v)
            ::setenv(n, v->c_str(), 1);
        else
            ::unsetenv(n);
    };
    auto xdg = saveEnv("XDG_DATA_HOME");
    auto home = saveEnv("HOME");
    ::setenv("XDG_DATA_HOME", "/x/data", 1);
    ::setenv("HOME", "/h", 1);
    EXPECT_EQ(DataFolder::DefaultRoot("com.example.game"), "/x/data/com.example.game");
    ::setenv("XDG_DATA_HOME", "relative/data", 1); // the XDG spec says to ignore relative paths
    EXPECT_EQ(DataFolder::DefaultRoot("com.example.game"), "/h/.local/share/com.example.game");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DataFolder::DefaultRoot("com.example.game"), "/h/.local/share/com.example.game");
    ::unsetenv("HOME");
    auto fromPasswd = DataFolder::DefaultRoot("id");
    // With neither variable set the home directory depends on the account running the tests, so
    // only the last component can be compared.
    EXPECT_EQ(fromPasswd.filename(), "id");
    EXPECT_FALSE(fromPasswd.empty());
    // The environment is shared by the whole process. The checks above are all EXPECT, since a
    // failing ASSERT would return before this and leave the changed variables to later tests.
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}
