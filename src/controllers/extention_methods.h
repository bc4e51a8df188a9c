#pragma once
#include "engine/core/game_object.h"

// Shared static operations: the window transitions the screen stack runs and the rectangle reset of
// a loaded window. (Audio playback that respects the sound switch is AudioManager's.)
class ExtentionMethods {
  public:
    ExtentionMethods() = delete;

    // Window transitions. A window may have a backdrop "BlackBg" (with a FadeGameObjectAnim) and a
    // content panel "MainContent" or "SafeArea/MainContent" (with a ScaleGameObjectAnim).
    // Opening: the backdrop fades in, the panel scales up after 0.1 s. Always false.
    static bool OnWindowSpawned(engine::GameObject* window);
    // Closing: the backdrop goes transparent, the panel scales down (destroying the window at the
    // end of its tween). Always false, so the back request hides or destroys the window at once.
    static bool OnWindowDespawned(engine::GameObject* window);
    // Local position (0, 0, 0), local scale 1, size offsets (0, 0): the window fills its anchors.
    static void ResetRectTransform(engine::GameObject* window);
};
