// The game screen's lifecycle, CreateGrid, saved games, counters and buttons.
#include <utility>

#include "engine/ui/text.h"
#include "sudoku_game_play_fixture.h"

using namespace gameplay_test;

namespace {

using Session = GameFixture;

// Drives a whole game screen through the shared fixture and checks what leaves it: save files,
// preferences, events and dialogs. A test sets the fakes first, then starts a game, since starting
// already plays music, sends events and can show an ad. StartKnown and StartGame put the screen
// up, Place, Key and the button methods act on it, and Frame or Wait lets time pass so that
// delayed work runs. Saves land in the `files` map, which tests clear when they must know which
// step wrote. Destroying a screen takes a Frame to finish, so tests that start several games run
// one in between.
TEST_F(Session, OneInstancePerScreen) {
    int music = 0;
    fakes.gamePlayMusic = [&] { ++music; };
    StartKnown({{0, 0}});
    EXPECT_EQ(music, 1) << "the game's music starts with the screen";
    auto second = engine.CreateObject("Other")->AddComponent<SudokuGamePlay>()->SelfRef<SudokuGamePlay>();
    EXPECT_EQ(SudokuGamePlay::Current(), game);
    Frame();
    EXPECT_FALSE(second.Alive()) << "the second component removes itself";
    EXPECT_EQ(music, 1);
    EXPECT_EQ(SudokuGamePlay::Current(), game);
    engine::Destroy(screen);
    Frame();
    EXPECT_EQ(SudokuGamePlay::Current(), nullptr);
}

struct TypeCase {
    int type;
    const char* title;
    const char* analytics; // "" for none
    const char* file;
};
// Type 7 is a value outside the five known ones: it takes the title and file of type 0, but
// reports no analytics and raises no counter.
const TypeCase kTypes[] = {
    {0, "T:EASY", "mode_easy", "/data/Easy.json"},    {1, "T:MEDIUM", "mode_medium", "/data/Medium.json"},
    {2, "T:HARD", "mode_hard", "/data/Hard.json"},    {3, "T:EXPERT", "mode_expert", "/data/Expert.json"},
    {4, "T:DAILY", "mode_daily", "/data/Daily.json"}, {7, "T:EASY", "", "/data/Easy.json"},
};
class Types : public GameFixture, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(Types, TitleAnalyticsFileAndCounters) {
    const TypeCase& c = GetParam();
    type = static_cast<GameSelectionType>(c.type);
    play = GamePlayType::NewGame;
    // The title label is part of the screen before the component is enabled.
    screen = engine.CreateObject("SudokuGamePlay");
    // The screen stays inactive while it is put together, so the component is enabled at
    // SetActive(true) with its title label and board already in place. Adding it to an active
    // screen would enable it before titleText is set.
    screen->SetActive(false);
    auto* title = screen->CreateChild("Title")->AddComponent<engine::ui::Text>();
    area = screen->CreateChild("BoardArea");
    board = GameBoardTemplate::BuildBoardContainer(*area);
    game = screen->AddComponent<SudokuGamePlay>();
    game->titleText = title;
    GameBoardTemplate::Install(*game, board);
    screen->SetActive(true);
    // Title and analytics are checked before a frame has run, so enabling alone must produce them;
    // the grid is looked at after the Frame below.
    EXPECT_EQ(title->text, c.title);
    EXPECT_EQ(analytics, std::string(c.analytics).empty() ? std::vector<std::string>{}
                                                          : std::vector<std::string>{c.analytics});
    Frame();
    ASSERT_TRUE(game->IsGridGenerated());
    EXPECT_EQ(game->SaveFilePath(), c.file);
    const char* names[] = {"Easy", "Medium", "Hard", "Expert", "Daily"};
    // The started counter of the chosen type is 1 and the others stay 0. For type 7 no `t`
    // matches, so all five must be 0.
    for (int t = 0; t < 5; ++t)
        EXPECT_EQ(engine::PlayerPrefs::GetInt(std::string("TotalStarted") + names[t] + "Games", 0),
                  t == c.type ? 1 : 0);
    // Pausing writes the save file. For the daily type it also sets GameStatusDaily to 1, and
    // deleting the file must put that back to 0, so the two have to change together.
    game->OnPauseTimer();
    EXPECT_TRUE(files.count(c.file));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameStatusDaily", 0), c.type == 4 ? 1 : 0);
    game->DeleteContinueFile();
    EXPECT_FALSE(files.count(c.file));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameStatusDaily", 0), 0);
}
INSTANTIATE_TEST_SUITE_P(Table, Types, ::testing::ValuesIn(kTypes),
                         [](const auto& info) { return "type" + std::to_string(info.param.type); });

TEST_F(Session, EnablingClearsTheFlagsAndDisablingLeavesTheKeypad) {
    StartKnown({{0, 0}});
    // The flags are raised by hand, so finding them false at the end proves that enabling the
    // screen reset them.
    game->playAgain = game->isHomeButtonPressed = game->isHelpAvailable = true;
    screen->SetActive(false);
    EXPECT_FALSE(keypad);
    screen->SetActive(true);
    EXPECT_TRUE(keypad);
    EXPECT_FALSE(game->playAgain || game->isHomeButtonPressed || game->isHelpAvailable ||
                 game->IsLevelCompleted());
}

TEST_F(Session, ContinueWithoutAReadableFileStartsANewPuzzleUncounted) {
    StartGame(std::nullopt); // Continue, no file
    EXPECT_EQ(engine::PlayerPrefs::GetInt("TotalStartedEasyGames", 0), 0);
    int given = 0;
    // The file could not be read, so a puzzle has to come from the generator. A count from 1 to 80
    // shows that the grid is neither empty nor already full.
    for (auto* cell : game->_cellDataList)
        given += cell->cellInitialValue > 0;
    EXPECT_GT(given, 0);
    EXPECT_LT(given, 81);
}

TEST_F(Session, SameSeedSamePuzzle) {
    play = GamePlayType::NewGame;
    StartGame(std::nullopt);
    const std::string first = GridToString(game->Board().cellArrDefaultPuzzle);
    SudokuBoard reference;
    // A second source built with an empty script and the seed 1234 repeats the draws of the game's
    // own. The puzzles match just as long as CreateGrid takes its draws in the same order as the
    // plain board, so an extra draw anywhere on that path breaks this test.
    ScriptedRandomSource again{{}, 1234};
    reference.SetRandomSource(again);
    auto& row = SudokuBoard::RangeSettingFor(0);
    const DifficultyRange range = SudokuBoard::ParseRange(row.defaultText, row.fallbackLo, row.fallbackHi);
    reference.GenerateNewPuzzle(range);
    EXPECT_EQ(first, GridToString(reference.cellArrDefaultPuzzle))
        << "CreateGrid draws like the pure generator";
}

TEST_F(Session, SavedGameHoldsTheListsAndTheMistakes) {
    StartKnown({{0, 0}, {4, 4}});
    Place(0, 0, 5);
    Place(4, 4, Sol(4, 3)); // the row holds it: a mistake in both modes
    const int mistakes = game->CurrentMistakeCount();
    ASSERT_GT(mistakes, 0);
    game->OnPauseTimer();
    EXPECT_EQ(Count("OnTimerPause()"), 1);
    // `at` throws when the pause wrote no file, which fails the test here instead of comparing an
    // empty record.
    const SaveGameData& saved = files.at("/data/Easy.json");
    EXPECT_EQ(saved.mistakeCount, mistakes);
    EXPECT_EQ(saved.cellDataList.size(), 81u);
    EXPECT_EQ(saved.undoDataList.size(), game->State().UndoDataList().size());
    EXPECT_EQ(saved.cellDataList[0].value, 5);
}

// The loaded count is the smaller of the saved count and the limit, where a limit of 0 counts as
// 3. So 1000000 saved under a limit of 3 loads as 3, 4 under a limit of 5 stays 4, and 7 under a
// limit of 0 loads as 3.
TEST_F(Session, ASavedMistakeCountIsHeldWithinTheLimitWhenLoaded) {
    struct Case {
        int limit; // "total_mistake"; 0 or less falls back to 3
        int saved;
        int loaded;
    };
    for (const Case& c :
         {Case{3, 2, 2}, Case{3, 3, 3}, Case{3, 1000000, 3}, Case{5, 4, 4}, Case{5, 999, 5}, Case{0, 7, 3}}) {
        SCOPED_TRACE("limit " + std::to_string(c.limit) + ", saved " + std::to_string(c.saved));
        engine::PlayerPrefs::SetInt("total_mistake", c.limit);
        SaveGameData data = KnownPuzzle({{0, 0}});
        data.mistakeCount = c.saved;
        files.clear();
        StartGame(data);
        EXPECT_EQ(game->CurrentMistakeCount(), c.loaded);
        // The start must announce the count once, and with the held value, not the one in the
        // file.
        EXPECT_EQ(CountIn(startEvents, "OnMistakeSet(" + std::to_string(c.loaded) + ")"), 1);
        ::engine::Destroy(screen);
        // Lets the destruction finish before the next case: a component that starts while another
        // is current removes itself.
        Frame();
    }
}

TEST_F(Session, BackgroundSavesUnlessAnInterstitialShows) {
    bool showing = true;
    // The fake reads `showing` by reference, so changing the local later changes what the game is
    // told.
    fakes.interstitialShowing = [&] { return showing; };
    StartKnown({{0, 0}});
    // Starting may have written a file, so the map is emptied to make sure that a file seen later
    // comes from the pause.
    files.clear();
    engine.SendPause(true);
    EXPECT_TRUE(files.empty());
    showing = false;
    engine.SendPause(true);
    EXPECT_TRUE(files.count("/data/Easy.json"));
    files.clear();
    engine.SendPause(false);
    EXPECT_TRUE(files.empty()) << "nothing happens on the way back";
}

TEST_F(Session, PauseButton) {
    StartKnown({{0, 0}});
    // With input closed the click has to be dropped completely: no tap, no input block, and no
    // dialog even after half a second.
    inputOpen = false;
    game->BtnPauseClick();
    Wait(0.5);
    EXPECT_TRUE(spawned.empty());
    EXPECT_EQ(taps, 0);
    inputOpen = true;
    game->BtnPauseClick();
    // One entry shows that the refused click added no block of its own.
    EXPECT_EQ(inputBlocks, std::vector<double>{0.5});
    EXPECT_EQ(taps, 1);
    // The dialog opens between 0.25 and 0.35 seconds after the click: none after the first wait,
    // one after the second.
    Wait(0.25);
    EXPECT_TRUE(spawned.empty());
    Wait(0.1);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0].first, "PauseDialog");
}

