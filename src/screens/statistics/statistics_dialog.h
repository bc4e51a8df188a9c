#pragma once
#include <array>
#include <string>

#include "engine/core/game_object.h"
#include "profile/game_history.h"
#include "profile/game_selection.h"

namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

// The popup "StatisticsDialog", opened from the main menu: for one game type at a time (a tab per
// type, the Daily challenge apart) the games started, won and lost, the win rate, the best and
// average time, the current and best streak of wins, and a bar chart of the last 30 finished
// games' times (wins filled, losses drawn as outlines). The counters are the stored preferences',
// the rest the history of finished games in the data folder, read when the dialog opens.
class StatisticsDialog : public engine::Component {
  public:
    enum Value { Started, Won, Lost, WinRate, BestTime, AverageTime, Streak, BestStreak, kValues };

    // Set by the template.
    std::array<engine::GameObject*, GameHistory::kTypes> tabs{};      // "Tab_Easy" .. "Tab_Daily"
    std::array<engine::ui::Text*, kValues> values{};                  // "StartedValue" .. "BestStreakValue"
    std::array<engine::ui::Image*, GameHistory::kRecentGames> bars{}; // "Bar_1" (oldest) ..
    engine::ui::Text* chartEmpty = nullptr;                           // shown while no game is finished
    float chartHeight = 0;                                            // a bar of the longest time

    // At once (tap sound, no delay): that type's figures.
    void BtnTabClick(GameSelectionType type);
    // After 0.3 s: the screen stack's back operation.
    void BtnCloseClick();

    void Show(GameSelectionType type);
    GameSelectionType Shown() const { return shown_; }

    // Reads the history again and shows the current game type (Easy outside a game's choice).
    void OnEnable() override;

    // "—" for none, else 00:05:12.
    static std::string TimeText(int seconds);

  private:
    GameHistory::History history_;
    GameSelectionType shown_ = GameSelectionType::Easy;
};
