/*
 * Sums notes into buses, adds echo and reverb, and brings the finished stereo signal to its level
 * and into a 16-bit WAV file. Mix::place pans a note onto the dry bus and, for positive sends,
 * onto the reverb and delay buses, which renderEffects turns into one signal. The later steps work
 * on that Stereo in place, except decimate2, which returns a copy of half the length. The limiter
 * inside master is timed for the halved rate, so decimate2 belongs before it. For a loop, the
 * circular flags must agree with the wrapping of the buses.
 */
#include "mix.h"

#include <cstdio>

namespace synth {

namespace {

// Constant-power pan: the squares of the two gains add up to 2 * gain * gain at each position. The
// factor sqrt(2) makes the centre neutral: pan 0 gives an angle of pi/4 and both gains equal to
// gain, while pan 1 gives about 0 on the left and 1.414 * gain on the right.
void panGains(double pan, double gain, float& gl, float& gr) {
    double a = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
    gl = static_cast<float>(gain * std::sqrt(2.0) * std::cos(a));
    gr = static_cast<float>(gain * std::sqrt(2.0) * std::sin(a));
}

// Power series of the modified Bessel function, each term made from the one before. For the
// arguments decimate2 passes, at most 7, the terms are negligible long before k reaches 39.
double besselI0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

// Writes the low byte first whatever the byte order of the machine, as WAV requires: 0x1234 goes
// out as 34 12.
void put16(std::FILE* f, uint16_t v) {
    unsigned char b[2] = {static_cast<unsigned char>(v & 0xff), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

void put32(std::FILE* f, uint32_t v) {
    put16(f, static_cast<uint16_t>(v & 0xffff));
    put16(f, static_cast<uint16_t>(v >> 16));
}

} // namespace

template <typename Fn> void Bus::forSpan(long start, std::size_t count, Fn&& fn) {
    // Calls fn(bufferIndex, noteIndex, length) for each contiguous run of the note on the bus.
    long n = static_cast<long>(buf_.size());
    long len = static_cast<long>(count);
    if (!wrap_) {
        // A note that starts before the bus loses its head: start -100 with 300 samples gives skip
        // 100, and samples 100 to 299 land at index 0 onwards. A note that ends before index 0
        // adds nothing.
        long skip = std::max(0L, -start);
        if (skip < len) {
            // The bus has to reach the end of the note before fn runs, because fn takes pointers
            // into the buffers.
            extend(static_cast<std::size_t>(start + len));
            fn(static_cast<std::size_t>(start + skip), static_cast<std::size_t>(skip),
               static_cast<std::size_t>(len - skip));
        }
        return;
    }
    // The remainder of a negative number is negative in C++, so n is added and the remainder taken
    // again. On a bus of 1000 samples, start -100 becomes 900; a 300-sample note then fills 900 to
    // 999 and goes on at 0 for the other 200. A note longer than the loop goes round again and
    // adds onto itself.
    long pos = ((start % n) + n) % n;
    for (long done = 0; done < len;) {
        long run = std::min(len - done, n - pos);
        fn(static_cast<std::size_t>(pos), static_cast<std::size_t>(done), static_cast<std::size_t>(run));
        done += run;
        pos = 0;
    }
}

void Bus::add(const Mono& note, long start, float gainL, float gainR) {
    forSpan(start, note.size(), [&](std::size_t at, std::size_t from, std::size_t len) {
        float* l = &buf_.l[at];
        float* r = &buf_.r[at];
        const float* x = &note[from];
        for (std::size_t k = 0; k < len; ++k) {
            l[k] += x[k] * gainL;
            r[k] += x[k] * gainR;
        }
    });
}

void Bus::add(const Stereo& note, long start, float gainL, float gainR) {
    forSpan(start, note.size(), [&](std::size_t at, std::size_t from, std::size_t len) {
        float* l = &buf_.l[at];
        float* r = &buf_.r[at];
        const float* xl = &note.l[from];
        const float* xr = &note.r[from];
        for (std::size_t k = 0; k < len; ++k) {
            l[k] += xl[k] * gainL;
            r[k] += xr[k] * gainR;
        }
    });
}

// The sends follow the pan but not gain, so turning a note down leaves its reverb and echo as loud
// as before. A send of zero leaves that bus untouched, its length included.
void Mix::place(const Mono& note, long start, double pan, double gain, double reverbSend, double delaySend) {
    float gl, gr;
    panGains(pan, 1.0, gl, gr);
    dry.add(note, start, gl * static_cast<float>(gain), gr * static_cast<float>(gain));
    if (reverbSend > 0.0)
        reverb.add(note, start, gl * static_cast<float>(reverbSend), gr * static_cast<float>(reverbSend));
    if (delaySend > 0.0)
        delay.add(note, start, gl * static_cast<float>(delaySend), gr * static_cast<float>(delaySend));
}

void Mix::place(const Stereo& note, long start, double pan, double gain, double reverbSend,
                double delaySend) {
    // A stereo note keeps its own width; pan tilts it.
    float gl, gr;
    panGains(pan, 1.0, gl, gr);
    dry.add(note, start, gl * static_cast<float>(gain), gr * static_cast<float>(gain));
    if (reverbSend > 0.0)
        reverb.add(note, start, gl * static_cast<float>(reverbSend), gr * static_cast<float>(reverbSend));
    if (delaySend > 0.0)
        delay.add(note, start, gl * static_cast<float>(delaySend), gr * static_cast<float>(delaySend));
}

Stereo renderEffects(Mix& mix, const FxSettings& fx) {
    bool loop = mix.dry.wraps();
    if (!loop) {
        // A piece that does not loop gets fx.tail seconds after its longest bus for the echo and
        // reverb to ring out. All three buses are brought to that length because the loop below
        // reads them with one index.
        std::size_t n = std::max({mix.dry.size(), mix.reverb.size(), mix.delay.size()}) +
                        static_cast<std::size_t>(seconds(fx.tail));
        mix.dry.extend(n);
        mix.reverb.extend(n);
        mix.delay.extend(n);
    }
    const Stereo& dry = mix.dry.data();
    const Stereo& rev = mix.reverb.data();
    const Stereo& del = mix.delay.data();
    const std::size_t n = dry.size();

    // The filters and delay lines are made once, outside the pass loop, since the second pass
    // depends on the state the first one leaves.
    Reverb reverb(fx.reverbT60, fx.reverbDampHz, fx.predelay);
    PingPong echo(fx.delaySeconds, fx.delayFeedback, fx.delayToneHz);
    OnePole dcL(20.0), dcR(20.0);
    const float toReverb = static_cast<float>(fx.delayToReverb);
    const float width = static_cast<float>(fx.reverbWidth);
    Stereo out;
    out.resize(n);
    // For a loop, the first pass fills the delay lines with the ringing from the end of the piece,
    // and the second overwrites out with that ringing carried into the start. The seam closes as
    // far as the effects have settled within one length.
    for (int pass = loop ? 2 : 1; pass > 0; --pass) {
        for (std::size_t i = 0; i < n; ++i) {
            float dl, dr, rl, rr;
            echo.process(del.l[i], del.r[i], dl, dr);
            reverb.process(rev.l[i] + toReverb * dl, rev.r[i] + toReverb * dr, rl, rr);
            // Width scales the difference between the channels: 0 makes the reverb mono, 1 leaves
            // it as it was. Both values are taken before rl and rr are overwritten.
            float mid = 0.5f * (rl + rr), side = 0.5f * width * (rl - rr);
            rl = mid + side;
            rr = mid - side;
            // echo and reverb return the effect alone, so the dry signal is added here. The 20 Hz
            // high-pass removes any constant offset from the sum.
            out.l[i] = dcL.highpass(dry.l[i] + dl + rl);
            out.r[i] = dcR.highpass(dry.r[i] + dr + rr);
        }
    }
    return out;
}

Stereo decimate2(const Stereo& in, bool circular) {
    // Kaiser-windowed sinc, cutoff 10 kHz at 44.1 kHz: flat through the audible band of the
    // timbres used here, about 70 dB down above the new Nyquist frequency.
    constexpr int kHalf = 47;
    constexpr double kBeta = 7.0;
    constexpr double kCutoff = 10000.0 / kRate;
    constexpr int kTaps = 2 * kHalf + 1 + 1; // one zero tap pads the filter to a multiple of 8
    std::array<float, kTaps> h{};
    double sum = 0.0;
    for (int k = -kHalf; k <= kHalf; ++k) {
        double x = kTwoPi * kCutoff * k;
        double sinc = k == 0 ? 1.0 : std::sin(x) / x;
        double r = static_cast<double>(k) / kHalf;
        double w = besselI0(kBeta * std::sqrt(1.0 - r * r)) / besselI0(kBeta);
        h[k + kHalf] = static_cast<float>(2.0 * kCutoff * sinc * w);
        sum += h[k + kHalf];
    }
    // Dividing by the sum gives the taps a total of 1, so a constant signal keeps its level.
    for (float& c : h)
        c = static_cast<float>(c / sum);

    const long n = static_cast<long>(in.size());
    const long outN = n / 2;
    Stereo out;
    out.resize(static_cast<std::size_t>(outN));
    auto channel = [&](const Mono& x, Mono& y) {
        // Pad with the wrapped signal (circular) or silence, then convolve straight through.
        Mono padded(static_cast<std::size_t>(n + kTaps), 0.0f);
        // The kHalf samples of padding in front line tap kHalf up with x[2 * i], so the output is
        // not delayed against the input.
        for (long i = 0; i < n + 2 * kHalf; ++i) {
            long j = i - kHalf;
            if (circular)
                padded[i] = x[((j % n) + n) % n];
            else if (j >= 0 && j < n)
                padded[i] = x[j];
        }
        for (long i = 0; i < outN; ++i) {
            const float* p = &padded[2 * i];
            // Eight separate running sums let the compiler use vector instructions without
            // reordering float additions; this is why kTaps must be a multiple of 8.
            float acc[8] = {};
            for (int k = 0; k < kTaps; k += 8)
                for (int j = 0; j < 8; ++j)
                    acc[j] += h[k + j] * p[k + j];
            y[i] = ((acc[0] + acc[1]) + (acc[2] + acc[3])) + ((acc[4] + acc[5]) + (acc[6] + acc[7]));
        }
    };
    channel(in.l, out.l);
    channel(in.r, out.r);
    return out;
}

// RMS is taken over both channels together: a constant 1.0 on the left and silence on the right
// give 0.707. An empty signal gives zeros, because the divisor is at least 1.
Levels measure(const Stereo& s) {
    double peak = 0.0, sq = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        peak = std::max({peak, static_cast<double>(std::abs(s.l[i])), static_cast<double>(std::abs(s.r[i]))});
        sq += static_cast<double>(s.l[i]) * s.l[i] + static_cast<double>(s.r[i]) * s.r[i];
    }
    return {peak, std::sqrt(sq / std::max<std::size_t>(1, 2 * s.size()))};
}

static void scale(Stereo& s, double gain) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        s.l[i] *= static_cast<float>(gain);
        s.r[i] *= static_cast<float>(gain);
    }
}

