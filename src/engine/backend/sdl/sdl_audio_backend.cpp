#include "engine/backend/sdl/sdl_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/gain_ramp.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/audio/wav_info.h"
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

constexpr int kSilenceBytes = 16384;
constexpr std::size_t kReadBytes = 16384;
} // namespace

// A streamed voice: the file, read from the audio thread, through a converter to the device's format.
// The mixer's audio lock orders the effect against the main thread: halting the channel waits for a
// running callback and unregisters the effect, so the stream outlives every call into it.
struct SdlMixerAudioBackend::Stream {
    SDL_RWops* file = nullptr;
    SDL_AudioStream* convert = nullptr;
    uint64_t dataOffset = 0;
    uint32_t dataBytes = 0;
    uint32_t left = 0; // bytes of the current round still in the file
    std::atomic<bool> loop{false};
    std::atomic<bool> finished{false};
    bool flushed = false;
    std::vector<unsigned char> buffer;

    ~Stream() {
        if (convert) SDL_FreeAudioStream(convert);
        if (file) SDL_RWclose(file);
    }
    bool Rewind() {
        left = dataBytes;
        return SDL_RWseek(file, Sint64(dataOffset), RW_SEEK_SET) >= 0;
    }
    // Feeds the converter until it holds `want` bytes or the sound has ended.
    void Fill(int want) {
        while (!flushed && SDL_AudioStreamAvailable(convert) < want) {
            if (left == 0 && !(loop && dataBytes > 0 && Rewind())) {
                SDL_AudioStreamFlush(convert);
                flushed = true;
                break;
            }
            const size_t n = SDL_RWread(file, buffer.data(), 1, std::min<size_t>(buffer.size(), left));
            if (n == 0) {
                left = 0; // a short or unreadable file ends its round here
                continue;
            }
            left -= uint32_t(n);
            if (SDL_AudioStreamPut(convert, buffer.data(), int(n)) != 0) {
                left = 0;
                loop = false;
            }
        }
    }
    static void SDLCALL Effect(int, void* out, int len, void* self) {
        auto* s = static_cast<Stream*>(self);
        s->Fill(len);
        const int got = std::max(0, SDL_AudioStreamGet(s->convert, out, len));
        if (got < len) std::memset(static_cast<char*>(out) + got, 0, size_t(len - got));
        if (s->flushed && SDL_AudioStreamAvailable(s->convert) == 0) s->finished = true;
    }
};

