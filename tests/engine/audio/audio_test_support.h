#pragma once
// Helpers of the audio tests: a scratch asset folder with WAV files of known lengths.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace audio_test {

inline void Put(std::ofstream& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(char((v >> (8 * i)) & 0xff));
}

// A mono 16-bit PCM WAV of `seconds` at `rate`, with an odd-sized chunk before the format chunk.
inline void WriteWav(const std::filesystem::path& file, double seconds, int rate = 8000) {
    const uint32_t data = uint32_t(seconds * rate) * 2;
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    Put(out, 4 + (8 + 3 + 1) + (8 + 16) + (8 + data), 4);
    out.write("WAVE", 4);
    out.write("LIST", 4);
    Put(out, 3, 4);
    out.write("abc\0", 4); // three bytes and the pad byte
    out.write("fmt ", 4);
    Put(out, 16, 4);
    Put(out, 1, 2); // PCM
    Put(out, 1, 2); // mono
    Put(out, uint32_t(rate), 4);
    Put(out, uint32_t(rate) * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, data, 4);
    for (uint32_t i = 0; i < data / 2; ++i)
        Put(out, uint16_t(int16_t((i % 40) * 400 - 8000)), 2);
}

// A fresh asset root under $TMPDIR (or /tmp) with sounds/: "second" (1 s), "quarter" (0.25 s) and
// "broken" (not a WAV file). Removed at the end.
class AssetDir {
  public:
    AssetDir() {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/audio-test-XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        root_ = tmpl;
        std::filesystem::create_directories(sounds());
        WriteWav(sounds() / "second.wav", 1.0);
        WriteWav(sounds() / "quarter.wav", 0.25);
        std::ofstream(sounds() / "broken.wav") << "not a sound";
    }
    ~AssetDir() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    AssetDir(const AssetDir&) = delete;
    AssetDir& operator=(const AssetDir&) = delete;
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path sounds() const { return root_ / "sounds"; }

  private:
    std::filesystem::path root_;
};

} // namespace audio_test
