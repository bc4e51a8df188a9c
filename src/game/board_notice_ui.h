#pragma once
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "rules/hint_explanation.h"

class LocalizationService;
class SudokuGamePlay;
namespace engine::ui {
class Text;
}

// The line near the board that teaches a hint ("In this box, 7 can only go here", with the cells
// it speaks of outlined for a moment) and tells, once, when the board can no longer be finished.
// It follows the game's HintPlacedUI and OnDeadEndUI; it changes nothing on the board.
class BoardNoticeUI : public engine::Component {
  public:
    engine::Ref<SudokuGamePlay> game;
    engine::GameObject* noticeObj = nullptr; // the bubble, hidden while there is nothing to say
    engine::ui::Text* noticeText = nullptr;
    static constexpr double kLessonSeconds = 5;
    static constexpr double kDeadEndSeconds = 7;
    static constexpr double kOutlineSeconds = 2.5;
    static constexpr float kOutlineWidth = 5;
    // The outlines are drawn in the palette's noticeOutline.

    // The translated line for an explanation, with its digits filled in.
    static std::string LessonText(const rules::HintExplanation& e, LocalizationService& tr);
    static std::string DeadEndText(int undos, LocalizationService& tr);

    // The bubble's height; the game screen's layout places it where it hides no cell (over the
    // mistakes and time, or in a wide window over the top bar), clear of the power bar's tooltips.
    static constexpr float kNoticeHeight = 150;

    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnHintPlaced(int row, int col);
    void OnDeadEnd(int undos);
    void Show(const std::string& text, double seconds);
    void ClearOutlines();

    engine::Subscriptions listeners_;
    std::vector<engine::Ref<engine::GameObject>> outlines_;
};