namespace {

// Each channel's volume is applied by our own effect, sample by sample and gliding (GainRamp);
// the mixer's own volume stays at full. Targets are set on the main thread, ramps run on the audio
// thread.
struct ChannelGain {
    std::atomic<float> target{0.f};
    std::atomic<float> resetTo{-1.f}; // a new voice: start at this gain at once
    GainRamp ramp;
};
ChannelGain g_gains[kMaxChannels];
int g_outChannels = 2;
bool g_rampVolumes = false; // 16-bit output: our effect; otherwise the mixer's volume steps

void SDLCALL ApplyChannelGain(int channel, void* stream, int len, void*) {
    if (channel < 0 || channel >= kMaxChannels) return;
    ChannelGain& g = g_gains[channel];
    const float reset = g.resetTo.exchange(-1.f);
    if (reset >= 0) g.ramp.Reset(reset);
    g.ramp.SetTarget(g.target.load());
    g.ramp.Apply(static_cast<int16_t*>(stream), len / int(sizeof(int16_t)) / g_outChannels, g_outChannels);
}

// Before Mix_PlayChannel on an idle channel, after any effect that makes the channel's sound (the
// mixer runs effects in the order registered, and drops them when the channel stops).
void StartChannelGain(int channel, float volume) {
    if (!g_rampVolumes || channel < 0 || channel >= kMaxChannels) {
        Mix_Volume(channel, MixVolume(volume));
        return;
    }
    ChannelGain& g = g_gains[channel];
    g.target.store(std::clamp(volume, 0.f, 1.f));
    g.resetTo.store(std::clamp(volume, 0.f, 1.f));
    Mix_Volume(channel, MIX_MAX_VOLUME);
    Mix_RegisterEffect(channel, ApplyChannelGain, nullptr, nullptr);
}

void SetChannelGain(int channel, float volume) {
    if (!g_rampVolumes || channel < 0 || channel >= kMaxChannels)
        Mix_Volume(channel, MixVolume(volume));
    else
        g_gains[channel].target.store(std::clamp(volume, 0.f, 1.f));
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
    g_outChannels = channels > 0 ? channels : 2;
    g_rampVolumes =
        SDL_AUDIO_BITSIZE(format) == 16 && SDL_AUDIO_ISSIGNED(format) && !SDL_AUDIO_ISFLOAT(format);
    for (ChannelGain& g : g_gains)
        g.ramp = GainRamp(rate);
    std::unique_ptr<SdlMixerAudioBackend> b(new SdlMixerAudioBackend(
        double(rate) * channels * (SDL_AUDIO_BITSIZE(format) / 8), rate, format, channels));
    b->channelVoice_.assign(kChannels, 0);
    b->silence_ = Mix_QuickLoad_RAW(static_cast<Uint8*>(SDL_calloc(1, kSilenceBytes)), kSilenceBytes);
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
    voices_.clear();
    for (Clip& c : clips_)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    if (silence_) {
        Uint8* zeros = silence_->abuf;
        Mix_FreeChunk(silence_); // a quick-loaded chunk does not own its samples
        SDL_free(zeros);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(kSubsystems);
    g_open = false;
}

ClipId SdlMixerAudioBackend::LoadClip(const std::filesystem::path& file, double& lengthSeconds,
                                      std::string& error) {
    // Integer PCM of 8 or 16 bits streams when it would decode large; anything else is decoded whole.
    std::string why;
    if (auto info = ReadWavInfo(file, why);
        info && info->formatTag == 1 && silence_ && (info->bitsPerSample == 8 || info->bitsPerSample == 16)) {
        const double decoded = info->seconds * bytesPerSecond_;
        if (decoded > double(streamAbove_)) {
            Clip c;
            c.file = file;
            c.rate = info->sampleRate;
            c.channels = info->channels;
            c.format = info->bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
            c.dataOffset = info->dataOffset;
            c.dataBytes = info->dataBytes;
            c.seconds = info->seconds;
            clips_.push_back(std::move(c));
            lengthSeconds = info->seconds;
            return ClipId(clips_.size());
        }
    }
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
        error = Mix_GetError();
        return 0;
    }
    Clip c;
    c.chunk = chunk;
    c.seconds = bytesPerSecond_ > 0 ? chunk->alen / bytesPerSecond_ : 0.0;
    clips_.push_back(std::move(c));
    lengthSeconds = clips_.back().seconds;
    return ClipId(clips_.size());
}

bool SdlMixerAudioBackend::IsStreamed(ClipId clip) const {
    return clip > 0 && size_t(clip) <= clips_.size() && !clips_[size_t(clip) - 1].chunk;
}

void SdlMixerAudioBackend::Halt(Voice& v) {
    Mix_HaltChannel(v.channel);
    if (v.stream) Mix_UnregisterAllEffects(v.channel);
    v.stream.reset();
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
    if (clip <= 0 || size_t(clip) > clips_.size()) return false;
    const Clip& c = clips_[size_t(clip) - 1];
    std::shared_ptr<Stream> stream;
    if (!c.chunk) {
        stream = std::make_shared<Stream>();
        stream->file = SDL_RWFromFile(c.file.c_str(), "rb");
        if (stream->file)
            stream->convert =
                SDL_NewAudioStream(c.format, Uint8(c.channels), c.rate, format_, Uint8(channels_), rate_);
        if (!stream->file || !stream->convert) {
            LogWarning("audio: cannot stream " + c.file.string() + ": " + SDL_GetError());
            return false;
        }
        stream->dataOffset = c.dataOffset;
        stream->dataBytes = c.dataBytes;
        stream->loop = loop;
        stream->buffer.resize(kReadBytes);
        if (!stream->Rewind()) return false;
    }
    int ch = FreeChannel();
    if (ch < 0) return false;
    if (stream && !Mix_RegisterEffect(ch, &Stream::Effect, nullptr, stream.get())) return false;
    StartChannelGain(ch, volume); // before it starts, so the first buffer is right
    if (Mix_PlayChannel(ch, stream ? silence_ : c.chunk, loop || stream ? -1 : 0) < 0) {
        Mix_UnregisterAllEffects(ch);
        return false;
    }
    channelVoice_[size_t(ch)] = voice;
    voices_[voice] = {ch,     clip,           VoiceTimer::Start(c.seconds, loop),
                      volume, loop || stream, std::move(stream)};
    return true;
}

void SdlMixerAudioBackend::Stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    if (OwnsChannel(voice, it->second)) {
        Halt(it->second);
        channelVoice_[size_t(it->second.channel)] = 0;
    }
    voices_.erase(it);
}

void SdlMixerAudioBackend::SetVolume(VoiceId voice, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.volume = volume;
    if (OwnsChannel(voice, it->second)) SetChannelGain(it->second.channel, volume);
}

void SdlMixerAudioBackend::SetLoop(VoiceId voice, bool loop) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.timer.loop == loop) return;
    Voice& v = it->second;
    v.timer.loop = loop;
    if (v.stream) {
        v.stream->loop = loop; // the stream ends or goes round at the end of its file
        return;
    }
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
        if (!ended && v.stream) {
            // Silence plays on until the stream has run dry.
            if (v.stream->finished || !Mix_Playing(v.channel)) {
                Halt(v);
                channelVoice_[size_t(v.channel)] = 0;
                ended = true;
            }
        } else if (!ended && !Mix_Playing(v.channel)) {
            if (v.timer.loop) StartChannelGain(v.channel, v.volume);
            ended = !v.timer.loop || Mix_PlayChannel(v.channel, clips_[size_t(v.clip) - 1].chunk, -1) < 0;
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
