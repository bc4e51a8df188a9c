// The pause dialog: the timer stands still while it is open, Resume runs it on, Home leaves it
// paused, and the switches animate over 0.15 s.
#include "audio/audio_manager.h"
#include "dialog_test_support.h"
#include "game/cell_details.h"
#include "screens/pause/pause_dialog.h"

using namespace dialog_test;
using Orchardline::Controllers::AudioManager;

namespace {

// Opens the pause dialog over a running Expert game and checks the timer events, the save file,
// the sound and music switches and the two ways out. SetUp leaves the game as the lowest window
// and subscribes two counters to its events; Pause then opens the dialog. A test sets the audio
// flags before Pause, because the switches take their positions from them. Tests that tap a button
// first wait 0.6 s, so that the input block from opening has passed.
class PauseDialogTest : public DialogTest {
  protected:
    SudokuGamePlay* game = nullptr;
    engine::GameObject* dialog = nullptr;
    int timerPauses = 0, timerResumes = 0;
    // Holds the two event subscriptions, whose callbacks write to this fixture's counters.
    engine::Subscriptions spies;

    void SetUp() override {
        StartDialogs();
        PrefKeys::PrivacyPolicy.Set(1);
        PrefKeys::HelpDialogDisplayed.Set(1);
        RegisterGameScreen();
        StartMenu();
        stack->OnBackButtonPressed(true);
        Wait(0.5);
        game = OpenGame(GameSelectionType::Expert);
        ASSERT_TRUE(game);
        // Subscribed once the game is open, so whatever its start does to the timer is not
        // counted.
        spies += game->Events().OnTimerPause.Subscribe([this] { ++timerPauses; });
        spies += game->Events().OnTimerResume.Subscribe([this] { ++timerResumes; });
    }
    void TearDown() override {
        // The callbacks capture this fixture, so they are dropped before the base class takes the
        // screens down; otherwise events raised during the teardown would still reach the
        // counters.
        spies.Clear();
        DialogTest::TearDown();
    }
    void Pause() {
        dialog = Open("PauseDialog");
        Frames(1);
    }
    // The knob is the child "On" of the control, with x at 25 when switched on and -25 when off.
    float KnobX(const char* control) {
        return dialog->FindDeep(control)->Find("On")->rect().anchoredPosition.x;
    }
    float TrackAlpha(const char* control) {
        return dialog->FindDeep(control)->Find("EnableBG")->GetComponent<engine::ui::Graphic>()->opacity();
    }
};

TEST_F(PauseDialogTest, OpeningSavesTheGameAndStopsTheTimer) {
    Pause();
    EXPECT_EQ(timerPauses, 1);
    EXPECT_TRUE(SaveFileExists("Expert"));
}

TEST_F(PauseDialogTest, TheSwitchesShowTheSettingsWithinAFrameOrTenOf015Seconds) {
    // One flag is on and the other off, so a switch that ignored its setting, or read the other
    // one's, would fail.
    AudioManager::SoundStatus = true;
    AudioManager::MusicStatus = false;
    Pause();
    Wait(PauseDialog::kSwitchSeconds);
    EXPECT_NEAR(KnobX("OnSoundBtnPressed"), 25, 1e-3);
    EXPECT_NEAR(TrackAlpha("OnSoundBtnPressed"), 1, 1e-2);
    EXPECT_NEAR(KnobX("OnMusicBtnPressed"), -25, 1e-3);
    EXPECT_NEAR(TrackAlpha("OnMusicBtnPressed"), 0, 1e-2);
}

TEST_F(PauseDialogTest, TappingTheSoundSwitchTogglesItAtOnceAndMovesTheKnob) {
    AudioManager::SoundStatus = true;
    Pause();
    Wait(0.6);
    ASSERT_TRUE(Click(dialog, "OnSoundBtnPressed"));
    EXPECT_FALSE(AudioManager::SoundStatus) << "at once, no 0.3 s wait";
    // The key holds 1 for silence: sound was on, the tap turned it off, and 1 is stored.
    EXPECT_EQ(PrefKeys::IsSoundEnabled.Get(), 1) << "stored inverted";
    EXPECT_FALSE(InputController::canInput());
    Wait(PauseDialog::kSwitchSeconds);
    EXPECT_NEAR(KnobX("OnSoundBtnPressed"), -25, 1e-3);
    EXPECT_NEAR(TrackAlpha("OnSoundBtnPressed"), 0, 1e-2);
}

TEST_F(PauseDialogTest, ResumeClosesTheDialogAndTheTimerRunsOn) {
    Pause();
    Wait(0.6);
    ASSERT_TRUE(Click(dialog, "BtnResumeClick"));
    Wait(0.3);
    Frames(1);
    EXPECT_EQ(FrontName(), "SudokuGamePlay");
    EXPECT_EQ(timerResumes, 1);
}

TEST_F(PauseDialogTest, HomeLeavesTheGameForTheMenuWithoutResumingTheTimer) {
    Pause();
    Wait(0.6);
    ASSERT_TRUE(Click(dialog, "BtnHomeClick"));
    Wait(0.3);
    Frames(2);
    EXPECT_EQ(FrontName(), "MainMenu");
    EXPECT_EQ(SudokuGamePlay::Current(), nullptr) << "the game screen is gone";
    EXPECT_EQ(timerResumes, 0);
    EXPECT_TRUE(SaveFileExists("Expert")) << "the game can be continued";
}

TEST_F(PauseDialogTest, HomeOverAFinishedBoardOnlyClosesTheDialog) {
    Pause();
    Wait(0.6);
    // The last digits fall behind the dialog.
    SudokuGamePlay* g = SudokuGamePlay::Current();
    // Entries of the list can be null. Only cells that differ from the solution are filled, and
    // each one is selected first, because KeyPressedUI is given just the digit and enters it in
    // the selected cell.
    for (CellDetails* c : g->_cellDataList)
        if (c && c->cellValue != c->cellValueOriginal) {
            g->ManageCellSelection(&c->gameObject());
            g->KeyPressedUI(c->cellValueOriginal);
        }
    // Without a completed board, Home would leave for the menu as in the test above, and the
    // checks below would be about the wrong case.
    ASSERT_TRUE(g->IsLevelCompleted());
    ASSERT_TRUE(Click(dialog, "BtnHomeClick"));
    Wait(0.3);
    Frames(2);
    EXPECT_EQ(FrontName(), "SudokuGamePlay") << "the game runs on to its result dialog";
    EXPECT_NE(SudokuGamePlay::Current(), nullptr);
    EXPECT_EQ(timerResumes, 0) << "a finished game's clock stays stopped";
}

} // namespace
