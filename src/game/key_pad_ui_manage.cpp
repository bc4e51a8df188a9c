/*
 * Builds a row of number keys from a template and reports presses on them, by pointer or keyboard,
 * through KeyPressed, and the digit being held through KeyHeld. A key's number is kept in its
 * object name, as in "Key_7": taps parse it out and lookups put it together, so both sides must
 * agree on that form. While enabled, the keypad follows SudokuGamePlay's events to hide keys and
 * show remaining counts. Enabling it rebuilds the row and records its size, against which later
 * layout changes are fitted.
 */
#include "game/key_pad_ui_manage.h"

#include <charconv>
#include <cmath>

#include "controllers/input_controller.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/text.h"
#include "game/game_services.h"
#include "game/sudoku_game_play.h"
#include "rules/sudoku_board.h"

using Orchardline::Controllers::InputController;

namespace {
constexpr float kTapBlockSeconds = 0.5f;

engine::ui::Text* LabelOf(engine::GameObject* o) {
    return o ? o->GetComponent<engine::ui::Text>() : nullptr;
}
} // namespace

void KeyPadUIManage::OnEnable() {
    // The listeners capture this object directly, so OnDisable has to drop the subscriptions.
    subs_ += SudokuGamePlay::KeyHide.Subscribe([this](bool hide, int number) { KeyHideShow(hide, number); });
    subs_ += SudokuGamePlay::RemainNumbers.Subscribe(
        [this](int number, int count) { KeyRemainCountShow(number, count); });
    GenerateGridUI();
}

void KeyPadUIManage::OnDisable() {
    subs_.Clear();
    pointerHeld_ = keyboardHeld_ = 0;
    // Listeners hear a release if a digit was held, so no highlight outlives the keypad.
    TellHeld(0);
}

void KeyPadUIManage::Update() {
    // Worked out from nothing each frame. If several keys are down, the last in the row wins: 3
    // and 7 together give 7.
    pointerHeld_ = 0;
    for (const auto& ref : keys_)
        if (engine::GameObject* key = ref.Get(); key && key->activeInHierarchy())
            if (auto* button = key->GetComponent<engine::ui::Button>(); button && button->IsPressed())
                pointerHeld_ = NumberOfKeyName(key->name());
    // The pointer goes before the keyboard, and 0 means no digit. With 4 under the pointer and 9
    // on the keyboard, 4 is told, then 9 once the pointer lifts.
    TellHeld(pointerHeld_ ? pointerHeld_ : keyboardHeld_);
}

void KeyPadUIManage::HoldFromKeyboard(int digit) {
    keyboardHeld_ = digit;
    TellHeld(pointerHeld_ ? pointerHeld_ : keyboardHeld_);
}

void KeyPadUIManage::TellHeld(int digit) {
    // Update calls this every frame; the check keeps KeyHeld to real changes.
    if (digit == heldDigit_) return;
    heldDigit_ = digit;
    KeyHeld.Raise(digit);
}

void KeyPadUIManage::GenerateGridUI() {
    // Stays false when the build stops early, and OnLayout then schedules no refit.
    isKeyGenerated = false;
    // The board's geometry: 3 x 3 boxes of 64 x 64 cells unless the game screen says otherwise.
    int n = SudokuBoard::boxRow * SudokuBoard::boxCol;
    float w = 64, h = 64;
    if (SudokuGamePlay* game = SudokuGamePlay::Current()) {
        n = game->Board().BoxRow() * game->Board().BoxCol();
        w = float(game->Board().CellWidth());
        h = float(game->Board().CellHeight());
    }
    if (!containerTrans) {
        engine::LogWarning("KeyPadUIManage: no key row (containerTrans) to build the keys in");
        return;
    }
    // Keys of an earlier build are hidden and renamed at once and destroyed at the end of the
    // frame, so that the names "Key_<d>" always find the new keys.
    for (auto& ref : keys_)
        if (engine::GameObject* old = ref.Get()) {
            old->SetActive(false);
            old->SetName("Key_removed");
            engine::Destroy(old);
        }
    keys_.clear();

    engine::ui::Padding padding;
    engine::Vec2 spacing{0, 0};
    if (auto* grid = containerTrans->GetComponent<engine::ui::GridLayoutGroup>()) {
        padding = grid->padding;
        spacing = grid->spacing;
        // As many columns as keys keeps them all in a single row, which the size below counts on.
        grid->constraint = engine::ui::GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = n;
    }
    // With 9 keys 64 wide, a spacing of 10 and no padding, the width is 8 * 10 + 9 * 64 = 656.
    rowSize_ = {spacing.x * float(n - 1) + float(n) * w + padding.left + padding.right,
                h + padding.top + padding.bottom};
    containerTrans->rect().sizeDelta = rowSize_;

    if (!keyTemplate) {
        engine::LogWarning("KeyPadUIManage: no key template");
        return;
    }
    for (int d = 1; d <= n; ++d) {
        std::shared_ptr<engine::GameObject> made = keyTemplate();
        // A digit whose key could not be made is left out; the others keep their own numbers,
        // since name and label come from d.
        if (!made) continue;
        engine::GameObject* key = containerTrans->AddChild(std::move(made));
        key->SetName("Key_" + std::to_string(d));
        // The digit is written to the first child, while KeyHideShow looks for a child named
        // "Text", so a template has to suit both.
        if (auto* label = LabelOf(key->Child(0))) label->text = std::to_string(d);
        key->SetActive(true);
        if (auto* button = key->GetComponent<engine::ui::Button>()) {
            // The click handler holds Refs instead of raw pointers, so a click that arrives after
            // the key or the keypad is gone does nothing.
            engine::Ref<engine::GameObject> keyRef = key->SelfRef();
            engine::Ref<KeyPadUIManage> self = SelfRef<KeyPadUIManage>();
            button->onClick.Add([self, keyRef] {
                if (KeyPadUIManage* pad = self.Get())
                    if (engine::GameObject* k = keyRef.Get()) pad->OnKeyTapped(k);
            });
        }
        keys_.push_back(key->SelfRef());
    }
    isKeyGenerated = true;
}

