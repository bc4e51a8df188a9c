// Small DSP building blocks: random source, sine table, envelopes, filters, delays, reverb.
// Everything runs at the internal rate kRate; the music is decimated to its file rate at the end.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr int kRate = 44100;

inline double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}
inline double dbGain(double db) {
    return std::pow(10.0, db / 20.0);
}
inline long seconds(double s) {
    return std::lround(s * kRate);
}
// Per-sample multiplier of an exponential decay with time constant tau seconds.
inline double decayStep(double tau) {
    return std::exp(-1.0 / (tau * kRate));
}

// SplitMix64: tiny, fast and the same on every platform, so renders are reproducible.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double bipolar() { return 2.0 * uniform() - 1.0; }

  private:
    uint64_t state_;
};

// Sine by table lookup with linear interpolation. The phase is in cycles, or a 32-bit fixed-point
// fraction of a cycle (which wraps for free).
class SineTable {
  public:
    static constexpr int kBits = 12;
    static constexpr int kSize = 1 << kBits;
    static const SineTable& get() {
        static const SineTable table;
        return table;
    }
    static uint32_t fixed(double cycles) {
        return static_cast<uint32_t>(static_cast<int64_t>(cycles * 4294967296.0));
    }
    float at(uint32_t phase) const {
        uint32_t i = phase >> (32 - kBits);
        float f = static_cast<float>(phase & ((1u << (32 - kBits)) - 1)) *
                  (1.0f / static_cast<float>(1u << (32 - kBits)));
        return table_[i] + f * (table_[i + 1] - table_[i]);
    }
    float operator()(double cycles) const { return at(fixed(cycles)); }

  private:
    SineTable() {
        for (int i = 0; i <= kSize; ++i)
            table_[i] = static_cast<float>(std::sin(kTwoPi * i / kSize));
    }
    std::array<float, kSize + 1> table_{};
};

// Attack (smooth sine-squared rise), exponential decay towards the sustain level,
// exponential release from wherever the level is when the gate closes.
class Envelope {
  public:
    Envelope(double attack, double decayTau, double sustain, double releaseTau, double gate)
        : attackSamples_(std::max(1.0, attack * kRate)), decay_(decayStep(decayTau)), sustain_(sustain),
          release_(decayStep(releaseTau)), gateSamples_(std::max<long>(1, seconds(gate))) {}
    // Samples until the release has fallen 70 dB below its start.
    long length() const { return gateSamples_ + static_cast<long>(8.06 / (1.0 - release_)); }
    float next() {
        double level;
        if (t_ < gateSamples_) {
            if (t_ < attackSamples_) {
                double s = SineTable::get()(0.25 * static_cast<double>(t_) / attackSamples_);
                level = s * s;
            } else {
                level = sustain_ + (1.0 - sustain_) * decayLevel_;
                decayLevel_ *= decay_;
            }
            held_ = level;
        } else {
            held_ *= release_;
            level = held_;
        }
        ++t_;
        return static_cast<float>(level);
    }

  private:
    double attackSamples_;
    double decay_;
    double sustain_;
    double release_;
    long gateSamples_;
    long t_ = 0;
    double decayLevel_ = 1.0;
    double held_ = 0.0;
};

// One-pole low-pass; the high-pass is the input minus the low-pass.
struct OnePole {
    float a = 0.0f;
    float z = 0.0f;
    OnePole() { set(1000.0); }
    explicit OnePole(double hz) { set(hz); }
    void set(double hz) { a = static_cast<float>(std::exp(-kTwoPi * hz / kRate)); }
    float lowpass(float x) { return z = x + a * (z - x); }
    float highpass(float x) { return x - lowpass(x); }
};

// State-variable low-pass (trapezoidal, stable while its cutoff moves).
class Svf {
  public:
    void set(double hz, double q) {
        double g = std::tan(kPi * std::min(hz, 0.45 * kRate) / kRate);
        double k = 1.0 / q;
        double a1 = 1.0 / (1.0 + g * (g + k));
        a1_ = static_cast<float>(a1);
        a2_ = static_cast<float>(g * a1);
        a3_ = static_cast<float>(g * g * a1);
    }
    float lowpass(float x) {
        float v3 = x - ic2_;
        float v1 = a1_ * ic1_ + a2_ * v3;
        float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        return v2;
    }

