// The per-sample volume of the sound output: fades glide, low volumes are exact.
#include "engine/audio/gain_ramp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

namespace {

constexpr int kRate = 44100;

// One second of a full-scale constant signal through the ramp while a volume tween moves the
// target from 0 to `to` in 60 frame steps, as the music's fade-in does.
std::vector<int16_t> FadeIn(float to) {
    engine::GainRamp ramp(kRate);
    ramp.Reset(0);
    std::vector<int16_t> out;
    for (int frame = 1; frame <= 60; ++frame) {
        ramp.SetTarget(to * float(frame) / 60.f);
        std::vector<int16_t> buffer(kRate / 60, 30000);
        ramp.Apply(buffer.data(), int(buffer.size()), 1);
        out.insert(out.end(), buffer.begin(), buffer.end());
    }
    return out;
}

TEST(GainRamp, AFadeToTheMusicVolumeGlidesInsteadOfStepping) {
    const std::vector<int16_t> out = FadeIn(0.03f);
    int maxJump = 0;
    for (size_t i = 1; i < out.size(); ++i)
        maxJump = std::max(maxJump, std::abs(out[i] - out[i - 1]));
    EXPECT_LE(maxJump, 1) << "no step louder than one least significant bit";
    std::set<int16_t> levels(out.begin(), out.end());
    EXPECT_GT(levels.size(), 500u) << "a mixer's 0..128 volume gives five levels up to 0.03";
    EXPECT_NEAR(out.back(), 30000 * 0.03, 30000 * 0.03 * 0.05);
}

TEST(GainRamp, SettlesOnItsTargetAndStartsANewVoiceAtOnce) {
    engine::GainRamp ramp(kRate);
    ramp.Reset(0.5f);
    std::vector<int16_t> buffer(2 * kRate / 10, 10000); // 0.1 s of stereo
    ramp.Apply(buffer.data(), kRate / 10, 2);
    EXPECT_EQ(buffer.front(), 5000) << "a reset gain applies from the first sample";
    ramp.SetTarget(0.03f);
    buffer.assign(2 * kRate * 3 / 10, 10000); // 0.3 s: twenty time constants
    ramp.Apply(buffer.data(), kRate * 3 / 10, 2);
    EXPECT_EQ(buffer.back(), 300) << "exactly 0.03, not the nearest of 128 steps (312)";
    EXPECT_EQ(buffer[buffer.size() - 2], buffer.back()) << "both channels alike";
}

} // namespace
