#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "standins/task.h"

namespace standins {

// Answer of the services' dependency check (the client library's CheckAndFixDependenciesAsync).
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
const char* ToString(DependencyStatus s);

// Outcome of the most recent fetch, as the service records it.
enum class LastFetchStatus {
    Pending,   // no fetch has completed yet, or the latest one is still in flight
    Success,   // fetched from the server file, or served from the cache
    Failure,   // no file, unreadable or malformed file, or a forced failure
    Throttled, // too many server fetches within the throttle window
};
const char* ToString(LastFetchStatus s);

// The service's record of the last fetch (the client library's ConfigInfo).
struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    // Wall-clock time (Engine::NowUnixSeconds) of the last successful fetch from the server file;
    // 0 before any. A fetch answered from the cache does not change it.
    double fetchTimeUnixSeconds = 0;
    // When the latest fetch request was answered; 0 before any.
    double lastAttemptUnixSeconds = 0;
    // While throttled: when server fetches are allowed again; else 0.
    double throttledEndUnixSeconds = 0;
    // Why the latest fetch failed or was throttled; empty after a success.
    std::string failureReason;
    // True when the latest successful fetch was answered from the cache.
    bool servedFromCache = false;
};

// Where a value comes from.
enum class ValueSource { Static, Default, Remote };

// One configuration value. Server values are kept as text, as the real service keeps them, and
// converted at each read:
// - StringValue(): the text. A JSON string is taken as it is; a JSON number as its decimal text
//   (integers exactly, others in shortest round-trip form, e.g. "4.9"); true/false as "true"/"false".
// - BooleanValue(): true for "1", "true", "t", "yes", "y", "on" (ASCII case-insensitive), false for
//   everything else (the real service's false words "0", "false", "f", "no", "n", "off", "" and any
//   other text, which the real service reports as a conversion error).
// - DoubleValue(): the whole text as a decimal floating-point number ("4.9" -> 4.9, "1e3" ->
//   1000); 0 when it is not one (trailing characters, "abc", "", non-finite).
// - LongValue(): the whole text as a signed 64-bit decimal integer; else, if it is a finite
//   number, that number truncated toward zero and saturated to the 64-bit range ("4.9" -> 4,
//   "-4.9" -> -4); else 0.
// A key that is neither in the active configuration nor among the defaults reads as the static
// value: "" / false / 0 / 0 (Source() Static).
class ConfigValue {
  public:
    ConfigValue() = default;
    ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}

    const std::string& StringValue() const { return text_; }
    bool BooleanValue() const;
    double DoubleValue() const;
    std::int64_t LongValue() const;
    ValueSource Source() const { return source_; }

  private:
    std::string text_;
    ValueSource source_ = ValueSource::Static;
};

// An in-app default: bool, integer, double or text.
using DefaultValue = std::variant<bool, std::int64_t, double, std::string>;

// Stand-in for the remote configuration service. The "server" is a JSON file: one flat object of
// remote key -> value, each value a JSON bool, number or string (docs/remote-config.md). Members
// of other types (null, arrays, objects) are ignored with a log line; a file that is missing,
// unreadable, larger than kMaxServerFileBytes, not JSON or not an object fails the fetch.
//
// Behaviour, as a real service:
// - FetchAsync answers after a latency of real time (default 0.3 s), on the main thread during a
//   frame; the file is read when the answer is due, so an edited file counts from the next fetch.
// - Cache: a fetch within cacheExpirationSeconds of the last successful server fetch succeeds at
//   once (next frame) from the cached values, without reading the file and without counting
//   towards throttling. The cache lives in memory for the run; every launch fetches afresh.
// - Throttling: more than throttleLimit server fetches (cache answers excluded) within
//   throttleWindowSeconds of wall-clock time: the fetch fails with status Throttled, until the
//   oldest of them leaves the window.
// - Fetched values become active only through ActivateAsync; the active values are what GetValue
//   reads. A failed fetch changes neither the fetched nor the active values.
// - Every failure is logged with its reason ("remote config: fetch failed: ...").
// Time: latency on the engine's real clock; cache and throttle windows on Engine::NowUnixSeconds
// (the virtual wall clock in headless runs), so tests move them with Step or SkipRealTime.
//
// One instance serves the game: DefaultInstance() is the installed instance or, when none is
// installed, a private one without a server file (every fetch fails). main() sets the file with
// DefaultInstance().SetServerFile(path) from --remote-config FILE. Main thread only.
class RemoteConfigService {
  public:
    static constexpr std::size_t kMaxServerFileBytes = 1u << 20;
    static constexpr double kDefaultFetchLatency = 0.3;
    static constexpr double kDefaultDependencyLatency = 0.1;
    static constexpr int kDefaultThrottleLimit = 5;
    static constexpr double kDefaultThrottleWindowSeconds = 3600;

