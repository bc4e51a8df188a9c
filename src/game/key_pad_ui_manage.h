#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine::ui {
class Button;
class Text;
} // namespace engine::ui

// The row of number keys 1..9 under the board. Keys are copies of keyTemplate named
// "Key_1".."Key_9", each with the children "Text" (the digit) and "NoOfRemainCount" (how many of
// that digit are still to be placed). Taps and held keys are told on the KeyPressed and KeyHeld
// events of its screen (BoardEvents); the game takes KeyPressed while it is enabled.
//
// While enabled the keypad follows its screen's KeyHide (KeyHideShow) and RemainNumbers
// (KeyRemainCountShow); the tokens are dropped on disable.
class KeyPadUIManage : public engine::Component {
  public:
    // Parent of the keys; carries a GridLayoutGroup (spacing, padding, fixed column count).
    engine::GameObject* containerTrans = nullptr;
    // The key copied once per digit: a Button on its root, its first child the digit label, and
    // the children "Text" and "NoOfRemainCount" (labels) found by name.
    engine::TemplateFactory keyTemplate;
    // Played on a tap through the audio controller (only while sound is on).
    engine::AudioClipPtr tapSound;
    bool isKeyGenerated = false;

    // Name of the delayed refit after a size change, and its delay.
    static constexpr const char* kRefit = "GirdSizeCalculate";
    static constexpr double kRefitDelay = 0.15;

    void OnEnable() override;
    void OnDisable() override;
    // Tells KeyHeld when the held key changes.
    void Update() override;
    // Watches the component's own rectangle: after a size change (keys built), cancels a pending
    // refit and runs GirdSizeCalculate kRefitDelay seconds later.
    void OnLayout() override;

    // Builds the keys "Key_1".."Key_9" (replacing keys built before) and sizes the key row.
    void GenerateGridUI();
    // Hides (true) or restores (false) the label, the remaining count and the tap of one key;
    // the key itself stays visible.
    void KeyHideShow(bool isHideShow, int number);
    // Shows displayCount on the key's "NoOfRemainCount" ("0" when negative).
    void KeyRemainCountShow(int number, int displayCount);
    // Shrinks the key row to fit the component's own rectangle (never enlarges it).
    void GirdSizeCalculate();

    // A tap on the key object `key`: input gate, 0.5 s block, tap sound, KeyPressed with the
    // number after "_" in the key's name.
    void OnKeyTapped(engine::GameObject* key);
    // A digit typed on the keyboard: the key's press animation and tap sound, then KeyPressed,
    // without the input gate (a key typed right after another is never dropped). Nothing for a
    // used-up or missing key.
    void PressFromKeyboard(int digit);
    // The digit key held down on the keyboard now, 0 for none.
    void HoldFromKeyboard(int digit);

    // The key object of a digit, or nullptr.
    engine::GameObject* KeyOf(int number) const;
    // The key row's size from the last GenerateGridUI (padding and spacing included).
    engine::Vec2 RowSize() const { return rowSize_; }

    // The scale GirdSizeCalculate gives a row of rowW x rowH in an area of areaW x areaH, or
    // nullopt when the row keeps its scale (it fits, it is degenerate, the scale is not finite).
    static std::optional<float> FitScale(float areaW, float areaH, float rowW, float rowH);
    // The number after the first "_" of a key name ("Key_5" -> 5); 0 when it is not a number.
    static int NumberOfKeyName(const std::string& name);

  private:
    engine::Subscriptions subs_;
    std::vector<engine::Ref<engine::GameObject>> keys_;
    engine::Vec2 rowSize_{};
    engine::Vec2 lastSize_{-1, -1};
    int heldDigit_ = 0;
    int pointerHeld_ = 0, keyboardHeld_ = 0;
    void TellHeld(int digit);
};
