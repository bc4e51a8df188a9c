#pragma once
#include <optional>

namespace engine {
class GameObject;
}

namespace Orchardline::Controllers {

class StackManager;

// A window's own answer to the back key and to the stack's back request, found on the window's
// root object or beneath it. A window without one closes by the stack's standard rule (a
// pre-spawned full screen gives way to the screen beneath, a popup is popped and closed).
class BackHandler {
  public:
    virtual ~BackHandler() = default;
    // The back key with this window in front. True: handled here, no back request follows.
    virtual bool OnBackKey() { return false; }
    // A back request applied with this popup in front (pre-spawned full screens always take the
    // standard rule). Returns whether the stack then hides or destroys the window; nothing: the
    // request is refused, the stack is left as it is and no closing is announced.
    virtual std::optional<bool> OnBackRequest(StackManager& stack, engine::GameObject& window);
};

} // namespace Orchardline::Controllers
