#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// What a RIFF/WAVE file header says about its sound.
struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    int formatTag = 0;       // 1: integer PCM
    uint64_t dataOffset = 0; // where the samples start in the file
    uint32_t dataBytes = 0;  // as far as the file really holds them
    double seconds = 0;
};

// Reads the header of a WAV file; nullopt with the reason in `error` when it is not one.
std::optional<WavInfo> ReadWavInfo(const std::filesystem::path& file, std::string& error);

} // namespace engine
