#pragma once
#include <optional>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"

// The row of number keys 1..9 under the board (spec Part 2.2). Keys are copies of keyTemplate
// named "Key_1".."Key_9", each with the children "Text" (the digit) and "NoOfRemainCount" (how
// many of that digit are still to be placed). A tap is reported through the static KeyPressed
// event; the game screen adds its KeyPressedUI to it while it is enabled.
//
// While enabled the keypad follows SudokuGamePlay::KeyHide (KeyHideShow) and
// SudokuGamePlay::RemainNumbers (KeyRemainCountShow); the tokens are dropped on disable.
class KeyPadUIManage : public engine::Component {
  public:
    // Raised with the digit of a tapped key (0 if the key's name carries no number).
    static inline engine::Event<int> KeyPressed;

    // Parent of the keys; carries a GridLayoutGroup (spacing, padding, fixed column count).
    engine::GameObject* containerTrans = nullptr;
    // The key copied once per digit: a Button, first child the digit label, children "Text" and
    // "NoOfRemainCount" found by name.
    engine::TemplateFactory keyTemplate;
    // Played on a tap (through the audio controller; only while sound is on).
    engine::AudioClipPtr tapSound;
    bool isKeyGenerated = false;

    void OnEnable() override;
    void OnDisable() override;
    // Refits the keys 0.15 s after the component's own rectangle changed size.
    void OnLayout() override;

    // Builds the keys "Key_1".."Key_9" and sizes the key row.
    void GenerateGridUI();
    // Hides (true) or restores (false) the label, the remaining count and the tap of one key.
    void KeyHideShow(bool isHideShow, int number);
    // Shows displayCount on the key's "NoOfRemainCount" ("0" when negative).
    void KeyRemainCountShow(int number, int displayCount);
    // Shrinks the key row to fit the component's own rectangle (never enlarges).
    void GirdSizeCalculate();

    // The tap of the key named keyName ("Key_5"): input gate, 0.5 s block, tap sound, KeyPressed.
    void OnKeyTapped(const std::string& keyName);

    // The scale GirdSizeCalculate applies to a row of rowW x rowH in an area of areaW x areaH;
    // nullopt when the row keeps its scale (it fits, it is degenerate, or the scale is not finite).
    static std::optional<float> FitScale(float areaW, float areaH, float rowW, float rowH);

  private:
    engine::Subscriptions subs_;
    float lastW_ = -1, lastH_ = -1;
};