TEST_F(Session, BackButtonSavesAndLeaves) {
    StartKnown({{0, 0}});
    files.clear();
    game->BtnBackfromGameplay();
    // Leaving has the same kind of delay as the pause dialog: nothing has been requested at 0.25
    // seconds, and one request is there by 0.35.
    Wait(0.25);
    EXPECT_EQ(backRequests, 0);
    Wait(0.1);
    EXPECT_EQ(backRequests, 1);
    EXPECT_TRUE(game->isHomeButtonPressed);
    EXPECT_TRUE(files.count("/data/Easy.json"));
    // The timer is paused once over the whole exit, although saving and leaving are both part of
    // it.
    EXPECT_EQ(Count("OnTimerPause()"), 1);
}

TEST_F(Session, RescueResumesTheTimerThenResetsMistakes) {
    StartKnown({{0, 0}});
    Place(0, 0, 5);
    game->OnRescue();
    // Compares just the last two events, because starting the game and placing the digit may have
    // recorded others. Their order is part of the check.
    EXPECT_EQ(std::vector<std::string>(events.end() - 2, events.end()),
              (std::vector<std::string>{"OnTimerResume()", "OnMistakeRest()"}));
    EXPECT_EQ(Cell(0, 0)->cellValue, 5) << "the board is unchanged";
}

