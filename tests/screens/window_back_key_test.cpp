// The back key on every window, opened over the main menu as the game opens it: the window in
// front afterwards. Windows with a rule of their own answer through their own back handler (the
// menu asks to quit, the privacy question stays, the game screen pauses, a result dialog goes
// home with its game); every other window closes by the stack's standard rule.
#include <functional>
#include <ostream>

#include "dialog_test_support.h"
#include "game/game_screen_template.h"
#include "profile/pref_keys.h"
#include "rules/random_source.h"
#include "screens/review/review_screen_template.h"

using namespace dialog_test;

namespace {

class WindowBackKey;
struct BackCase {
    const char* window;
    std::function<void(WindowBackKey&)> open; // nothing: the main menu alone
    const char* frontAfter;                   // the window in front after the key
    friend void PrintTo(const BackCase& c, std::ostream* os) { *os << c.window; }
};

class WindowBackKey : public DialogTest, public ::testing::WithParamInterface<BackCase> {
  public:
    using DialogTest::engine;
    using DialogTest::Open;
    using DialogTest::Wait;
    DefaultRandomSource random{20240305};

    void SetUp() override { SudokuGamePlay::SetDefaultRandomSource(&random); }
    void TearDown() override {
        DialogTest::TearDown();
        SudokuGamePlay::SetDefaultRandomSource(nullptr);
    }
    void Popup(const std::string& name) {
        ASSERT_TRUE(Open(name)) << name;
        Wait(1.0); // scaled in, and the input gate open again
    }
    void Game() {
        RegisterGameScreenTemplate(*engine);
        Popup("SudokuGamePlay");
        ASSERT_TRUE(SudokuGamePlay::Current());
        Wait(0.5);
    }
    void PressBack() {
        engine->Feed({engine::InputEvent::Type::KeyDown, {}, engine::Key::Escape, false});
        Wait(1.5);
    }
};

std::function<void(WindowBackKey&)> Popup(const char* name) {
    return [name](WindowBackKey& t) { t.Popup(name); };
}
std::function<void(WindowBackKey&)> OverGame(const char* name) {
    return [name](WindowBackKey& t) {
        t.Game();
        if (name) t.Popup(name);
    };
}

const BackCase kCases[] = {
    {"MainMenu", {}, "QuitGamePopup"},
    {"PrivacyPolicyAsk", Popup("PrivacyPolicyAsk"), "PrivacyPolicyAsk"},
    {"SelectionDialog", Popup("SelectionDialog"), "MainMenu"},
    {"SudokuGamePlay", OverGame(nullptr), "PauseDialog"},
    {"PauseDialog", OverGame("PauseDialog"), "SudokuGamePlay"},
    {"GameOverDialog", OverGame("GameOverDialog"), "MainMenu"},
    {"LevelCompleteDialog", OverGame("LevelCompleteDialog"), "MainMenu"},
    {"StatisticsDialog", Popup("StatisticsDialog"), "MainMenu"},
    {"SettingsDialog", Popup("SettingsDialog"), "MainMenu"},
    {"LanguageDialog", Popup("LanguageDialog"), "MainMenu"},
    {"FirstTimeEnterHelpPopup", Popup("FirstTimeEnterHelpPopup"), "MainMenu"},
    {"HelpDialog", Popup("HelpDialog"), "MainMenu"},
    {"QuitGamePopup", Popup("QuitGamePopup"), "MainMenu"},
    {"HintPurchase", OverGame("HintPurchase"), "SudokuGamePlay"},
    {"NoInternet", Popup("NoInternet"), "MainMenu"},
    {"NoAdsAvailable", Popup("NoAdsAvailable"), "MainMenu"},
    {"ConsentError", Popup("ConsentError"), "MainMenu"},
    {"CommonPopup", Popup("CommonPopup"), "MainMenu"},
    {"DailyChallengeIntro", Popup("DailyChallengeIntro"), "MainMenu"},
    {"GoogleReviewScreen",
     [](WindowBackKey& t) {
         RegisterReviewTemplates(*t.engine);
         t.Popup(ReviewScreenTemplate::kScreenName);
     },
     "MainMenu"},
};

TEST_P(WindowBackKey, LeavesTheWindowItLeftBefore) {
    const BackCase& c = GetParam();
    StartDialogs();
    PrefKeys::PrivacyPolicy.Set(1); // else the menu opens the policy question and the rules first
    PrefKeys::HelpDialogDisplayed.Set(1);
    StartMenu();
    Wait(1.0);
    if (c.open) c.open(*this);
    if (HasFatalFailure()) return;
    ASSERT_EQ(FrontName(), c.window);
    PressBack();
    EXPECT_EQ(FrontName(), c.frontAfter);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowBackKey, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.window); });

} // namespace
