#pragma once
#include "engine/core/game_object.h"

// The message notice "CommonPopup", opened by the screen stack's ShowMessage. It shows its own
// texts (the stack's title and message identifiers are not displayed).
class CommonPopup : public engine::Component {
  public:
    // Tap on the button; the notice closes after 0.3 s.
    void BtnCloseClick(engine::GameObject* pressed);
};