TEST_F(Session, InterstitialAtTheStart) {
    bool showing = false;
    FakeServices& s = fakes;
    s.currentSessionCount = [] { return 2; };
    s.interstitialAvailable = [] { return true; };
    s.interstitialShowing = [&] { return showing; };
    // The assignment is also the return value: the fake reports success and from then on an ad
    // counts as showing.
    s.showInterstitialAd = [&] { return showing = true; };
    StartKnown({{0, 0}});
    EXPECT_TRUE(game->IsAdDisplayedonStart());
    // The start routine keeps running while the ad shows, and one frame after `showing` turns
    // false it must be over.
    EXPECT_TRUE(game->IsRunning("StartRoutine")) << "waits for the ad to close";
    showing = false;
    Frame();
    EXPECT_FALSE(game->IsRunning("StartRoutine"));
}

} // namespace

namespace {

// Runs the actions it is handed in its next Update: moves made inside a frame, as the keypad and
// the power-up bar make them.
class DuringFrame : public engine::Component {
  public:
    std::vector<std::function<void()>> actions;
    void Update() override {
        // The exchange empties the queue before the first action runs. Each action therefore runs
        // once, and one that queues another adds it to the fresh list for the next Update instead
        // of changing the list being walked.
        for (auto& act : std::exchange(actions, {}))
            act();
    }
};

// The digits of a saved game, by board position (0 for empty).
std::vector<int> SavedDigits(const SaveGameData& d) {
    // Cells are placed by their own row and column, so the order of the saved list does not
    // matter: row 4, column 4 goes to index 40.
    std::vector<int> v(81, 0);
    for (const CellData& c : d.cellDataList)
        v[size_t(c.rowId * 9 + c.colId)] = c.value;
    return v;
}

// Every move is written at the end of the frame it was made in, once for all the moves of that
// frame, as the board and undo list stand then. A refused move, a won board and a lost board write
// nothing there (a lost one was written by its pause).
TEST_F(Session, EachMoveIsWrittenAtTheEndOfItsFrameOnceForAllOfTheFrame) {
    struct Case {
        const char* move;
        std::function<void(GameFixture&, SudokuGamePlay&)> act; // (0,0) selected
        int writes;                                             // by the frame's end
        int during = 0;                                         // of them, during the frame
    };
    const Case cases[] = {
        {"right digit", [](auto& f, auto&) { f.Key(Sol(0, 0)); }, 1},
        {"wrong digit", [](auto& f, auto&) { f.Key(Sol(0, 5)); }, 1},
        {"pencil mark", [](auto& f, auto& g) { g.PencilManage(nullptr), f.Key(3), g.PencilManage(nullptr); },
         1},
        {"hint", [](auto&, auto& g) { g.HintManage(); }, 1},
        {"erase", [](auto&, auto& g) { g.EraseManage(); }, 1},
        {"undo", [](auto&, auto& g) { g.UndoManage(); }, 1},
        {"restart", [](auto&, auto& g) { g.RestartGame(); }, 1},
        {"second chance", [](auto&, auto& g) { g.OnRescue(); }, 1},
        {"three moves in one frame", [](auto& f, auto& g) { f.Key(4), f.Key(Sol(0, 0)), g.UndoManage(); }, 1},
        {"a locked cell refuses the digit", [](auto& f, auto&) { f.Select(1, 1), f.Key(5); }, 0},
        {"the last digit wins the game",
         [](auto& f, auto&) { f.Place(4, 4, Sol(4, 4)), f.Place(0, 0, Sol(0, 0)); }, 0},
        // The pause that opens the game-over dialog writes the lost game at once, and the frame's
        // end adds nothing.
        {"the move that loses the game",
         [](auto& f, auto&) { f.Key(Sol(0, 5)), f.Key(Sol(0, 6)), f.Key(Sol(0, 7)), f.Key(Sol(0, 8)); }, 1,
         1},
    };
    // The wrong digit placed at (4,4) is the first mistake and the losing case keys four more, so
    // its last digit is the fifth and reaches the limit.
    engine::PlayerPrefs::SetInt("total_mistake", 5); // the cases' mistakes lose only the last one
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        StartGame(KnownPuzzle({{0, 0}, {4, 4}}));
        Place(4, 4, 5); // a wrong digit to erase or undo, made between frames: written at once
        ASSERT_EQ(SavedDigits(files.at("/data/Easy.json"))[4 * 9 + 4], 5);
        Select(0, 0);
        int writes = 0;
        // The counting writer goes in after the setup move, so that write is not counted. It still
        // stores the data, because the contents are compared below.
        fakes.writeSaveGame = [&](const std::string& path, const SaveGameData& d) {
            ++writes;
            files[path] = d;
            return true;
        };
        auto* frame = screen->AddComponent<DuringFrame>();
        // The component must have started before actions are queued, so that they run in the
        // Update of the next Frame, which is the one being measured.
        Frame(); // it starts
        frame->actions.push_back([&] {
            c.act(*this, *game);
            // This runs inside the frame, straight after the moves, and so separates writes made
            // at once from those made at the frame's end.
            EXPECT_EQ(writes, c.during) << "not during the frame";
        });
        Frame();
        EXPECT_EQ(writes, c.writes);
        if (c.writes) {
            const SaveGameData& saved = files.at("/data/Easy.json");
            // Wrapping the live cell list in a SaveGameData lets the same helper read both sides.
            EXPECT_EQ(SavedDigits(saved), SavedDigits(SaveGameData{0, game->State().CellDataList(), {}}));
            EXPECT_EQ(saved.undoDataList.size(), game->State().UndoDataList().size());
            EXPECT_EQ(saved.mistakeCount, game->CurrentMistakeCount());
        }
        Frame();
        EXPECT_EQ(writes, c.writes) << "one write, not one a frame";
        // The counting writer holds a reference to this round's `writes`. It has to be replaced
        // before the round ends, or a later save would write to a variable that is gone.
        fakes.writeSaveGame = [this](const std::string& path, const SaveGameData& d) {
            files[path] = d;
            return true;
        };
        engine::Destroy(screen);
        Frame();
        files.clear();
    }
}

