#pragma once
#include "engine/core/game_object.h"

namespace engine::ui {

// Settings for a subtree: its alpha multiplies everything drawn in it; with interactable false its
// buttons and toggles do not respond; with blocksRaycasts false the pointer passes through the
// whole subtree to whatever is behind (a window's hit-testing switch).
class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

} // namespace engine::ui
