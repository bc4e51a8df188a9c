/*
 * Checks how the engine opens its log file: a new file is private to its owner and appended to
 * when opened again, and an entry that is not a plain file is turned down with a reason. Log
 * settings outlast a test, so the fixture silences stderr first and afterwards clears the file and
 * restores stderr.
 */
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "engine/core/log.h"
#include "engine/storage/storage_test_support.h"

using namespace storage_test;

namespace {

class LogFileTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::SetLogToStderr(false); }
    void TearDown() override {
        engine::SetLogFile({});
        engine::SetLogToStderr(true);
    }
};

TEST_F(LogFileTest, ANewLogIsTheGamesOwnAndAppendedTo) {
    ScratchDir dir;
    ASSERT_TRUE(engine::SetLogFile(dir / "sudoku.log"));
    engine::LogInfo("one");
    ASSERT_TRUE(engine::SetLogFile(dir / "sudoku.log"));
    engine::LogInfo("two");
    EXPECT_EQ(ReadFile(dir / "sudoku.log"), "one\ntwo\n");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "sudoku.log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A FIFO blocked the launch for good, a link out of the folder was appended through.
TEST_F(LogFileTest, AnEntryThatIsNotAPlainFileIsRefusedAtOnce) {
    for (Entry kind : {Entry::Fifo, Entry::SymlinkOut, Entry::Folder}) {
        SCOPED_TRACE(NameOf(kind));
        ScratchDir dir, out;
        const auto outside = out / "elsewhere.log";
        WriteFile(outside, "outside\n");
        ASSERT_TRUE(MakeEntry(dir / "sudoku.log", kind, outside));
        std::string why;
        EXPECT_FALSE(engine::SetLogFile(dir / "sudoku.log", &why)); // a FIFO: at once, without a reader
        EXPECT_FALSE(why.empty());
        // A refused path must not stay in use either: through the symlink this line would land in
        // the outside file.
        engine::LogInfo("a line");
        EXPECT_EQ(ReadFile(outside), "outside\n");
    }
}

} // namespace
