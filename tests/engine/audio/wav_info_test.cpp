/*
 * Checks that the WAV reader finds the format and length among a file's chunks, and that a cut,
 * foreign or absent file gives a bounded length or an error.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "audio_test_support.h"
#include "engine/audio/wav_info.h"

using namespace engine;

namespace {

TEST(WavInfoTest, ReadsTheLengthPastOtherChunks) {
    audio_test::AssetDir dir;
    std::string error;
    auto info = ReadWavInfo(dir.sounds() / "quarter.wav", error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->channels, 1);
    EXPECT_EQ(info->sampleRate, 8000);
    EXPECT_EQ(info->bitsPerSample, 16);
    EXPECT_DOUBLE_EQ(info->seconds, 0.25);
}

TEST(WavInfoTest, TruncatedDataCountsOnlyWhatIsThere) {
    audio_test::AssetDir dir;
    const auto file = dir.sounds() / "second.wav";
    // One second is 8000 samples of two bytes, 16000 in all. Cutting 8000 leaves half of them
    // while the header still announces the full size.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 8000);
    std::string error;
    auto info = ReadWavInfo(file, error);
    ASSERT_TRUE(info) << error;
    EXPECT_DOUBLE_EQ(info->seconds, 0.5);
}

TEST(WavInfoTest, EveryCutOfAFileIsReadOrRefusedWithAReason) {
    audio_test::AssetDir dir;
    const auto whole = dir.sounds() / "quarter.wav";
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const auto cut = dir.root() / "cut.wav";
    // The samples start at byte 56: 12 for the RIFF header, 12 for the odd chunk, 24 for the
    // format and 8 for the data header. Cuts below 80 thus end in every header part and in the
    // first samples.
    for (size_t n = 0; n < 80; ++n) {
        std::ofstream(cut, std::ios::binary).write(bytes.data(), std::streamsize(n));
        std::string error;
        auto info = ReadWavInfo(cut, error);
        if (info)
            EXPECT_LE(info->seconds, 0.25) << n;
        else
            EXPECT_FALSE(error.empty()) << n;
    }
    std::string error;
    EXPECT_FALSE(ReadWavInfo(dir.sounds() / "broken.wav", error));
    EXPECT_EQ(error, "not a WAV file");
    EXPECT_FALSE(ReadWavInfo(dir.sounds() / "absent.wav", error));
}

} // namespace