    RemoteConfigService() = default;
    explicit RemoteConfigService(std::filesystem::path serverFile) : serverFile_(std::move(serverFile)) {}
    ~RemoteConfigService(); // uninstalls itself
    RemoteConfigService(const RemoteConfigService&) = delete;
    RemoteConfigService& operator=(const RemoteConfigService&) = delete;

    static RemoteConfigService& DefaultInstance();
    // Makes service the default instance (not owned); nullptr goes back to a fresh private one.
    static void Install(RemoteConfigService* service);

    // The server file; an empty path means "no server": every fetch fails.
    void SetServerFile(std::filesystem::path file) { serverFile_ = std::move(file); }
    const std::filesystem::path& ServerFile() const { return serverFile_; }

    // The dependency check: answers Available (after kDefaultDependencyLatency) unless steered.
    Task<DependencyStatus> CheckAndFixDependenciesAsync();

    // In-app defaults, read for keys the active configuration lacks (Source() Default).
    void SetDefaults(const std::map<std::string, DefaultValue>& defaults);

    // Fetches into the fetched configuration. The task completes (never faults) when the answer
    // arrives; the outcome is in Info(). The callback form adds onDone as a continuation.
    Task<Unit> FetchAsync(double cacheExpirationSeconds);
    Task<Unit> FetchAsync(double cacheExpirationSeconds, std::function<void(const ConfigInfo&)> onDone);
    // Makes the fetched values active. Result true when they were not active yet, false when
    // nothing new was fetched since the last activation. Completes in the next frame.
    Task<bool> ActivateAsync();

    const ConfigInfo& Info() const { return info_; }
    ConfigValue GetValue(std::string_view key) const;
    // The keys of the active configuration.
    std::map<std::string, std::string> ActiveValues() const { return active_; }
    bool FetchInFlight() const { return inFlight_ > 0; }

    // ---- steering (tests, scripts) ----
    void SetFetchLatency(double seconds) { fetchLatency_ = seconds; }
    double FetchLatency() const { return fetchLatency_; }
    void SetDependencyLatency(double seconds) { dependencyLatency_ = seconds; }
    void SetDependencyStatus(DependencyStatus s) { dependencyStatus_ = s; }
    // At most limit server fetches within windowSeconds; a negative limit turns throttling off.
    void SetThrottle(int limit, double windowSeconds) {
        throttleLimit_ = limit;
        throttleWindow_ = windowSeconds;
    }
    // Forces the outcome of every later server fetch (not of cache answers): Failure, Throttled, or
    // Pending (the task completes but the record stays Pending, as after a lost answer). nullopt:
    // the file decides again.
    void ForceFetchOutcome(std::optional<LastFetchStatus> outcome) { forced_ = outcome; }
    // Server fetches that read (or tried to read) the file so far.
    int ServerFetchCount() const { return serverFetches_; }
    // All fetch requests so far (cache answers included).
    int FetchRequestCount() const { return fetchRequests_; }

  private:
    // The answer of a server fetch: reads the file (or applies the forced outcome) and records it.
    void Complete();
    void Fail(LastFetchStatus status, std::string reason, double now);
    // Reads and parses the server file; the reason in why on failure.
    std::optional<std::map<std::string, std::string>> ReadServer(std::string* why) const;

    std::filesystem::path serverFile_;
    std::map<std::string, std::string> fetched_;
    std::map<std::string, std::string> active_;
    std::map<std::string, std::string> defaults_;
    std::uint64_t fetchedGeneration_ = 0;
    std::uint64_t activeGeneration_ = 0;
    bool haveFetched_ = false;
    ConfigInfo info_;
    std::deque<double> serverFetchTimes_; // wall-clock times of server fetches inside the window
    int inFlight_ = 0;
    int serverFetches_ = 0;
    int fetchRequests_ = 0;

    double fetchLatency_ = kDefaultFetchLatency;
    double dependencyLatency_ = kDefaultDependencyLatency;
    DependencyStatus dependencyStatus_ = DependencyStatus::Available;
    int throttleLimit_ = kDefaultThrottleLimit;
    double throttleWindow_ = kDefaultThrottleWindowSeconds;
    std::optional<LastFetchStatus> forced_;
    // Answers in flight hold this so they can tell the service is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace standins
