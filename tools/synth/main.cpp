// sudoku_synth: renders every sound of the game into a folder of 16-bit PCM WAV files.
//   sudoku_synth OUT_DIR [CLIP...]   render all clips, or only the named ones (clip or file name)
//   sudoku_synth --list              print the clip table
// Output is deterministic: fixed seeds, no clock or environment input.
#include "clips.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace synth {

// The table is a function-local static, so its entries live until the program exits and main can
// hold plain pointers to them in its job list.
const std::vector<Clip>& allClips() {
    // Longest first, so the worker threads finish together.
    static const std::vector<Clip> clips{
        {"MainMenuBG[0]", "MainMenuBG_0.wav", 22050, 2, menuTrackGarden},
        {"MainMenuBG[1]", "MainMenuBG_1.wav", 22050, 2, menuTrackLullaby},
        {"LevelCompleteBG", "LevelCompleteBG.wav", 22050, 2, levelCompletePiece},
        {"Best_Score", "Best_Score.wav", 44100, 2, bestTimeJingle},
        {"Audio_LevelComplete", "Audio_LevelComplete.wav", 44100, 2, levelCompleteJingle},
        {"Close_Button", "Close_Button.wav", 44100, 1, closeButton},
        {"ButtonTapSound", "ButtonTapSound.wav", 44100, 1, buttonTap},
        {"tapSound", "tapSound.wav", 44100, 1, keyTap},
    };
    return clips;
}

} // namespace synth

int main(int argc, char** argv) {
    using namespace synth;
    using Clock = std::chrono::steady_clock;
    // The argc test has to come first, since argv[1] is null when no argument is given. A missing
    // argument exits with 2, an explicit request for help with 0.
    if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        std::fprintf(stderr, "usage: %s OUT_DIR [CLIP...] | --list\n", argv[0]);
        return argc < 2 ? 2 : 0;
    }
    if (std::string(argv[1]) == "--list") {
        for (const Clip& c : allClips())
            std::printf("%-20s %-24s %5d Hz %s\n", c.name.c_str(), c.file.c_str(), c.rate,
                        c.channels == 1 ? "mono" : "stereo");
        return 0;
    }
    const std::filesystem::path outDir = argv[1];
    std::error_code ec;
    // Passing ec makes a failure come back as a value instead of an exception. A folder that
    // already exists is not an error.
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", outDir.string().c_str(), ec.message().c_str());
        return 1;
    }

    std::vector<const Clip*> jobs;
    for (const Clip& c : allClips()) {
        // With no names given, argc is 2 and every clip is wanted. Otherwise a clip is taken on an
        // exact match of either name; naming it twice still queues it once, and an unknown name is
        // ignored as long as another one matches.
        bool wanted = argc == 2;
        for (int i = 2; i < argc; ++i)
            wanted = wanted || c.name == argv[i] || c.file == argv[i];
        if (wanted) jobs.push_back(&c);
    }
    if (jobs.empty()) {
        std::fprintf(stderr, "no such clip; try --list\n");
        return 2;
    }

    struct Result {
        bool ok = false;
        double seconds = 0.0, renderSeconds = 0.0, peakDb = 0.0, rmsDb = 0.0;
        std::uintmax_t bytes = 0;
    };
    // Sized before the threads start, so each job writes to its own slot without a lock and no
    // slot moves.
    std::vector<Result> results(jobs.size());
    std::atomic<std::size_t> next{0};
    const auto start = Clock::now();
    auto work = [&] {
        // The atomic increment hands each index to exactly one worker. Each worker also takes one
        // index past the end before it stops: 8 jobs on 4 workers leave next at 12.
        for (std::size_t i; (i = next++) < jobs.size();) {
            const Clip& c = *jobs[i];
            const auto t0 = Clock::now();
            Stereo s = c.render();
            Levels lv = measure(s);
            std::filesystem::path path = outDir / c.file;
            Result& r = results[i];
            r.ok = writeWav(path.string(), s, c.rate, c.channels);
            r.seconds = static_cast<double>(s.size()) / c.rate;
            // The 1e-9 floor keeps log10 away from zero, so a silent clip reads -180 dBFS.
            r.peakDb = 20.0 * std::log10(std::max(lv.peak, 1e-9));
            r.rmsDb = 20.0 * std::log10(std::max(lv.rms, 1e-9));
            r.bytes = r.ok ? std::filesystem::file_size(path, ec) : 0;
            r.renderSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
        }
    };
    // hardware_concurrency may return 0, hence the lower bound of 1. The upper bound is valid
    // because an empty job list has already returned.
    unsigned workers =
        std::clamp<unsigned>(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(jobs.size()));
    std::vector<std::thread> threads;
    // Counting starts at 1 because the main thread runs work() too.
    for (unsigned w = 1; w < workers; ++w)
        threads.emplace_back(work);
    work();
    // Results may be read once all threads are joined; they then print in table order, whichever
    // clip finished first.
    for (std::thread& t : threads)
        t.join();

    int failed = 0;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const Result& r = results[i];
        if (!r.ok) {
            std::fprintf(stderr, "failed to write %s\n", (outDir / jobs[i]->file).string().c_str());
            ++failed;
            continue;
        }
        std::printf("%-24s %7.2f s %8.1f KiB  peak %6.1f dBFS  rms %6.1f dBFS  (%.2f s)\n",
                    jobs[i]->file.c_str(), r.seconds, static_cast<double>(r.bytes) / 1024.0, r.peakDb,
                    r.rmsDb, r.renderSeconds);
    }
    std::printf("rendered %zu clips in %.2f s on %u threads\n",
                jobs.size() - static_cast<std::size_t>(failed),
                std::chrono::duration<double>(Clock::now() - start).count(), workers);
    return failed == 0 ? 0 : 1;
}
