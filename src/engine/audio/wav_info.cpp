/*
 * Finds a sound's format and length by walking the chunks of a RIFF file, without reading the
 * samples. The walk starts after the 12-byte file header and ends once both the format and the
 * data chunk are found, in either order. Other chunks are skipped by their stated length.
 */
#include "engine/audio/wav_info.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace engine {

namespace {
uint32_t Le32(const unsigned char* p) {
    // The top byte is widened first, because shifting a value of 128 or more by 24 would overflow
    // int.
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

std::optional<WavInfo> Fail(std::string& error, const char* why) {
    error = why;
    return std::nullopt;
}
} // namespace

std::optional<WavInfo> ReadWavInfo(const std::filesystem::path& file, std::string& error) {
    // Opened at the end, so that tellg() gives the file size.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return Fail(error, "cannot open the file");
    const uint64_t size = uint64_t(in.tellg());
    in.seekg(0);
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return Fail(error, "not a WAV file");

    WavInfo info;
    uint32_t byteRate = 0;
    bool haveFormat = false, haveData = false;
    // Chunks follow one another, each padded to an even length.
    for (uint64_t pos = 12; pos + 8 <= size && !(haveFormat && haveData);) {
        unsigned char chunk[8];
        in.seekg(std::streamoff(pos));
        if (!in.read(reinterpret_cast<char*>(chunk), 8)) break;
        const uint32_t length = Le32(chunk + 4);
        const uint64_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (length < 16 || !in.read(reinterpret_cast<char*>(fmt), 16))
                return Fail(error, "short format chunk");
            info.formatTag = Le16(fmt);
            info.channels = Le16(fmt + 2);
            info.sampleRate = int(Le32(fmt + 4));
            byteRate = Le32(fmt + 8);
            info.bitsPerSample = Le16(fmt + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A cut-off file counts for what it holds: 1000 bytes stated with 600 left gives 600.
            info.dataBytes = uint32_t(std::min<uint64_t>(length, size - body));
            info.dataOffset = body;
            haveData = true;
        }
        // A length of 5 moves on by 6; 64-bit positions keep a huge length from wrapping round.
        pos = body + length + (length & 1u);
    }
    if (!haveFormat) return Fail(error, "no format chunk");
    if (!haveData) return Fail(error, "no data chunk");
    if (info.channels <= 0 || info.sampleRate <= 0 || byteRate == 0) return Fail(error, "bad format chunk");
    // For example, 88200 bytes at 176400 bytes a second last 0.5 s.
    info.seconds = double(info.dataBytes) / byteRate;
    return info;
}

} // namespace engine
