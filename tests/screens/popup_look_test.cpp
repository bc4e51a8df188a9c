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

} // namespace
