// Every text and digit on every screen has a contrast of at least 4.5:1 against what is drawn
// under it, computed from the dump's colours (contrast_check.h), in the light and the dark palette.
// One case a screen or state and palette, each on a fresh engine, opened over the main menu. The
// light cell view's fixed digit and background colours that fall short are listed with their
// ratios, kept and reported; the dark palette has no such exceptions.
#include <functional>
#include <map>
#include <type_traits>

#include "contrast_check.h"
#include "dialog_test_support.h"
#include "game/game_screen_template.h"
#include "game_moves.h"
#include "rules/random_source.h"
#include "scenes/launch_scene.h"
#include "scenes/loading_scene.h"
#include "screens/popups/consent_error.h"
#include "screens/review/review_screen_template.h"
#include "standins/ad_network_service.h"
#include "standins/ad_overlay.h"
#include "standins/consent_service.h"
#include "standins/review_service.h"
#include "standins/store_service.h"

using namespace dialog_test;

namespace {

// The cell view's fixed colours below 4.5:1, with their ratios: the game's own colours, kept.
const std::map<std::string, double> kFixedColours = {
    {"(200,40,40) on (230,120,120)", 1.93}, // wrong digit on a conflicting cell
    {"(40,40,200) on (230,120,120)", 3.29}, // right digit on a conflicting cell
    {"(200,40,40) on (150,235,248)", 4.10}, // wrong digit on the selected cell
    {"(200,40,40) on (200,200,0)", 3.09},   // wrong digit on the wrong cell holding another digit
    {"(200,40,40) on (187,217,250)", 3.80}, // wrong digit under the completion flash
};

// Declared ahead because the types depend on each other: the fixture is parameterised by Case,
// which holds a Screen whose function takes the fixture.
class ScreenContrast;
// One row of the table below. The fixture is passed to open as an argument, so the table can be
// built before any fixture exists.
struct Screen {
    const char* name;
    std::function<void(ScreenContrast&)> open;
};
// Name supplies both the test's name and the screenshot's, so it has to be unique and made of
// letters, digits and underscores: PauseDialog gives PauseDialog and PauseDialog_dark.
struct Case {
    Screen screen;
    bool dark;
    std::string Name() const { return std::string(screen.name) + (dark ? "_dark" : ""); }
};

// The using lines make protected members of the base public, because the functions in kScreens are
// not members and could not call them otherwise.
class ScreenContrast : public DialogTest, public ::testing::WithParamInterface<Case> {
  public:
    using DialogTest::engine;
    using DialogTest::Frames;
    using DialogTest::Open;
    using DialogTest::Wait;
    using DialogTest::WriteSaveFile;
    DefaultRandomSource random{20240305};
    standins::AdNetworkService network;
    standins::ConsentService consent;
    standins::StoreService store;
    standins::ReviewService review;
    // Kept in the fixture so that the banner outlives the function that creates it and is still
    // there when the colours are read.
    std::shared_ptr<standins::BannerView> banner;

    // The installed pointers lead to members of this fixture, so they are set before the body
    // builds the engine and cleared again in TearDown.
    void SetUp() override {
        SudokuGamePlay::SetDefaultRandomSource(&random);
        standins::AdNetworkService::Install(&network);
        standins::ConsentService::Install(&consent);
        standins::StoreService::Install(&store);
        standins::ReviewService::Install(&review);
    }
    // The banner is released first, while the engine and the ad network are still there. The
    // palette and the installed services are shared by the whole process, so they are put back
    // last; otherwise the next test would start in the dark palette or hold pointers into a
    // destroyed fixture.
    void TearDown() override {
        banner.reset();
        DialogTest::TearDown();
        Theme::SetPalette(Theme::kLight);
        standins::ReviewService::Install(nullptr);
        standins::StoreService::Install(nullptr);
        standins::ConsentService::Install(nullptr);
        standins::AdNetworkService::Install(nullptr);
        SudokuGamePlay::SetDefaultRandomSource(nullptr);
    }

