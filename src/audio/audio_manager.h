#pragma once
#include <functional>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/event.h"

namespace Orchardline::Controllers {

// The three audio switches of the whole application: sound effects, music and vibration. Static
// members only; there is no instance. Every set stores the switch at once, inverted
// ("isSoundEnabled" = 0 when sound is on, 1 when off, and so for the other two), and then announces
// it on the switch's event, even when the value did not change.
class AudioManager {
  public:
    AudioManager() = delete;

    // The switches. Before initAudioStatus they hold the initial values: on, on, off.
    static inline bool SoundStatus = true;
    static inline bool MusicStatus = true;
    static inline bool VibrateStatus = false;

    // Told the new switch after every set, in the order the listeners were added.
    static inline engine::Event<bool> OnSoundStatusChangedEvent;
    static inline engine::Event<bool> OnMusicStatusChangedEvent;
    static inline engine::Event<bool> OnVibrateStatusChangedEvent;

    static bool isSoundEnabled() { return SoundStatus; }
    static bool isMusicEnabled() { return MusicStatus; }
    static bool isVibrateEnabled() { return VibrateStatus; }

    // Loads the three switches through the set operations, in the order sound, music, vibration:
    // a stored 0 reads as on, anything else as off; absent keys read 0, 0 and 1. So it writes all
    // three keys back and raises all three events. Called once, when the music player is created.
    static void initAudioStatus();

    static void SetSoundStatus(bool Status);
    static void SetMusicStatus(bool Status);
    static void SetVibrateStatus(bool Status);
    static void ToggleSoundStatus() { SetSoundStatus(!SoundStatus); }
    static void ToggleMusicStatus() { SetMusicStatus(!MusicStatus); }
    static void ToggleVibrateStatus() { SetVibrateStatus(!VibrateStatus); }

    // The add and remove operations of the three events. Components that listen while enabled
    // can use the events' Subscribe instead, which removes the listener with its token.
    using ListenerId = engine::Event<bool>::Id;
    static ListenerId AddSoundStatusListener(std::function<void(bool)> listener);
    static void RemoveSoundStatusListener(ListenerId id);
    static ListenerId AddMusicStatusListener(std::function<void(bool)> listener);
    static void RemoveMusicStatusListener(ListenerId id);
    static ListenerId AddVibrateStatusListener(std::function<void(bool)> listener);
    static void RemoveVibrateStatusListener(ListenerId id);

    // Plays the clip once on the source when sound is on or fromPlayer is true.
    static void audio_playOneShot(engine::AudioSource* source, const engine::AudioClipPtr& clip,
                                  bool fromPlayer = false);
    // Makes the clip the source's clip (keeps the current one when none is given) and starts the
    // source. No sound check.
    static void audio_play(engine::AudioSource* source, const engine::AudioClipPtr& clip = nullptr);
    // As audio_play, starting after `delay` seconds.
    static void audio_playDelayed(engine::AudioSource* source, double delay,
                                  const engine::AudioClipPtr& clip = nullptr);
};

} // namespace Orchardline::Controllers
