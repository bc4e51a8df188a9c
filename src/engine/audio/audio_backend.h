#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A backend's handle of loaded clip data; 0 is none.
using ClipId = int;
// One playing sound. Chosen by the audio system, unique for the whole run, never 0.
using VoiceId = uint64_t;

// What a backend knows of one live voice, so another backend can carry it on.
struct VoiceState {
    VoiceId id = 0;
    double length = 0;   // seconds of the clip
    double position = 0; // seconds into the clip
    float volume = 1;
    bool loop = false;
};

// Sound output: clip data and the voices that play it. Positions and the end of a voice are seen
// frame by frame: a voice counts as playing until the Update() in which it is found finished.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual std::string_view Name() const = 0;

    // Loads a clip file; 0 with the reason in `error` when it cannot.
    virtual ClipId LoadClip(const std::filesystem::path& file, double& lengthSeconds, std::string& error) = 0;
    // Starts `clip` from its beginning on a new voice; false when nothing plays.
    virtual bool Play(VoiceId voice, ClipId clip, float volume, bool loop) = 0;
    // These ignore voices that have ended or never started.
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0; // 0..1, applies at once
    virtual void SetLoop(VoiceId voice, bool loop) = 0;      // off: the voice ends at the end of this pass
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual double Position(VoiceId voice) const = 0; // 0 for a voice that is not playing
    virtual std::vector<VoiceState> Voices() const = 0;

    // Once per frame, with the frame's real time.
    virtual void Update(double realDelta) = 0;
    // True once after the output device has gone away; the system then carries on without it.
    virtual bool TakeDeviceLost() = 0;
};

} // namespace engine