    // A failed ASSERT leaves only this function, not the one that called it, so the test body
    // checks for fatal failures after opening a screen.
    void Popup(const std::string& name) {
        ASSERT_TRUE(Open(name)) << name;
        Wait(0.8);
    }
    SudokuGamePlay* Game() {
        RegisterGameScreenTemplate(*engine);
        Open("SudokuGamePlay");
        Wait(1.2);
        return SudokuGamePlay::Instance();
    }
    // Takes the caller's pointer by reference because it is still empty at the call: the load
    // callback fills it during the first wait. A copy would stay null.
    template <class Ad> void ShowAd(std::shared_ptr<Ad>& ad) {
        Wait(1);
        ASSERT_TRUE(ad);
        // Only a rewarded ad's Show takes a reward callback. With if constexpr the branch for the
        // other kind is not compiled, so both kinds can share this template.
        if constexpr (std::is_same_v<Ad, standins::RewardedAd>)
            ad->Show([](const standins::Reward&) {});
        else
            ad->Show();
        Wait(0.2);
    }
};

// Each row is run in both palettes. The main menu is already open when a row's function runs, so
// the first row has nothing to do.
const Screen kScreens[] = {
    {"MainMenu", [](ScreenContrast&) {}},
    {"SelectionDialog",
     [](ScreenContrast& t) {
         t.WriteSaveFile("Medium"); // a Continue button too
         t.Popup("SelectionDialog");
     }},
    {"PauseDialog", [](ScreenContrast& t) { t.Popup("PauseDialog"); }},
    {"SettingsDialog", [](ScreenContrast& t) { t.Popup("SettingsDialog"); }},
    {"LanguageDialog", [](ScreenContrast& t) { t.Popup("LanguageDialog"); }},
    {"HelpDialog", [](ScreenContrast& t) { t.Popup("HelpDialog"); }},
    {"FirstTimeEnterHelpPopup", [](ScreenContrast& t) { t.Popup("FirstTimeEnterHelpPopup"); }},
    {"QuitGamePopup", [](ScreenContrast& t) { t.Popup("QuitGamePopup"); }},
    {"PrivacyPolicyAsk", [](ScreenContrast& t) { t.Popup("PrivacyPolicyAsk"); }},
    {"NoInternet", [](ScreenContrast& t) { t.Popup("NoInternet"); }},
    {"NoAdsAvailable", [](ScreenContrast& t) { t.Popup("NoAdsAvailable"); }},
    {"ConsentError",
     [](ScreenContrast& t) {
         // Opened without Popup so that the message can be set between opening the window and the
         // wait in which it is displayed.
         engine::GameObject* w = t.Open("ConsentError");
         w->GetComponent<ConsentError>()->mError = "Consent form unavailable (error 3).";
         t.Wait(0.8);
     }},
    {"CommonPopup", [](ScreenContrast& t) { t.Popup("CommonPopup"); }},
    {"DailyChallengeIntro", [](ScreenContrast& t) { t.Popup("DailyChallengeIntro"); }},
    {"StatisticsDialog", [](ScreenContrast& t) { t.Popup("StatisticsDialog"); }},
    {"HintPurchase", [](ScreenContrast& t) { t.Popup("HintPurchase"); }},
    {"GameOverDialog", [](ScreenContrast& t) { t.Popup("GameOverDialog"); }},
    {"LevelCompleteDialog",
     [](ScreenContrast& t) {
         // A time of 754 against a stored best of 642, so this row shows a result that is no
         // record. The next row stores a time and no best.
         PrefKeys::DifficultyTimer(GameSelectionType::Easy).Set(754);
         PrefKeys::DifficultyTimerBest(GameSelectionType::Easy).Set(642);
         t.Popup("LevelCompleteDialog");
     }},
    {"LevelCompleteDialog_best",
     [](ScreenContrast& t) {
         PrefKeys::DifficultyTimer(GameSelectionType::Easy).Set(401);
         t.Popup("LevelCompleteDialog");
     }},
    {"GoogleReviewScreen",
     [](ScreenContrast& t) {
         // The review templates have to be registered before Popup can open the screen by name.
         RegisterReviewTemplates(*t.engine);
         t.Popup(ReviewScreenTemplate::kScreenName);
     }},
    {"GameScreen", [](ScreenContrast& t) { ASSERT_TRUE(t.Game()); }},
    {"GameScreen_conflict",
     [](ScreenContrast& t) {
         SudokuGamePlay* game = t.Game();
         ASSERT_TRUE(game);
         // Without a placed conflict the row would read an ordinary board, and the check on kept
         // colours at the end of the test would have nothing to find.
         ASSERT_TRUE(PlaceConflict(*game).first);
         t.Frames(1);
     }},
    {"GameScreen_pencil",
     [](ScreenContrast& t) {
         SudokuGamePlay* game = t.Game();
         ASSERT_TRUE(game);
         // Pencil mode goes on before the keys are pressed, so the three digits share one cell as
         // small marks.
         game->PencilManage(game->PencilOff);
         game->ManageCellSelection(&FirstEmptyCell(*game)->gameObject());
         for (int d : {1, 5, 9})
             game->KeyPressedUI(d);
         t.Frames(1);
     }},
    {"GameScreen_hint", // the hint's teaching line and its tooltip, over the board
     [](ScreenContrast& t) {
         SudokuGamePlay* game = t.Game();
         ASSERT_TRUE(game);
         // The hint is given for the selected cell, so an empty one is selected first.
         game->ManageCellSelection(&FirstEmptyCell(*game)->gameObject());
         game->HintManage();
         t.Frames(2);
     }},
    {"RewardedTestAd",
     [](ScreenContrast& t) {
         std::shared_ptr<standins::RewardedAd> ad;
         // The callback writes to the local variable above, which stays alive until ShowAd has
         // waited for it.
         t.network.LoadRewardedAd("pub-1234567890123456/1234567890", {}, [&](auto a, auto) { ad = a; });
         t.ShowAd(ad);
     }},
    {"InterstitialTestAd",
     [](ScreenContrast& t) {
         std::shared_ptr<standins::InterstitialAd> ad;
         t.network.LoadInterstitialAd(standins::AdNetworkService::kTestInterstitialUnit, {},
                                      [&](auto a, auto) { ad = a; });
         t.ShowAd(ad);
     }},
    {"TestBanner",
     [](ScreenContrast& t) {
         t.banner = t.network.CreateBannerView("pub-1234567890123456/1234567890",
                                               standins::AdSize::AnchoredAdaptive(360),
                                               standins::AdPosition::Bottom);
         t.banner->LoadAd({});
         t.Wait(1);
         // A banner that never appeared would leave no text to judge and the row would pass for
         // nothing, so its visibility is asserted.
         ASSERT_TRUE(t.banner->IsVisible());
     }},
    {"ConsentForm",
     [](ScreenContrast& t) {
         // The consent state is updated and given half a second before the form is asked for.
         t.consent.Update({}, nullptr);
         t.Wait(0.5);
         t.consent.LoadAndShowConsentFormIfRequired(nullptr);
         t.Wait(0.5);
     }},
    {"PrivacyOptionsForm", // offered once the player has answered the consent form
     [](ScreenContrast& t) {
         t.consent.Update({}, nullptr);
         t.Wait(0.5);
         t.consent.LoadAndShowConsentFormIfRequired(nullptr);
         t.Wait(0.5);
         // Asserted because an unanswered consent form would stay up and be read here in place of
         // the privacy options.
         ASSERT_TRUE(t.consent.PressFormButton(standins::ConsentService::kAcceptButton));
         t.Frames(2);
         t.consent.ShowPrivacyOptionsForm(nullptr);
         t.Wait(0.5);
     }},
    {"StoreReviewSheet",
     [](ScreenContrast& t) {
         // The first call fetches the presenter and the second runs it, with a completion callback
         // that does nothing.
         standins::StoreService::ReviewPresenter()([] {});
         t.Wait(0.2);
         ASSERT_TRUE(t.store.ReviewSheetOverlay());
     }},
    {"StoreUpdateFlow",
     [](ScreenContrast& t) {
         // The mode is set before the update info is requested, since StartUpdate below is handed
         // that answer. The wait gives the request time to finish before its result is read.
         t.store.SetUpdateMode(standins::StoreUpdateMode::Available);
         auto info = t.store.GetAppUpdateInfo();
         t.Wait(0.5);
         t.store.StartUpdate(info.Result().info, standins::UpdateOptions::ImmediateUpdateOptions());
         t.Wait(0.5);
         ASSERT_TRUE(t.store.UpdateFlowOverlay());
     }},
    {"LaunchScene",
     [](ScreenContrast& t) {
         // The main scene gets an empty builder: its name is known to the engine, but it adds no
         // texts of its own to the check.
         t.engine->RegisterScene(LoadingScene::kMainScene, [](engine::GameObject&) {});
         t.engine->RegisterScene("LaunchScene", scenes::BuildLaunchScene);
         t.engine->LoadScene("LaunchScene");
         t.Frames(2);
     }},
};

// Lists the whole table in the light palette first, then again in the dark one.
std::vector<Case> Cases() {
    std::vector<Case> out;
    for (bool dark : {false, true})
        for (const Screen& s : kScreens)
            out.push_back({s, dark});
    return out;
}

TEST_P(ScreenContrast, EveryTextMeetsTheMinimum) {
    const bool dark = GetParam().dark;
    // Chosen before anything is built, so that the menu and the screen over it take their colours
    // from this palette.
    Theme::SetPalette(dark ? Theme::kDark : Theme::kLight);
    StartDialogs(true, 540, 960);
    // Both are set between StartDialogs and StartMenu, so the menu finds them in place when it
    // starts.
    PrefKeys::PrivacyPolicy.Set(1);
    PrefKeys::HelpDialogDisplayed.Set(1);
    StartMenu();
    Wait(0.1);
    GetParam().screen.open(*this);
    // An ASSERT that fails inside the row's function ends only that function. Without this line
    // the test would go on to judge a screen that did not open.
    if (HasFatalFailure()) return;
    offscreen->Render();
    if (const char* dir = ShotDir())
        offscreen->Screenshot(fs::path(dir) / ("contrast_" + GetParam().Name() + ".png"));
    std::vector<std::string> problems, kept;
    for (const contrast::Finding& f : contrast::LowContrast(*engine, offscreen->Ui())) {
        // In the dark palette the lookup is skipped and every finding is a problem. In the light
        // one a listed pair is accepted while its ratio stays within 0.005 of the table, so 1.93
        // covers about 1.925 to 1.935. A larger change is reported even if the contrast improved,
        // which keeps the table true.
        auto fixed = dark ? kFixedColours.end() : kFixedColours.find(f.Pair());
        if (fixed == kFixedColours.end())
            problems.push_back(f.Describe());
        else if (std::abs(f.ratio - fixed->second) > 0.005)
            problems.push_back("ratio changed: " + f.Describe());
        else
            kept.push_back(f.Describe());
    }
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    // A conflict shows fixed colours that fall short: the check sees the board's digits.
    if (!dark && std::string(GetParam().screen.name) == "GameScreen_conflict") {
        EXPECT_FALSE(kept.empty());
    }
    // Accepted pairs are printed without failing the test, so they stay visible in its output.
    for (const auto& k : kept)
        std::printf("fixed cell colour below 4.5:1: %s\n", k.c_str());
}

// The check on a small tree: a canvas group's opacity blends the card into the clear colour; an
// icon is no background; a label under an opaque sheet drawn later is not read.
class ContrastCheck : public PopupTest {};
// Three labels are placed so that each tests one rule, and only the first should be reported.
TEST_F(ContrastCheck, SeesWhatIsDrawnUnderTheLabel) {
    Start(true, 540, 960);
    // The text is the object's own name, so a finding names the label it came from.
    auto label = [](engine::GameObject& parent, const char* name, engine::Color color) {
        engine::GameObject* o = parent.CreateChild(name);
        o->rect().sizeDelta = {300, 80};
        auto* t = o->AddComponent<engine::ui::Text>();
        t->text = name;
        t->color = color;
    };
    engine::GameObject* card = uiCanvas->CreateChild("Card");
    card->rect().sizeDelta = {400, 200};
    // The card sits 500 units above the centre and Low 500 below, with the 300-unit icon between
    // them, so no label lies over another's background.
    card->rect().anchoredPosition = {0, 500};
    card->AddComponent<engine::ui::CanvasGroup>()->alpha = 0.5f;
    card->AddComponent<engine::ui::Image>()->color = {0, 0, 0, 255};
    label(*card, "OnHalfBlack", {255, 255, 255, 255}); // 21:1 on black; the group halves both
    Theme::MakeIcon(*uiCanvas, "Icon", "star", {0, 0, 0, 255}, 300);
    // Dark text on a black icon would fall far short if the icon counted as background. It passes
    // because it is judged against the clear colour behind.
    label(*uiCanvas, "OnIcon", {33, 37, 41, 255});
    engine::GameObject* low = uiCanvas->CreateChild("Low");
    low->rect().anchoredPosition = {0, -500};
    // Nearly white on the light clear colour, so it would be reported if it were read. The sheet,
    // a later sibling of 400 by 200, covers the whole 300 by 80 label.
    label(*low, "Covered", {250, 250, 250, 255});
    Theme::MakeRect(*low, "Sheet", {33, 37, 41, 255}, {400, 200});
    Frames(1);
    std::vector<std::string> found;
    for (const contrast::Finding& f : contrast::LowContrast(*engine, offscreen->Ui()))
        found.push_back(f.text + " " + f.Pair());
    // Half-opaque black over white gives 128, and half-opaque white over that gives 191, about
    // 2.1:1. Comparing the whole list also proves that OnIcon and Covered are absent.
    EXPECT_EQ(found, std::vector<std::string>{"OnHalfBlack (191,191,191) on (128,128,128)"});
}

// Named after the case instead of its index, so one screen and palette can be picked with a test
// filter.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenContrast, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.Name(); });

} // namespace