// A new game over a saved one of its type replaces it at once, with its clock at zero: a crash
// then brings back the new game, never the one given up.
TEST_F(Session, ANewGameReplacesTheSavedOneAtOnce) {
    files["/data/Easy.json"] = KnownPuzzle({{0, 0}});
    // A clock left over from the old game, so the zero found below must have been written by the
    // new one.
    engine::PlayerPrefs::SetInt("EasyDifficultyTimer", 26);
    play = GamePlayType::NewGame;
    StartGame(std::nullopt);
    ASSERT_TRUE(files.count("/data/Easy.json"));
    EXPECT_EQ(SavedDigits(files.at("/data/Easy.json")),
              SavedDigits(SaveGameData{0, game->State().CellDataList(), {}}));
    // Without this check, a start that merely loaded the old game would pass the comparison above.
    EXPECT_NE(SavedDigits(files.at("/data/Easy.json")), SavedDigits(KnownPuzzle({{0, 0}})));
    // The default of -1 tells a stored zero from a missing entry.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("EasyDifficultyTimer", -1), 0);
}

// Continuing records nothing: however often a game is left and continued, its undo list is the
// one it was left with, and the first undo takes back the last move.
TEST_F(Session, ContinuingAddsNoUndoRecordAndTheFirstUndoTakesBackTheLastMove) {
    StartKnown({{0, 0}, {4, 4}});
    Place(4, 4, Sol(4, 4));
    // Taken before the first trip, so both continues are measured against the same number and a
    // record added by either one shows.
    const size_t records = game->State().UndoDataList().size();
    for (int trip = 0; trip < 2; ++trip) {
        SCOPED_TRACE("continued " + std::to_string(trip + 1) + " times");
        game->OnPauseTimer();
        // A copy, since the screen is destroyed and a new game started before the test is done
        // with it.
        const SaveGameData saved = files.at("/data/Easy.json");
        engine::Destroy(screen);
        Frame();
        StartGame(saved);
        EXPECT_EQ(game->State().UndoDataList().size(), records);
    }
    ASSERT_EQ(Cell(4, 4)->cellValue, Sol(4, 4));
    game->UndoManage();
    EXPECT_EQ(Cell(4, 4)->cellValue, 0) << "the first undo takes back the digit";
}

