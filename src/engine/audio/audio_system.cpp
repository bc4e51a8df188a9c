/*
 * Maps clip names to backend clips and hands out the voice ids by which audio sources control what
 * they started. Entry() loads a name once and remembers the outcome, and Play() goes through it.
 * The backend can be swapped while the system lives: clip ids belong to one backend and are made
 * anew on a swap, whereas voice ids are the system's own and stay valid. Update() has to run once
 * per frame, since it is where a lost device is noticed and voices advance.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/silent_audio_backend.h"
#include "engine/core/log.h"

namespace engine {

AudioSystem* AudioSystem::current_ = nullptr;

namespace {
VoiceId g_lastVoice = 0; // voice ids are never reused, across systems too
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend, Engine* engine)
    : previous_(current_), backend_(std::move(backend)), alive_(std::make_shared<AudioSystem*>(this)) {
    if (!backend_) backend_ = std::make_unique<SilentAudioBackend>();
    current_ = this;
    if (engine) {
        // The hook holds a weak pointer, so once the destructor has reset alive_ it does nothing.
        engine->AddFrameEndHook([alive = std::weak_ptr<AudioSystem*>(alive_), engine] {
            if (auto self = alive.lock()) (*self)->Update(engine->unscaledDeltaTime);
        });
    }
}

AudioSystem::~AudioSystem() {
    alive_.reset();
    if (current_ == this) current_ = previous_;
}

std::filesystem::path AudioSystem::ClipFile(const std::string& name) const {
    return assetRoot_ / "sounds" / (name + ".wav");
}

AudioSystem::ClipEntry& AudioSystem::Entry(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    const auto file = ClipFile(name);
    double length = 0;
    std::string error;
    ClipId id = backend_->LoadClip(file, length, error);
    if (!id) LogWarning("audio: clip " + name + " not loaded from " + file.string() + ": " + error);
    auto clip = std::make_shared<AudioClip>(name, id ? length : 0.0, id != 0);
    // A failed load is stored too, with id 0, so the file is not tried again.
    return clips_.emplace(name, ClipEntry{std::move(clip), id}).first->second;
}

AudioClipPtr AudioSystem::GetClip(const std::string& name) {
    return Entry(name).clip;
}

VoiceId AudioSystem::Play(const AudioClip& clip, float volume, bool loop) {
    // Looking up by name lets a clip made without a system get loaded here.
    ClipId id = Entry(clip.name()).id;
    if (!id) return 0;
    VoiceId voice = ++g_lastVoice;
    return backend_->Play(voice, id, volume, loop) ? voice : 0;
}

void AudioSystem::Stop(VoiceId voice) {
    if (voice) backend_->Stop(voice);
}
void AudioSystem::SetVolume(VoiceId voice, float volume) {
    if (voice) backend_->SetVolume(voice, volume);
}
void AudioSystem::SetLoop(VoiceId voice, bool loop) {
    if (voice) backend_->SetLoop(voice, loop);
}
bool AudioSystem::IsPlaying(VoiceId voice) const {
    return voice && backend_->IsPlaying(voice);
}
double AudioSystem::Position(VoiceId voice) const {
    return voice ? backend_->Position(voice) : 0.0;
}

void AudioSystem::Update(double realDelta) {
    // Checked first, so that the silent backend taking over already advances the voices by this
    // frame.
    if (backend_->TakeDeviceLost()) FallBackToSilent();
    backend_->Update(realDelta);
}

bool AudioSystem::ReplaceIdleBackend(std::unique_ptr<AudioBackend>& next) {
    if (!next || !backend_->Voices().empty()) return false;
    for (auto& [name, entry] : clips_) {
        // Clips that failed before stay failed; the others get ids of the new backend.
        if (!entry.id) continue;
        double length = 0;
        std::string error;
        entry.id = next->LoadClip(ClipFile(name), length, error);
        if (!entry.id)
            LogWarning("audio: clip " + name + " not loaded from " + ClipFile(name).string() + ": " + error);
    }
    backend_ = std::move(next);
    return true;
}

void AudioSystem::FallBackToSilent() {
    LogWarning("audio: output device lost (" + std::string(backend_->Name()) + "); going on without sound");
    auto silent = std::make_unique<SilentAudioBackend>();
    // Voices keep their ids, so sources go on controlling them; clips get new ids by length alone,
    // without reading files again.
    silent->Adopt(backend_->Voices());
    for (auto& [name, entry] : clips_)
        if (entry.id) entry.id = silent->AddClip(entry.clip->length());
    backend_ = std::move(silent); // the old backend lets go of its device here
}

} // namespace engine
