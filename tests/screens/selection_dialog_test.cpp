// The game selection dialog: which buttons show, the new and continue sequences, and the two-step
// back (isCloseClick).
#include "dialog_test_support.h"
#include "screens/selection/selection_dialog.h"

using namespace dialog_test;

namespace {

// Each test begins on the main menu and opens the dialog itself, so a save file or a stored timer
// can be put in place first. The dialog pointer belongs to the last OpenDialog call; the helpers
// below go through it and need the dialog to be still there.
class SelectionDialogTest : public DialogTest {
  protected:
    engine::GameObject* dialog = nullptr;

    // Both preferences are set before the menu starts; otherwise the menu would put the policy
    // question and the rules in front, and the tests would not find the dialog over a bare menu.
    void SetUp() override {
        StartDialogs();
        PrefKeys::PrivacyPolicy.Set(1);
        PrefKeys::HelpDialogDisplayed.Set(1);
        RegisterGameScreen();
        StartMenu();
    }
    // Runs one frame only, so the slide is still under way on return; a test that needs the dialog
    // at rest waits by itself. A second call replaces the stored pointer.
    engine::GameObject* OpenDialog() {
        dialog = Open("SelectionDialog");
        Frames(1);
        return dialog;
    }
    SelectionDialog* Dialog() { return dialog->GetComponent<SelectionDialog>(); }
    float PanelY() { return dialog->Find("MainContent")->rect().anchoredPosition.y; }
};

TEST_F(SelectionDialogTest, WithoutSavedGamesOnlyTheNewButtonsShow) {
    OpenDialog();
    for (const char* type : {"easy", "medium", "hard", "expert"}) {
        const std::string t = type;
        EXPECT_TRUE(Active(dialog, "btn_" + t + "New")) << t;
        EXPECT_FALSE(Active(dialog, "btn_" + t + "Continue")) << t;
        EXPECT_FALSE(Active(dialog, "btn_" + t + "Play")) << t;
    }
}

TEST_F(SelectionDialogTest, OnlyATypeWithASavedGameShowsContinue) {
    // The file has to be there before the dialog opens. Its name takes the capitalised type, while
    // the button names use lower case.
    WriteSaveFile("Hard");
    OpenDialog();
    EXPECT_TRUE(Active(dialog, "btn_hardContinue"));
    EXPECT_FALSE(Active(dialog, "btn_easyContinue"));
    EXPECT_FALSE(Active(dialog, "btn_mediumContinue"));
    EXPECT_FALSE(Active(dialog, "btn_expertContinue"));
}

TEST_F(SelectionDialogTest, ThePanelSlidesInTo260) {
    OpenDialog();
    Wait(0.3);
    EXPECT_NEAR(PanelY(), SelectionDialog::kShownY, 1e-3);
}

TEST_F(SelectionDialogTest, NewGameResetsTheTimerAndReplacesDialogAndMenuWithTheGame) {
    // A timer other than 0 beforehand, so that the 0 read at the end proves a reset and not an
    // unset preference.
    PrefKeys::DifficultyTimer(GameSelectionType::Hard).Set(500);
    OpenDialog();
    ASSERT_TRUE(Click(dialog, "btn_hardNew"));
    EXPECT_TRUE(Dialog()->isCloseClick);
    EXPECT_FALSE(InputController::canInput());
    // Click reports true even though input is blocked, so this line only shows that the button was
    // reached. That the choice had no effect is seen below: the profile holds Hard, not Easy.
    ASSERT_TRUE(Click(dialog, "btn_easyNew")) << "a second choice in the wait";
    Wait(0.3);
    UserProfile* profile = UserProfile::InstanceOrCreate();
    EXPECT_EQ(profile->currentGameSelectionType, GameSelectionType::Hard) << "the second choice was refused";
    EXPECT_EQ(profile->currentGamePlayType, GamePlayType::NewGame);
    EXPECT_EQ(PrefKeys::DifficultyTimer(GameSelectionType::Hard).Get(), 0);
    EXPECT_EQ(FrontName(), "SudokuGamePlay");
    ASSERT_EQ(stack->GameWindowStack.size(), 1u) << "the dialog and the menu left the stack";
    EXPECT_FALSE(menu->activeSelf()) << "the pre-spawned menu is hidden";
}

TEST_F(SelectionDialogTest, ContinueKeepsThePlayTime) {
    WritePlayableSaveFile("Medium");
    // The same 500 as in the new game test, where it ends as 0; here it has to survive the start
    // of the game.
    PrefKeys::DifficultyTimer(GameSelectionType::Medium).Set(500);
    OpenDialog();
    ASSERT_TRUE(Click(dialog, "btn_mediumContinue"));
    Wait(0.3);
    EXPECT_EQ(UserProfile::InstanceOrCreate()->currentGameSelectionType, GameSelectionType::Medium);
    EXPECT_EQ(UserProfile::InstanceOrCreate()->currentGamePlayType, GamePlayType::Continue);
    EXPECT_EQ(PrefKeys::DifficultyTimer(GameSelectionType::Medium).Get(), 500);
    EXPECT_EQ(FrontName(), "SudokuGamePlay");
}

TEST_F(SelectionDialogTest, TheBackKeyFirstSlidesTheDialogOutThenRemovesIt) {
    OpenDialog();
    Wait(0.6);
    stack->OnBackButtonPressed(false); // the back key
    EXPECT_TRUE(Dialog()->isCloseClick) << "the first back request starts the close";
    EXPECT_EQ(FrontName(), "SelectionDialog") << "and removes nothing";
    // Kept shorter than the 0.5 s for which the back key is blocked, so the removal can only come
    // from the end of the slide and not from a second back request.
    Wait(0.3);
    EXPECT_EQ(FrontName(), "MainMenu")
        << "the slide's end removed the dialog, before the back key's 0.5 s block ended";
    Frames(1);
    EXPECT_TRUE(menu->activeInHierarchy());
}

TEST_F(SelectionDialogTest, OnBackButtonStartsTheCloseOnlyOnce) {
    OpenDialog();
    // The two calls follow each other with no frame between them, so the answer depends on
    // isCloseClick and not on how far the slide has come: false while it sets the flag, true once
    // it is set.
    EXPECT_FALSE(Dialog()->OnBackButton()) << "not yet closing: starts it";
    EXPECT_TRUE(Dialog()->isCloseClick);
    EXPECT_TRUE(Dialog()->OnBackButton());
}

TEST_F(SelectionDialogTest, TheCloseButtonAndTheBackdropCloseTheDialog) {
    OpenDialog();
    Wait(0.6);
    ASSERT_TRUE(Click(dialog, "BtnCloseClick"));
    // The flag is read halfway, while the dialog still exists, because Dialog() goes through the
    // object that the end of the close removes.
    Wait(0.3);
    EXPECT_TRUE(Dialog()->isCloseClick);
    Wait(0.3);
    EXPECT_EQ(FrontName(), "MainMenu");

    Wait(0.6);
    OpenDialog();
    Wait(0.6);
    ASSERT_TRUE(Click(dialog, "BlackBg"));
    Wait(0.6);
    EXPECT_EQ(FrontName(), "MainMenu");
}

} // namespace
