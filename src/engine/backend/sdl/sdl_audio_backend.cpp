#include "engine/backend/sdl/sdl_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/silent_audio_backend.h"
#include "engine/core/log.h"

namespace engine {

namespace {
constexpr int kChannels = 32;
constexpr int kMaxChannels = 256;
constexpr Uint32 kSubsystems = SDL_INIT_AUDIO | SDL_INIT_EVENTS;
bool g_open = false;

int MixVolume(float v) {
    return int(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

// Runs on whichever thread pushes the event; only raises the flag.
int SDLCALL WatchDeviceRemoval(void* flag, SDL_Event* e) {
    if (e->type == SDL_AUDIODEVICEREMOVED && !e->adevice.iscapture)
        static_cast<std::atomic<bool>*>(flag)->store(true);
    return 0;
}
} // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::Open(std::string& error) {
    if (g_open) {
        error = "the mixer is already open";
        return nullptr;
    }
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(kSubsystems);
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_AllocateChannels(kChannels);
    std::unique_ptr<SdlMixerAudioBackend> b(
        new SdlMixerAudioBackend(double(rate) * channels * (SDL_AUDIO_BITSIZE(format) / 8)));
    b->channelVoice_.assign(kChannels, 0);
    SDL_AddEventWatch(WatchDeviceRemoval, &b->deviceLost_);
    g_open = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    LogInfo("audio: SDL mixer on " + std::string(driver ? driver : "?") + ", " + std::to_string(rate) +
            " Hz");
    return b;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    SDL_DelEventWatch(WatchDeviceRemoval, &deviceLost_);
    Mix_HaltChannel(-1);
    for (Mix_Chunk* c : chunks_)
        Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(kSubsystems);
    g_open = false;
}

ClipId SdlMixerAudioBackend::LoadClip(const std::filesystem::path& file, double& lengthSeconds,
                                      std::string& error) {
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
        error = Mix_GetError();
        return 0;
    }
    chunks_.push_back(chunk);
    lengthSeconds = bytesPerSecond_ > 0 ? chunk->alen / bytesPerSecond_ : 0.0;
    return ClipId(chunks_.size());
}

bool SdlMixerAudioBackend::OwnsChannel(VoiceId id, const Voice& v) const {
    return channelVoice_[size_t(v.channel)] == id;
}

int SdlMixerAudioBackend::FreeChannel() {
    int ch = Mix_GroupAvailable(-1);
    if (ch < 0 && channelVoice_.size() < size_t(kMaxChannels)) {
        channelVoice_.resize(channelVoice_.size() * 2, 0);
        Mix_AllocateChannels(int(channelVoice_.size()));
        ch = Mix_GroupAvailable(-1);
    }
    if (ch < 0 && !warnedFull_) {
        warnedFull_ = true;
        LogWarning("audio: all " + std::to_string(channelVoice_.size()) + " mixer channels are busy");
    }
    return ch;
}

bool SdlMixerAudioBackend::Play(VoiceId voice, ClipId clip, float volume, bool loop) {
    if (clip <= 0 || size_t(clip) > chunks_.size()) return false;
    Mix_Chunk* chunk = chunks_[size_t(clip) - 1];
    int ch = FreeChannel();
    if (ch < 0) return false;
    Mix_Volume(ch, MixVolume(volume)); // before it starts, so the first buffer is right
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return false;
    channelVoice_[size_t(ch)] = voice;
    voices_[voice] = {ch, clip, VoiceTimer::Start(chunk->alen / bytesPerSecond_, loop), volume, loop};
    return true;
}

void SdlMixerAudioBackend::Stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    if (OwnsChannel(voice, it->second)) {
        Mix_HaltChannel(it->second.channel);
        channelVoice_[size_t(it->second.channel)] = 0;
    }
    voices_.erase(it);
}

void SdlMixerAudioBackend::SetVolume(VoiceId voice, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.volume = volume;
    if (OwnsChannel(voice, it->second)) Mix_Volume(it->second.channel, MixVolume(volume));
}

void SdlMixerAudioBackend::SetLoop(VoiceId voice, bool loop) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.timer.loop == loop) return;
    Voice& v = it->second;
    v.timer.loop = loop;
    // A repeating channel is stopped at the end of the round it plays, or let repeat again; a
    // channel started to play once is started again by Update() when it ends.
    if (v.mixerLoops && OwnsChannel(voice, v))
        Mix_ExpireChannel(v.channel, loop ? -1 : std::max(1, int(std::lround(v.timer.Remaining() * 1000))));
}

double SdlMixerAudioBackend::Position(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0 : std::min(it->second.timer.position, it->second.timer.length);
}

std::vector<VoiceState> SdlMixerAudioBackend::Voices() const {
    std::vector<VoiceState> out;
    for (auto& [id, v] : voices_)
        out.push_back({id, v.timer.length, Position(id), v.volume, v.timer.loop});
    return out;
}

void SdlMixerAudioBackend::Update(double realDelta) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        v.timer.Advance(realDelta);
        bool ended = !OwnsChannel(it->first, v);
        if (!ended && !Mix_Playing(v.channel)) {
            ended = !v.timer.loop || Mix_PlayChannel(v.channel, chunks_[size_t(v.clip) - 1], -1) < 0;
            v.mixerLoops = !ended;
            v.timer.position = 0;
            if (ended) channelVoice_[size_t(v.channel)] = 0;
        }
        it = ended ? voices_.erase(it) : std::next(it);
    }
}

void SdlMixerAudioBackend::SimulateDeviceRemoved() {
    SDL_Event e{};
    e.type = SDL_AUDIODEVICEREMOVED;
    e.adevice.iscapture = 0;
    SDL_PushEvent(&e);
    SDL_FlushEvent(SDL_AUDIODEVICEREMOVED);
}

std::unique_ptr<AudioBackend> CreateSdlAudioBackend() {
    std::string error;
    if (auto mixer = SdlMixerAudioBackend::Open(error)) return mixer;
    LogInfo("audio: no sound device (" + error + "); playing silently");
    return std::make_unique<SilentAudioBackend>();
}

} // namespace engine
