// Every settings, language, help, quit, privacy and notice popup drawn in all 24 languages: no
// label overflows its box, no label shrinks below a readable size, and every glyph is in the
// label's font. With $SUDOKU_UI_SHOTS set the screenshots are written there ("<screen>_<code>.png")
// to be looked at.
#include <algorithm>
#include <sstream>

#include "engine/localization/font_resolver.h"
#include "engine/ui/image.h"
#include "popup_test_support.h"
#include "screens/label_check.h"
#include "screens/popups/consent_error.h"

using namespace popup_test;

namespace {

const char* kScreens[] = {"SettingsDialog", "LanguageDialog", "PrivacyPolicyAsk", "FirstTimeEnterHelpPopup",
                          "HelpDialog",     "QuitGamePopup",  "HintPurchase",     "NoInternet",
                          "NoAdsAvailable", "ConsentError",   "CommonPopup",      "DailyChallengeIntro"};

class PopupLook : public PopupTest {
  protected:
    engine::FontResolver fonts;
};

TEST_F(PopupLook, EveryPopupFitsInEveryLanguage) {
    Start(true, ShotDir() ? 1080 : 540, ShotDir() ? 1920 : 960);
    auto& loc = engine::Localization::Instance();
    services.privacyButtonFlag = [] { return true; };
    for (const engine::LanguageInfo& language : loc.LanguageList()) {
        loc.SetLanguage(language.name);
        for (const char* screen : kScreens) {
            engine::GameObject* window = Open(screen);
            ASSERT_TRUE(window) << screen;
            if (std::string(screen) == "ConsentError")
                window->GetComponent<ConsentError>()->mError =
                    "Network error: the privacy options form could not be loaded.";
            Wait(0.8);
            offscreen->Render();
            if (const char* dir = ShotDir()) {
                fs::create_directories(dir);
                offscreen->Screenshot(fs::path(dir) / (std::string(screen) + "_" + language.code + ".png"));
            }
            EXPECT_EQ(LabelProblems(window, language.code, fonts, float(offscreen->Width()) / 1080.f), "")
                << screen << " in " << language.name;
            stack->OnBackButtonPressed(true);
            Frames(2);
        }
    }
}

// The three theme choices sit side by side and read as one row: the long "same as the system" of
// any language wraps onto two lines rather than shrinking below its neighbours' size.
struct WindowSize {
    int width, height;
};
class ThemeRowLook : public PopupLook, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(ThemeRowLook, TheThemeChoicesReadAtOneSizeInEveryLanguage) {
    Start(true, GetParam().width, GetParam().height);
    auto& loc = engine::Localization::Instance();
    for (const engine::LanguageInfo& language : loc.LanguageList()) {
        loc.SetLanguage(language.name);
        engine::GameObject* window = Open("SettingsDialog");
        ASSERT_TRUE(window);
        Wait(0.8);
        offscreen->Render();
        std::ostringstream sizes;
        int smallest = 1000, largest = 0;
        for (const char* name : {"BtnThemeSystemClick", "BtnThemeLightClick", "BtnThemeDarkClick"}) {
            engine::GameObject* label = window->FindDeep(name)->Find("Text");
            ASSERT_TRUE(label) << name;
            const int px = label->GetComponent<engine::ui::Text>()->LastPixelSize();
            smallest = std::min(smallest, px);
            largest = std::max(largest, px);
            sizes << name << " " << px << " px; ";
        }
        EXPECT_LE(largest - smallest, 1) << language.name << ": " << sizes.str();
        stack->OnBackButtonPressed(true);
        Frames(2);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ThemeRowLook,
                         ::testing::Values(WindowSize{540, 960}, WindowSize{1366, 768}, WindowSize{800, 450}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
