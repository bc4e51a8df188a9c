/*
 * Decides what a back request does to a window: by default it closes through ClosePopup, while
 * QuitOnBack opens a popup instead.
 */
#include "controllers/window_back.h"

#include "controllers/closable_dialog.h"
#include "controllers/stack_manager.h"

namespace Orchardline::Controllers {

std::optional<bool> BackHandler::OnBackRequest(StackManager& stack, engine::GameObject& window) {
    return stack.ClosePopup(window);
}

std::optional<bool> ClosableDialog::OnBackRequest(StackManager& stack, engine::GameObject& window) {
    // The first request only starts the dialog's own close, so nothing is popped yet; once that
    // has started, a later request reaches ClosePopup.
    if (!stack.doAllowPerformBackForPopups(&window)) return std::nullopt;
    return stack.ClosePopup(window);
}

bool QuitOnBack::OnBackKey() {
    if (StackManager* stack = StackManager::InstanceOrCreate())
        stack->SpawnUIScreen("QuitGamePopup", false, 0, true, true);
    return true;
}

} // namespace Orchardline::Controllers
