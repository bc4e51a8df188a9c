#pragma once
#include "engine/core/game_object.h"

// The message notice "CommonPopup" (spec Part 4.7), opened by the screen stack's ShowMessage. It
// shows its own texts (the stack's title and message identifiers are not displayed, Part 3.1).
class CommonPopup : public engine::Component {
  public:
    // Tap on the button; the notice closes after 0.3 s.
    void BtnCloseClick(engine::GameObject* pressed);
};
