#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"

namespace engine {

// The run's sound output: the backend, the clips loaded from the assets, the voices that play.
// One per run, reached through Current(). Given an engine, it updates itself at the end of each of
// that engine's frames; when the backend's output device goes away it carries every voice on in a
// silent backend, and the game never notices.
class AudioSystem {
  public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend, Engine* engine = Engine::Current());
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The most recently made system that still exists, or nullptr: then nothing sounds.
    static AudioSystem* Current() { return current_; }

    // Clips are read from <root>/sounds/<name>.wav; the default root is "assets". Applies to clips
    // loaded afterwards.
    void SetAssetRoot(std::filesystem::path root) { assetRoot_ = std::move(root); }
    const std::filesystem::path& AssetRoot() const { return assetRoot_; }
    std::filesystem::path ClipFile(const std::string& name) const;
    // The clip of that name, loaded on first use; a failure is logged once per name.
    AudioClipPtr GetClip(const std::string& name);

    AudioBackend& Backend() { return *backend_; }
    std::string_view BackendName() const { return backend_->Name(); }

    // Voices: what audio sources play through. Play returns 0 when nothing plays (no clip, a clip
    // that failed to load, no free voice); the others ignore voices that have ended.
    VoiceId Play(const AudioClip& clip, float volume, bool loop);
    void Stop(VoiceId voice);
    void SetVolume(VoiceId voice, float volume);
    void SetLoop(VoiceId voice, bool loop);
    bool IsPlaying(VoiceId voice) const;
    double Position(VoiceId voice) const;

    // Hands the sound over to `next` (a real device opened late, so that opening it does not hold up
    // the first frame). Only while no voice plays: then the loaded clips are loaded into `next` and it
    // takes over; true. Otherwise `next` is left to the caller to try again; false.
    bool ReplaceIdleBackend(std::unique_ptr<AudioBackend>& next);

    // Once per frame with the frame's real time (automatic with an engine).
    void Update(double realDelta);

  private:
    struct ClipEntry {
        AudioClipPtr clip;
        ClipId id = 0;
    };
    ClipEntry& Entry(const std::string& name);
    void FallBackToSilent();

    static AudioSystem* current_;
    AudioSystem* previous_ = nullptr;
    std::unique_ptr<AudioBackend> backend_;
    std::filesystem::path assetRoot_ = "assets";
    std::map<std::string, ClipEntry> clips_;
    std::shared_ptr<AudioSystem*> alive_; // lets the engine's frame hook outlive this system safely
};

} // namespace engine
