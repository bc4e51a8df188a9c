// The main menu screen: title, the Daily Challenge card with today's date (the date labels), the
// Play button, the settings and the statistics buttons.
#include "controllers/window_back.h"
#include "controllers/window_traits.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "screens/dialog_templates.h"
#include "screens/main_menu/main_menu.h"
#include "screens/main_menu/set_day_of_the_month.h"
#include "screens/main_menu/set_month_ofthe_year.h"
#include "widgets/localized_text.h"
#include "widgets/theme.h"

namespace DialogTemplates {

namespace {

using engine::GameObject;
using engine::Vec2;
using namespace Theme;

// A round white icon button with a soft shadow in a corner of the menu.
GameObject* CornerButton(GameObject& window, const std::string& name, const std::string& sprite, Vec2 corner,
                         Vec2 offset) {
    GameObject* button = MakeIconButton(window, name, sprite, ButtonStyle::Outline, {124, 124});
    Anchor(*button, corner, offset);
    if (auto* img = button->GetComponent<engine::ui::Image>()) {
        img->color = Colors().panel;
        img->shadow = true;
        img->shadowOffset = {0, -4};
        img->shadowSoftness = 14;
        img->shadowColor = WithAlphaByte(Colors().shadow, 40);
    }
    return button;
}

} // namespace

// The game's mark: a white tile holding a 3 x 3 block of cells, a few of them filled.
void BuildLogo(GameObject& parent, Vec2 position) {
    GameObject* tile = parent.CreateChild("Logo");
    tile->rect().sizeDelta = {236, 236};
    tile->rect().anchoredPosition = position;
    auto* image = tile->AddComponent<engine::ui::Image>();
    image->color = Colors().panel;
    image->SetCornerRadius(56);
    image->shadow = true;
    image->shadowOffset = {0, -10};
    image->shadowSoftness = 30;
    image->shadowColor = {Colors().accentDark.r, Colors().accentDark.g, Colors().accentDark.b, 50};
    image->raycastTarget = false;
    const char* digits[9] = {"5", "", "3", "", "7", "", "1", "", "9"};
    const float cell = 58, gap = 10;
    for (int i = 0; i < 9; ++i) {
        const int r = i / 3, c = i % 3;
        const Vec2 at{(c - 1) * (cell + gap), (1 - r) * (cell + gap)};
        const bool accent = i == 4;
        MakeRect(*tile, "Cell" + std::to_string(i + 1), accent ? Colors().accent : Colors().accentSoft,
                 {cell, cell}, at, 14);
        if (digits[i][0]) {
            auto* d = MakeLabel(*tile, "Digit" + std::to_string(i + 1), "", 38,
                                accent ? Colors().textOnAccent : Colors().accentDark, {cell, cell}, at,
                                engine::ui::TextAnchor::MiddleCenter, true);
            d->text = digits[i];
            d->fontLanguage = "en";
        }
    }
}

GameObject* BuildMainMenu(GameObject& parent) {
    GameObject* window = MakeWindow(parent, "MainMenu");
    window->GetComponent<ThemeFollower>()->build = [] {
        auto holder = GameObject::Create("MainMenuModel");
        BuildMainMenu(*holder);
        return holder;
    };
    MakeScreenBackground(*window);
    // A soft wash of the accent behind the title, so the page is not a flat sheet.
    engine::ui::Image* wash = MakeRect(*window, "TopWash", Colors().accentSoft, {1080, 800}, {0, 0}, 0);
    Anchor(wash->gameObject(), {0.5f, 1}, {0, 0});
    wash->cornerRadius = {0, 0, 120, 120};

    auto* menu = window->AddComponent<MainMenu>();
    window->AddComponent<Orchardline::Controllers::QuitOnBack>();
    window->AddComponent<Orchardline::Controllers::KeepsPointersBeneath>();

    OnClick(*CornerButton(*window, "BtnSettingClick", "gear", {1, 1}, {-44, -56}), menu,
            &MainMenu::BtnSettingClick);
    OnClick(*CornerButton(*window, "BtnStatisticsClick", "trophy", {0, 1}, {44, -56}), menu,
            &MainMenu::BtnStatisticsClick);

    BuildLogo(*window, {0, 530});
    MakeLabel(*window, "Title", "Sudoku", kFontTitle + 16, Colors().textPrimary, {900, 140}, {0, 296},
              engine::ui::TextAnchor::MiddleCenter, true);

    // The Daily Challenge card.
    GameObject* card = MakeRect(*window, "DailyCard", Colors().panel, {920, 440}, {0, -120}, 44)->owner();
    if (auto* img = card->GetComponent<engine::ui::Image>()) {
        img->shadow = true;
        img->shadowOffset = {0, -12};
        img->shadowSoftness = 40;
        img->shadowColor = WithAlphaByte(Colors().shadow, 40);
    }
    // Date badge: the month on an accent band over the day of the month.
    GameObject* badge = MakeRect(*card, "DateBadge", Colors().panel, {212, 236}, {-318, 0}, 32)->owner();
    if (auto* img = badge->GetComponent<engine::ui::Image>()) {
        img->borderWidth = 3;
        img->borderColor = Colors().lineThin;
    }
    engine::ui::Image* band = MakeRect(*badge, "MonthBand", Colors().accent, {212, 72}, {0, 0}, 0);
    Anchor(band->gameObject(), {0.5f, 1}, {0, 0});
    band->cornerRadius = {32, 32, 0, 0};
    // The date labels: today's English month name and day of the month.
    // One size for every month: the longest name ("September") fits it, so the badge does not
    // change its look with the month.
    engine::ui::Text* month =
        MakeLabel(band->gameObject(), "txt_Month", "", 30, Colors().textOnAccent, {188, 56});
    month->bold = true;
    month->bestFit = false;
    month->wrap = false;
    month->fontLanguage = "en";
    month->owner()->AddComponent<SetMonthOftheYear>();
    engine::ui::Text* day = MakeLabel(*badge, "txt_Day", "", 104, Colors().textPrimary, {200, 150}, {0, -34});
    day->bold = true;
    day->fontLanguage = "en";
    day->owner()->AddComponent<SetDayOfTheMonth>();

    MakeLabel(*card, "DailyTitle", "Daily Challenge", kFontHeading - 8, Colors().textPrimary, {560, 72},
              {120, 134}, engine::ui::TextAnchor::MiddleLeft, true);
    engine::ui::Text* pitch =
        MakeLabel(*card, "DailyText", "A special puzzle for today. Can you solve it?", kFontSmall,
                  Colors().textSecondary, {560, 96}, {120, 46}, engine::ui::TextAnchor::UpperLeft);
    pitch->lineSpacing = 1.1f;
    GameObject* daily =
        MakeButton(*card, "BtnDailyChallengeClick", "Play", ButtonStyle::Secondary, {560, 124}, {120, -112});
    // The button's two wordings (fields DCPlayTxt and DCCountinuetxt); one is shown at a time.
    engine::ui::Text* playWording = ButtonLabel(*daily);
    playWording->gameObject().SetName("DCPlayTxt");
    GameObject* continueObject = daily->CreateChild("DCCountinuetxt");
    continueObject->rect() = playWording->gameObject().rect();
    auto* continueWording = continueObject->AddComponent<engine::ui::Text>();
    continueWording->fontSize = playWording->fontSize;
    continueWording->minFontSize = playWording->minFontSize;
    continueWording->bold = true;
    continueWording->color = playWording->color;
    continueObject->AddComponent<LocalizedText>()->key = "Continue";
    menu->DCPlayTxt = playWording->owner()->SelfRef();
    menu->DCCountinuetxt = continueObject->SelfRef();
    menu->DCCountinuetxt->SetActive(false);
    OnClick(*daily, menu, &MainMenu::BtnDailyChallengeClick);

    GameObject* play =
        MakeButton(*window, "BtnPlayClick", "Play", ButtonStyle::Primary, {760, 164}, {0, -570});
    if (engine::ui::Text* label = ButtonLabel(*play)) label->fontSize = 56;
    AddButtonIcon(*play, "play");
    OnClick(*play, menu, &MainMenu::BtnPlayClick);
    return window;
}

} // namespace DialogTemplates
