#pragma once

namespace Orchardline::Controllers {

// A result dialog that has its own meaning for being left by the back key rather than by one of
// its buttons (the game-over dialog gives the game up, as its Main Menu button does).
class ResultDialog {
  public:
    virtual ~ResultDialog() = default;
    // Called by the screen stack just before it closes the dialog and its game for the menu.
    virtual void OnLeftByBackKey() = 0;
};

} // namespace Orchardline::Controllers
