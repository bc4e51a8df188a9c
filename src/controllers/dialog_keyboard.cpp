/*
 * Lets the keyboard move through and press the buttons of the front window. Update first compares
 * that window with the remembered one and drops the focus if it changed, then handles the frame's
 * key presses in turn against a freshly gathered button list. The focus is a pair, focused_ and
 * one ring object that Focus moves from button to button, and it counts only while the ring is
 * active.
 */
#include "controllers/dialog_keyboard.h"

#include "controllers/window_traits.h"

#include <algorithm>

#include "controllers/stack_manager.h"
#include "engine/core/input.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"

namespace Orchardline::Controllers {

namespace {
constexpr const char* kRingName = "FocusRing";
} // namespace

engine::GameObject* DialogKeyboard::Focused() const {
    engine::GameObject* ring = ring_.Get();
    return ring && ring->activeSelf() ? focused_.Get() : nullptr;
}

// Hides the ring, which would otherwise stay on its button with no Update to move or clear it.
void DialogKeyboard::OnDisable() {
    ClearFocus();
}

std::vector<engine::ui::Button*> DialogKeyboard::Buttons(engine::GameObject& window) const {
    std::vector<engine::ui::Button*> all, out;
    window.GetComponentsInChildren<engine::ui::Button>(all);
    for (engine::ui::Button* b : all) {
        engine::GameObject& o = b->gameObject();
        // The dimmed backdrop closes some dialogs on a tap; it is no answer to move to.
        if (b->isActiveAndEnabled() && b->interactable && o.activeInHierarchy() && o.name() != "BlackBg")
            out.push_back(b);
    }
    return out;
}

void DialogKeyboard::Update() {
    StackManager* stack = StackManager::Existing();
    engine::GameObject* front = stack ? stack->PeekScreen() : nullptr;
    // Done before the TakesItsOwnKeys test, so the ring also goes when the new front window
    // handles its own keys.
    if (front != window_.Get()) {
        ClearFocus();
        window_ = front ? front->SelfRef() : engine::Ref<engine::GameObject>();
    }
    if (!front || front->GetComponent<TakesItsOwnKeys>()) return;
    for (const engine::KeyPress& press : engine::Input::KeysDown()) {
        if (press.mods & engine::KeyModCtrl) continue;
        const bool tab = press.key == engine::Key::Tab;
        const bool enter = press.key == engine::Key::Enter || press.key == engine::Key::Space;
        if (!tab && !enter) continue;
        const std::vector<engine::ui::Button*> buttons = Buttons(*front);
        if (buttons.empty()) return;
        engine::GameObject* focused = Focused();
        // A focused button that has since been hidden or disabled is not in the list, so it counts
        // as no focus and the next key starts afresh.
        auto at = std::find_if(buttons.begin(), buttons.end(),
                               [focused](engine::ui::Button* b) { return &b->gameObject() == focused; });
        if (enter && at != buttons.end()) {
            engine::ui::Button* button = *at;
            // Selected before the click is raised, because handlers such as UIAudioController's
            // OnButtonTap() animate the currently selected object.
            if (auto* events = engine::ui::EventSystem::current())
                events->SetSelectedGameObject(&button->gameObject());
            button->onClick.Raise();
            return; // the press may change the front window
        }
        // Shift+Tab without a focus enters at the last button, Tab and Enter at the first.
        if (enter || at == buttons.end()) {
            Focus(tab && (press.mods & engine::KeyModShift) ? buttons.back() : buttons.front());
            continue;
        }
        const std::ptrdiff_t n = std::ptrdiff_t(buttons.size());
        std::ptrdiff_t i = at - buttons.begin();
        // Adding n keeps the left side of % from going negative. With 3 buttons, Shift+Tab from 0
        // gives (0 + 3 - 1) % 3 = 2, and Tab from 2 gives 3 % 3 = 0.
        i = (press.mods & engine::KeyModShift) ? (i + n - 1) % n : (i + 1) % n;
        Focus(buttons[size_t(i)]);
    }
}

void DialogKeyboard::Focus(engine::ui::Button* button) {
    engine::GameObject& target = button->gameObject();
    engine::GameObject* ring = ring_.Get();
    // The ring is a child of a button and is destroyed along with it; the reference is then empty
    // and a new ring is made.
    if (!ring) {
        ring = target.CreateChild(kRingName);
        auto* image = ring->AddComponent<engine::ui::Image>();
        image->color = {0, 0, 0, 0};
        image->borderColor = ringColor;
        image->borderWidth = ringWidth;
        // The ring covers the button and would otherwise catch its taps.
        image->raycastTarget = false;
        ring_ = ring->SelfRef();
    } else if (ring->parent() != &target) {
        ring->SetParent(&target);
    }
    // Just outside the button, with its corners.
    ring->rect().StretchToFill();
    // A ringWidth of 6 makes the ring 24 larger than the button in both directions, 12 a side; the
    // corner radius grows by the same 12, so a corner of 10 becomes 22.
    ring->rect().sizeDelta = {4 * ringWidth, 4 * ringWidth};
    if (auto* image = ring->GetComponent<engine::ui::Image>()) {
        const auto* shape = target.GetComponent<engine::ui::Image>();
        const float grow = 2 * ringWidth;
        for (size_t c = 0; c < 4; ++c)
            image->cornerRadius[c] = shape ? shape->cornerRadius[c] + grow : grow;
    }
    ring->SetAsLastSibling();
    ring->SetActive(true);
    focused_ = target.SelfRef();
}

// The ring is only deactivated, so the next Focus can use it again.
void DialogKeyboard::ClearFocus() {
    if (engine::GameObject* ring = ring_.Get()) ring->SetActive(false);
    focused_ = {};
}

} // namespace Orchardline::Controllers
