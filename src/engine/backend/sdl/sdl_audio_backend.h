#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/voice_timer.h"

struct Mix_Chunk;

namespace engine {

// Sound through SDL_mixer: every voice, music included, on a mixer channel, so all audio sources
// behave alike. Positions follow the engine's real time like the silent backend's; a voice ends when
// its channel stops. A removed output device is reported through TakeDeviceLost().
class SdlMixerAudioBackend final : public AudioBackend {
  public:
    // Opens the default output device; nullptr with the reason in `error` when none opens. One at a
    // time.
    static std::unique_ptr<SdlMixerAudioBackend> Open(std::string& error);
    ~SdlMixerAudioBackend() override;

    std::string_view Name() const override { return "sdl-mixer"; }
    ClipId LoadClip(const std::filesystem::path& file, double& lengthSeconds, std::string& error) override;
    bool Play(VoiceId voice, ClipId clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetLoop(VoiceId voice, bool loop) override;
    bool IsPlaying(VoiceId voice) const override { return voices_.count(voice) != 0; }
    double Position(VoiceId voice) const override;
    std::vector<VoiceState> Voices() const override;
    void Update(double realDelta) override;
    bool TakeDeviceLost() override { return deviceLost_.exchange(false); }

    // Test hook: sends SDL's own device-removed event, as an unplugged device would.
    static void SimulateDeviceRemoved();

  private:
    struct Voice {
        int channel;
        ClipId clip;
        VoiceTimer timer;
        float volume;
        bool mixerLoops; // the channel was started to repeat
    };
    explicit SdlMixerAudioBackend(double bytesPerSecond) : bytesPerSecond_(bytesPerSecond) {}
    bool OwnsChannel(VoiceId id, const Voice& v) const;
    int FreeChannel();

    double bytesPerSecond_;
    std::vector<Mix_Chunk*> chunks_; // ClipId - 1 -> data
    std::vector<VoiceId> channelVoice_;
    std::map<VoiceId, Voice> voices_;
    std::atomic<bool> deviceLost_{false}; // set from SDL's event thread
    bool warnedFull_ = false;
};

// The window run's sound: SDL_mixer on the default device or, when none can be opened, the silent
// backend after one log line.
std::unique_ptr<AudioBackend> CreateSdlAudioBackend();

} // namespace engine
