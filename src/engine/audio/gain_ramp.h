#pragma once
#include <cmath>
#include <cstdint>

namespace engine {

// A voice's volume applied sample by sample: the gain glides toward its target with a short time
// constant instead of jumping, so fades (a volume tween sets a new target each frame) and volume
// changes are smooth, and low volumes are exact rather than rounded to a mixer's 128 steps.
class GainRamp {
  public:
    static constexpr double kTimeConstantSeconds = 0.015;

    explicit GainRamp(int sampleRate = 44100)
        : coefficient_(
              float(1.0 - std::exp(-1.0 / (kTimeConstantSeconds * (sampleRate > 0 ? sampleRate : 44100))))) {}

    // Starts at `gain` at once (a new voice).
    void Reset(float gain) { current_ = target_ = gain; }
    void SetTarget(float gain) { target_ = gain; }
    float Current() const { return current_; }
    float Target() const { return target_; }

    // Scales interleaved 16-bit frames in place.
    void Apply(int16_t* samples, int frames, int channels) {
        for (int f = 0; f < frames; ++f) {
            current_ += (target_ - current_) * coefficient_;
            if (std::fabs(target_ - current_) < 1e-6f) current_ = target_;
            for (int c = 0; c < channels; ++c) {
                float v = samples[f * channels + c] * current_;
                samples[f * channels + c] = int16_t(v > 32767.f ? 32767.f : v < -32768.f ? -32768.f : v);
            }
        }
    }

  private:
    float coefficient_;
    float current_ = 0.f;
    float target_ = 0.f;
};

} // namespace engine
