// Timeline, effect sends, mastering and WAV output.
//
// A loop is rendered as one period of a periodic signal: notes that ring past the end of the
// loop wrap around onto its beginning, the effects run over the loop twice and keep only the
// second pass (their state at the end of the loop equals their state at its start), and the
// resampling filter is circular. The last sample therefore flows into the first exactly as
// any sample flows into the next.
#pragma once

#include "voices.h"

#include <string>

namespace synth {

// Stereo timeline. A wrapping bus has a fixed length and adds modulo that length;
// a linear bus grows as notes land on it.
class Bus {
  public:
    Bus(std::size_t length, bool wrap) : wrap_(wrap) { buf_.resize(length); }
    void add(const Mono& note, long start, float gainL, float gainR);
    void add(const Stereo& note, long start, float gainL, float gainR);
    void extend(std::size_t length) {
        if (!wrap_ && buf_.size() < length) buf_.resize(length);
    }
    const Stereo& data() const { return buf_; }
    std::size_t size() const { return buf_.size(); }
    bool wraps() const { return wrap_; }

  private:
    template <typename Fn> void forSpan(long start, std::size_t count, Fn&& fn);
    Stereo buf_;
    bool wrap_;
};

struct FxSettings {
    double reverbT60 = 3.2;
    double reverbDampHz = 4500.0;
    double predelay = 0.025;
    double reverbWidth = 0.6; // side level of the reverb return: 1 as it comes, 0 mono (phone speakers)
    double delaySeconds = 0.5;
    double delayFeedback = 0.35;
    double delayToneHz = 2800.0;
    double delayToReverb = 0.4;
    double tail = 4.0; // seconds of silence appended to a linear render for the effects to ring out
};

// The dry signal and the two effect sends of one clip.
class Mix {
  public:
    Mix(std::size_t length, bool loop) : dry(length, loop), reverb(length, loop), delay(length, loop) {}
    // Place a note with constant-power pan in [-1, 1] and send levels (linear gains).
    void place(const Mono& note, long start, double pan, double gain, double reverbSend,
               double delaySend = 0.0);
    void place(const Stereo& note, long start, double pan, double gain, double reverbSend,
               double delaySend = 0.0);
    Bus dry, reverb, delay;
};

// Runs delay and reverb, removes DC; loops are processed twice, keeping the settled pass.
Stereo renderEffects(Mix& mix, const FxSettings& fx);

// Halves the sample rate with a windowed-sinc low-pass (circular for loops).
Stereo decimate2(const Stereo& in, bool circular);

struct Levels {
    double peak; // linear, 1 = full scale
    double rms;  // linear, over both channels
};
Levels measure(const Stereo& s);
// Scales to the target RMS unless that would push the peak above the ceiling.
void normalise(Stereo& s, double rmsDb, double ceilingDb);
void normalisePeak(Stereo& s, double peakDb);
// Music mastering: brings the RMS to rmsDb, with a peak limiter holding the peaks this lifts near
// kneeDb and a soft clip under ceilingDb for the rest. Circular for loops (seamless stays seamless).
void master(Stereo& s, double rmsDb, double kneeDb, double ceilingDb, bool circular);
// Fades the last `secondsLong` to zero (for one-shot clips).
void fadeOut(Stereo& s, double secondsLong);
// Cuts a one-shot clip where its tail has fallen below floorDb relative to its peak for good,
// keeping `keepSeconds` more (to be faded out).
void trimTail(Stereo& s, double floorDb, double keepSeconds);

// 16-bit PCM WAV; mono writes the left channel only. Returns false on an I/O error.
bool writeWav(const std::string& path, const Stereo& s, int rate, int channels);

} // namespace synth
