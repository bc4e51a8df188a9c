// Checks the WAV files that tools/synth renders into the build's assets/sounds folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A default-made Wav has zero channels and rate, which is also what a failed read may hand back,
// so frames() and seconds() answer 0 instead of dividing by zero.
struct Wav {
    int format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<int16_t> samples; // interleaved
    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0.0; }
    // Frame f of channel c sits at f * channels + c, so in stereo frame 3, channel 1 is
    // samples[7]. There is no bounds check: callers must keep frame below frames().
    int at(std::size_t frame, int channel) const {
        return samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
    }
};

// Little-endian read of up to four bytes. It walks from the last byte down so that b[at] ends up
// lowest: the bytes 44 AC (hex) give 0xAC44, or 44100. The caller must have checked that the bytes
// exist.
uint32_t le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

// Reads a RIFF/WAVE file: the fmt and data chunks, skipping any others. Sets `error` when malformed.
Wav readWav(const std::string& path, std::string& error) {
    Wav w;
    // Opening at the end lets tellg() give the file size; the seek back to 0 is then needed before
    // reading.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open it (the `sounds` build target renders it)";
        return w;
    }
    std::vector<unsigned char> b(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()));
    // The length test comes first because the two tag comparisons read the first 12 bytes.
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
        error = "not a RIFF/WAVE file";
        return w;
    }
    // The RIFF size field leaves out its own 8-byte header: a 1044-byte file must say 1036.
    if (le(b, 4, 4) + 8 != b.size()) {
        error = "RIFF size does not match the file size";
        return w;
    }
    bool haveFmt = false, haveData = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        std::string id(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
        std::size_t size = le(b, at + 4, 4);
        if (at + 8 + size > b.size()) {
            error = "chunk " + id + " runs past the end of the file";
            return w;
        }
        // A fmt chunk shorter than 16 bytes is skipped like an unknown one, so the file ends up
        // reported as missing fmt.
        if (id == "fmt " && size >= 16) {
            w.format = static_cast<int>(le(b, at + 8, 2));
            w.channels = static_cast<int>(le(b, at + 10, 2));
            w.rate = static_cast<int>(le(b, at + 12, 4));
            w.bits = static_cast<int>(le(b, at + 22, 2));
            // Both fields can be derived from the others: 44100 Hz, 2 channels and 16 bits need a
            // byte rate of 176400 and a block align of 4.
            if (le(b, at + 16, 4) != static_cast<uint32_t>(w.rate * w.channels * w.bits / 8) ||
                le(b, at + 20, 2) != static_cast<uint32_t>(w.channels * w.bits / 8)) {
                error = "inconsistent byte rate or block align";
                return w;
            }
            haveFmt = true;
        } else if (id == "data" && haveFmt) {
            // A data chunk is taken only after fmt, since its layout depends on it. The channel
            // test must stay ahead of the modulo, which would otherwise divide by zero.
            if (w.bits != 16 || w.channels < 1 || size % static_cast<std::size_t>(2 * w.channels) != 0) {
                error = "data is not whole 16-bit frames";
                return w;
            }
            w.samples.resize(size / 2);
            const unsigned char* p = b.data() + at + 8;
            // The low byte comes first, and the cast to int16_t brings back the sign: 00 80 (hex)
            // becomes 0x8000, which is -32768.
            for (std::size_t i = 0; i < w.samples.size(); ++i)
                w.samples[i] = static_cast<int16_t>(p[2 * i] | p[2 * i + 1] << 8);
            haveData = true;
        }
        // RIFF chunks start on even offsets, so an odd size is followed by one pad byte not
        // counted in it: size 5 moves on by 14.
        at += 8 + size + (size & 1);
    }
    if (!haveFmt || !haveData) error = "missing fmt or data chunk";
    return w;
}

struct ClipExpectation {
    const char* file;
    double minSeconds;
    double maxSeconds;
    bool music; // music source (MainMenuBG, LevelCompleteBG) rather than the effects source
};

// GoogleTest finds this by its name and argument type and prints the file name for a failing
// parameter instead of raw bytes.
void PrintTo(const ClipExpectation& c, std::ostream* os) {
    *os << c.file;
}

// The two menu/game tracks loop; everything else plays once.
const ClipExpectation kLoops[] = {
    {"MainMenuBG_0.wav", 60.0, 100.0, true},
    {"MainMenuBG_1.wav", 60.0, 100.0, true},
};
const ClipExpectation kOneShots[] = {
    {"LevelCompleteBG.wav", 4.0, 20.0, true},     {"Best_Score.wav", 1.0, 5.0, false},
    {"Audio_LevelComplete.wav", 1.0, 5.0, false}, {"ButtonTapSound.wav", 0.03, 0.5, false},
    {"Close_Button.wav", 0.03, 0.5, false},       {"tapSound.wav", 0.03, 0.5, false},
};

std::string soundPath(const char* file) {
    return std::string(SUDOKU_BIN_DIR "/assets/sounds/") + file;
}

// Pools the squares of every channel and scales so that 1.0 is full scale: a constant 16384 gives
// 0.5. `count` must be above zero and from + count within frames().
double rms(const Wav& w, std::size_t from, std::size_t count) {
    double sq = 0.0;
    for (std::size_t f = from; f < from + count; ++f)
        for (int c = 0; c < w.channels; ++c)
            sq += static_cast<double>(w.at(f, c)) * w.at(f, c);
    return std::sqrt(sq / static_cast<double>(count * static_cast<std::size_t>(w.channels))) / 32768.0;
}

