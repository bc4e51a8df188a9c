// The main menu: the start flow with the privacy popup and the first-time help popup, and the Play,
// Daily Challenge and settings buttons.
#include "dialog_test_support.h"

#include <optional>

#include "standins/service_test_support.h"

using namespace dialog_test;

namespace {

// Starts the main menu under different stored preferences, taps its buttons, and checks which
// window comes to the front and what the user profile and the log then hold. A test writes its
// preferences and save files before StartMenu, because the popups and the Daily label depend on
// them. Button handlers change the profile at once, while the window opens about 0.3 s later, so
// the checks come in two steps with a wait between them. The Daily tests also compare the stored
// status with the save file, which together decide between a new and a continued game.
class MainMenuTest : public DialogTest {
  protected:
    void SetUp() override { StartDialogs(); }
    MainMenu* Menu() { return menu->GetComponent<MainMenu>(); }
};

TEST_F(MainMenuTest, FreshInstallationAsksForConsentThenOffersHelpOnce) {
    // No preference is set beforehand, which is what makes this a fresh installation.
    StartMenu();
    EXPECT_FALSE(UserProfile::InstanceOrCreate()->isLaunch);
    EXPECT_EQ(FrontName(), "PrivacyPolicyAsk") << "the privacy popup opens at once";
    EXPECT_TRUE(stack->StackContains(menu)) << "the menu pushed itself";
    // Two seconds is well past the 0.3 s help delay, so a help popup that did not wait for the
    // acceptance would show up here.
    Wait(2);
    EXPECT_EQ(FrontName(), "PrivacyPolicyAsk") << "nothing else until the player accepts";
    EXPECT_EQ(PrefKeys::HelpDialogDisplayed.Get(), 0);

    engine::GameObject* privacy = stack->PeekScreen();
    ASSERT_TRUE(Click(privacy, "BtnAcceptClick"));
    Frames(1);
    EXPECT_EQ(PrefKeys::PrivacyPolicy.Get(), 1);
    EXPECT_EQ(PrefKeys::HelpDialogDisplayed.Get(), 0) << "the help popup waits 0.3 s after the acceptance";
    Wait(0.3);
    EXPECT_EQ(PrefKeys::HelpDialogDisplayed.Get(), 1);
    EXPECT_EQ(FrontName(), "FirstTimeEnterHelpPopup");
    EXPECT_TRUE(Active(menu, "DCPlayTxt"));
    EXPECT_FALSE(Active(menu, "DCCountinuetxt"));
}

TEST_F(MainMenuTest, LaterStartsOpenNoPopupAndTheDailyLabelFollowsTheStatus) {
    PrefKeys::PrivacyPolicy.Set(1);
    PrefKeys::HelpDialogDisplayed.Set(1);
    // Only the status is stored here, with no save file, and that is enough for the label to read
    // Continue.
    PrefKeys::GameStatusDaily.Set(1);
    StartMenu();
    Wait(1);
    EXPECT_EQ(FrontName(), "MainMenu");
    EXPECT_TRUE(Active(menu, "DCCountinuetxt"));
    EXPECT_FALSE(Active(menu, "DCPlayTxt"));
    EXPECT_EQ(TextOf(menu, "DCCountinuetxt"), "Continue");
    EXPECT_FALSE(TextOf(menu, "txt_Month").empty()) << "the date labels";
}

TEST_F(MainMenuTest, PlayOpensTheSelectionDialogAfterTheDelay) {
    PrefKeys::PrivacyPolicy.Set(1);
    PrefKeys::HelpDialogDisplayed.Set(1);
    StartMenu();
    // Set to true first, so that the check below proves that Play clears it; a flag that was false
    // from the start would pass without any work by the button.
    UserProfile::InstanceOrCreate()->isDaily = true;
    ASSERT_TRUE(Click(menu, "BtnPlayClick"));
    EXPECT_FALSE(InputController::canInput()) << "input is blocked for 0.5 s";
    EXPECT_FALSE(UserProfile::InstanceOrCreate()->isDaily);
    EXPECT_EQ(FrontName(), "MainMenu");
    // Click returns true even though input is blocked, so its result says nothing about whether
    // the button acted. The stack shows that: it holds two windows, the menu and the selection
    // dialog.
    ASSERT_TRUE(Click(menu, "BtnSettingClick")) << "a second tap while blocked";
    Wait(0.3);
    EXPECT_EQ(FrontName(), "SelectionDialog");
    EXPECT_EQ(stack->GameWindowStack.size(), 2u) << "the refused tap opened nothing";
}

TEST_F(MainMenuTest, SettingsOpensTheSettingsDialog) {
    PrefKeys::PrivacyPolicy.Set(1);
    PrefKeys::HelpDialogDisplayed.Set(1);
    StartMenu();
    ASSERT_TRUE(Click(menu, "BtnSettingClick"));
    Wait(0.3);
    EXPECT_EQ(FrontName(), "SettingsDialog");
}

TEST_F(MainMenuTest, DailyWithoutAFileStartsANewDailyGame) {
    PrefKeys::PrivacyPolicy.Set(1);
    PrefKeys::HelpDialogDisplayed.Set(1);
    RegisterGameScreen();
    StartMenu();
    // The profile is filled within the tap itself, before the game window opens, because the game
    // reads there what to start.
    ASSERT_TRUE(Click(menu, "BtnDailyChallengeClick"));
    UserProfile* profile = UserProfile::InstanceOrCreate();
    EXPECT_TRUE(profile->isDaily);
    EXPECT_EQ(profile->currentGameSelectionType, GameSelectionType::Daily);
    EXPECT_EQ(profile->currentGamePlayType, GamePlayType::NewGame);
    Wait(0.3);
    EXPECT_EQ(FrontName(), "SudokuGamePlay") << "straight into the game, not the selection dialog";
}

// The Daily game opens over the menu, which stays active under it: back from that game, the card
// tells that a Daily game is in progress.
TEST_F(MainMenuTest, BackFromADailyGameTheCardReadsContinue) {
    PrefKeys::PrivacyPolicy.Set(1);
    PrefKeys::HelpDialogDisplayed.Set(1);
    RegisterGameScreen();
    // Passes the game's back request on to the real window stack, so leaving the game closes its
    // window and uncovers the menu.
    services.backButtonPressed = [this](bool ignoreInput) { stack->OnBackButtonPressed(ignoreInput); };
    int menuMusic = 0;
    services.mainMenuMusic = [&] { ++menuMusic; };
    StartMenu();
    Frames(2);
    EXPECT_EQ(menuMusic, 1) << "the menu's track as the menu shows";
    ASSERT_TRUE(Active(menu, "DCPlayTxt"));
    ASSERT_TRUE(Click(menu, "BtnDailyChallengeClick"));
    Wait(0.3);
    Frames(2);
    SudokuGamePlay* game = SudokuGamePlay::Current();
    // The game is left only once its grid exists, so this covers a game in progress and not one
    // still being set up.
    ASSERT_TRUE(game && game->IsGridGenerated());
    EXPECT_TRUE(menu->activeSelf()) << "the menu stays under the Daily game";
    // The test never writes GameStatusDaily, so the change from Play to Continue comes from the
    // game that was just left.
    game->BtnBackfromGameplay();
    Wait(0.5);
    ASSERT_EQ(FrontName(), "MainMenu");
    EXPECT_TRUE(Active(menu, "DCCountinuetxt"));
    EXPECT_FALSE(Active(menu, "DCPlayTxt"));
    EXPECT_EQ(menuMusic, 2) << "and again back from the game";
}

TEST_F(MainMenuTest, DailyWithAFileInProgressContinuesIt) {
    PrefKeys::PrivacyPolicy.Set(1);
    PrefKeys::HelpDialogDisplayed.Set(1);
    PrefKeys::GameStatusDaily.Set(1);
    // An arbitrary non-zero time: it has to survive the tap, whereas a new Daily game would set it
    // back to 0.
    PrefKeys::DifficultyTimer(GameSelectionType::Daily).Set(77);
    WriteSaveFile("Daily");
    StartMenu();
    ASSERT_TRUE(Click(menu, "BtnDailyChallengeClick"));
    EXPECT_EQ(UserProfile::InstanceOrCreate()->currentGamePlayType, GamePlayType::Continue);
    EXPECT_TRUE(SaveFileExists("Daily"));
    EXPECT_EQ(PrefKeys::DifficultyTimer(GameSelectionType::Daily).Get(), 77);
}

// A Daily file whose stored status disagrees with it is never deleted.
struct DailyMismatch {
    const char* what;
    std::optional<int> status; // "GameStatusDaily"; nothing: absent, as after a preferences reset
    GamePlayType play;
    // The stored play time after the tap. Each case starts at 77: continuing keeps it, a new game
    // resets it to 0.
    int timerAfter;
    // Part of a log line that has to appear exactly once.
    const char* logLine;
};
void PrintTo(const DailyMismatch& c, std::ostream* os) {
    *os << c.what;
}
// An absent status lets the file decide, so the game continues. A stored 0 or a value that is no
// flag, such as 7, starts a new game, and the old file is moved to another name first.
const DailyMismatch kDailyMismatches[] = {
    {"PreferencesReset", std::nullopt, GamePlayType::Continue, 77, "the Daily game is continued"},
    {"GameEndedButTheFileStayed", 0, GamePlayType::NewGame, 0, "is kept as Daily.json.unreadable-"},
    {"StatusIsNoFlag", 7, GamePlayType::NewGame, 0, "is kept as Daily.json.unreadable-"},
};

class MainMenuDailyMismatch : public MainMenuTest, public ::testing::WithParamInterface<DailyMismatch> {};

TEST_P(MainMenuDailyMismatch, KeepsTheSavedGame) {
    const DailyMismatch& c = GetParam();
    // Created before the menu starts, so it also hears what is logged before the tap. Exactly one
    // matching line is allowed for the whole run.
    service_test::LogCapture log;
    PrefKeys::PrivacyPolicy.Set(1);
    PrefKeys::HelpDialogDisplayed.Set(1);
    // An absent key and a stored 0 are different cases here, so nothing is written when the
    // optional is empty.
    if (c.status) PrefKeys::GameStatusDaily.Set(*c.status);
    PrefKeys::DifficultyTimer(GameSelectionType::Daily).Set(77);
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the menu looks for it.
    std::ofstream(dataDir / "Daily.json") << "saved game";
    StartMenu();
    Frames(2);
    // The negation asks whether the optional is empty, not whether its value is 0: a status of 0
    // gives false here, like 7, and the label has to read Play.
    EXPECT_EQ(Active(menu, "DCCountinuetxt"), !c.status) << "the label tells what the button will do";
    ASSERT_TRUE(Click(menu, "BtnDailyChallengeClick"));
    EXPECT_EQ(UserProfile::InstanceOrCreate()->currentGamePlayType, c.play);
    EXPECT_EQ(PrefKeys::DifficultyTimer(GameSelectionType::Daily).Get(), c.timerAfter);
    // The saved game is still there: in place, or under another name beside it.
    int copies = 0;
    // rfind with position 0 is a prefix test, so it matches both Daily.json and a renamed
    // Daily.json.unreadable- file. The comparison adds 1 only when the content is unchanged, so a
    // new game's own file would not count as a copy.
    for (const auto& e : fs::directory_iterator(dataDir))
        if (e.path().filename().string().rfind("Daily.json", 0) == 0)
            copies += service_test::ReadFile(e.path()) == "saved game";
    EXPECT_EQ(copies, 1);
    // The original name is still taken only when the game is continued; in the other cases the
    // file has moved aside.
    EXPECT_EQ(fs::exists(dataDir / "Daily.json"), c.play == GamePlayType::Continue);
    EXPECT_EQ(log.Count(c.logLine), 1) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(Cases, MainMenuDailyMismatch, ::testing::ValuesIn(kDailyMismatches),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(MainMenuTest, ShownAgainTheDailyLabelReadsTheStatusAfresh) {
    PrefKeys::PrivacyPolicy.Set(1);
    PrefKeys::HelpDialogDisplayed.Set(1);
    StartMenu();
    Frames(2);
    EXPECT_TRUE(Active(menu, "DCPlayTxt"));
    // The same menu object is hidden and shown again without a second StartMenu, so the label has
    // to be refreshed on activation and not just at the first start.
    menu->SetActive(false); // a game was played meanwhile and left unfinished
    PrefKeys::GameStatusDaily.Set(1);
    menu->SetActive(true);
    EXPECT_TRUE(Active(menu, "DCCountinuetxt"));
    EXPECT_FALSE(Active(menu, "DCPlayTxt"));
}

} // namespace

// The menu's first showing in a run is announced as an opening (the banner and the screen-view
// analytics follow it); a menu started later in the run is not announced again.
TEST_F(MainMenuTest, OnlyTheFirstShowingInARunIsAnnounced) {
    PrefKeys::PrivacyPolicy.Set(1);
    PrefKeys::HelpDialogDisplayed.Set(1);
    // isLaunch is set by hand in each pass, because the menu clears it when it starts. The second
    // pass therefore stands for a menu started later in the same run.
    for (const bool launch : {true, false}) {
        SCOPED_TRACE(launch ? "first showing" : "later showing");
        UserProfile::InstanceOrCreate()->isLaunch = launch;
        int announced = 0;
        // Subscribed before StartMenu, or the announcement would be over before anyone listened.
        // Openings of other windows and all closings add 0. Both the counter and the subscription
        // belong to one pass.
        engine::Subscription heard = StackManager::OnScreenStatusChangedEvent.Subscribe(
            [&](bool opened, const std::string& name) { announced += opened && name == "MainMenu"; });
        StartMenu();
        Frames(2);
        EXPECT_EQ(announced, launch ? 1 : 0);
        EXPECT_TRUE(stack->StackContains(menu)) << "the menu pushed itself";
        EXPECT_FALSE(UserProfile::InstanceOrCreate()->isLaunch);
    }
}
