/*
 * Keeps three on/off switches in memory, mirrors each to a stored preference and tells listeners
 * after every set. Loading goes through the same setters as a later change, so both follow one
 * path: field, preference, event. The play helpers at the end act on a source the caller passes
 * in, and of these only the one-shot helper consults a switch.
 */
#include "audio/audio_manager.h"

#include "profile/pref_keys.h"

namespace Orchardline::Controllers {

namespace {
// Has to stay the mirror of the == 0 tests in initAudioStatus: a stored 7 loads as off and is
// written back as 1.
void Store(const PrefKeys::IntKey& key, bool on) {
    key.Set(on ? 0 : 1);
}
} // namespace

void AudioManager::initAudioStatus() {
    SetSoundStatus(PrefKeys::IsSoundEnabled.Get() == 0);
    SetMusicStatus(PrefKeys::IsMusicEnabled.Get() == 0);
    SetVibrateStatus(PrefKeys::IsVibrateEnabled.Get() == 0);
}

void AudioManager::SetSoundStatus(bool Status) {
    SoundStatus = Status;
    Store(PrefKeys::IsSoundEnabled, Status);
    OnSoundStatusChangedEvent.Raise(SoundStatus);
}

void AudioManager::SetMusicStatus(bool Status) {
    MusicStatus = Status;
    Store(PrefKeys::IsMusicEnabled, Status);
    // Raised last, so a listener that reads MusicStatus or the key already sees the new value;
    // UIAudioController's music listener depends on that order.
    OnMusicStatusChangedEvent.Raise(MusicStatus);
}

void AudioManager::SetVibrateStatus(bool Status) {
    VibrateStatus = Status;
    Store(PrefKeys::IsVibrateEnabled, Status);
    OnVibrateStatusChangedEvent.Raise(VibrateStatus);
}

AudioManager::ListenerId AudioManager::AddSoundStatusListener(std::function<void(bool)> listener) {
    return OnSoundStatusChangedEvent.Add(std::move(listener));
}
void AudioManager::RemoveSoundStatusListener(ListenerId id) {
    OnSoundStatusChangedEvent.Remove(id);
}
AudioManager::ListenerId AudioManager::AddMusicStatusListener(std::function<void(bool)> listener) {
    return OnMusicStatusChangedEvent.Add(std::move(listener));
}
void AudioManager::RemoveMusicStatusListener(ListenerId id) {
    OnMusicStatusChangedEvent.Remove(id);
}
AudioManager::ListenerId AudioManager::AddVibrateStatusListener(std::function<void(bool)> listener) {
    return OnVibrateStatusChangedEvent.Add(std::move(listener));
}
void AudioManager::RemoveVibrateStatusListener(ListenerId id) {
    OnVibrateStatusChangedEvent.Remove(id);
}

void AudioManager::audio_playOneShot(engine::AudioSource* source, const engine::AudioClipPtr& clip,
                                     bool fromPlayer) {
    // A null source or clip is dropped silently, so callers such as UIAudioController pass their
    // fields unchecked.
    if (!source || !clip) return;
    if (SoundStatus || fromPlayer) source->PlayOneShot(clip);
}

void AudioManager::audio_play(engine::AudioSource* source, const engine::AudioClipPtr& clip) {
    if (!source) return;
    if (clip) source->SetClip(clip);
    source->Play();
}

void AudioManager::audio_playDelayed(engine::AudioSource* source, double delay,
                                     const engine::AudioClipPtr& clip) {
    if (!source) return;
    if (clip) source->SetClip(clip);
    source->PlayDelayed(delay);
}

} // namespace Orchardline::Controllers
