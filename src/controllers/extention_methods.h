#pragma once
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"

// Shared static operations: the window transitions the screen stack runs, the rectangle reset of a
// loaded window, and audio playback that respects the sound switch.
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

    // Plays the clip once on the source when sound is on (AudioManager) or fromPlayer is true.
    static void audio_playOneShot(engine::AudioSource* source, const engine::AudioClipPtr& clip,
                                  bool fromPlayer = false);
    // Makes the clip the source's clip (keeps the current one when none is given) and starts the
    // source. No sound check.
    static void audio_play(engine::AudioSource* source, const engine::AudioClipPtr& clip = nullptr);
    // As audio_play, starting after `delay` seconds.
    static void audio_playDelayed(engine::AudioSource* source, double delay, const engine::AudioClipPtr& clip = nullptr);
};
