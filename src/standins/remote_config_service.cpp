/*
 * Serves text settings read from a JSON file, with the latency, caching and throttling of a
 * network service. Data passes through two stages: a fetch parses the file into fetched_, and an
 * activation copies that to active_, which lookups consult before the defaults. A caller therefore
 * has to fetch and then activate before a changed file shows. Answers are delivered through
 * RunLater, and those that touch the service first check alive_ through a weak pointer.
 * Overlapping fetches share the one info_ record, so it holds whatever was written last.
 */
#include "standins/remote_config_service.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "standins/main_thread.h"

namespace standins {
namespace {

RemoteConfigService* g_installed = nullptr;

// Hands out the owning pointer itself, so that Install can replace the instance.
std::unique_ptr<RemoteConfigService>& PrivateService() {
    static std::unique_ptr<RemoteConfigService> s = std::make_unique<RemoteConfigService>();
    return s;
}

double Now() {
    if (auto* e = engine::Engine::Current()) return e->NowUnixSeconds();
    return 0;
}

// ASCII only and independent of the locale; other bytes pass through unchanged.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Drops one leading '+' (std::from_chars takes none); nullopt when a sign follows it.
std::optional<std::string_view> DropPlus(std::string_view s) {
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        // from_chars accepts a minus by itself, so without this test "+-5" would read as -5.
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    return s;
}

// The whole text as a finite decimal double (C locale), or nullopt.
std::optional<double> ParseDouble(std::string_view s) {
    auto t = DropPlus(s);
    if (!t) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(t->data(), t->data() + t->size(), v);
    // The end pointer must reach the end of the text, so "4.9x" is refused. from_chars also
    // accepts "inf" and "nan", hence the finite test.
    if (ec != std::errc() || p != t->data() + t->size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The whole text as a signed 64-bit decimal integer, or nullopt.
std::optional<std::int64_t> ParseLong(std::string_view s) {
    auto t = DropPlus(s);
    if (!t) return std::nullopt;
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(t->data(), t->data() + t->size(), v);
    // "4.9" stops at the point and is refused here, which sends LongValue on to its floating-point
    // path. A number beyond 64 bits is refused through ec.
    if (ec != std::errc() || p != t->data() + t->size()) return std::nullopt;
    return v;
}

// Gives a default the same text form as a server value, so ConfigValue converts both by the same
// rules.
std::string DefaultText(const DefaultValue& v) {
    struct V {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        // The JSON writer gives the short form: 4.9 becomes "4.9", where std::to_string would give
        // "4.900000".
        std::string operator()(double d) const { return nlohmann::json(d).dump(); }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(V{}, v);
}

} // namespace

const char* ToString(DependencyStatus s) {
    switch (s) {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::UnavailableDisabled:
        return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
        return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
        return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
        return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating:
        return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired:
        return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther:
        return "UnavailableOther";
    }
    return "UnavailableOther";
}

const char* ToString(LastFetchStatus s) {
    switch (s) {
    case LastFetchStatus::Pending:
        return "Pending";
    case LastFetchStatus::Success:
        return "Success";
    case LastFetchStatus::Failure:
        return "Failure";
    case LastFetchStatus::Throttled:
        return "Throttled";
    }
    return "Failure";
}

// ---- values ----

bool ConfigValue::BooleanValue() const {
    const std::string t = Lower(text_);
    return t == "1" || t == "true" || t == "t" || t == "yes" || t == "y" || t == "on";
}

double ConfigValue::DoubleValue() const {
    return ParseDouble(text_).value_or(0.0);
}

std::int64_t ConfigValue::LongValue() const {
    // Integers are tried first because a double is exact only up to 2^53: 9007199254740993 would
    // come back as 9007199254740992.
    if (auto i = ParseLong(text_)) return *i;
    auto d = ParseDouble(text_);
    if (!d) return 0;
    // "1e3" arrives here and gives 1000. Saturation has to come before the cast, which is
    // undefined for a value outside the 64-bit range.
    double t = std::trunc(*d);
    // 2^63 is exactly representable; anything at or above it saturates.
    if (t >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    // The test is strict because -2^63 itself fits.
    if (t < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(t);
}

// ---- installation ----

RemoteConfigService::~RemoteConfigService() {
    *alive_ = false;
    // Destroying a service that is not the installed one leaves the installation alone.
    if (g_installed == this) g_installed = nullptr;
}

RemoteConfigService& RemoteConfigService::DefaultInstance() {
    return g_installed ? *g_installed : *PrivateService();
}

void RemoteConfigService::Install(RemoteConfigService* service) {
    g_installed = service;
    // Destroys the previous private instance with its settings and values, so references obtained
    // earlier from DefaultInstance() become invalid.
    if (!service) PrivateService() = std::make_unique<RemoteConfigService>();
}

// ---- dependency check ----

Task<DependencyStatus> RemoteConfigService::CheckAndFixDependenciesAsync() {
    TaskCompletionSource<DependencyStatus> tcs;
    // The status is copied at the call, so steering it later does not alter a check under way. The
    // callback does not use the service and needs no alive_ test.
    DependencyStatus answer = dependencyStatus_;
    if (!RunLater(dependencyLatency_, [tcs, answer]() mutable { tcs.SetResult(answer); }))
        tcs.SetError("no engine");
    return tcs.GetTask();
}

void RemoteConfigService::SetDefaults(const std::map<std::string, DefaultValue>& defaults) {
    // The new set replaces the old one whole; keys absent from it lose their default.
    defaults_.clear();
    for (const auto& [k, v] : defaults)
        defaults_[k] = DefaultText(v);
}

// ---- fetch ----

Task<Unit> RemoteConfigService::FetchAsync(double cacheExpirationSeconds,
                                           std::function<void(const ConfigInfo&)> onDone) {
    Task<Unit> task = FetchAsync(cacheExpirationSeconds);
    if (onDone) {
        std::weak_ptr<bool> alive = alive_;
        task.ContinueWithOnMainThread([this, alive, onDone = std::move(onDone)](const Task<Unit>&) {
            // info_ is read when the continuation runs, not when the fetch ended. If another fetch
            // has been requested in between, onDone sees Pending.
            if (auto a = alive.lock(); a && *a) onDone(info_);
        });
    }
    return task;
}

// Chooses between cache, throttling and a server read at the time of the call; the outcome is
// recorded when the answer is delivered.
Task<Unit> RemoteConfigService::FetchAsync(double cacheExpirationSeconds) {
    ++fetchRequests_;
    TaskCompletionSource<Unit> tcs;
    // Every path on which the service survives must undo this once, or FetchInFlight() would stay
    // true.
    ++inFlight_;
    info_.lastFetchStatus = LastFetchStatus::Pending;
    std::weak_ptr<bool> alive = alive_;
    // An infinite expiration turns the cache off rather than making it last for ever.
    const double expiration = std::isfinite(cacheExpirationSeconds) ? cacheExpirationSeconds : 0.0;
    const double now = Now();
    // With a success at 1000 and an expiration of 60, a request at 1059 is a cache answer and one
    // at 1060 goes to the server.
    const bool cached = haveFetched_ && expiration > 0 && now < info_.fetchTimeUnixSeconds + expiration;
    const double latency = cached ? 0.0 : fetchLatency_;
    std::function<void()> deliver = [this, alive, tcs, cached]() mutable {
        if (auto a = alive.lock(); !a || !*a) {
            tcs.SetResult({}); // the service is gone; nothing to record
            return;
        }
        --inFlight_;
        if (cached) {
            info_.lastFetchStatus = LastFetchStatus::Success;
            // fetchTimeUnixSeconds is left as it was, so repeated cache answers do not prolong the
            // cache's life.
            info_.lastAttemptUnixSeconds = Now();
            info_.failureReason.clear();
            info_.servedFromCache = true;
            info_.throttledEndUnixSeconds = 0;
        } else {
            Complete();
        }
        // Completed after info_ is written, so whoever waits on the task finds the outcome
        // recorded.
        tcs.SetResult({});
    };
    if (!cached) {
        // Throttling is decided when the request is made, as the client library does.
        while (!serverFetchTimes_.empty() && serverFetchTimes_.front() + throttleWindow_ <= now)
            serverFetchTimes_.pop_front();
        // With a limit of 5, a window of 3600 and fetches at 0, 10, 20, 30 and 40, a request at
        // 100 is refused, and one at 3600 passes because the first has left. Refused requests are
        // not stored, so they do not lengthen the wait.
        if (throttleLimit_ >= 0 && int(serverFetchTimes_.size()) >= throttleLimit_) {
            // A limit of 0 gets here with an empty queue, on which front() would be undefined.
            const double end = serverFetchTimes_.empty() ? now : serverFetchTimes_.front() + throttleWindow_;
            // Replaces the prepared answer, but the normal fetch latency still applies.
            deliver = [this, alive, tcs, end]() mutable {
                if (auto a = alive.lock(); a && *a) {
                    --inFlight_;
                    info_.throttledEndUnixSeconds = end;
                    Fail(LastFetchStatus::Throttled,
                         "throttled: more than " + std::to_string(throttleLimit_) + " fetches within " +
                             std::to_string(int(throttleWindow_)) + " s",
                         Now());
                }
                tcs.SetResult({});
            };
        } else {
            // Counted when requested, so a fetch that later fails uses up its place too.
            serverFetchTimes_.push_back(now);
        }
    }
    // The callback was dropped without running, so its bookkeeping is done here and the caller
    // receives a task that is already complete.
    if (!RunLater(latency, std::move(deliver))) {
        --inFlight_;
        Fail(LastFetchStatus::Failure, "no engine to deliver the answer", now);
        tcs.SetResult({});
    }
    return tcs.GetTask();
}

// A forced outcome is applied first, then the network test, then the file, so a forced failure
// shows even when the file is good.
void RemoteConfigService::Complete() {
    const double now = Now();
    ++serverFetches_;
    if (forced_) {
        switch (*forced_) {
        case LastFetchStatus::Pending:
            info_.lastFetchStatus = LastFetchStatus::Pending;
            info_.lastAttemptUnixSeconds = now;
            engine::LogWarning("remote config: fetch answer lost; status stays Pending");
            return;
        case LastFetchStatus::Throttled:
            // Counted from now, not from the oldest stored request as in real throttling.
            info_.throttledEndUnixSeconds = now + throttleWindow_;
            Fail(LastFetchStatus::Throttled, "throttled (forced)", now);
            return;
        case LastFetchStatus::Failure:
            Fail(LastFetchStatus::Failure, "server error (forced)", now);
            return;
        case LastFetchStatus::Success:
            break; // the file decides
        }
    }
    if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
        Fail(LastFetchStatus::Failure, "network error: no connection", now);
        return;
    }
    std::string why;
    // Read into a local first, so a bad file leaves the earlier fetched values intact.
    auto values = ReadServer(&why);
    if (!values) {
        Fail(LastFetchStatus::Failure, why, now);
        return;
    }
    fetched_ = std::move(*values);
    // Rises even when the file's content is unchanged, so the next activation still reports true.
    ++fetchedGeneration_;
    haveFetched_ = true;
    info_.lastFetchStatus = LastFetchStatus::Success;
    info_.fetchTimeUnixSeconds = now;
    info_.lastAttemptUnixSeconds = now;
    info_.throttledEndUnixSeconds = 0;
    info_.failureReason.clear();
    info_.servedFromCache = false;
}

// Leaves haveFetched_ and the last success time alone, so a later request with a long enough
// expiration can still be answered from the cache.
void RemoteConfigService::Fail(LastFetchStatus status, std::string reason, double now) {
    info_.lastFetchStatus = status;
    info_.lastAttemptUnixSeconds = now;
    info_.servedFromCache = false;
    if (status != LastFetchStatus::Throttled) info_.throttledEndUnixSeconds = 0;
    info_.failureReason = std::move(reason);
    engine::LogWarning(std::string("remote config: fetch ") +
                       (status == LastFetchStatus::Throttled ? "throttled: " : "failed: ") +
                       info_.failureReason);
}

std::optional<std::map<std::string, std::string>> RemoteConfigService::ReadServer(std::string* why) const {
    if (serverFile_.empty()) {
        *why = "no server file (start with --remote-config FILE)";
        return std::nullopt;
    }
    const std::string name = serverFile_.string();
    std::error_code ec;
    // The error_code overload does not throw; a path that cannot be examined is reported as
    // missing.
    if (!std::filesystem::exists(serverFile_, ec)) {
        *why = "server file " + name + " does not exist";
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(serverFile_, ec)) {
        *why = "server file " + name + " is not a regular file";
        return std::nullopt;
    }
    auto size = std::filesystem::file_size(serverFile_, ec);
    if (ec) {
        *why = "cannot read server file " + name + ": " + ec.message();
        return std::nullopt;
    }
    // Checked before reading, so an oversized file is never loaded into memory. A file of exactly
    // the limit passes.
    if (size > kMaxServerFileBytes) {
        *why = "server file " + name + " is larger than " + std::to_string(kMaxServerFileBytes) + " bytes";
        return std::nullopt;
    }
    std::ifstream in(serverFile_, std::ios::binary);
    if (!in) {
        *why = "cannot open server file " + name;
        return std::nullopt;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    // An empty file passes this test, since inserting no characters sets failbit on buf, not on
    // in; the parser then refuses it.
    if (in.bad()) {
        *why = "cannot read server file " + name;
        return std::nullopt;
    }
    nlohmann::json doc = nlohmann::json::parse(buf.str(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        *why = "server file " + name + " is not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        *why = "server file " + name + " is not a JSON object of key -> value";
        return std::nullopt;
    }
    std::map<std::string, std::string> out;
    std::string ignored;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // Numbers are written anew rather than kept as typed: 4.90 becomes "4.9" and 1e3 becomes
        // "1000.0".
        const nlohmann::json& v = it.value();
        if (v.is_string())
            out[it.key()] = v.get<std::string>();
        else if (v.is_boolean())
            out[it.key()] = v.get<bool>() ? "true" : "false";
        else if (v.is_number())
            out[it.key()] = v.dump();
        else
            ignored += (ignored.empty() ? "" : ", ") + it.key();
    }
    if (!ignored.empty())
        engine::LogWarning("remote config: ignored keys whose values are not a bool, number or string: " +
                           ignored);
    // An empty object, or one whose members were all ignored, is still a success; activating it
    // removes every remote value.
    return out;
}

// ---- activation and values ----

Task<bool> RemoteConfigService::ActivateAsync() {
    TaskCompletionSource<bool> tcs;
    std::weak_ptr<bool> alive = alive_;
    if (!RunLater(0.0, [this, alive, tcs]() mutable {
            if (auto a = alive.lock(); !a || !*a) {
                tcs.SetResult(false);
                return;
            }
            // Judged at delivery, so a fetch that completes between the call and this frame is
            // included. Of two activations after one fetch, the second reports false.
            const bool fresh = haveFetched_ && fetchedGeneration_ != activeGeneration_;
            if (fresh) {
                // The whole map is replaced, so a key dropped from the file falls back to its
                // default.
                active_ = fetched_;
                activeGeneration_ = fetchedGeneration_;
            }
            tcs.SetResult(fresh);
        }))
        tcs.SetError("no engine");
    return tcs.GetTask();
}

ConfigValue RemoteConfigService::GetValue(std::string_view key) const {
    const std::string k(key);
    // An active value wins even if its text is empty or does not convert: "abc" read as a number
    // gives 0, not the default.
    if (auto it = active_.find(k); it != active_.end()) return ConfigValue(it->second, ValueSource::Remote);
    if (auto it = defaults_.find(k); it != defaults_.end())
        return ConfigValue(it->second, ValueSource::Default);
    return ConfigValue();
}

} // namespace standins
