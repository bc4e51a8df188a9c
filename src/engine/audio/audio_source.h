#pragma once
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/tween.h"

namespace engine {

// A component that plays sounds through the current audio system: its own clip with Play(), and
// any number of one-shots over it. It plays only while enabled and active in the tree; disabling or
// destroying it stops everything it plays, a pending delayed play included.
class AudioSource : public Component {
  public:
    // The clip Play() plays. Assigning another clip stops it.
    const AudioClipPtr& clip() const { return clip_; }
    void SetClip(AudioClipPtr clip);
    // 0..1, applied at once to the clip and the one-shots playing (a fade is heard as it runs).
    float volume() const { return volume_; }
    void SetVolume(float volume);
    // Applied at once to the clip playing: turned off, the clip ends at its end.
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    // Muted, everything plays on unheard.
    bool mute() const { return mute_; }
    void SetMute(bool mute);

    // Plays the clip from its beginning, restarting it if it plays; cancels a pending delayed play.
    // Nothing plays without a clip, with a clip that failed to load, or without an audio system.
    void Play();
    // Play() after `seconds` of game time; until then nothing plays. Replaces a pending one.
    void PlayDelayed(double seconds);
    // Plays `clip` once at volume x volumeScale, over whatever this source plays.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1);
    // Stops the clip, the one-shots and a pending delayed play.
    void Stop();

    // Whether the clip started by Play() plays (one-shots do not count).
    bool isPlaying() const;
    // Seconds into the clip playing; 0 when it does not play.
    double time() const;
    // How many one-shots still play.
    int oneShotsPlaying() const;

    void OnDisable() override { Stop(); }

  private:
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    bool CanPlay();
    float Heard(float scale) const;
    void StopClip();
    void PruneOneShots();

    AudioClipPtr clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    VoiceId voice_ = 0;
    std::vector<OneShot> oneShots_;
    bool warnedInactive_ = false;
};

// Moves the source's volume to `to` over `duration` seconds on the engine's tweens, with the
// source's object as target: it ends quietly if the object or the source goes away.
TweenPtr TweenVolume(AudioSource* source, float to, double duration);

} // namespace engine
