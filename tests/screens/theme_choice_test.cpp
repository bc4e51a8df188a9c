// The theme row of the settings dialog: a choice is stored and recolours the open windows exactly
// as a start in that palette would have built them; the light choice brings back every colour;
// "same as the system" follows the desktop's scheme.
#include <cstdlib>
#include <map>

#include "dialog_test_support.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "widgets/theme.h"

using namespace dialog_test;

namespace {

class ThemeChoice : public DialogTest {
  protected:
    void TearDown() override {
        DialogTest::TearDown();
        Theme::SetPalette(Theme::kLight);
        ::unsetenv("SUDOKU_COLOR_SCHEME");
    }
    // The main menu with the settings dialog over it, settled.
    engine::GameObject* MenuAndSettings() {
        StartMenu();
        Wait(0.2);
        engine::GameObject* settings = Open("SettingsDialog");
        Wait(0.9);
        return settings;
    }
    void Tap(engine::GameObject* root, const std::string& button) {
        ASSERT_TRUE(Click(root, button)) << button;
        Wait(0.9);
    }
    // Every drawn colour of the dump, by object path.
    std::map<std::string, std::string> Colours() {
        std::map<std::string, std::string> out;
        const nlohmann::json dump = nlohmann::json::parse(ui->DumpJson());
        for (const auto& o : dump["objects"])
            if (o.contains("color") && o.value("active", false)) out[o.value("path", "")] = o["color"].dump();
        return out;
    }
    static bool Chosen(engine::GameObject* settings, const char* name) {
        auto* image = settings->FindDeep(name)->GetComponent<engine::ui::Image>();
        return image->color == Theme::Colors().accent;
    }
};

TEST_F(ThemeChoice, DarkRecoloursTheOpenWindowsAsAFreshDarkStartAndLightRestoresThem) {
    StartDialogs();
    engine::GameObject* settings = MenuAndSettings();
    EXPECT_TRUE(Chosen(settings, "BtnThemeSystemClick")) << "the default: same as the system";
    const auto light = Colours();

    Tap(settings, "BtnThemeDarkClick");
    EXPECT_EQ(PrefKeys::ThemeChoice.Get(), int(Theme::Choice::Dark));
    EXPECT_TRUE(Theme::IsDark());
    EXPECT_TRUE(Chosen(settings, "BtnThemeDarkClick"));
    EXPECT_FALSE(Chosen(settings, "BtnThemeSystemClick"));
    const auto recoloured = Colours();
    EXPECT_EQ(recoloured.at("Scene/UICanvas/MainMenu/Background"), nlohmann::json({18, 20, 24, 255}).dump());

    Tap(settings, "BtnThemeLightClick");
    EXPECT_FALSE(Theme::IsDark());
    auto back = Colours();
    EXPECT_TRUE(Chosen(settings, "BtnThemeLightClick"));
    // The row's choices are the dialog's to mark; every other colour is as it was.
    for (const char* b : {"BtnThemeSystemClick", "BtnThemeLightClick"}) {
        back.erase("Scene/UICanvas/SettingsDialog/MainContent/ThemeRow/" + std::string(b));
        back.erase("Scene/UICanvas/SettingsDialog/MainContent/ThemeRow/" + std::string(b) + "/Text");
    }
    for (const auto& [path, colour] : back)
        EXPECT_EQ(colour, light.at(path)) << path;

    // A start with the dark choice stored builds what the change recoloured.
    TearDown();
    Theme::SetPalette(Theme::kDark);
    StartDialogs();
    PrefKeys::ThemeChoice.Set(int(Theme::Choice::Dark));
    MenuAndSettings();
    const auto fresh = Colours();
    EXPECT_EQ(fresh.size(), recoloured.size());
    for (const auto& [path, colour] : fresh)
        EXPECT_EQ(colour, recoloured.count(path) ? recoloured.at(path) : "missing") << path;
}

TEST_F(ThemeChoice, SameAsTheSystemFollowsTheDesktopsScheme) {
    StartDialogs();
    struct Case {
        const char* desktop; // the override standing in for the desktop; nullptr: none
        Theme::Choice choice;
        bool dark;
    };
    const Case cases[] = {
        {nullptr, Theme::Choice::System, false}, {"none", Theme::Choice::System, false},
        {"dark", Theme::Choice::System, true},   {"light", Theme::Choice::System, false},
        {"dark", Theme::Choice::Light, false},   {"light", Theme::Choice::Dark, true},
    };
    for (const Case& c : cases) {
        if (c.desktop)
            ::setenv("SUDOKU_COLOR_SCHEME", c.desktop, 1);
        else
            ::unsetenv("SUDOKU_COLOR_SCHEME");
        PrefKeys::ThemeChoice.Set(int(c.choice));
        Theme::ApplyStoredChoice();
        EXPECT_EQ(Theme::IsDark(), c.dark) << (c.desktop ? c.desktop : "no desktop") << " " << int(c.choice);
    }
    // A stored value out of range reads as the default.
    PrefKeys::ThemeChoice.Set(7);
    EXPECT_EQ(Theme::StoredChoice(), Theme::Choice::System);
}

// A window hidden during a change takes the palette when it shows again; a faded colour keeps its
// opacity; a colour its code set is left to the code.
TEST_F(ThemeChoice, RecolouringKeepsFadesAndCodesColoursAndCatchesUpOnShow) {
    StartDialogs();
    engine::GameObject* settings = MenuAndSettings();
    auto* backdrop = settings->FindDeep("BlackBg")->GetComponent<engine::ui::Image>();
    ASSERT_EQ(backdrop->color, Theme::kLight.backdrop);
    backdrop->SetOpacity(0.5f);
    auto* title = settings->FindDeep("Title")->GetComponent<engine::ui::Text>();
    title->color = {1, 2, 3, 255}; // as code would set it
    menu->SetActive(false);

    Theme::SetPalette(Theme::kDark);
    EXPECT_EQ(backdrop->color, Theme::kDark.backdrop.WithAlpha(0.5f));
    EXPECT_EQ(title->color, (engine::Color{1, 2, 3, 255}));
    auto* menuBackground = menu->Find("Background")->GetComponent<engine::ui::Image>();
    EXPECT_EQ(menuBackground->color, Theme::kLight.screenBackground) << "hidden: not yet";
    menu->SetActive(true);
    EXPECT_EQ(menuBackground->color, Theme::kDark.screenBackground);
}

} // namespace