void normalise(Stereo& s, double rmsDb, double ceilingDb) {
    Levels lv = measure(s);
    if (lv.rms <= 0.0) return;
    // The smaller gain wins, so the ceiling outranks the loudness target. With RMS at -20 dB and a
    // target of -14, 6 dB are wanted; a peak of -3 under a ceiling of -1 allows 2, and the RMS
    // ends at -18.
    scale(s, std::min(dbGain(rmsDb) / lv.rms, dbGain(ceilingDb) / lv.peak));
}

namespace {
// Identity below the knee; above it the excess is squeezed by tanh into the space left under the
// ceiling, with matching slope at the knee (no corner, so no hard-clipping buzz).
float softLimit(float x, float knee, float ceiling) {
    const float a = std::abs(x);
    if (a <= knee) return x;
    // The ceiling must lie above the knee, as room is a divisor. With knee 0.5 and ceiling 0.9, an
    // input of 0.9 comes out at 0.5 + 0.4 * tanh(1), about 0.80.
    const float room = ceiling - knee;
    const float y = knee + room * std::tanh((a - knee) / room);
    return x < 0 ? -y : y;
}
} // namespace

namespace {
// A peak limiter on both channels together: the gain falls fast (1 ms) where the level passes the
// threshold and recovers slowly (250 ms). Run over a loop twice, keeping the second pass, so its
// state at the end of the loop equals its state at the start.
void limit(Stereo& s, float threshold, bool circular) {
    const double rate = 44100.0 / 2.0; // the music is mastered after halving the rate
    const float attack = static_cast<float>(1.0 - std::exp(-1.0 / (0.001 * rate)));
    const float release = static_cast<float>(1.0 - std::exp(-1.0 / (0.25 * rate)));
    float gain = 1.f;
    const Stereo in = s;
    for (int pass = circular ? 0 : 1; pass < 2; ++pass)
        for (std::size_t i = 0; i < in.size(); ++i) {
            // One gain, driven by the louder channel, serves both, so limiting does not shift the
            // stereo image.
            const float level = std::max(std::abs(in.l[i]), std::abs(in.r[i]));
            const float want = level > threshold ? threshold / level : 1.f;
            gain += (want - gain) * (want < gain ? attack : release);
            if (pass == 1) {
                s.l[i] = in.l[i] * gain;
                s.r[i] = in.r[i] * gain;
            }
        }
}
} // namespace

