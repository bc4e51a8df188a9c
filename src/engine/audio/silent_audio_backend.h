#pragma once
#include <map>
#include <utility>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/voice_timer.h"

namespace engine {

// Sound output that makes no sound: virtual voices whose positions follow the engine's real time
// frame by frame, so headless runs and tests see playing, position, volume and looping exactly.
// Clips are read only as far as their WAV header (their length).
class SilentAudioBackend final : public AudioBackend {
  public:
    std::string_view Name() const override { return "silent"; }
    ClipId LoadClip(const std::filesystem::path& file, double& lengthSeconds, std::string& error) override;
    bool Play(VoiceId voice, ClipId clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override { voices_.erase(voice); }
    void SetVolume(VoiceId voice, float volume) override;
    void SetLoop(VoiceId voice, bool loop) override;
    bool IsPlaying(VoiceId voice) const override { return voices_.count(voice) != 0; }
    double Position(VoiceId voice) const override;
    std::vector<VoiceState> Voices() const override;
    void Update(double realDelta) override;
    bool TakeDeviceLost() override { return std::exchange(deviceLost_, false); }

    // A clip known only by its length.
    ClipId AddClip(double lengthSeconds);
    // Carries on voices that another backend was playing, from where they were.
    void Adopt(const std::vector<VoiceState>& voices);
    // The volume a voice plays at (tests); -1 for a voice that is not playing.
    float VolumeOf(VoiceId voice) const;
    // Test hook: behave as an output device that has just gone away.
    void SimulateDeviceLost() { deviceLost_ = true; }

  private:
    struct Voice {
        VoiceTimer timer;
        float volume = 1;
    };
    std::vector<double> clipLengths_; // ClipId - 1 -> seconds
    std::map<VoiceId, Voice> voices_;
    bool deviceLost_ = false;
};

} // namespace engine
