#pragma once
#include <vector>

#include "engine/core/game_object.h"

namespace engine::ui {
class Button;
}

namespace Orchardline::Controllers {

// The keyboard in the menu and the dialogs (every front window but the game screen, which has
// its own keys): Tab and Shift+Tab move a focus ring through the front window's buttons, Enter
// or Space presses the focused one as a tap would (the button's own handler, so the input gate
// and delays apply). Enter with nothing focused only shows the ring on the first button, so a
// stray Enter never answers a question. Escape stays the back key (InputController). The ring
// ("FocusRing") is the last child of the focused button; it goes when the front window changes.
class DialogKeyboard : public engine::Component {
  public:
    engine::Color ringColor{52, 96, 176, 255};
    float ringWidth = 6;

    // The focused button's object, or nullptr.
    engine::GameObject* Focused() const;

    void Update() override;
    void OnDisable() override;

  private:
    std::vector<engine::ui::Button*> Buttons(engine::GameObject& window) const;
    void Focus(engine::ui::Button* button);
    void ClearFocus();

    engine::Ref<engine::GameObject> window_;
    engine::Ref<engine::GameObject> focused_;
    engine::Ref<engine::GameObject> ring_;
};

} // namespace Orchardline::Controllers
