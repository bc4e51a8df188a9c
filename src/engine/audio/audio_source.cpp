/*
 * Turns a component's play requests into voices of the current audio system and keeps their ids,
 * so that later volume, loop and stop calls reach them. The system is fetched anew on each call
 * and may be absent; settings are then just stored. Starting a sound passes through CanPlay(), and
 * a delayed play is a named Invoke that ends in Play(). A voice id of 0 stands for no voice, and
 * the system ignores it.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {
const std::string kDelayedPlay = "AudioSource.PlayDelayed";
}

bool AudioSource::CanPlay() {
    if (!IsDestroyed() && enabled() && owner() && gameObject().activeInHierarchy()) return true;
    // Warns once per source, since the flag is not reset; later refusals are silent.
    if (!warnedInactive_) {
        warnedInactive_ = true;
        LogWarning("audio: a disabled audio source cannot play" +
                   (owner() ? " (" + gameObject().Path() + ")" : std::string()));
    }
    return false;
}

float AudioSource::Heard(float scale) const {
    // The product is clamped, so a scale above 1 can lift a low volume but not exceed full: 0.5 x
    // 1.5 gives 0.75, 0.5 x 3 gives 1.
    return mute_ ? 0.f : std::clamp(volume_ * scale, 0.f, 1.f);
}

void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip == clip_) return;
    // One-shots and a pending delayed play go on; the latter will start the new clip.
    StopClip();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.f, 1.f);
    AudioSystem* audio = AudioSystem::Current();
    if (!audio) return;
    audio->SetVolume(voice_, Heard(1));
    for (auto& s : oneShots_)
        audio->SetVolume(s.voice, Heard(s.scale));
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    // The volume is unchanged; setting it again sends the new Heard() values to the playing
    // voices.
    SetVolume(volume_);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (AudioSystem* audio = AudioSystem::Current()) audio->SetLoop(voice_, loop);
}

void AudioSource::Play() {
    if (!CanPlay()) return;
    CancelInvoke(kDelayedPlay);
    StopClip();
    AudioSystem* audio = AudioSystem::Current();
    if (clip_ && audio) voice_ = audio->Play(*clip_, Heard(1), loop_);
}

void AudioSource::PlayDelayed(double seconds) {
    if (seconds <= 0) return Play();
    if (!CanPlay()) return;
    CancelInvoke(kDelayedPlay);
    StopClip();
    Invoke(kDelayedPlay, seconds, [this] { Play(); });
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!CanPlay()) return;
    AudioSystem* audio = AudioSystem::Current();
    if (!clip || !audio) return;
    // Ended one-shots are dropped here, which keeps the list from growing with each shot.
    PruneOneShots();
    if (VoiceId v = audio->Play(*clip, Heard(volumeScale), false)) oneShots_.push_back({v, volumeScale});
}

void AudioSource::Stop() {
    CancelInvoke(kDelayedPlay);
    StopClip();
    if (AudioSystem* audio = AudioSystem::Current())
        for (auto& s : oneShots_)
            audio->Stop(s.voice);
    oneShots_.clear();
}

void AudioSource::StopClip() {
    if (AudioSystem* audio = AudioSystem::Current()) audio->Stop(voice_);
    voice_ = 0;
}

void AudioSource::PruneOneShots() {
    AudioSystem* audio = AudioSystem::Current();
    std::erase_if(oneShots_, [audio](const OneShot& s) { return !audio || !audio->IsPlaying(s.voice); });
}

bool AudioSource::isPlaying() const {
    AudioSystem* audio = AudioSystem::Current();
    return audio && audio->IsPlaying(voice_);
}

double AudioSource::time() const {
    AudioSystem* audio = AudioSystem::Current();
    return audio ? audio->Position(voice_) : 0.0;
}

int AudioSource::oneShotsPlaying() const {
    AudioSystem* audio = AudioSystem::Current();
    if (!audio) return 0;
    return int(std::count_if(oneShots_.begin(), oneShots_.end(),
                             [audio](const OneShot& s) { return audio->IsPlaying(s.voice); }));
}

TweenPtr TweenVolume(AudioSource* source, float to, double duration) {
    // A Ref rather than the raw pointer lets the tween's callbacks notice that the source is gone.
    Ref<AudioSource> ref = source ? source->SelfRef<AudioSource>() : Ref<AudioSource>();
    return Engine::Get().Tweens().To(
        source ? source->owner() : nullptr, [ref] { return ref ? ref->volume() : 0.f; },
        [ref](float v) {
            if (ref) ref->SetVolume(v);
        },
        to, duration);
}

} // namespace engine