  private:
    float a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// Fixed delay: read() returns what was written `length` samples ago; read, then write.
class DelayLine {
  public:
    explicit DelayLine(std::size_t length) : buf_(std::max<std::size_t>(1, length), 0.0f) {}
    float read() const { return buf_[idx_]; }
    void write(float x) {
        buf_[idx_] = x;
        if (++idx_ == buf_.size()) idx_ = 0;
    }

  private:
    std::vector<float> buf_;
    std::size_t idx_ = 0;
};

// Schroeder all-pass diffuser.
class Allpass {
  public:
    Allpass(std::size_t length, float g) : line_(length), g_(g) {}
    float process(float x) {
        float d = line_.read();
        float w = x + g_ * d;
        line_.write(w);
        return d - g_ * w;
    }

  private:
    DelayLine line_;
    float g_;
};

// Stereo ping-pong echo with a darkening feedback path.
class PingPong {
  public:
    PingPong(double delaySeconds, double feedback, double toneHz)
        : left_(static_cast<std::size_t>(seconds(delaySeconds))),
          right_(static_cast<std::size_t>(seconds(delaySeconds))), toneL_(toneHz), toneR_(toneHz),
          feedback_(static_cast<float>(feedback)) {}
    void process(float inL, float inR, float& outL, float& outR) {
        float dl = left_.read();
        float dr = right_.read();
        left_.write(0.5f * (inL + inR) + feedback_ * toneR_.lowpass(dr));
        right_.write(toneL_.lowpass(dl));
        outL = dl;
        outR = dr;
    }

  private:
    DelayLine left_, right_;
    OnePole toneL_, toneR_;
    float feedback_;
};

// Eight-line feedback delay network with a Householder matrix, damping in every line,
// a pre-delay and input diffusion. Linear and time-invariant, so a periodic input
// gives a periodic output once the network has settled (the loop renders rely on this).
class Reverb {
  public:
    Reverb(double t60, double dampHz, double predelay)
        : preL_(static_cast<std::size_t>(seconds(predelay))),
          preR_(static_cast<std::size_t>(seconds(predelay)) + 37) {
        static constexpr std::array<std::size_t, 8> kLengths{1601, 1867, 2053, 2251, 2399, 2617, 2801, 3067};
        for (std::size_t i = 0; i < 8; ++i) {
            lines_.emplace_back(kLengths[i]);
            gain_[i] = static_cast<float>(std::pow(10.0, -3.0 * kLengths[i] / (t60 * kRate)));
            damp_[i] = OnePole(dampHz);
        }
    }
    void process(float inL, float inR, float& outL, float& outR) {
        float l = preL_.read();
        float r = preR_.read();
        preL_.write(inL);
        preR_.write(inR);
        l = diffL2_.process(diffL1_.process(l));
        r = diffR2_.process(diffR1_.process(r));
        std::array<float, 8> y{};
        float sum = 0.0f;
        for (std::size_t i = 0; i < 8; ++i) {
            y[i] = lines_[i].read();
            v_[i] = damp_[i].lowpass(y[i]) * gain_[i];
            sum += v_[i];
        }
        sum *= 0.25f; // 2 / N
        for (std::size_t i = 0; i < 8; ++i) {
            float in = (i % 2 == 0 ? l : r) * ((i / 2) % 2 == 0 ? 1.0f : -1.0f);
            lines_[i].write(v_[i] - sum + in);
        }
        outL = 0.35f * (y[0] - y[2] + y[4] - y[6]);
        outR = 0.35f * (y[1] - y[3] + y[5] - y[7]);
    }

  private:
    DelayLine preL_, preR_;
    Allpass diffL1_{142, 0.6f}, diffL2_{379, 0.6f}, diffR1_{107, 0.6f}, diffR2_{277, 0.6f};
    std::vector<DelayLine> lines_;
    std::array<float, 8> gain_{};
    std::array<OnePole, 8> damp_;
    std::array<float, 8> v_{};
};

} // namespace synth
