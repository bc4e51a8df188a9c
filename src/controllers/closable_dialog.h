#pragma once

namespace Orchardline::Controllers {

// What the screen stack asks of a dialog that closes itself through its own animation before the
// stack removes it (doAllowPerformBackForPopups): the selection dialog's component implements it,
// next to its isCloseClick field and CloseButton operation.
class ClosableDialog {
  public:
    virtual ~ClosableDialog() = default;
    // isCloseClick: the dialog is on its way out (a choice was made or a close was started).
    virtual bool IsCloseClick() const = 0;
    // CloseButton: sets isCloseClick, plays the closing animation and, when it ends, calls the
    // stack's OnBackButtonPressed(true) itself.
    virtual void CloseButton() = 0;
};

} // namespace Orchardline::Controllers
