#include "rules/random_source.h"

#include <chrono>

std::uint64_t DefaultRandomSource::ClockSeed() {
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::uint64_t device = 0;
    try {
        std::random_device rd;
        device = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
    } catch (...) {
        // No entropy device: the clock alone is enough for a game's puzzles.
    }
    return ticks ^ device;
}

DefaultRandomSource DefaultRandomSource::FromClock() {
    return DefaultRandomSource(ClockSeed());
}

void DefaultRandomSource::Seed(std::uint64_t seed) {
    seed_ = seed;
    // std::seed_seq and std::mt19937 are fully specified by the standard, so this is portable.
    std::seed_seq seq{static_cast<std::uint32_t>(seed & 0xffffffffu), static_cast<std::uint32_t>(seed >> 32)};
    engine_.seed(seq);
}

int DefaultRandomSource::Range(int a, int b) {
    if (b <= a) return a;
    // b - a fits in 32 unsigned bits for any two ints.
    const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
    if (span == 1) return a;
    // Lemire, "Fast Random Integer Generation in an Interval" (2019): unbiased.
    std::uint64_t m = static_cast<std::uint64_t>(static_cast<std::uint32_t>(engine_())) * span;
    auto low = static_cast<std::uint32_t>(m);
    if (low < span) {
        const std::uint32_t threshold = static_cast<std::uint32_t>(-span) % span;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(static_cast<std::uint32_t>(engine_())) * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(m >> 32));
}

ScriptedRandomSource::ScriptedRandomSource(std::vector<int> values, std::uint64_t fallbackSeed)
    : queue_(values.begin(), values.end()), fallback_(fallbackSeed) {}

int ScriptedRandomSource::Range(int a, int b) {
    if (b <= a) {
        draws_.push_back({a, b, a, false});
        return a;
    }
    if (queue_.empty()) {
        const int r = fallback_.Range(a, b);
        draws_.push_back({a, b, r, false});
        return r;
    }
    int r = queue_.front();
    queue_.pop_front();
    if (r < a || r >= b) {
        ++outOfRange_;
        r = r < a ? a : b - 1;
    }
    draws_.push_back({a, b, r, true});
    return r;
}
