#pragma once
#include <cstdint>
#include <string>

#include "engine/core/game_object.h"

namespace engine::ui {

// A view in front of everything (a full-screen ad, a store sheet, a form) takes the keyboard while
// its object is active, as another activity in front of the game would: every key press goes to
// it and to nothing behind it. The back key (Escape) clicks the view's close button when that
// button is shown and can be pressed, and does nothing otherwise.
class ModalKeys : public Component {
  public:
    // Views of a higher order are in front; the view's canvas sorting order is the natural value.
    void SetOrder(int order);
    int Order() const { return order_; }
    // Name of the descendant button the back key clicks; empty: the back key does nothing here.
    std::string closeButton;

    void OnEnable() override;
    void OnDisable() override;

    // What the back key does here: clicks the close button if it is shown. True when it clicked.
    bool Back();

  private:
    void Register();
    void Unregister();
    int order_ = 0;
    std::uint64_t handler_ = 0;
};

} // namespace engine::ui
