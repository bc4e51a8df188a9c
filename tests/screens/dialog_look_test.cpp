// The main menu and the four dialogs drawn in all 24 languages: no label overflows its box, none
// shrinks to small print, and every glyph is in the label's font. With $SUDOKU_UI_SHOTS set the
// screenshots are written there ("<screen>_<code>.png") to be looked at.
#include <algorithm>
#include <set>
#include <sstream>

#include "dialog_test_support.h"
#include "engine/localization/font_resolver.h"
#include "screens/game_over/game_over_dialog.h"
#include "screens/label_check.h"
#include "screens/level_complete/level_complete_dialog.h"
#include "screens/selection/selection_dialog.h"
#include "widgets/date_label_clock.h"

using namespace dialog_test;

namespace {

class DialogLook : public DialogTest {
  protected:
    engine::FontResolver fonts;

    void Shot(const std::string& screen, const std::string& code) {
        offscreen->Render();
        if (const char* dir = ShotDir()) {
            fs::create_directories(dir);
            offscreen->Screenshot(fs::path(dir) / (screen + "_" + code + ".png"));
        }
    }
};

// The Daily card's month is drawn at one size whatever the month, and every name fits.
TEST_F(DialogLook, TheDailyCardsMonthHasOneSize) {
    StartDialogs(true, 540, 960);
    PrefKeys::PrivacyPolicy.Set(1);
    PrefKeys::HelpDialogDisplayed.Set(1);
    StartMenu();
    engine::GameObject* label = menu->FindDeep("txt_Month");
    ASSERT_TRUE(label);
    auto* month = label->GetComponent<engine::ui::Text>();
    std::set<int> sizes;
    for (int m = 0; m < 12; ++m) {
        month->text = DateLabelClock::MonthName(m);
        offscreen->Render();
        EXPECT_TRUE(month->Fits()) << month->text;
        sizes.insert(month->LastPixelSize());
    }
    EXPECT_EQ(sizes.size(), 1u);
}

TEST_F(DialogLook, MenuAndDialogsFitInEveryLanguage) {
    const int width = ShotDir() ? 1080 : 540;
    StartDialogs(true, width, width * 16 / 9);
    PrefKeys::PrivacyPolicy.Set(1);
    PrefKeys::HelpDialogDisplayed.Set(1);
    WriteSaveFile("Medium"); // one Continue button in the selection dialog
    StartMenu();
    auto& loc = engine::Localization::Instance();
    for (const engine::LanguageInfo& language : loc.LanguageList()) {
        loc.SetLanguage(language.name);
        Wait(0.1);
        Shot("MainMenu", language.code);
        EXPECT_EQ(LabelProblems(menu, language.code, fonts, float(offscreen->Width()) / 1080.f), "")
            << "MainMenu in " << language.name;

        for (const char* screen : {"SelectionDialog", "PauseDialog", "GameOverDialog", "LevelCompleteDialog",
                                   "StatisticsDialog"}) {
            if (std::string(screen) == "LevelCompleteDialog") {
                PrefKeys::DifficultyTimer(GameSelectionType::Easy).Set(754);
                PrefKeys::DifficultyTimerBest(GameSelectionType::Easy).Set(642);
            }
            engine::GameObject* window = Open(screen);
            ASSERT_TRUE(window) << screen;
            // The button that stands in for Watch Video once no video can come: measured too.
            if (engine::GameObject* none = window->FindDeep("NoVideoButton")) none->SetActive(true);
            Wait(0.8);
            Shot(screen, language.code);
            EXPECT_EQ(LabelProblems(window, language.code, fonts, float(offscreen->Width()) / 1080.f), "")
                << screen << " in " << language.name;
            if (std::string(screen) == "LevelCompleteDialog") {
                // Every wording of the needed line (hidden here, with no game under the dialog).
                engine::GameObject* needed = window->FindDeep("txt_Needed");
                ASSERT_TRUE(needed);
                needed->SetActive(true);
                auto* label = needed->GetComponent<engine::ui::Text>();
                // A long wording takes a second line rather than shrinking to small print.
                label->text = "Needed: naked singles";
                Frames(1);
                offscreen->Render();
                const int full = label->LastPixelSize();
                for (int t = -1; t < rules::kTechniqueCount; ++t) {
                    const rules::Rating rating{t >= 0,
                                               t >= 0 ? std::optional(rules::Technique(t)) : std::nullopt, 1};
                    label->text = loc.Translate(LevelCompleteDialog::NeededKey(rating));
                    Frames(1);
                    offscreen->Render();
                    EXPECT_EQ(LabelProblems(needed, language.code, fonts, float(offscreen->Width()) / 1080.f),
                              "")
                        << language.name;
                    EXPECT_GE(label->LastPixelSize(), full - 1)
                        << language.name << ": '" << label->text << "'";
                }
                // The game type's chip reads at one size for every type, the Daily one too.
                auto* mode = window->FindDeep("txt_CurrentMode")->GetComponent<engine::ui::Text>();
                std::set<int> sizes;
                for (const char* key : {"EASY", "MEDIUM", "HARD", "EXPERT", "DAILY"}) {
                    mode->text = loc.Translate(key);
                    Frames(1);
                    offscreen->Render();
                    sizes.insert(mode->LastPixelSize());
                }
                EXPECT_LE(*sizes.rbegin() - *sizes.begin(), 1) << language.name;
            }
            if (std::string(screen) == "SelectionDialog") {
                window->GetComponent<SelectionDialog>()->isCloseClick = true;
            }
            // Close without the result-dialog rule (there is no game screen under it here).
            stack->PopScreeen();
            engine::Destroy(window);
            stack->ManageUIInput(false);
            Frames(2);
        }
    }

    // A new best time, with its confetti, to look at.
    loc.SetLanguage("English");
    PrefKeys::DifficultyTimer(GameSelectionType::Easy).Set(401);
    engine::GameObject* best = Open("LevelCompleteDialog");
    Wait(0.5);
    Shot("LevelCompleteDialog_best", "en");
    EXPECT_EQ(TextOf(best, "txtWords"), "Awesome");
}

} // namespace
