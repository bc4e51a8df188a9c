#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

// The one uniform integer source of the puzzle code ("random in [a, b)"). Every random decision of
// the board goes through Range, so a test can script or record the draws and the game can seed
// them. Sources are injected; there is no global generator.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // Returns r with a <= r < b, uniformly. For b <= a returns a (and consumes nothing).
    virtual int Range(int a, int b) = 0;
};

// The default source: std::mt19937 with an unbiased bounded draw (Lemire's multiply-and-reject
// on 32-bit outputs), so a seed gives the same draws on every platform and standard library.
class DefaultRandomSource final : public RandomSource {
  public:
    explicit DefaultRandomSource(std::uint64_t seed) { Seed(seed); }
    // A source seeded from the clock and std::random_device; Seed() tells which seed it got.
    static DefaultRandomSource FromClock();
    static std::uint64_t ClockSeed();

    void Seed(std::uint64_t seed);
    std::uint64_t Seed() const { return seed_; }

    // A range of size 1 returns a without drawing from the engine.
    int Range(int a, int b) override;

  private:
    std::uint64_t seed_ = 0;
    std::mt19937 engine_;
};

// A source for tests: returns the queued values in order, then falls back to a seeded
// DefaultRandomSource. Every call is recorded (a, b and the result), so a test can check the
// order and the bounds of the draws a step makes.
class ScriptedRandomSource final : public RandomSource {
  public:
    struct Draw {
        int a;
        int b;
        int result;
        bool scripted; // the result came from the queue
        bool operator==(const Draw&) const = default;
    };

    explicit ScriptedRandomSource(std::vector<int> values = {}, std::uint64_t fallbackSeed = 0);

    void Push(int value) { queue_.push_back(value); }
    void Push(const std::vector<int>& values) { queue_.insert(queue_.end(), values.begin(), values.end()); }
    std::size_t Remaining() const { return queue_.size(); }

    // For b <= a returns a, consumes nothing and is recorded. Otherwise takes the next queued
    // value; a queued value outside [a, b) is a mistake in the script: it is clamped into the
    // range (the contract a <= r < b holds for every source) and counted in OutOfRangeCount().
    int Range(int a, int b) override;

    const std::vector<Draw>& Draws() const { return draws_; }
    void ClearDraws() { draws_.clear(); }
    int OutOfRangeCount() const { return outOfRange_; }

  private:
    std::deque<int> queue_;
    DefaultRandomSource fallback_;
    std::vector<Draw> draws_;
    int outOfRange_ = 0;
};
