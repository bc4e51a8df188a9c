// An installed game whose data folder holds what a crash, a full disk, a hand edit or another
// program can leave under the name of a stored file: the game starts, continues the Easy game,
// plays a move and quits; nothing outside the folder changes, every bad file is set aside, and
// the player is told when saving cannot work.
#include "e2e/e2e_fixture.h"

#include <sys/stat.h>

#include <algorithm>

namespace {

using namespace e2e;

enum class Harm { Fifo, SymlinkOut, Folder, Empty, WrongTypes, UndoOnAGiven, ReadOnlyFolder };

struct Case {
    const char* file;
    Harm harm;
};

std::string Name(const ::testing::TestParamInfo<Case>& info) {
    static const char* const harms[] = {"fifo",        "symlink_out",     "folder",          "empty",
                                        "wrong_types", "undo_on_a_given", "read_only_folder"};
    std::string file = info.param.file;
    std::replace(file.begin(), file.end(), '.', '_');
    return file + "_" + harms[static_cast<int>(info.param.harm)];
}

// Every name in a folder tree with its content ("" for what is not a regular file).
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        std::string content;
        if (it->is_regular_file() && !it->is_symlink()) {
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            content = ss.str();
        }
        out[fs::relative(it->path(), root).string()] = content;
    }
    return out;
}

std::vector<std::string> AsideNames(const fs::path& dir, const std::string& name) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(name + ".unreadable-", 0) == 0)
            out.push_back(e.path().filename().string());
    return out;
}

class HostileDataFolder : public E2E, public ::testing::WithParamInterface<Case> {
  protected:
    fs::path data, outside;

    void SetUp() override {
        E2E::SetUp();
        data = dir / "data";
        outside = dir / "outside";
        fs::create_directories(outside);
        ASSERT_NO_FATAL_FAILURE(PlayedOnce());
        fs::remove(dir / "setup.txt");
    }

    // The file's own content made wrong in the way this case asks.
    std::string WrongContent(const std::string& file, Harm harm) {
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(Read(data / file), nullptr, false);
        if (file == "Easy.json" && harm == Harm::UndoOnAGiven) {
            for (auto& cell : j["cellDataList"])
                if (cell["displayValue"] != 0) {
                    auto record = j["undoDataList"].back();
                    record["rowId"] = cell["rowId"];
                    record["colId"] = cell["colId"];
                    j["undoDataList"].push_back(record);
                    break;
                }
        } else if (file == "Easy.json") {
            j["mistakeCount"] = "0";
        } else if (file == "prefs.json") {
            j["isVibrateEnabled"] = nlohmann::ordered_json::array({1});
        } else if (file == "consent.json") {
            j["consent"] = 1;
        }
        return j.dump();
    }

    // The script of this launch: the menu as the damage leaves it, Continue on the Easy game, one
    // right digit in the first empty cell, a dump of the board, quit.
    std::string Script(const Case& c, const std::string& cell, char digit) {
        const std::string file = c.file;
        std::string script;
        if (file == "prefs.json" && c.harm != Harm::WrongTypes && c.harm != Harm::ReadOnlyFolder)
            // The settings start from their defaults: the privacy policy and the welcome again.
            script = "wait 2\ntap BtnAcceptClick\nwait 2.5\ntap BtnCloseClick\nwait 1\n";
        else
            script = "wait 2.5\ndump launch.json\nwait 1.5\n";
        if (file == "consent.json" && c.harm != Harm::ReadOnlyFolder)
            script += "tap BtnConsentAcceptClick\nwait 1\n"; // asked again
        script += "tap BtnPlayClick\nwait 1.5\ntap btn_easyContinue\nwait 2\n";
        script += "tap " + cell + "\nkey " + std::string(1, digit) + "\nwait 1\ndump played.json\nquit\n";
        return script;
    }
};