engine::GameObject* KeyPadUIManage::KeyOf(int number) const {
    const std::string name = "Key_" + std::to_string(number);
    for (const auto& ref : keys_)
        if (engine::GameObject* k = ref.Get(); k && k->name() == name) return k;
    // Also finds a key that sits in the container under this name without being listed in keys_.
    return containerTrans ? containerTrans->Find(name) : nullptr;
}

void KeyPadUIManage::OnKeyTapped(engine::GameObject* key) {
    if (!InputController::canInput()) return;
    // Further taps are refused for this time, so a quick double tap enters the digit once. The
    // block is set before listeners run.
    InputController::DisableInputForDelay(kTapBlockSeconds);
    ServicesOf(*this).audio.PlayOneShot(tapSound, 0);
    if (KeyPressed.HasListeners() && key) KeyPressed.Raise(NumberOfKeyName(key->name()));
}

void KeyPadUIManage::PressFromKeyboard(int digit) {
    engine::GameObject* key = KeyOf(digit);
    auto* button = key ? key->GetComponent<engine::ui::Button>() : nullptr;
    // Keyboard digits skip the input gate and do not close it, so they can follow each other
    // quickly, but a key that is hidden or switched off refuses them too.
    if (!button || !button->interactable || !key->activeInHierarchy()) return;
    AudioService& audio = ServicesOf(*this).audio;
    audio.PlayOneShot(tapSound, 0);
    // false because the tap sound was already played on the line above.
    audio.PressButton(key, false);
    KeyPressed.Raise(digit);
}

int KeyPadUIManage::NumberOfKeyName(const std::string& name) {
    const std::size_t us = name.find('_');
    if (us == std::string::npos) return 0;
    const char* first = name.data() + us + 1;
    const char* last = name.data() + name.size();
    // from_chars accepts a minus sign but not a plus.
    if (first < last && *first == '+') ++first; // an integer text may carry its sign
    int value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // The whole rest of the name must be a number that fits an int: "Key_7" gives 7, while
    // "Key_7a" and "Key_removed" give 0.
    if (ec != std::errc() || ptr != last || first == last) return 0;
    return value;
}

void KeyPadUIManage::KeyHideShow(bool isHideShow, int number) {
    engine::GameObject* key = KeyOf(number);
    if (!key) return;
    if (engine::GameObject* label = key->Find("Text")) label->SetActive(!isHideShow);
    // The key object itself stays active and keeps its place in the row; switching off
    // interactable is what makes PressFromKeyboard refuse it.
    if (auto* button = key->GetComponent<engine::ui::Button>()) button->interactable = !isHideShow;
    if (engine::GameObject* count = key->Find("NoOfRemainCount")) count->SetActive(!isHideShow);
}

void KeyPadUIManage::KeyRemainCountShow(int number, int displayCount) {
    engine::GameObject* key = KeyOf(number);
    if (!key) return;
    if (auto* label = LabelOf(key->Find("NoOfRemainCount")))
        label->text = displayCount < 0 ? "0" : std::to_string(displayCount);
}

std::optional<float> KeyPadUIManage::FitScale(float areaW, float areaH, float rowW, float rowH) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // sizes.
    if (!(rowW > 0) || !(rowH > 0)) return std::nullopt;
    if (!(areaW < rowW || areaH < rowH)) return std::nullopt; // fits: keeps its scale
    // The tighter side decides, so the whole row fits: a 656 x 64 row in a 328 x 64 area gives
    // min(0.5, 1) = 0.5.
    const float s = std::min(areaW / rowW, areaH / rowH);
    if (!std::isfinite(s)) return std::nullopt;
    return s;
}

void KeyPadUIManage::GirdSizeCalculate() {
    if (!containerTrans) return;
    const engine::Vec2 area = gameObject().rect().rectSize;
    // One factor on all axes keeps the keys' proportions; without a result the present scale is
    // left alone.
    if (std::optional<float> s = FitScale(area.x, area.y, rowSize_.x, rowSize_.y))
        containerTrans->rect().localScale = {*s, *s, *s};
}

void KeyPadUIManage::OnLayout() {
    const engine::Vec2 size = gameObject().rect().rectSize;
    const bool changed = size.x != lastSize_.x || size.y != lastSize_.y;
    lastSize_ = size;
    if (!changed || !isKeyGenerated) return;
    // Dropping the pending refit first turns a run of size changes into one refit, kRefitDelay
    // after the last of them.
    CancelInvoke(kRefit);
    Invoke(kRefit, kRefitDelay, [this] { GirdSizeCalculate(); });
}
