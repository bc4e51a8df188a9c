/*
 * Fills the statistics popup from the history of finished games. OnEnable loads that history into
 * history_ and chooses the first tab; a tab click goes through ButtonAction and ends in the same
 * Show. Show hands the loaded history to SummaryFor, so changing tabs does not load it again. The
 * widgets it writes to are raw pointers set from outside, and a null one is skipped.
 */
#include "screens/statistics/statistics_dialog.h"

#include <algorithm>
#include <filesystem>

#include "engine/storage/data_folder.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/game_services.h"
#include "game/timer_manage.h"
#include "widgets/button_action.h"
#include "widgets/theme.h"

namespace {

constexpr const char* kNone = "\xE2\x80\x94"; // an em dash: nothing to show yet

// Does nothing for a null tab, and a tab without an image or a label simply keeps that part as it
// is. The selected tab is filled without a border; the others get the soft fill and a border of 2.
void ShowTab(engine::GameObject* tab, bool selected) {
    if (!tab) return;
    if (auto* image = tab->GetComponent<engine::ui::Image>()) {
        image->color = selected ? Theme::Colors().accent : Theme::Colors().accentSoft;
        image->borderWidth = selected ? 0 : 2;
        image->borderColor = Theme::Colors().accent;
    }
    if (engine::ui::Text* label = Theme::ButtonLabel(*tab))
        label->color = selected ? Theme::Colors().textOnAccent : Theme::Colors().accentDark;
}

} // namespace

// A negative number means that there is no time to show. Zero is a real time and gets formatted.
std::string StatisticsDialog::TimeText(int seconds) {
    return seconds < 0 ? kNone : TimerManage::FormatTime(seconds);
}

void StatisticsDialog::OnEnable() {
    const GameServices& services = ServicesOf(*this);
    engine::DataFolder folder{std::filesystem::path(services.savedGames.PersistentDataPath())};
    history_ = GameHistory::Load(folder);
    const GameSelectionType type = services.profile.CurrentGameSelectionType();
    // The stored type is cast to an index, so a value outside 0..kTypes-1 must not go further;
    // such a value opens the Easy tab.
    Show(static_cast<int>(type) >= 0 && static_cast<int>(type) < GameHistory::kTypes
             ? type
             : GameSelectionType::Easy);
}

void StatisticsDialog::BtnTabClick(GameSelectionType type) {
    ButtonActionOptions options;
    options.invoker = this;
    options.actionName = "ShowType";
    options.delay = 0;
    ButtonAction::Perform(
        *this, "ShowType", [this, type] { Show(type); }, options);
}

void StatisticsDialog::BtnCloseClick() {
    ButtonAction::Perform(*this, "OnCloseDialog",
                          [this] { ServicesOf(*this).screenFlow.BackButtonPressed(true); });
}

void StatisticsDialog::Show(GameSelectionType type) {
    shown_ = type;
    for (int i = 0; i < GameHistory::kTypes; ++i)
        ShowTab(tabs[static_cast<size_t>(i)], i == static_cast<int>(type));
    const GameHistory::Summary s = GameHistory::SummaryFor(history_, type);
    // The texts must stand in the order of the Value enum, because the loop below pairs them with
    // the labels by index alone.
    const std::array<std::string, kValues> texts = {
        std::to_string(s.started),
        std::to_string(s.won),
        std::to_string(s.lost),
        s.winRatePercent < 0 ? std::string(kNone) : std::to_string(s.winRatePercent) + "%",
        TimeText(s.bestSeconds),
        TimeText(s.averageSeconds),
        std::to_string(s.streak),
        std::to_string(s.bestStreak),
    };
    for (size_t i = 0; i < kValues; ++i)
        if (values[i]) values[i]->text = texts[i];

    // Starting at 1 keeps the division below away from zero when the list is empty or every game
    // took 0 seconds.
    int longest = 1;
    for (const GameHistory::Game& g : s.recent)
        longest = std::max(longest, g.seconds);
    for (size_t i = 0; i < bars.size(); ++i) {
        engine::ui::Image* bar = bars[i];
        if (!bar) continue;
        const bool shown = i < s.recent.size();
        bar->gameObject().SetActive(shown);
        if (!shown) continue;
        const GameHistory::Game& g = s.recent[i];
        // A loss is an outline in the warning colour, a win a filled accent bar: told apart by
        // shape as well as colour.
        bar->color = g.won ? Theme::Colors().accent : Theme::Colors().warningSoft;
        bar->borderWidth = g.won ? 0 : 3;
        bar->borderColor = Theme::Colors().warning;
        // Heights are relative to the longest game in view. With a chart height of 280 and a
        // longest time of 600 s, a game of 150 s gets 70, while one of 5 s would get about 2.3 and
        // is raised to 8 so that it can still be seen.
        bar->gameObject().rect().sizeDelta.y = std::max(8.f, chartHeight * float(g.seconds) / float(longest));
    }
    if (chartEmpty) chartEmpty->gameObject().SetActive(s.recent.empty());
}
