#pragma once
#include <string>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "game/game_types.h"

namespace engine::ui {
class Text;
}

// The bar of four buttons under the board: hint, erase, undo and pencil. Each button runs the
// button handler pattern (ButtonAction) and then the game's action (SudokuGamePlay HintManage,
// EraseManage, UndoManage, PencilManage). The bar keeps the player's hint stock ("HintAvailable"),
// shows it on a badge, offers more hints through a rewarded video when the stock is empty
// ("HintPurchase"), plays a count-up animation after a paid-out video, and shows small tooltips
// when hint or erase cannot act on the selected cell.
//
// The rewarded listener's events are reached through the ad service (ServicesOf); the listeners are
// added when the bar is enabled and dropped when it is disabled.
class PowerUIManage : public engine::Component {
  public:
    // ---- Fields ----------------------------------------------------------------------------------
    // Badge showing the hint stock in its child "Text".
    engine::GameObject* hintCountObj = nullptr;
    // Badge shown instead of the count while the stock is empty.
    engine::GameObject* videoAdObj = nullptr;
    // Badge shown instead of videoAdObj once no video can ever come (ads blocked on the device).
    engine::GameObject* noVideoObj = nullptr;
    // Tooltips: hint on a locked cell; erase on a locked cell; erase on an empty cell.
    engine::GameObject* preFilledCellSelectedHintObj = nullptr;
    engine::GameObject* preFilledCellSelectedEraseObj = nullptr;
    engine::GameObject* emptyCellSelectedEraseObj = nullptr;
    // Tooltip: hint pressed with no hints left while no video can come.
    engine::GameObject* noVideoHintObj = nullptr;
    // Hints granted at the start and by one rewarded video ("hint_reward_on_video", negative read as 0).
    int TotalHintCount = 3;
    // A rewarded video has paid out hints during this game screen.
    bool isCollected = false;
    // Step of the count-up animation.
    int AnimCounter = 1;
    // The hint icon pulsed by the count-up animation.
    engine::GameObject* HintIcon = nullptr;

    // ---- Button handlers (the ButtonAction pattern, feedback on the given button) ----------------
    void BtnHintClick(engine::GameObject* button);
    void BtnEraseClick(engine::GameObject* button);
    void BtnUndoClick(engine::GameObject* button);
    // Feedback on the label's parent (the pencil button), then the routine PencilButton.
    void BtnPencilClick(engine::ui::Text* label);

    // ---- Actions, after Constants::MethodInvokeDelay ---------------------------------------------
    void HintButton();
    void EraseButton();
    void UndoButton();
    // Waits MethodInvokeDelay, then the game's PencilManage(label) toggles pencil mode and writes
    // the translated "ON" or "OFF" into the label.
    engine::Routine PencilButton(engine::ui::Text* label);

    // Refreshes the two badges from the stock.
    void SetHintUI();

    // ---- Rewarded-video listeners -----------------------------------------------------------------
    void OnVideoLoadedHandle();
    void OnAdVideoCompleted(AdPlacement placement);
    void OnAdVideoFailed(AdPlacement placement);

    // The count-up animation after a paid-out video.
    void VideoCollectAnim();

    // The stock: "HintAvailable", default TotalHintCount.
    int HintStock() const;

    // Tooltip routine names.
    static constexpr const char* kShowHintPreFilled = "ShowToolTipHintPreFilledCellSelected";
    static constexpr const char* kHideHintPreFilled = "HideToolTipHintPreFilledCellSelected";
    static constexpr const char* kShowErasePreFilled = "ShowToolTipErasePreFilledCellSelected";
    static constexpr const char* kHideErasePreFilled = "HideToolTipErasePreFilledCellSelected";
    static constexpr const char* kShowEraseEmpty = "ShowToolTipEraseEmptyCellSelected";
    static constexpr const char* kHideEraseEmpty = "HideToolTipEraseEmptyCellSelected";
    static constexpr const char* kShowNoVideo = "ShowToolTipNoVideoAvailable";
    static constexpr const char* kHideNoVideo = "HideToolTipNoVideoAvailable";
    // Seconds a shown tooltip stays before it hides itself, and its scale tween.
    static constexpr double kTooltipShowSeconds = 3.0;
    // The hint count badge's height, and its width for up to two digits.
    static constexpr float kBadgeSize = 50;
    static constexpr double kTooltipTweenSeconds = 0.15;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    // Shows the tooltip when it is hidden, hides it when it is shown (by its routines' names).
    void ToggleTooltip(engine::GameObject* tooltip, const char* showName, const char* hideName);
    void StartShow(const char* showName, const char* hideName, engine::GameObject* tooltip);
    void StartHide(const char* hideName, engine::GameObject* tooltip);
    engine::Routine ShowToolTip(engine::Ref<engine::GameObject> tooltip, std::string hideName);
    engine::Routine HideToolTip(engine::Ref<engine::GameObject> tooltip);
    void ShowCount(int count);
    // The empty-stock badge: the video mark, or the no-video mark once no video can come.
    void ShowEmptyStock();
    engine::GameObject* TooltipFor(const std::string& hideName) const;

    engine::Subscriptions adListeners_;
    // The purchase window this bar opened, while it is open.
    engine::Ref<engine::GameObject> purchase_;
};
