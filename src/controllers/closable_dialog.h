#pragma once
#include <optional>

#include "controllers/back_handler.h"

namespace Orchardline::Controllers {

// A dialog that closes itself through its own animation before the stack removes it: the first
// back request on an idle dialog only starts that closing, whose end sends the back request that
// removes it (doAllowPerformBackForPopups). The selection dialog's component implements it, next
// to its isCloseClick field and CloseButton operation.
class ClosableDialog : public BackHandler {
  public:
    // isCloseClick: the dialog is on its way out (a choice was made or a close was started).
    virtual bool IsCloseClick() const = 0;
    // CloseButton: sets isCloseClick, plays the closing animation and, when it ends, calls the
    // stack's OnBackButtonPressed(true) itself.
    virtual void CloseButton() = 0;

    std::optional<bool> OnBackRequest(StackManager& stack, engine::GameObject& window) override;
};

} // namespace Orchardline::Controllers
