#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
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
//
// Short clips are decoded whole when loaded. A clip whose decoded sound would be larger than
// StreamAbove() bytes (the music loops) is only measured when loaded and streamed from its file
// while it plays: its channel plays silence, and an effect on the channel fills each buffer from the
// file through a converter, so a minute of music holds a few kilobytes instead of megabytes.
class SdlMixerAudioBackend final : public AudioBackend {
  public:
    static constexpr std::size_t kDefaultStreamAbove = 1u << 20;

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

    // Clips loaded afterwards stream when decoded larger than this.
    void SetStreamAbove(std::size_t bytes) { streamAbove_ = bytes; }
    std::size_t StreamAbove() const { return streamAbove_; }
    bool IsStreamed(ClipId clip) const;

    struct Stream; // a playing streamed voice; defined in the .cpp

  private:
    struct Clip {
        Mix_Chunk* chunk = nullptr; // decoded whole, or
        std::filesystem::path file; // streamed from here
        int rate = 0, channels = 0;
        uint16_t format = 0;
        uint64_t dataOffset = 0;
        uint32_t dataBytes = 0;
        double seconds = 0;
    };
    struct Voice {
        int channel;
        ClipId clip;
        VoiceTimer timer;
        float volume;
        bool mixerLoops; // the channel was started to repeat
        std::shared_ptr<Stream> stream;
    };
    SdlMixerAudioBackend(double bytesPerSecond, int rate, uint16_t format, int channels)
        : bytesPerSecond_(bytesPerSecond), rate_(rate), format_(format), channels_(channels) {}
    bool OwnsChannel(VoiceId id, const Voice& v) const;
    int FreeChannel();
    void Halt(Voice& v);

    double bytesPerSecond_;
    int rate_;
    uint16_t format_;
    int channels_;
    std::size_t streamAbove_ = kDefaultStreamAbove;
    Mix_Chunk* silence_ = nullptr; // what a streamed voice's channel plays
    std::vector<Clip> clips_;      // ClipId - 1 -> sound
    std::vector<VoiceId> channelVoice_;
    std::map<VoiceId, Voice> voices_;
    std::atomic<bool> deviceLost_{false}; // set from SDL's event thread
    bool warnedFull_ = false;
};

// The window run's sound: SDL_mixer on the default device or, when none can be opened, the silent
// backend after one log line.
std::unique_ptr<AudioBackend> CreateSdlAudioBackend();

} // namespace engine
