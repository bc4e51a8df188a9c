// Crash safety: a child process writes in a tight loop and is killed with SIGKILL at a random moment;
// what is on disk afterwards must always be one whole version, old or new, never empty, torn or mixed.
#include "engine/storage/data_folder.h"
#include "engine/storage/preferences_store.h"
#include "engine/storage/storage_test_support.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <random>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>

using engine::DataFolder;
using engine::PreferencesStore;
using namespace storage_test;

namespace {

constexpr int kTrials = 200;

// A string that only version n has, so that a value from another version is detected.
// Cheap to make, so that even a sanitizer build writes many versions within the kill window.
std::string Payload(std::uint64_t n, std::size_t size) {
    std::string s(size, ' ');
    std::uint64_t state = n * 0x9E3779B97F4A7C15ull + 1;
    for (std::size_t i = 0; i < size; i += 8) {
        state = state * 6364136223846793005ull + 1442695040888963407ull; // 64-bit LCG
        for (std::size_t b = 0; b < 8 && i + b < size; ++b)
            s[i + b] = static_cast<char>('a' + ((state >> (8 * b)) & 0xff) % 26);
    }
    std::string head = "v" + std::to_string(n) + ":";
    s.replace(0, std::min(head.size(), size), head, 0, std::min(head.size(), size));
    return s;
}

// Leftover temporaries of the killed writers, made old enough to count as stale.
int AgeTemporaries(const std::filesystem::path& dir) {
    int n = 0;
    for (const auto& name : ListDir(dir)) {
        if (!IsTempName(name)) continue;
        auto p = dir / name;
        std::filesystem::last_write_time(p, std::filesystem::last_write_time(p) - std::chrono::hours(1));
        ++n;
    }
    return n;
}

} // namespace

TEST(CrashSafety, PreferencesStoreKilledMidFlushIsAlwaysWhole) {
    ScratchDir dir;
    LogCapture log;
    constexpr std::size_t kPayload = 4096;
    {
        DataFolder folder(dir.path());
        PreferencesStore store(folder);
        store.SetInt("counter", 0);
        store.SetString("payload", Payload(0, kPayload));
        store.SetInt("check", 0);
        ASSERT_TRUE(store.Flush());
    }
    std::mt19937 random(20240611);
    int last = 0;
    int advancedPastFirstWrite = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        RunAndKill(random, [&](auto signal) {
            DataFolder folder(dir.path());
            PreferencesStore store(folder);
            for (int i = store.GetInt("counter", -1000000) + 1;; ++i) {
                store.SetInt("counter", i);
                store.SetString("payload", Payload(i, kPayload));
                store.SetInt("check", i * 7);
                if (!store.Flush()) ::_exit(5);
                signal();
            }
        });
        if (HasFatalFailure()) return;

        // Read the raw file first: it must be a whole JSON object.
        auto raw = ReadFile(dir / "prefs.json");
        ASSERT_FALSE(raw.empty()) << "trial " << trial;
        auto json = nlohmann::ordered_json::parse(raw, nullptr, false);
        ASSERT_TRUE(json.is_object()) << "trial " << trial << ": torn file:\n" << raw.substr(0, 200);

        DataFolder folder(dir.path());
        PreferencesStore store(folder);
        ASSERT_FALSE(store.SetAsideAs()) << "trial " << trial << ": store was unreadable";
        int counter = store.GetInt("counter", -1);
        ASSERT_GE(counter, last + 1) << "trial " << trial << ": the first write of the child was lost";
        ASSERT_EQ(store.GetString("payload", ""), Payload(counter, kPayload))
            << "trial " << trial << ": mixed";
        ASSERT_EQ(store.GetInt("check", -1), counter * 7) << "trial " << trial << ": mixed";
        ASSERT_EQ(store.Keys(), (std::vector<std::string>{"counter", "payload", "check"}));
        advancedPastFirstWrite += counter > last + 1;
        last = counter;
    }
    EXPECT_GT(advancedPastFirstWrite, 0) << "the kills never came after the second write";
    // Interrupted writes leave hidden temporaries only; the next launch clears the stale ones.
    int leftovers = AgeTemporaries(dir.path());
    DataFolder reopened(dir.path());
    EXPECT_EQ(CountTemps(dir.path()), 0);
    std::printf("[          ] %d trials, last counter %d, %d with more than one write, %d killed mid-write\n",
                kTrials, last, advancedPastFirstWrite, leftovers);
    EXPECT_EQ(log.Count("unreadable"), 0) << log.Text();
}

TEST(CrashSafety, WriteAtomicKilledMidWriteIsAlwaysWhole) {
    ScratchDir dir;
    LogCapture log;
    constexpr std::size_t kSize = 50 * 1024;
    // Version n: its number on the first line, then bytes that only version n has, all kSize long.
    auto version = [&](std::uint64_t n) {
        std::string s = std::to_string(n) + "\n" + Payload(n, kSize);
        s.resize(kSize);
        return s;
    };
    auto versionOf = [&](const std::string& s) -> std::uint64_t {
        return std::stoull(s.substr(0, s.find('\n')));
    };
    {
        DataFolder folder(dir.path());
        ASSERT_TRUE(folder.WriteAtomic("/Easy.json", version(0)));
    }
    std::mt19937 random(777);
    std::uint64_t last = 0;
    int advancedPastFirstWrite = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        RunAndKill(random, [&](auto signal) {
            DataFolder folder(dir.path());
            auto current = folder.Read("/Easy.json");
            if (!current) ::_exit(6);
            for (std::uint64_t n = versionOf(*current) + 1;; ++n) {
                if (!folder.WriteAtomic("/Easy.json", version(n))) ::_exit(5);
                signal();
            }
        });
        if (HasFatalFailure()) return;
        DataFolder folder(dir.path());
        auto content = folder.Read("/Easy.json");
        ASSERT_TRUE(content) << "trial " << trial << ": file missing";
        ASSERT_EQ(content->size(), kSize) << "trial " << trial << ": torn";
        std::uint64_t n = versionOf(*content);
        ASSERT_EQ(*content, version(n)) << "trial " << trial << ": mixed content";
        ASSERT_GE(n, last + 1) << "trial " << trial << ": the first write of the child was lost";
        advancedPastFirstWrite += n > last + 1;
        last = n;
    }
    EXPECT_GT(advancedPastFirstWrite, 0);
    int leftovers = AgeTemporaries(dir.path());
    DataFolder reopened(dir.path());
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"Easy.json"});
    if (leftovers > 0) {
        EXPECT_EQ(log.Count("removed " + std::to_string(leftovers) + " temporary file(s)"), 1);
    }
    EXPECT_EQ(log.Lines().size(), leftovers > 0 ? 1u : 0u) << log.Text();
    std::printf(
        "[          ] %d trials, last version %llu, %d with more than one write, %d killed mid-write\n",
        kTrials, static_cast<unsigned long long>(last), advancedPastFirstWrite, leftovers);
}