TEST_P(HostileDataFolder, TheGameStartsPlaysAndQuitsAndKeepsTheBadFileAside) {
    const Case c = GetParam();
    const std::string file = c.file;
    const fs::path target = data / file;
    const bool readOnly = c.harm == Harm::ReadOnlyFolder;
    if (readOnly && ::geteuid() == 0 && !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "root, and no setpriv to run as another user";
    // A build under a private folder (a checkout in a mode 0700 temporary folder) is out of the
    // other user's reach.
    if (readOnly && ::geteuid() == 0 &&
        std::system(("setpriv --reuid=65534 --regid=65534 --clear-groups -- sh -c " +
                     Quote("exec " + Quote(std::string(SUDOKU_BIN_DIR) + "/sudoku") + " --version") +
                     " >/dev/null 2>&1")
                        .c_str()) != 0)
        GTEST_SKIP() << "the other user cannot run the build where it lies";

    // The outside file a link points at: the folder's own good version, so that reading through
    // the link would go unnoticed.
    fs::copy_file(target, outside / file);
    switch (c.harm) {
    case Harm::Fifo:
        fs::remove(target);
        ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
        break;
    case Harm::SymlinkOut:
        fs::remove(target);
        fs::create_symlink(outside / file, target);
        break;
    case Harm::Folder:
        fs::remove(target);
        fs::create_directory(target);
        break;
    case Harm::Empty:
        Write(target, "");
        break;
    case Harm::WrongTypes:
    case Harm::UndoOnAGiven:
        Write(target, WrongContent(file, c.harm));
        break;
    case Harm::ReadOnlyFolder:
        break;
    }
    const auto outsideBefore = Snapshot(outside);
    const std::string badBytes =
        c.harm == Harm::Empty || c.harm == Harm::WrongTypes || c.harm == Harm::UndoOnAGiven ? Read(target)
                                                                                            : "";

    const auto [puzzle, solution] = ToolPuzzle(7); // the game every run here plays
    ASSERT_EQ(puzzle.size(), 81u);
    const auto empty = puzzle.find('0');
    ASSERT_NE(empty, std::string::npos);
    const std::string cell = CellName(int(empty) / 9, int(empty) % 9);
    Write("s.txt", Script(c, cell, solution[empty]));

    const bool asNobody = readOnly && ::geteuid() == 0;
    if (readOnly) {
        // A folder the game cannot write (as root, only another user meets the permission bits);
        // the dumps go beside it.
        ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
        if (asNobody) ASSERT_EQ(std::system(("chown -R 65534 " + Quote(data.string())).c_str()), 0);
        ASSERT_EQ(::chmod(data.c_str(), 0555), 0);
    }
    const auto dataBefore = Snapshot(data);
    pid_t pid;
    if (asNobody) {
        const std::string cmd = "setpriv --reuid=65534 --regid=65534 --clear-groups -- sh -c " +
                                Quote(Command("--ads nofill --script s.txt")) + " > " +
                                Quote((dir / "out.txt").string()) + " 2>&1";
        pid = ::fork();
        if (pid == 0) {
            ::execl("/bin/sh", "sh", "-c", cmd.c_str(), nullptr);
            ::_exit(127);
        }
    } else {
        pid = Launch("--ads nofill --script s.txt");
    }
    const int status = Reap(pid, 120);
    const std::string output = Read("out.txt");
    if (readOnly) ::chmod(data.c_str(), 0755);
    ASSERT_EQ(status, 0) << "the game ran to its end (" << status << ")\n" << output;

    EXPECT_EQ(Snapshot(outside), outsideBefore) << "nothing outside the data folder changes";

    auto played = Json("played.json");
    ASSERT_FALSE(played.is_discarded()) << output;
    EXPECT_EQ(CellTexts(played)[cell], std::string(1, solution[empty])) << "the move was played";

    if (readOnly) {
        auto launch = Json("launch.json");
        bool told = false;
        for (auto& o : launch["objects"])
            told = told || (o.value("name", "") == "SaveFailureNotice" && o.value("active", false));
        EXPECT_TRUE(told) << "the player is told that saving cannot work\n" << output;
        EXPECT_EQ(Read("data/prefs.json"), dataBefore.at("prefs.json"));
        EXPECT_EQ(Read("data/Easy.json"), dataBefore.at("Easy.json"));
        return;
    }

    const auto aside = AsideNames(data, file);
    ASSERT_EQ(aside.size(), 1u) << "the bad " << file << " is set aside\n" << output;
    if (!badBytes.empty() || c.harm == Harm::Empty)
        EXPECT_EQ(Read(data / aside[0]), badBytes) << "kept byte for byte";
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) {
        EXPECT_TRUE(S_ISREG(st.st_mode)) << file << " is a file of the game's own again";
        EXPECT_EQ(st.st_mode & 0077, 0u) << file << " is private";
    }
    if (file == "Easy.json" || file == "prefs.json" || file == "consent.json")
        EXPECT_TRUE(S_ISREG(st.st_mode)) << file << " is written again";
    // The saved game holds the move.
    auto saved = Json("data/Easy.json");
    ASSERT_FALSE(saved.is_discarded());
    bool found = false;
    for (auto& cd : saved["cellDataList"])
        if (cd["rowId"] == int(empty) / 9 && cd["colId"] == int(empty) % 9)
            found = cd["value"] == solution[empty] - '0';
    EXPECT_TRUE(found) << "the move is saved";
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const char* file : {"prefs.json", "Easy.json", "consent.json"})
        for (Harm harm : {Harm::Fifo, Harm::SymlinkOut, Harm::Folder, Harm::Empty, Harm::WrongTypes})
            cases.push_back({file, harm});
    cases.push_back({"Easy.json", Harm::UndoOnAGiven});
    // Appended to, never read: only entries that are no plain file are harmful.
    for (const char* file : {"sudoku.log", "analytics.jsonl"})
        for (Harm harm : {Harm::Fifo, Harm::SymlinkOut, Harm::Folder})
            cases.push_back({file, harm});
    cases.push_back({"prefs.json", Harm::ReadOnlyFolder});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, HostileDataFolder, ::testing::ValuesIn(Cases()), Name);

} // namespace