TEST_F(Session, RestartThenLeaveAndContinueShowsOnlyTheGivens) {
    StartKnown({{0, 0}, {4, 4}});
    Place(0, 0, 5);
    Place(4, 4, 9);
    game->RestartGame();
    // Lets the restart settle before the files are cleared, so the file found later comes from
    // leaving.
    Wait(0.4);
    files.clear();
    game->BtnBackfromGameplay(); // leaving saves
    // Longer than the delay of the back button, so leaving has been carried out by now.
    Wait(0.4);
    ASSERT_TRUE(files.count("/data/Easy.json"));
    SaveGameData saved = files.at("/data/Easy.json");
    engine::Destroy(screen);
    Frame();
    ASSERT_EQ(SudokuGamePlay::Current(), nullptr);

    StartGame(saved);
    EXPECT_EQ(Cell(0, 0)->cellValue, 0);
    EXPECT_EQ(Cell(4, 4)->cellValue, 0);
    EXPECT_EQ(Cell(4, 4)->LabelText(), "");
    // For a cell with a nonzero displayValue the value must equal it: the restart cleared the
    // placed digits and left these alone.
    for (const CellData& d : game->State().CellDataList()) {
        if (d.displayValue != 0) {
            EXPECT_EQ(d.value, d.displayValue) << d.rowId << "," << d.colId;
        }
    }
}

} // namespace