void master(Stereo& s, double rmsDb, double kneeDb, double ceilingDb, bool circular) {
    const Stereo dry = s;
    if (measure(dry).rms <= 0.0) return;
    const float knee = static_cast<float>(dbGain(kneeDb)), ceiling = static_cast<float>(dbGain(ceilingDb));
    double gain = dbGain(rmsDb) / measure(dry).rms;
    // Limiting takes a little RMS off the peaks: a few passes settle the gain on the target. What
    // the limiter's 1 ms attack lets through is rounded off under the ceiling.
    for (int pass = 0; pass < 4; ++pass) {
        // Each pass starts again from the untouched copy, so limiting does not pile up. If a pass
        // reaches an RMS of 0.08 where 0.1 is wanted, the next uses 1.25 times the gain.
        s = dry;
        scale(s, gain);
        limit(s, knee, circular);
        for (std::size_t i = 0; i < s.size(); ++i) {
            s.l[i] = softLimit(s.l[i], knee, ceiling);
            s.r[i] = softLimit(s.r[i], knee, ceiling);
        }
        gain *= dbGain(rmsDb) / measure(s).rms;
    }
}

// Silence is left as it is, since no gain could bring it to the peak.
void normalisePeak(Stereo& s, double peakDb) {
    Levels lv = measure(s);
    if (lv.peak > 0.0) scale(s, dbGain(peakDb) / lv.peak);
}

