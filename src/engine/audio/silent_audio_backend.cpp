/*
 * Simulates playback with a timer per voice instead of a device. Clips are reduced to their
 * lengths, voices sit in a map while they play, and Update() moves them on and removes the ended
 * ones, so being in the map is what playing means. Calls for a voice that has ended find nothing
 * and have no effect.
 */
#include "engine/audio/silent_audio_backend.h"

#include <limits>

#include "engine/audio/wav_info.h"

namespace engine {

ClipId SilentAudioBackend::LoadClip(const std::filesystem::path& file, double& lengthSeconds,
                                    std::string& error) {
    auto info = ReadWavInfo(file, error);
    if (!info) return 0;
    lengthSeconds = info->seconds;
    return AddClip(info->seconds);
}

ClipId SilentAudioBackend::AddClip(double lengthSeconds) {
    clipLengths_.push_back(lengthSeconds);
    // The id is the index plus one: the first clip gets 1, leaving 0 for a failed load.
    return ClipId(clipLengths_.size());
}

bool SilentAudioBackend::Play(VoiceId voice, ClipId clip, float volume, bool loop) {
    if (clip <= 0 || size_t(clip) > clipLengths_.size()) return false;
    voices_[voice] = {VoiceTimer::Start(clipLengths_[size_t(clip) - 1], loop), volume};
    return true;
}

void SilentAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

void SilentAudioBackend::SetLoop(VoiceId voice, bool loop) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.timer.loop = loop;
}

double SilentAudioBackend::Position(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0 : it->second.timer.position;
}

float SilentAudioBackend::VolumeOf(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? -1.f : it->second.volume;
}

std::vector<VoiceState> SilentAudioBackend::Voices() const {
    std::vector<VoiceState> out;
    for (auto& [id, v] : voices_)
        out.push_back({id, v.timer.length, v.timer.position, v.volume, v.timer.loop});
    return out;
}

void SilentAudioBackend::Adopt(const std::vector<VoiceState>& voices) {
    for (auto& s : voices) {
        // Already playing: the next Update advances it by the whole frame.
        VoiceTimer timer{s.length, s.position, -std::numeric_limits<double>::infinity(), s.loop};
        voices_[s.id] = {timer, s.volume};
    }
}

void SilentAudioBackend::Update(double realDelta) {
    // A one-second voice at 0.99 that advances by 0.02 reaches 1.01 and is erased, unless it loops
    // and goes on at 0.01. The iterator comes from erase() then, as the erased one is invalid.
    for (auto it = voices_.begin(); it != voices_.end();)
        it = it->second.timer.Advance(realDelta) ? std::next(it) : voices_.erase(it);
}

} // namespace engine