int peak(const Wav& w) {
    int p = 0;
    // Widened to int because -32768 has the magnitude 32768, which int16_t cannot hold.
    for (int16_t s : w.samples)
        p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

class SoundAsset : public ::testing::TestWithParam<ClipExpectation> {
  protected:
    void SetUp() override {
        std::string error;
        wav_ = readWav(soundPath(GetParam().file), error);
        ASSERT_TRUE(error.empty()) << GetParam().file << ": " << error;
        // A fatal failure here keeps the test body from running, so the bodies can index the first
        // and last frames freely.
        ASSERT_GT(wav_.frames(), 2u);
    }
    Wav wav_;
};
// The derived fixtures let a clip run the shared SoundAsset checks and also those that fit only
// loops or only one-shots.
class LoopAsset : public SoundAsset {};
class OneShotAsset : public SoundAsset {};

TEST_P(SoundAsset, IsPlainPcmOfTheRightLength) {
    EXPECT_EQ(wav_.format, 1);
    EXPECT_EQ(wav_.bits, 16);
    EXPECT_TRUE(wav_.channels == 1 || wav_.channels == 2) << wav_.channels;
    EXPECT_TRUE(wav_.rate == 22050 || wav_.rate == 44100) << wav_.rate;
    EXPECT_GE(wav_.seconds(), GetParam().minSeconds);
    EXPECT_LE(wav_.seconds(), GetParam().maxSeconds);
}

TEST_P(SoundAsset, AudibleWithoutClipping) {
    int p = peak(wav_);
    // Against 32768, a peak of 32440 is about -0.09 dB and 1000 is about -30.3 dB.
    EXPECT_LT(p, 32440) << "peak within 0.1 dB of full scale";
    EXPECT_GT(p, 1000) << "peak below -30 dBFS";
    EXPECT_GT(rms(wav_, 0, wav_.frames()), 0.005) << "RMS below -46 dBFS";
}

TEST_P(OneShotAsset, StartsAndEndsInSilence) {
    for (int c = 0; c < wav_.channels; ++c) {
        // A clip starting or stopping far from zero would click. 64 out of 32768 is about -54
        // dBFS.
        EXPECT_LE(std::abs(wav_.at(0, c)), 64) << "first sample, channel " << c;
        EXPECT_LE(std::abs(wav_.at(wav_.frames() - 1, c)), 64) << "last sample, channel " << c;
    }
}

TEST_P(LoopAsset, SeamIsInaudible) {
    const std::size_t n = wav_.frames();
    for (int c = 0; c < wav_.channels; ++c) {
        // The step from the last sample back to the first is no larger than the track's own
        // typical steps (99th percentile of |x[i+1] - x[i]|).
        std::vector<int> steps;
        steps.reserve(n);
        for (std::size_t i = 0; i + 1 < n; ++i)
            steps.push_back(std::abs(wav_.at(i + 1, c) - wav_.at(i, c)));
        // With 1001 frames there are 1000 steps and the index is 990. nth_element puts the right
        // value there without sorting the rest.
        auto p99 = steps.begin() + static_cast<long>(steps.size() * 99 / 100);
        std::nth_element(steps.begin(), p99, steps.end());
        int seam = std::abs(wav_.at(0, c) - wav_.at(n - 1, c));
        EXPECT_LE(seam, *p99) << "channel " << c;
    }
    // No level jump across the seam: the last and first half-seconds are within 3 dB.
    const std::size_t window = static_cast<std::size_t>(wav_.rate / 2);
    // The subtraction is unsigned, so the track must last at least half a second.
    double end = rms(wav_, n - window, window);
    double start = rms(wav_, 0, window);
    // A ratio of 1.4 is 2.9 dB and passes; 1.5 is 3.5 dB and fails.
    EXPECT_LT(std::abs(20.0 * std::log10(start / end)), 3.0) << "start " << start << ", end " << end;
}

std::string clipName(const ::testing::TestParamInfo<ClipExpectation>& info) {
    std::string name = info.param.file;
    // Test names may not contain dots, so MainMenuBG_0.wav becomes MainMenuBG0. The results must
    // stay unique within a suite.
    name = name.substr(0, name.find('.'));
    name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
    return name;
}

INSTANTIATE_TEST_SUITE_P(Loops, SoundAsset, ::testing::ValuesIn(kLoops), clipName);
INSTANTIATE_TEST_SUITE_P(OneShots, SoundAsset, ::testing::ValuesIn(kOneShots), clipName);
INSTANTIATE_TEST_SUITE_P(Loops, LoopAsset, ::testing::ValuesIn(kLoops), clipName);
INSTANTIATE_TEST_SUITE_P(OneShots, OneShotAsset, ::testing::ValuesIn(kOneShots), clipName);

// Music is mastered to one loudness; every effect peaks below the music, so no tap is louder than a track.
TEST(SoundAssets, LevelsAreConsistent) {
    std::string error;
    Wav a = readWav(soundPath("MainMenuBG_0.wav"), error);
    Wav b = readWav(soundPath("MainMenuBG_1.wav"), error);
    ASSERT_TRUE(error.empty()) << error;
    double ra = rms(a, 0, a.frames()), rb = rms(b, 0, b.frames());
    EXPECT_LT(std::abs(20.0 * std::log10(ra / rb)), 1.5);
    // Taking the lower of the two peaks means an effect has to stay below both tracks.
    int musicPeak = std::min(peak(a), peak(b));
    for (const ClipExpectation& c : kOneShots) {
        // LevelCompleteBG.wav is a one-shot but also music, so the effects limit does not apply to
        // it.
        if (c.music) continue;
        Wav e = readWav(soundPath(c.file), error);
        ASSERT_TRUE(error.empty()) << c.file << ": " << error;
        EXPECT_LT(peak(e), musicPeak) << c.file;
    }
}

} // namespace
