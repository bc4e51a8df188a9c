#pragma once
#include "engine/core/event.h"
#include "engine/core/game_object.h"

// On tablets, makes the UI canvas scale with the screen height. Sits on the UI canvas object next
// to its CanvasScaler.
class SetTabletView : public engine::Component {
  public:
    bool isTablet = false;

    // Diagonal above 6.5 inches and the longer side over the shorter, in whole numbers, below 2.
    static bool IsTablet(int width, int height, float dpi);
    // For the current screen (engine::Screen).
    static bool IsTablet();
    // A window wider than 4:3: the game screen sets the board beside its controls there instead of
    // showing the portrait layout between empty sides.
    static bool IsWide(int width, int height);
    static bool IsWide();

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

  private:
    void Apply();
    engine::Subscription screenStatus_;
};