void fadeOut(Stereo& s, double secondsLong) {
    long n = static_cast<long>(s.size());
    // A signal shorter than the fade is faded over its whole length. Index i counts back from the
    // end.
    long f = std::min(n, seconds(secondsLong));
    for (long i = 0; i < f; ++i) {
        // Raised-cosine: gentle, and exactly zero on the last sample.
        float g =
            static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(f)));
        s.l[n - 1 - i] *= g;
        s.r[n - 1 - i] *= g;
    }
}

void trimTail(Stereo& s, double floorDb, double keepSeconds) {
    Levels lv = measure(s);
    // The floor is relative to the peak: -60 dB under a peak of 0.5 is 0.0005. Both channels must
    // be below it for a sample to go. In a silent signal the floor is 0, nothing is below it, and
    // nothing is cut.
    float floor = static_cast<float>(lv.peak * dbGain(floorDb));
    long last = static_cast<long>(s.size()) - 1;
    while (last > 0 && std::abs(s.l[last]) < floor && std::abs(s.r[last]) < floor)
        --last;
    // seconds() counts at kRate. If the last loud sample is 999 and keepSeconds is 0.01, 1000 +
    // 441 samples stay, or fewer if the signal ends sooner.
    std::size_t keep = std::min(s.size(), static_cast<std::size_t>(last + 1 + seconds(keepSeconds)));
    s.l.resize(keep);
    s.r.resize(keep);
}

bool writeWav(const std::string& path, const Stereo& s, int rate, int channels) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const uint32_t frames = static_cast<uint32_t>(s.size());
    const uint32_t dataBytes = frames * static_cast<uint32_t>(channels) * 2u;
    std::fwrite("RIFF", 1, 4, f);
    // This size counts what follows it: 4 bytes of WAVE, 24 of format chunk, 8 of data chunk
    // header, then the samples.
    put32(f, 36u + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1); // PCM
    put16(f, static_cast<uint16_t>(channels));
    put32(f, static_cast<uint32_t>(rate));
    put32(f, static_cast<uint32_t>(rate * channels * 2));
    put16(f, static_cast<uint16_t>(channels * 2));
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, dataBytes);
    std::vector<unsigned char> bytes;
    bytes.reserve(dataBytes);
    // The range is symmetric, so 1.0 and -1.0 become 32767 and -32767, and anything louder is
    // clamped instead of wrapping round.
    auto quantise = [](float x) {
        long v = std::lround(static_cast<double>(x) * 32767.0);
        return static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32767L, 32767L)));
    };
    for (uint32_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            // A mono file takes the left channel as it is; the right one is not mixed in.
            uint16_t v = quantise(c == 0 ? s.l[i] : s.r[i]);
            bytes.push_back(static_cast<unsigned char>(v & 0xff));
            bytes.push_back(static_cast<unsigned char>(v >> 8));
        }
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the test so that the file is closed even after a short write. It also
    // flushes the buffer, so a full disk may show up only here.
    return std::fclose(f) == 0 && ok;
}

} // namespace synth
