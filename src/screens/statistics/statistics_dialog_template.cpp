// The statistics popup: a tab per game type, eight figures in two columns, the chart of the last
// 30 finished games.
#include <string>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "profile/pref_keys.h"
#include "screens/dialog_templates.h"
#include "screens/statistics/statistics_dialog.h"
#include "widgets/theme.h"

namespace DialogTemplates {

namespace {

using engine::GameObject;
using engine::Vec2;
using namespace Theme;

constexpr float kInner = kPanelWidth - 2 * kPanelPadding; // 780
constexpr float kCardGap = 10;
// Two cards and the gap between them fill the inner width: (780 - 10) / 2 = 385.
constexpr float kCardWidth = (kInner - kCardGap) / 2;
constexpr float kCardHeight = 150;

// Places o relative to the top centre of its parent. The distance counts downward, hence the
// change of sign, so a larger top means lower on the panel.
GameObject* Top(GameObject& o, float x, float top) {
    Anchor(o, {0.5f, 1}, {x, -top});
    return &o;
}

} // namespace

// Builds the popup with blank figures and hidden bars. StatisticsDialog::Show supplies the content
// later through the pointers stored in tabs, values, bars and chartEmpty, and scales the bars by
// chartHeight.
std::shared_ptr<GameObject> BuildStatisticsDialog() {
    auto window = MakeWindow("StatisticsDialog");
    MakeBackdrop(*window);
    GameObject* panel = MakePanel(*window, {kPanelWidth, 1478});
    auto* dialog = window->AddComponent<StatisticsDialog>();

    Top(MakeLabel(*panel, "Title", "Statistics", kFontHeading, Colors().textPrimary, {560, 88}, {0, 0},
                  engine::ui::TextAnchor::MiddleCenter, true)
            ->gameObject(),
        0, 56);
    GameObject* close = MakeIconButton(*panel, "BtnCloseClick", "close", ButtonStyle::Plain, {104, 104});
    Anchor(*close, {1, 1}, {-24, -24});
    OnClick(*close, dialog, &StatisticsDialog::BtnCloseClick);

    // The index is cast to GameSelectionType below, so these captions must follow the order of
    // that enum's values.
    const char* tabKeys[GameHistory::kTypes] = {"EASY", "MEDIUM", "HARD", "EXPERT", "Daily"};
    // Two rows of tabs, three and two, so that every language's names fit.
    for (int i = 0; i < GameHistory::kTypes; ++i) {
        const auto type = static_cast<GameSelectionType>(i);
        const std::string name = "Tab_" + std::string(PrefKeys::TypeName(type));
        // Indices 0 to 2 form the first row and 3 and 4 the second, where index 3 becomes column
        // 0.
        const int perRow = i < 3 ? 3 : 2, column = i < 3 ? i : i - 3;
        // The tabs of a row share the inner width after its gaps: (780 - 20) / 3 is about 253.3 in
        // the first row, (780 - 10) / 2 = 385 in the second.
        const float tabWidth = (kInner - (perRow - 1) * kCardGap) / perRow;
        GameObject* tab = MakeButton(*panel, name, tabKeys[i], ButtonStyle::Secondary, {tabWidth, 88});
        Top(*tab, -kInner / 2 + tabWidth / 2 + column * (tabWidth + kCardGap), i < 3 ? 170 : 268);
        engine::Ref<StatisticsDialog> ref = dialog->SelfRef<StatisticsDialog>();
        // The type is captured by value and the dialog through a Ref, since the loop variables are
        // gone when a click arrives.
        OnClick(*tab, [ref, type] {
            if (StatisticsDialog* d = ref.Get()) d->BtnTabClick(type);
        });
        dialog->tabs[static_cast<size_t>(i)] = tab;
    }

    struct Figure {
        const char* name;
        const char* key;
    };
    // The order must match StatisticsDialog::Value: the index selects the slot in values, and Show
    // writes its texts by the same index. The name only forms object names, such as "WinRateCard"
    // and "WinRateValue"; the key is the caption.
    const Figure figures[StatisticsDialog::kValues] = {
        {"Started", "Started"},
        {"Won", "Won"},
        {"Lost", "Lost"},
        {"WinRate", "Win rate"},
        {"BestTime", "Best Time"},
        {"AverageTime", "Average Time"},
        {"Streak", "Current Streak"},
        {"BestStreak", "Best Streak"},
    };
    for (int i = 0; i < StatisticsDialog::kValues; ++i) {
        // Even indices go to the left column and odd ones to the right, at x = -197.5 and 197.5.
        const float x = (i % 2 == 0 ? -1 : 1) * (kCardWidth + kCardGap) / 2;
        const float top = 388 + (i / 2) * (kCardHeight + kCardGap);
        GameObject* card = MakeRect(*panel, std::string(figures[i].name) + "Card", Colors().card,
                                    {kCardWidth, kCardHeight}, {0, 0}, 28)
                               ->owner();
        Top(*card, x, top);
        MakeLabel(*card, "Caption", figures[i].key, kFontSmall - 4, Colors().textSecondary,
                  {kCardWidth - 40, 50}, {0, 38});
        engine::ui::Text* value = MakeLabel(*card, std::string(figures[i].name) + "Value", "",
                                            kFontLarge - 16, Colors().textPrimary, {kCardWidth - 40, 76},
                                            {0, -22}, engine::ui::TextAnchor::MiddleCenter, true);
        value->fontLanguage = "en";
        dialog->values[static_cast<size_t>(i)] = value;
    }

    Top(MakeLabel(*panel, "ChartCaption", "Last 30 games", kFontSmall, Colors().textSecondary, {kInner, 56})
            ->gameObject(),
        0, 1048);
    GameObject* chart = MakeRect(*panel, "Chart", Colors().card, {kInner, 300}, {0, 0}, 28)->owner();
    Top(*chart, 0, 1114);
    // A step of 25.5 with bars 20 wide leaves 5.5 between them. The 30th bar is placed at 10 + 29
    // * 25.5 = 749.5, within the chart's width of 780.
    const float barWidth = 20, barStep = 25.5f, inset = 10;
    // The inset is kept free above and below, which leaves 280 for the longest time.
    dialog->chartHeight = 300 - 2 * inset;
    for (size_t i = 0; i < GameHistory::kRecentGames; ++i) {
        engine::ui::Image* bar =
            MakeRect(*chart, "Bar_" + std::to_string(i + 1), Colors().accent, {barWidth, 8}, {0, 0}, 6);
        // Anchored to the chart's bottom left corner. Show changes the height and colours of a bar
        // but not its place.
        Anchor(bar->gameObject(), {0, 0}, {inset + float(i) * barStep, inset});
        // A bar stays hidden until Show finds a game for it.
        bar->gameObject().SetActive(false);
        dialog->bars[i] = bar;
    }
    dialog->chartEmpty = MakeLabel(*chart, "ChartEmpty", "No finished games yet", kFontBody,
                                   Colors().textSecondary, {kInner - 60, 120});
    return window;
}

} // namespace DialogTemplates
