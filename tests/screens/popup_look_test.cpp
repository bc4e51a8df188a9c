// Every settings, language, help, quit, privacy and notice popup drawn in all 24 languages: no
// label overflows its box, no label shrinks below a readable size, and every glyph is in the
// label's font. With $SUDOKU_UI_SHOTS set the screenshots are written there ("<screen>_<code>.png")
// to be looked at.
#include <algorithm>
#include <sstream>

#include "engine/localization/font_resolver.h"
#include "engine/ui/image.h"
#include "popup_test_support.h"
#include "screens/consent_error.h"

using namespace popup_test;

namespace {

const char* kScreens[] = {"SettingsDialog", "LanguageDialog", "PrivacyPolicyAsk", "FirstTimeEnterHelpPopup",
                          "HelpDialog",     "QuitGamePopup",  "HintPurchase",     "NoInternet",
                          "NoAdsAvailable", "ConsentError",   "CommonPopup",      "DailyChallengeIntro"};

class PopupLook : public PopupTest {
  protected:
    engine::FontResolver fonts;

    // Problems of the labels under root, one line each.
    std::string CheckLabels(engine::GameObject* root, const std::string& code) {
        std::ostringstream problems;
        std::vector<engine::ui::Text*> labels;
        root->GetComponentsInChildren<engine::ui::Text>(labels);
        for (engine::ui::Text* t : labels) {
            if (!t->isActiveAndEnabled() || t->text.empty()) continue;
            const std::string where = t->gameObject().Path() + " '" + t->text + "'";
            if (!t->Fits()) problems << "overflows: " << where << "\n";
            // Best fit may shrink a long translation, but not to small print.
            const float pixelsPerUnit = float(offscreen->Width()) / 1080.f;
            const float wanted = std::min(t->fontSize, 40.f) * pixelsPerUnit;
            if (t->LastPixelSize() < wanted * 0.62f)
                problems << "shrunk to " << t->LastPixelSize() << " px: " << where << "\n";
            const std::string lang = t->fontLanguage.empty() ? code : t->fontLanguage;
            auto choice = fonts.Resolve(lang);
            if (!choice) {
                problems << "no font for " << lang << "\n";
                continue;
            }
            auto missing = engine::FontResolver::MissingGlyphs(choice->regular, t->text);
            if (!missing.empty()) problems << "missing glyphs: " << where << "\n";
        }
        return problems.str();
    }
};

TEST_F(PopupLook, EveryPopupFitsInEveryLanguage) {
    Start(true, ShotDir() ? 1080 : 540, ShotDir() ? 1920 : 960);
    auto& loc = engine::Localization::Instance();
    ScreenAdServices::Current().privacyButtonFlag = [] { return true; };
    for (const engine::LanguageInfo& language : loc.LanguageList()) {
        loc.SetLanguage(language.name);
        for (const char* screen : kScreens) {
            engine::GameObject* window = Open(screen);
            ASSERT_TRUE(window) << screen;
            if (std::string(screen) == "ConsentError")
                window->GetComponent<ConsentError>()->mError = "Consent form unavailable (error 3).";
            Wait(0.8);
            offscreen->Render();
            if (const char* dir = ShotDir()) {
                fs::create_directories(dir);
                offscreen->Screenshot(fs::path(dir) / (std::string(screen) + "_" + language.code + ".png"));
            }
            EXPECT_EQ(CheckLabels(window, language.code), "") << screen << " in " << language.name;
            stack->OnBackButtonPressed(true);
            Frames(2);
        }
    }
}

} // namespace
