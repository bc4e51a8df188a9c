// Runs the real game binary headless with scripts and checks what it left behind.
#include "e2e/e2e_fixture.h"

#include <algorithm>
#include <functional>
#include <sys/stat.h>

namespace {

using namespace e2e;

// Each case overwrites the same s.txt in the scratch folder, so the expected text can start with
// that name and the number of the failing line: "wait 1\nwiat 1\n" fails on its second line, hence
// "s.txt:2:".
TEST_F(E2E, ScriptMistakesEndTheRunWithTheirLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"wait 1\nwiat 1\n", "s.txt:2: unknown step 'wiat'"},
        {"wait 0.5\ntap NoSuchButton\n", "s.txt:2: no active object named 'NoSuchButton' to tap"},
        {"key Hyper\n", "s.txt:1: unknown key 'Hyper'"},
        // Dumps and screenshots go only into folders that exist.
        {"dump nowhere/deeper/d.json\n", "s.txt:1: cannot write dump nowhere/deeper/d.json"},
        {"screenshot nowhere/s.png\n", "s.txt:1: cannot write screenshot nowhere/s.png"},
    };
    for (const auto& c : cases) {
        Write("s.txt", c.script);
        // Game() sends stderr into the same pipe as stdout, so r.output holds the message
        // whichever stream the game writes it to.
        GameRun r = Game("--script s.txt");
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
    // Neither the dump step nor the screenshot step may create the missing folder on its way to
    // failing.
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST_F(E2E, BadCommandLinesAreRefused) {
    fs::create_directories(dir / "folder");
    struct Case {
        const char* args;
        const char* says;
        // The default lets a row leave the folder out. A row that gives "" still reaches the game
        // as an empty argument, because Quote turns it into ''.
        const char* dataDir = "data";
    };
    // The args are pasted into a shell command unquoted, so '' in a row arrives as an empty
    // argument. Rows that contain --seed also stop Command from adding its own --seed 7, which
    // leaves the bad value as the only seed.
    const Case cases[] = {
        {"--no-such-option", "sudoku: "},
        {"--seed banana --run-for 0", "--seed wants"},
        {"--window 10x", "--window wants"},
        {"--now yesterday", "--now wants"},
        {"--script missing.txt", "cannot read script"},
        {"--script folder", "--script wants a file"},
        {"--run-for 0", "--data-dir wants a folder", ""},
        {"--seed '' --run-for 0", "--seed wants"},
        {"--now 2024-02-30T10:00:00 --run-for 0", "no such date"},
        {"--now 2024-13-01T10:00:00 --run-for 0", "no such date"},
        {"--now 2024-06-01T24:00:00 --run-for 0", "no such date"},
        {"--run-for nan", "--run-for wants"},
        {"--run-for inf", "--run-for wants"},
        {"--run-for -3", "--run-for wants"},
        {"--run-for 1e300", "--run-for wants"},
        {"--run-for ''", "--run-for wants"},
        {"--remote-config '' --run-for 0", "--remote-config wants"},
        {"--now 1969-12-31T23:59:59 --run-for 0", "--now wants"},
        {"--now 0100-01-01T00:00:00 --run-for 0", "--now wants"},
        {"--now 10000-01-01T00:00:00 --run-for 0", "--now wants"},
        // A data folder that can never hold a file (the game ran and saved nothing).
        {"--run-for 0", "--data-dir wants a folder", "plain"},
        {"--run-for 0", "--data-dir wants a folder", "/dev/null"},
        // Scripts: no unbounded read (4 GB resident, then out of memory), no blocking read.
        {"--script /dev/zero", "cannot read script /dev/zero: not a regular file"},
        {"--script /dev/urandom", "cannot read script /dev/urandom: not a regular file"},
        {"--script fifo", "cannot read script fifo: not a regular file"},
        {"--script huge.txt", "cannot read script huge.txt: larger than"},
    };
    Write("plain", "x");
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    // A game that opened it as a script would hang this test rather than fail it, so it has to be
    // refused by its file type.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // 2u << 20 is 2,097,152 characters on a single line. The size has to stay above the game's
    // limit for scripts, or the "larger than" row no longer tests anything.
    Write("huge.txt", std::string(2u << 20, '#'));
    for (const Case& c : cases) {
        GameRun r = Game(c.args, c.dataDir);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
    // A real date and a plain number still pass.
    EXPECT_EQ(Game("--now 2024-02-29T10:00:00 --run-for 0.1").status, 0);
}

TEST_F(E2E, FirstLaunchAsksForPrivacyThenWelcomes) {
    // The game runs with the scratch folder as its working directory, so the script is copied
    // there and its relative dump names land where Json() looks for them.
    fs::copy_file(fs::path(SUDOKU_SOURCE_DIR) / "tests/e2e/first_launch.txt", dir / "first_launch.txt");
    GameRun r = Game("--script first_launch.txt");
    ASSERT_EQ(r.status, 0) << r.output;
    auto privacy = Json("first_launch_privacy.json");
    // Json() parses without exceptions and gives a discarded value for a missing or broken file.
    // Checking that first separates "no dump was written" from "the object is not in the dump".
    ASSERT_FALSE(privacy.is_discarded());
    EXPECT_TRUE(HasObject(privacy, "PrivacyPolicyAsk"));
    EXPECT_TRUE(HasObject(privacy, "MainMenu"));
    auto welcome = Json("first_launch_welcome.json");
    EXPECT_FALSE(HasObject(welcome, "PrivacyPolicyAsk"));
    EXPECT_TRUE(HasObject(welcome, "FirstTimeEnterHelpPopup"));
    auto prefs = Json("data/prefs.json");
    EXPECT_EQ(prefs.value("PrivacyPolicy", 0), 1);
    // The fallback is -1 and not 0, so a preference that was never written cannot pass for one
    // stored as off.
    EXPECT_EQ(prefs.value("isSoundEnabled", -1), 0);
    EXPECT_TRUE(fs::exists(dir / "data/sudoku.log"));
}

// A later launch: the launch screen waits 1.5 s, and the menu takes a tap three frames later.
TEST_F(E2E, TheMenuTakesInputTheMomentTheLaunchWaitEnds) {
    // PlayedOnce uses ASSERT, which only leaves the helper itself. The wrapper ends this test too,
    // so the timing below is not measured on an installation that was never set up.
    ASSERT_NO_FATAL_FAILURE(PlayedOnce());
    // The tap comes 0.05 s after the 1.5 s launch wait. A tap on a name that is not active ends
    // the script with status 2, so the status check below already proves that the button was there
    // in time.
    Write("early.txt", "wait 1.55\ntap BtnPlayClick\nwait 1.2\ndump early.json\n");
    GameRun r = Game("--ads nofill --script early.txt");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(HasObject(Json("early.json"), "SelectionDialog"));
}

TEST_F(E2E, CorruptPreferencesAreKeptAsideAndTheGameStarts) {
    // The text breaks off inside a key, after a complete "PrivacyPolicy": 1. Seeing the policy
    // popup again therefore shows that nothing is salvaged from the readable part.
    Write("data/prefs.json", "{\"PrivacyPolicy\": 1, \"isSoundEn");
    Write("s.txt", "wait 3\ndump d.json\n");
    GameRun r = Game("--script s.txt");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(HasObject(Json("d.json"), "PrivacyPolicyAsk")) << "defaults: the policy is asked again";
    int aside = 0;
    // The prefix ends in a dot, so a new prefs.json written by the same run is not counted, only
    // names that add something after it.
    for (auto& e : fs::directory_iterator(dir / "data"))
        if (e.path().filename().string().rfind("prefs.json.", 0) == 0) ++aside;
    EXPECT_EQ(aside, 1) << "the unreadable store is kept under another name";
    EXPECT_NE(Read("data/sudoku.log").find("prefs.json"), std::string::npos);
}

// The active objects of a dump by name, with their text.
std::map<std::string, std::string> ActiveTexts(const nlohmann::json& dump) {
    std::map<std::string, std::string> out;
    // The keys are full paths, not bare names. An active object without text still gets an entry
    // with "", so count() tells whether an object is active and the value tells what it says.
    for (auto& o : dump["objects"])
        if (o.value("active", false)) out[o.value("path", "")] = o.value("text", "");
    return out;
}

TEST_F(E2E, ASaveThatFailsIsToldOnScreenOnceWithoutBlockingPlay) {
    // A file where the data folder should be: nothing can ever be saved there.
    Write("blocker", "x");
    // Three moments are dumped: while the notice is up, 5 s after the tap on the popup, and after
    // a trip to the background. The tap also needs its button to be active while the notice shows,
    // or the script would end with an error.
    Write("s.txt", "wait 2.5\ndump failing.json\ntap BtnAcceptClick\nwait 5\ndump later.json\nbackground 1\n"
                   "wait 1\ndump back.json\n");
    // The parent of the data folder is a regular file here, and the game is expected to run on
    // with status 0. That differs from BadCommandLinesAreRefused, where the data folder itself is
    // a file and the game exits with 2.
    GameRun r = Game("--script s.txt", "blocker/data");
    ASSERT_EQ(r.status, 0) << r.output;
    auto failing = ActiveTexts(Json("failing.json"));
    ASSERT_TRUE(failing.count("Scene/NoticeCanvas/SaveFailureNotice/Text")) << r.output;
    EXPECT_EQ(failing["Scene/NoticeCanvas/SaveFailureNotice/Text"], "Your progress could not be saved");
    // The tap went through to the privacy popup under the notice.
    auto later = Json("later.json");
    EXPECT_FALSE(HasObject(later, "PrivacyPolicyAsk"));
    EXPECT_FALSE(ActiveTexts(later).count("Scene/NoticeCanvas/SaveFailureNotice"))
        << "gone after a few seconds";
    EXPECT_FALSE(ActiveTexts(Json("back.json")).count("Scene/NoticeCanvas/SaveFailureNotice"))
        << "said once: the same streak of failures is not told again";
    EXPECT_NE(r.output.find("preferences: cannot save"), std::string::npos) << r.output;

    // A folder that works says nothing.
    Write("ok.txt", "wait 2.5\ndump ok.json\n");
    // This run uses the default "data" folder made by SetUp, which the failing run above did not
    // touch, so the two differ only in whether saving can work.
    ASSERT_EQ(Game("--script ok.txt").status, 0);
    EXPECT_FALSE(ActiveTexts(Json("ok.json")).count("Scene/NoticeCanvas/SaveFailureNotice"));
}

TEST_F(E2E, PlaysAWholeGameToTheLevelCompleteDialog) {
    auto [puzzle, solution] = ToolPuzzle(7); // the seed every run here uses
    // ToolPuzzle returns empty strings when the tool cannot run. This check stops the test before
    // the loops index 81 digits.
    ASSERT_EQ(puzzle.size(), 81u);
    std::string script = Read(fs::path(SUDOKU_SOURCE_DIR) / "tests/e2e/start_easy_game.txt");
    ASSERT_FALSE(script.empty());
    script += "dump start.json\n";
    std::string lastCell;
    for (int i = 0; i < 81; ++i) {
        // '0' marks an empty cell. The index runs row by row, while objects are numbered box by
        // box, so the two need CellName between them: index 3 is row 0, column 3, the first cell
        // of the second box, and becomes Cell_10.
        if (puzzle[size_t(i)] != '0') continue;
        lastCell = CellName(i / 9, i % 9);
        script += "tap " + lastCell + "\nkey " + std::string(1, solution[size_t(i)]) +
                  "\nwait 0.6\n";                // each key closes the input gate for 0.5 s
        // Index 40 is row 4, column 4. Given cells were skipped above, so this step is in the
        // script only when the puzzle leaves the centre empty; another seed can change that.
        if (i == 40) script += "background 2\n"; // a trip to the background saves the game
    }
    // finished.json is taken 0.6 s after the last key, from the wait the loop adds, and
    // dialog.json 4 s later. The first must still be without the dialog and the second must have
    // it, so both waits are part of the test.
    script += "dump finished.json\nwait 4\ndump dialog.json\nscreenshot dialog.png\n";
    Write("play.txt", script);
    GameRun r = Game("--ads nofill --script play.txt"); // no interstitial over the board
    ASSERT_EQ(r.status, 0) << r.output;

    auto start = Json("start.json");
    EXPECT_TRUE(HasObject(start, "SudokuGamePlay"));
    EXPECT_TRUE(HasObject(start, "Key_9"));
    auto finished = Json("finished.json");
    EXPECT_FALSE(HasObject(finished, "LevelCompleteDialog")) << "the dialog waits for the flash and the fade";
    EXPECT_TRUE(HasObject(Json("dialog.json"), "LevelCompleteDialog"));
    EXPECT_NE(r.output.find("Complete Game"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "data/Easy.json")) << "a won game leaves no saved game";
    auto prefs = Json("data/prefs.json");
    EXPECT_EQ(prefs.value("TotalStartedEasyGames", 0), 1);
    EXPECT_EQ(prefs.value("TotalCompletedEasyGames", 0), 1);
}

TEST_F(E2E, APausedGameIsContinuedInTheNextLaunch) {
    auto [puzzle, solution] = ToolPuzzle(7);
    ASSERT_EQ(puzzle.size(), 81u);
    std::string script = Read(fs::path(SUDOKU_SOURCE_DIR) / "tests/e2e/start_easy_game.txt");
    std::vector<std::string> played;
    // n counts the cells filled, not those visited, so the loop stops after the first three empty
    // cells. Each gets its digit from the solution, which avoids mistakes that could end the game.
    for (int i = 0, n = 0; i < 81 && n < 3; ++i) {
        if (puzzle[size_t(i)] != '0') continue;
        played.push_back(CellName(i / 9, i % 9));
        script += "tap " + played.back() + "\nkey " + std::string(1, solution[size_t(i)]) + "\nwait 0.6\n";
        ++n;
    }
    script += "key Escape\nwait 1\ndump paused.json\nquit\n";
    Write("first.txt", script);
    GameRun first = Game("--ads nofill --script first.txt");
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_TRUE(HasObject(Json("paused.json"), "PauseDialog"));
    ASSERT_TRUE(fs::exists(dir / "data/Easy.json")) << "pausing saves the game";
    // The cell labels are read from the dump with the pause dialog open; the board stays in the
    // dump beneath it. This map is the reference for the second launch.
    auto before = CellTexts(Json("paused.json"));

    // No privacy, consent or help taps are needed here: both runs share the data folder, and the
    // first one left those answers in it. The tap goes to the Continue button, since the New one
    // would start another game.
    Write("second.txt",
          "wait 4\ntap BtnPlayClick\nwait 1.5\ntap btn_easyContinue\nwait 3\ndump continued.json\n");
    GameRun second = Game("--ads nofill --script second.txt");
    ASSERT_EQ(second.status, 0) << second.output;
    auto after = CellTexts(Json("continued.json"));
    // With the size checked first, two dumps without any cells cannot pass as equal boards.
    ASSERT_EQ(after.size(), 81u);
    EXPECT_EQ(after, before) << "the continued board shows what was left";
    // Equality alone would also hold if the three digits had never reached the board, so the
    // played cells are checked for having text in the continued game.
    for (const auto& name : played)
        EXPECT_FALSE(after[name].empty()) << name;
    EXPECT_EQ(Json("data/prefs.json").value("TotalStartedEasyGames", 0), 1)
        << "continuing starts no new game";
}

TEST_F(E2E, ADailyGameSurvivesUnreadablePreferences) {
    auto [puzzle, solution] = ToolPuzzle(7, "daily");
    ASSERT_EQ(puzzle.size(), 81u);
    // The first empty cell is the only one played. The index serves three times: split into row
    // and column for the cell's name, and as the position of its digit in the solution.
    const auto empty = puzzle.find('0');
    const std::string cell = CellName(int(empty) / 9, int(empty) % 9);
    Write("first.txt",
          "wait 2\ntap BtnAcceptClick\nwait 2.5\ntap BtnConsentAcceptClick\nwait 1\ntap BtnCloseClick\n"
          "wait 1\ntap BtnDailyChallengeClick\nwait 3\ntap " +
              cell + "\nkey " + solution.substr(empty, 1) +
              "\nwait 0.6\nkey Escape\nwait 1\ndump paused.json\nquit\n");
    GameRun first = Game("--ads nofill --script first.txt");
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_TRUE(fs::exists(dir / "data/Daily.json"));
    auto before = CellTexts(Json("paused.json"));
    // This proves that the key reached the board before the pause. Otherwise the final comparison
    // could succeed on a board that holds only the given digits.
    ASSERT_EQ(before[cell], solution.substr(empty, 1));

    // The preferences are lost: their file is unreadable, so the game starts on defaults.
    Write("data/prefs.json", "{\"GameStatusDaily\": 1, \"Privac");
    // The policy popup has to be accepted again because the game is on defaults. The menu is
    // dumped before the tap on Daily, so the label is read while the saved game is merely on
    // offer.
    Write("second.txt", "wait 2\ntap BtnAcceptClick\nwait 2.5\ntap BtnCloseClick\nwait 1\ndump menu.json\n"
                        "tap BtnDailyChallengeClick\nwait 3\ndump continued.json\n");
    GameRun second = Game("--ads nofill --script second.txt");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_TRUE(fs::exists(dir / "data/Daily.json")) << "the saved game is not deleted";
    bool continueLabel = false;
    // The dump is kept in a variable because the loop walks a reference into it; looping over
    // Json("menu.json")["objects"] directly could leave that reference pointing into a destroyed
    // temporary.
    const auto menu = Json("menu.json");
    for (auto& o : menu["objects"])
        continueLabel |= o.value("name", "") == "DCCountinuetxt" && o.value("active", false);
    EXPECT_TRUE(continueLabel) << "the menu offers to continue it";
    EXPECT_EQ(CellTexts(Json("continued.json")), before) << "and Daily continues it";
    EXPECT_NE(second.output.find("the Daily game is continued"), std::string::npos) << second.output;
}

// Rectangles of a dump's objects, with the checks the window-size table makes.
struct Box {
    std::string path;
    // Window pixels with the origin at the top left and y growing downwards, so y + h is the lower
    // edge.
    int x, y, w, h;
    // One pixel of slack on each side absorbs rounding: in a window 360 wide, a right edge at 361
    // passes and one at 362 does not.
    bool Inside(int W, int H) const { return x >= -1 && y >= -1 && x + w <= W + 1 && y + h <= H + 1; }
    bool Overlaps(const Box& o) const {
        // The shared width is the smaller right edge minus the larger left edge, negative when
        // there is a gap. For x 0, w 100 and x 99, w 50 it is 100 - 99 = 1, which counts as
        // touching; from x 98 it is 2. Boxes overlap only if both directions exceed 1.
        const int ix = std::min(x + w, o.x + o.w) - std::max(x, o.x);
        const int iy = std::min(y + h, o.y + o.h) - std::max(y, o.y);
        return ix > 1 && iy > 1;
    }
};

std::vector<Box> Boxes(const nlohmann::json& dump, const std::function<bool(const nlohmann::json&)>& which) {
    std::vector<Box> out;
    for (auto& o : dump["objects"]) {
        // Inactive objects are dropped before `which` is asked, so the predicates below need not
        // test for them.
        if (!o.value("active", false) || !which(o)) continue;
        // The dump is const, and operator[] on const json requires the key to exist, so each
        // object picked by `which` has to carry a rect. Only the numbers inside it fall back to 0.
        auto& r = o["rect"];
        out.push_back(
            {o.value("path", ""), r.value("x", 0), r.value("y", 0), r.value("w", 0), r.value("h", 0)});
    }
    return out;
}

// At every window size, each screen's controls and labels lie inside the window, the front
// window's controls do not overlap, the board and its cells are square and the keys readable, and a
// tap on each key types its digit. A window wider than 4:3 sets the board at the left, at least
// 80 % of the window's height, with the info row, power bar and keys beside it from the board's top
// to its bottom, the keys large in a 3 x 3 grid; a taller one stacks them under the board.
TEST_F(E2E, EveryWindowSizeKeepsTheLayoutWhole) {
    const auto [puzzle, solution] = ToolPuzzle(7);
    ASSERT_EQ(puzzle.size(), 81u);
    // For each digit an empty cell it belongs in: tapped, then the digit's key.
    std::map<std::string, char> typed;
    std::string typing;
    // The break leaves the inner loop at the first cell for the digit, so each digit is typed at
    // most once. A digit whose nine places are all given adds nothing, which is why the map may
    // hold fewer than nine entries.
    for (char d = '1'; d <= '9'; ++d)
        for (int i = 0; i < 81; ++i)
            if (puzzle[size_t(i)] == '0' && solution[size_t(i)] == d) {
                typed[CellName(i / 9, i % 9)] = d;
                typing += "tap " + CellName(i / 9, i % 9) + "\nwait 0.3\ntap Key_" + d + "\nwait 0.6\n";
                break;
            }
    ASSERT_GE(typed.size(), 5u) << "the puzzle leaves most digits to place";
    std::string script =
        "wait 2\ntap BtnAcceptClick\nwait 2.5\ntap BtnConsentAcceptClick\nwait 1\ntap BtnCloseClick\n";
    script += "wait 1\ndump menu.json\ntap BtnPlayClick\nwait 1.5\ndump select.json\n"
              "tap btn_easyNew\nwait 3\ndump game.json\n" +
              typing + "dump typed.json\ntap BtnPauseClick\nwait 1.5\ndump pause.json\n";
    Write("sizes.txt", script);
    // The sizes lie on both sides of 4:3, and 1024 x 768 is exactly on it. Removing that one would
    // lose the check of the boundary case.
    const std::pair<int, int> sizes[] = {{360, 640},  {540, 960},  {900, 600},   {1024, 640},  {1024, 768},
                                         {1200, 700}, {1366, 768}, {1920, 1080}, {2560, 1080}, {2160, 3840}};
    // Each dump is paired with the path of the window in front. The prefix keeps the overlap check
    // to that window's controls, since the dumps also contain the windows beneath it.
    const std::pair<const char*, const char*> screens[] = {{"menu.json", "Scene/UICanvas/MainMenu/"},
                                                           {"select.json", "Scene/UICanvas/SelectionDialog/"},
                                                           {"game.json", "Scene/UICanvas/SudokuGamePlay/"},
                                                           {"pause.json", "Scene/UICanvas/PauseDialog/"}};
    for (auto [W, H] : sizes) {
        const std::string size = std::to_string(W) + "x" + std::to_string(H);
        SCOPED_TRACE(size);
        fs::remove_all(dir / "data"); // each size starts on a fresh installation
        fs::create_directories(dir / "data");
        GameRun r = Game("--window " + size + " --script sizes.txt");
        ASSERT_EQ(r.status, 0) << r.output;
        for (auto [file, front] : screens) {
            SCOPED_TRACE(file);
            const auto dump = Json(file);
            // This confirms that the game took the requested size; the checks below would
            // otherwise measure some other window against W and H.
            ASSERT_EQ(dump["screen"].value("width", 0), W);
            // Having the "interactable" key is enough here, whatever its value, so a disabled
            // control must lie inside the window as well. The overlap check below asks for the
            // value true.
            const auto visible = Boxes(dump, [](const nlohmann::json& o) {
                return o.contains("interactable") || !o.value("text", "").empty();
            });
            ASSERT_FALSE(visible.empty());
            for (const Box& b : visible)
                EXPECT_TRUE(b.Inside(W, H)) << b.path << " at " << b.x << "," << b.y;
            const std::string prefix = front;
            // Cells are left out because they get their own checks against the board further down.
            // Objects with BlackBg in their path are left out too, so they may lie under or over
            // the controls.
            const auto controls = Boxes(dump, [&](const nlohmann::json& o) {
                const std::string path = o.value("path", "");
                return o.value("interactable", false) && path.rfind(prefix, 0) == 0 &&
                       path.find("BlackBg") == std::string::npos && path.find("/Cell_") == std::string::npos;
            });
            EXPECT_FALSE(controls.empty()) << "no controls under " << prefix;
            // j starts after i, so each pair is compared once and no control is compared with
            // itself.
            for (size_t i = 0; i < controls.size(); ++i)
                for (size_t j = i + 1; j < controls.size(); ++j)
                    EXPECT_FALSE(controls[i].Overlaps(controls[j]))
                        << controls[i].path << " / " << controls[j].path;
        }
        const auto game = Json("game.json");
        const auto board =
            Boxes(game, [](const nlohmann::json& o) { return o.value("name", "") == "Board"; });
        ASSERT_EQ(board.size(), 1u);
        EXPECT_NEAR(board[0].w, board[0].h, 1);
        const auto cells = Boxes(game, [](const nlohmann::json& o) {
            const std::string name = o.value("name", "");
            return name.rfind("Cell_", 0) == 0 && name.find('/') == std::string::npos;
        });
        EXPECT_EQ(cells.size(), 81u);
        for (const Box& c : cells) {
            EXPECT_NEAR(c.w, c.h, 1) << c.path;
            EXPECT_TRUE(c.x >= board[0].x && c.y >= board[0].y && c.x + c.w <= board[0].x + board[0].w &&
                        c.y + c.h <= board[0].y + board[0].h)
                << c.path;
        }
        const auto keys =
            Boxes(game, [](const nlohmann::json& o) { return o.value("name", "").rfind("Key_", 0) == 0; });
        EXPECT_EQ(keys.size(), 9u);
        for (const Box& k : keys)
            EXPECT_GE(std::min(k.w, k.h), 30) << k.path;
        // The arrangement: beside the board in a wide window, under it otherwise.
        const bool wide = W * 3 > H * 4;
        auto section = [&](const char* name) {
            const auto found = Boxes(game, [&](const nlohmann::json& o) {
                return o.value("path", "") == std::string("Scene/UICanvas/SudokuGamePlay/SafeArea/") + name;
            });
            // A missing section becomes a box of zero width, so the ASSERT_GT below reports it by
            // name instead of reading past an empty list.
            return found.empty() ? Box{name, 0, 0, 0, 0} : found[0];
        };
        const Box& b = board[0];
        // In the stacked layout the power bar and keys must start at or below the board's lower
        // edge, with one pixel of slack. The info row sits above the board, so here it only has to
        // start inside the window; its place is checked in the last branch.
        for (const char* name : {"InfoRow", "PowerBar", "KeyPad"}) {
            const Box s = section(name);
            ASSERT_GT(s.w, 0) << name;
            if (wide)
                EXPECT_GE(s.x, b.x + b.w) << name << " beside the board";
            else
                EXPECT_GE(s.y + 1, name == std::string("InfoRow") ? 0 : b.y + b.h)
                    << name << " under the board";
        }
        // typed.json was dumped after a tap on a cell and a tap on a key for each digit in
        // `typed`. Reading the digit back shows that the key is reachable at this size, not merely
        // drawn.
        const auto cellsNow = CellTexts(Json("typed.json"));
        for (auto [cell, digit] : typed)
            EXPECT_EQ(cellsNow.at(cell), std::string(1, digit)) << "a tap on Key_" << digit;
        if (wide) {
            EXPECT_GE(b.h, 0.8 * H) << "the board takes the window's height";
            // W / 2 - b.w / 2 is where a centred board would start, so the board may start there
            // or further left. With W 1024 and a board 600 wide the limit is 212.
            EXPECT_LE(b.x, W / 2 - b.w / 2) << "at the left";
            // The column runs from the board's top to its bottom.
            EXPECT_NEAR(section("TopBar").y, b.y, 0.03 * H) << "the top bar at the board's top";
            // The tolerance grows with the window: 3 % of the height is about 32 pixels at 1080
            // and about 19 at 640.
            EXPECT_NEAR(section("KeyPad").y + section("KeyPad").h, b.y + b.h, 0.03 * H)
                << "the keys at its bottom";
            // Keys 1-2-3 / 4-5-6 / 7-8-9, each about a board cell or larger, none over another.
            std::map<std::string, Box> key;
            for (const Box& k : keys)
                key[k.path.substr(k.path.rfind('/') + 1)] = k;
            ASSERT_EQ(key.size(), 9u);
            for (int d = 1; d <= 9; ++d) {
                const Box& k = key["Key_" + std::to_string(d)];
                // A ninth of the board's width is about one cell, and a key may be a fifth
                // smaller: with a board 576 wide the limit is 0.8 * 64 = 51.2 pixels for the key's
                // shorter side.
                EXPECT_GE(std::min(k.w, k.h), 0.8 * b.w / 9) << k.path;
                // 1, 4 and 7 start a row and have no left neighbour. The others are compared with
                // the digit before, and digits above 3 also with the one three lower: Key_5 must
                // be level with Key_4 and right of it, and below Key_2.
                if (d % 3 != 1) {
                    const Box& before = key["Key_" + std::to_string(d - 1)];
                    EXPECT_NEAR(k.y, before.y, 1) << k.path << " in the row of Key_" << d - 1;
                    EXPECT_GE(k.x, before.x + before.w) << k.path << " right of Key_" << d - 1;
                }
                if (d > 3)
                    EXPECT_GE(k.y, key["Key_" + std::to_string(d - 3)].y + k.h) << k.path << " a row lower";
            }
        } else {
            EXPECT_LE(section("InfoRow").y + section("InfoRow").h, b.y + 1) << "the info row over the board";
        }
    }
}

// An installed tree (cmake --install) holds the game, its tool, the assets and the desktop files,
// and the installed game finds its assets from there, run from any folder.
TEST_F(E2E, TheInstalledGameFindsItsAssets) {
    // The prefix lies inside the scratch folder, so TearDown removes the installed tree with the
    // rest, and nothing is installed on the machine itself.
    const fs::path prefix = dir / "prefix";
    const std::string install = "cmake --install " + Quote(SUDOKU_BIN_DIR) + " --prefix " +
                                Quote(prefix.string()) + " > " + Quote((dir / "install.log").string()) +
                                " 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << Read("install.log");
    for (const char* file :
         {"games/sudoku", "games/sudoku-tool", "share/sudoku/assets/i18n/en.json",
          "share/sudoku/assets/sounds/tapSound.wav", "share/applications/com.quillhaven.sudoku.desktop",
          "share/metainfo/com.quillhaven.sudoku.metainfo.xml",
          "share/icons/hicolor/scalable/apps/com.quillhaven.sudoku.svg",
          "share/icons/hicolor/48x48/apps/com.quillhaven.sudoku.png", "share/man/man6/sudoku.6.gz"})
        EXPECT_TRUE(fs::exists(prefix / file)) << file;
    Write("menu.txt", "wait 2\ndump menu.json\nquit\n");
    // Command() is not used because it starts the binary in the build folder. This one is started
    // from the installed tree by its full path, with the scratch folder as working directory, so
    // the assets cannot be found through the current folder.
    const std::string cmd = "cd " + Quote(dir.string()) + " && " + Quote((prefix / "games/sudoku").string()) +
                            " --headless --data-dir data --script menu.txt > run.log 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << Read("run.log");
    EXPECT_EQ(Read("run.log").find("warning"), std::string::npos) << Read("run.log");
    // The quotes are part of the search, so the text has to be a whole JSON string and not a piece
    // of a longer one.
    EXPECT_NE(Read("menu.json").find("\"Daily Challenge\""), std::string::npos) << "texts not translated";
}

} // namespace

namespace {

// In a second session (see E2E::PlayedOnce) an interstitial covers the start of the game.
const std::string kSecondSessionToGame = "wait 4\ntap BtnPlayClick\nwait 1.5\ntap btn_easyNew\nwait 2\n";
const std::string kCloseAd = "tap BtnCloseAdClick\nwait 2\n";

} // namespace

// While a full-screen overlay is up the back key is the overlay's (its close control if it shows
// one) and reaches nothing behind it: the screens stay as they were, a video earned its reward
// only when its countdown ran out, and the time in front of the game is no play time.
TEST_F(E2E, BackKeyWhileAnOverlayIsUp) {
    auto [puzzle, solution] = ToolPuzzle(7);
    ASSERT_EQ(puzzle.size(), 81u);
    std::vector<int> empty;
    for (int i = 0; i < 81; ++i)
        if (puzzle[size_t(i)] == '0') empty.push_back(i);
    const std::string threeMistakes = ThreeMistakes(puzzle);
    std::string wholeGame;
    for (int i : empty)
        wholeGame +=
            "tap " + CellName(i / 9, i % 9) + "\nkey " + std::string(1, solution[size_t(i)]) + "\nwait 0.6\n";

    // This installation is only a template: each case below copies its data folder, so counts and
    // stock changed by one case cannot reach the next.
    ASSERT_NO_FATAL_FAILURE(PlayedOnce());
    // The second session: an interstitial is shown before the game, then closes with the back key.
    const std::string toGame = kSecondSessionToGame;
    const std::string closeAd = kCloseAd;

    struct Case {
        const char* name;
        std::string script; // ends in front of the overlay; then back key, wait, dump
        std::string args;
        std::vector<std::string> present, absent;
        std::string label, text; // a label's text after the back key, when given
        // -1 leaves the stored hints alone, because 0 is a real value: the hint case needs an
        // empty stock for its tap to lead to the video.
        int prefsHints = -1;     // hints in stock, when seeded
        int startedBefore = 0;
    };
    // The two rescue cases differ only in how long the video runs before the back key. After 1.5 s
    // no reward is earned, so the dialog stays and the count is still 3/3; after 6.5 s the reward
    // has been earned, the dialog is gone and the count is 0/3.
    const std::vector<Case> cases = {
        {"interstitial", toGame + "wait 10\n", "", {"SudokuGamePlay"}, {"TestAd", "PauseDialog"}, "", ""},
        {"rescue video, back before the reward",
         toGame + closeAd + threeMistakes + "wait 2\ntap BtnWatchVideoClick\nwait 1.5\n",
         "",
         {"SudokuGamePlay", "GameOverDialog"},
         {"TestAd", "PauseDialog"},
         "mistakeText",
         "3/3"},
        {"rescue video, back after the reward",
         toGame + closeAd + threeMistakes + "wait 2\ntap BtnWatchVideoClick\nwait 6.5\n",
         "",
         {"SudokuGamePlay"},
         {"TestAd", "GameOverDialog", "PauseDialog"},
         "mistakeText",
         "0/3"},
        {"hint video",
         toGame + closeAd + "tap BtnHintClick\nwait 1\ntap BtnVideoClick\nwait 6.5\n",
         "",
         {"SudokuGamePlay"},
         {"TestAd", "PauseDialog", "HintPurchase"},
         "HintCount/Text",
         "3",
         0},
        {"banner landing page",
         toGame + closeAd + "tap TestBanner\nwait 0.5\n",
         "",
         {"SudokuGamePlay"},
         {"TestAd", "PauseDialog"},
         "",
         ""},
        {"update flow",
         "wait 2.5\n",
         "--store-update available",
         {"MainMenu"},
         {"StoreUpdateFlow", "QuitGamePopup"},
         "",
         ""},
        {"review sheet",
         toGame + closeAd + wholeGame + "wait 6.5\ntap OnLikeButtonClick\nwait 1.5\n",
         "",
         {"LevelCompleteDialog"},
         {"StoreReviewSheet"},
         "",
         "",
         -1,
         1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = "data" + std::to_string(++n);
        fs::copy(dir / "data", dir / data, fs::copy_options::recursive);
        // The file is rewritten only when a case seeds something, and only the seeded keys change,
        // so the answers and counts left by the first session stay as they were.
        if (c.prefsHints >= 0 || c.startedBefore > 0) {
            auto prefs = Json(data + "/prefs.json");
            if (c.prefsHints >= 0) prefs["HintAvailable"] = c.prefsHints;
            if (c.startedBefore > 0) prefs["TotalStartedEasyGames"] = c.startedBefore;
            Write(data + "/prefs.json", prefs.dump());
        }
        // The back key is pressed exactly once. A press that also reached the screen behind would
        // open the pause or quit window or close the game-over dialog, and the 2.5 s wait gives
        // that time to show in after.json.
        Write("case.txt", c.script + "dump before.json\nkey Escape\nwait 2.5\ndump after.json\n");
        GameRun r = Game("--script case.txt " + c.args, data);
        ASSERT_EQ(r.status, 0) << r.output;
        auto before = Json("before.json"), after = Json("after.json");
        // Without this, a case whose overlay never opened could pass its `absent` list for the
        // wrong reason.
        EXPECT_TRUE(HasObject(before, "TestAd") || HasObject(before, "StoreUpdateFlow") ||
                    HasObject(before, "StoreReviewSheet"))
            << "the overlay is up before the back key";
        for (const auto& name : c.present)
            EXPECT_TRUE(HasObject(after, name)) << name;
        for (const auto& name : c.absent)
            EXPECT_FALSE(HasObject(after, name)) << name;
        if (!c.label.empty()) {
            EXPECT_EQ(TextOf(after, c.label), c.text);
        }
        // Time in front of the game is no play time: at most the seconds played around it.
        const std::string name = c.name;
        // The ad stands in front for about 12 s, 2 s from the shared script and 10 s from the
        // case, and only the 2.5 s after the back key are play. A timer of at most 3 shows that
        // the ad's time was left out.
        if (name == "interstitial") {
            EXPECT_LE(Seconds(TextOf(after, "timerText")), 3);
        }
        // Around the video the script waits 2 s after closing the first ad, 1 s after the hint tap
        // and 2.5 s after the back key, 5.5 s in all. Counting the 6.5 s of video as well would
        // give 12.
        if (name == "hint video") {
            EXPECT_LE(Seconds(TextOf(after, "timerText")), 6);
        }
    }
}

// The game-over dialog's interstitial (when it goes without a video) keeps the cool-down that
// follows the interstitial in front of the game.
TEST_F(E2E, TheGameOverDialogKeepsTheInterstitialCoolDown) {
    auto [puzzle, solution] = ToolPuzzle(7);
    ASSERT_EQ(puzzle.size(), 81u);
    ASSERT_NO_FATAL_FAILURE(PlayedOnce());
    Write("cap3.json", R"({"ads_inter_cap_sec": 3})");
    struct Case {
        const char* name;
        std::string args;
        bool interstitial; // one covers the game after Restart
    };
    const Case cases[] = {
        {"Restart 6 s after the first, within the default 90 s", "", false},
        {"Restart 6 s after the first, the cool-down tuned to 3 s", "--remote-config cap3.json", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = "data" + std::to_string(++n);
        fs::copy(dir / "data", dir / data, fs::copy_options::recursive);
        // From closing the first ad to the restart the script waits 2 s, then 3 x 0.6 s for the
        // mistakes, then 2 s: 5.8 s. That has to stay above the tuned 3 s and below the default 90
        // s; changing a wait can move it across a limit.
        Write("case.txt", kSecondSessionToGame + "dump first.json\n" + kCloseAd + ThreeMistakes(puzzle) +
                              "wait 2\ndump over.json\ntap BtnRestartClick\nwait 1.5\ndump after.json\n");
        GameRun r = Game("--script case.txt " + c.args, data);
        ASSERT_EQ(r.status, 0) << r.output;
        // The cool-down only starts with a first interstitial, so its absence would make the case
        // that expects no second one meaningless.
        EXPECT_TRUE(HasObject(Json("first.json"), "TestAd"))
            << "the first interstitial, in front of the game";
        EXPECT_TRUE(HasObject(Json("over.json"), "GameOverDialog"));
        const auto after = Json("after.json");
        EXPECT_FALSE(HasObject(after, "GameOverDialog"));
        EXPECT_EQ(HasObject(after, "TestAd"), c.interstitial);
    }
}

// With ads blocked on the device nothing promises a video: the hint button's empty stock shows the
// no-video mark and says so when tapped, and the game-over dialog has no Watch Video.
TEST_F(E2E, BlockedAdsPromiseNoVideo) {
    auto [puzzle, solution] = ToolPuzzle(7);
    ASSERT_EQ(puzzle.size(), 81u);
    ASSERT_NO_FATAL_FAILURE(PlayedOnce());
    auto prefs = Json("data/prefs.json");
    // An empty stock is what makes the hint button look for a video; with hints left, the tap
    // below would not test the blocked state.
    prefs["HintAvailable"] = 0;
    Write("data/prefs.json", prefs.dump());
    // kCloseAd is left out on purpose: blocked ads put no interstitial in front of the game, and a
    // tap on a close button that is not there would end the script with an error.
    Write("case.txt", kSecondSessionToGame + "tap BtnHintClick\nwait 0.5\ndump hint.json\n" +
                          ThreeMistakes(puzzle) + "wait 2\ndump over.json\n");
    GameRun r = Game("--script case.txt --ads blocked");
    ASSERT_EQ(r.status, 0) << r.output;
    // The first object with the name decides, and a missing one counts as inactive. HasObject
    // would not do here, because dumps also list objects that are switched off.
    auto active = [](const nlohmann::json& dump, const std::string& name) {
        for (auto& o : dump["objects"])
            if (o.value("name", "") == name) return o.value("active", false);
        return false;
    };
    const auto hint = Json("hint.json"), over = Json("over.json");
    EXPECT_TRUE(active(hint, "NoVideo"));
    EXPECT_FALSE(active(hint, "VideoAd"));
    EXPECT_TRUE(active(hint, "noVideoHintObj"));
    EXPECT_FALSE(HasObject(hint, "HintPurchase"));
    EXPECT_TRUE(HasObject(over, "GameOverDialog"));
    EXPECT_TRUE(active(over, "NoVideoButton"));
    EXPECT_FALSE(active(over, "BtnWatchVideoClick"));
}
