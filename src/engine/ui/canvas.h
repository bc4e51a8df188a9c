#pragma once
#include "engine/core/game_object.h"

namespace engine::ui {

// The root of a UI tree: the layout pass sizes its object to the screen (in canvas units, see
// CanvasScaler) and draws its subtree. Canvases are drawn in order of sortingOrder, then tree
// order; later ones are in front. A canvas inside another canvas is laid out as a plain object.
class Canvas : public Component {
  public:
    int sortingOrder = 0;

    // Window pixels per canvas unit, from the last layout.
    float scaleFactor() const { return scaleFactor_; }
    // Canvas units left and right of the canvas to the window's edges (a letterboxed canvas).
    float sideMargin() const { return sideMargin_; }

  private:
    friend class UiSystem;
    float scaleFactor_ = 1;
    float sideMargin_ = 0;
};

} // namespace engine::ui
