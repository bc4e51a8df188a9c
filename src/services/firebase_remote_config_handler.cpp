/*
 * Brings remote tuning values into the game through a chain of steps: dependency check, defaults,
 * fetch, activation, and finally the copy into fields and stored preferences. A failed step ends
 * the chain and leaves the fields as they are, which means the initial values, overlaid with
 * stored ones once the dependency check has passed. The asynchronous continuations hold a Ref to
 * the handler and test it, since the object may be gone when an answer arrives. The static
 * _isInitialized is shared by all instances and keeps a second start from running beside the
 * first.
 */
#include "services/firebase_remote_config_handler.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <map>

#include "engine/core/log.h"
#include "engine/storage/player_prefs.h"
#include "profile/pref_keys.h"
#include "standins/analytics_service.h"

using standins::AnalyticsService;
using standins::DependencyStatus;
using standins::LastFetchStatus;
using standins::RemoteConfigService;

namespace {

// The remote keys.
constexpr const char* kIsReviewEnable = "IsReviewEnable";
constexpr const char* kHintRewardOnVideo = "hint_reward_on_video";
constexpr const char* kTotalMistake = "total_mistake";
constexpr const char* kIsMistakeAllow = "isMistakeAllow";
constexpr const char* kEasyRange = "difficulty_easy_range";
constexpr const char* kMediumRange = "difficulty_medium_range";
constexpr const char* kHardRange = "difficulty_hard_range";
constexpr const char* kExpertRange = "difficulty_expert_range";
constexpr const char* kDailyRange = "difficulty_daily_range";
constexpr const char* kAdsExpireTime = "ads_expire_time";
constexpr const char* kAdsInterCapSec = "ads_inter_cap_sec";
constexpr const char* kOpenAdsWaitMultiplier = "openads_wait_multiplier";
// The remote key differs from the preference it feeds, PrefKeys::AppOpenAds.
constexpr const char* kAppOpenAdsNew = "app_open_ads_new";

} // namespace

void FirebaseRemoteConfigHandler::Start() {
    if (IsDuplicate()) return; // removing itself at the end of this frame
    if (PrefKeys::PrivacyPolicy.Get() == 1) InitFirebase();
}

void FirebaseRemoteConfigHandler::InitFirebase() {
    Invoke("InitFirebasePluginFirst", kInitDelaySeconds, [this] { InitFirebasePluginFirst(); });
}

void FirebaseRemoteConfigHandler::InitFirebasePluginFirst() {
    // Start and the privacy popup can both lead here. The first call sets false at once, before
    // the asynchronous check, so a second call returns whether the check is still running or has
    // already succeeded.
    if (_isInitialized.has_value()) return;
    _isInitialized = false;
    auto self = SelfRef<FirebaseRemoteConfigHandler>();
    RemoteConfigService::DefaultInstance().CheckAndFixDependenciesAsync().ContinueWithOnMainThread(
        [self](const standins::Task<DependencyStatus>& task) {
            // A faulted task carries no status to read, so it is mapped to an unavailable one and
            // takes the failure path below.
            const DependencyStatus status =
                task.IsFaulted() ? DependencyStatus::UnavailableOther : task.Result();
            FirebaseRemoteConfigHandler* handler = self.Get();
            if (status == DependencyStatus::Available && handler) {
                handler->InitializeFirebase();
                return;
            }
            // Back to unset, not false: a later InitFirebase can then try again, whereas false
            // would block every further attempt. This also covers an available service whose
            // handler has gone; the flag is static, so it can be reset without an instance.
            _isInitialized.reset();
            if (!handler)
                engine::LogWarning("remote config: handler gone before the dependency check answered");
            else
                engine::LogError(std::string("Could not resolve all Firebase dependencies: ") +
                                 standins::ToString(status));
        });
}

void FirebaseRemoteConfigHandler::InitializeFirebase() {
    _isInitialized = true;
    AnalyticsService::DefaultInstance().SetAnalyticsCollectionEnabled(true);
    // Stored values give the game the last known settings while the fetch is pending. Defaults
    // have to be registered before the fetch, because InitRemoteData reads through them for keys
    // the server lacks.
    LoadStoredValues();
    RegisterDefaults();
    FetchDataAsync();
}

void FirebaseRemoteConfigHandler::LoadStoredValues() {
    using engine::PlayerPrefs;
    // The current field value is the fallback, so a preference that was never written leaves the
    // field unchanged.
    hint_reward_on_video = PlayerPrefs::GetInt(PrefKeys::HintRewardOnVideo.name, hint_reward_on_video);
    total_mistake = PlayerPrefs::GetInt(PrefKeys::TotalMistake.name, total_mistake);
    openads_wait_multiplier =
        PlayerPrefs::GetInt(PrefKeys::OpenAdsWaitMultiplier.name, openads_wait_multiplier);
    app_open_ads = PlayerPrefs::GetInt(PrefKeys::AppOpenAds.name, app_open_ads);
    isMistakeAllow = PlayerPrefs::GetInt(PrefKeys::IsMistakeAllow.name, 0) != 0;
}

// Defaults come from a fresh instance, not from this one, whose fields LoadStoredValues may
// already have changed. If an earlier launch stored total_mistake = 5 and the server no longer has
// the key, InitRemoteData reads 3 and overwrites the 5.
void FirebaseRemoteConfigHandler::RegisterDefaults() {
    // The table's initial values, so that a key the server file lacks keeps its initial meaning
    // instead of the service's static 0 / false / "". A detached, never-awoken instance carries
    // exactly the field initialisers, so the defaults cannot drift from the fields.
    const FirebaseRemoteConfigHandler initial{};
    RemoteConfigService::DefaultInstance().SetDefaults({
        {kIsReviewEnable, initial.IsReviewEnable},
        {kHintRewardOnVideo, std::int64_t(initial.hint_reward_on_video)},
        {kTotalMistake, std::int64_t(initial.total_mistake)},
        {kIsMistakeAllow, initial.isMistakeAllow},
        {kEasyRange, initial.difficulty_easy_range},
        {kMediumRange, initial.difficulty_medium_range},
        {kHardRange, initial.difficulty_hard_range},
        {kExpertRange, initial.difficulty_expert_range},
        {kDailyRange, initial.difficulty_daily_range},
        {kAdsExpireTime, std::int64_t(initial.ads_expire_time)},
        {kAdsInterCapSec, std::int64_t(initial.ads_inter_cap_sec)},
        {kOpenAdsWaitMultiplier, std::int64_t(initial.openads_wait_multiplier)},
        {kAppOpenAdsNew, std::int64_t(initial.app_open_ads)},
    });
}

standins::Task<standins::Unit> FirebaseRemoteConfigHandler::FetchDataAsync() {
    engine::LogInfo("--> Fetching data...");
    auto task = RemoteConfigService::DefaultInstance().FetchAsync(kCacheExpirationSeconds);
    auto self = SelfRef<FirebaseRemoteConfigHandler>();
    // The caller receives the same task, but its completion does not mean the values are in place:
    // FetchComplete still has to activate them.
    task.ContinueWithOnMainThread([self](const standins::Task<standins::Unit>& t) {
        if (auto* handler = self.Get()) handler->FetchComplete(t);
    });
    return task;
}

// Two separate checks: the task itself may have faulted, and a task that did not fault may still
// leave a failed, throttled or pending record in the service. Only Success goes on to activation.
void FirebaseRemoteConfigHandler::FetchComplete(const standins::Task<standins::Unit>& fetchTask) {
    if (fetchTask.IsFaulted()) {
        engine::LogWarning("Fetch encountered an error: " + fetchTask.Error());
        return;
    }
    RemoteConfigService& service = RemoteConfigService::DefaultInstance();
    const standins::ConfigInfo& info = service.Info();
    switch (info.lastFetchStatus) {
    case LastFetchStatus::Success: {
        // Activation is a second asynchronous step, so the handler needs a new Ref and a new null
        // test.
        auto self = SelfRef<FirebaseRemoteConfigHandler>();
        service.ActivateAsync().ContinueWithOnMainThread([self](const standins::Task<bool>& activation) {
            FirebaseRemoteConfigHandler* handler = self.Get();
            if (!handler) return;
            // Only a fault stops here. The task's bool is not examined, so an activation that
            // answers false still goes on to InitRemoteData.
            if (activation.IsFaulted()) {
                engine::LogWarning("Remote data activation failed: " + activation.Error());
                return;
            }
            const double fetchTime = RemoteConfigService::DefaultInstance().Info().fetchTimeUnixSeconds;
            engine::LogInfo("Remote data loaded and ready (last fetch time " + FormatFetchTime(fetchTime) +
                            ").");
            handler->InitRemoteData();
        });
        return;
    }
    case LastFetchStatus::Failure:
        engine::LogWarning("Latest Fetch call failed: " + info.failureReason);
        return;
    case LastFetchStatus::Throttled:
        engine::LogWarning("Latest Fetch call was throttled until " +
                           FormatFetchTime(info.throttledEndUnixSeconds) + ": " + info.failureReason);
        return;
    case LastFetchStatus::Pending:
        engine::LogWarning("Latest Fetch call still pending.");
        return;
    }
}

// Must run after activation, since GetValue serves activated values. Fields whose value is also
// written to PlayerPrefs survive to the next launch; the ranges, IsReviewEnable and the two ad
// timings start from their initial values again until a fetch succeeds.
void FirebaseRemoteConfigHandler::InitRemoteData() {
    using engine::PlayerPrefs;
    RemoteConfigService& rc = RemoteConfigService::DefaultInstance();

    IsReviewEnable = rc.GetValue(kIsReviewEnable).BooleanValue();

    // Read as a double, so a fraction is cut off and a huge number saturates: 4294967297 becomes
    // 2147483647 here, while the IntegerToInt values below would turn it into 1.
    hint_reward_on_video = NumberToInt(rc.GetValue(kHintRewardOnVideo).DoubleValue());
    PlayerPrefs::SetInt(PrefKeys::HintRewardOnVideo.name, hint_reward_on_video);

    total_mistake = NumberToInt(rc.GetValue(kTotalMistake).DoubleValue());
    PlayerPrefs::SetInt(PrefKeys::TotalMistake.name, total_mistake);

    isMistakeAllow = rc.GetValue(kIsMistakeAllow).BooleanValue();
    // Written as 1 or 0 to match LoadStoredValues, which takes any non-zero number as true.
    PlayerPrefs::SetInt(PrefKeys::IsMistakeAllow.name, isMistakeAllow ? 1 : 0);

    difficulty_easy_range = rc.GetValue(kEasyRange).StringValue();
    difficulty_medium_range = rc.GetValue(kMediumRange).StringValue();
    difficulty_hard_range = rc.GetValue(kHardRange).StringValue();
    difficulty_expert_range = rc.GetValue(kExpertRange).StringValue();
    difficulty_daily_range = rc.GetValue(kDailyRange).StringValue();

    ads_expire_time = IntegerToInt(rc.GetValue(kAdsExpireTime).LongValue());
    ads_inter_cap_sec = IntegerToInt(rc.GetValue(kAdsInterCapSec).LongValue());

    openads_wait_multiplier = IntegerToInt(rc.GetValue(kOpenAdsWaitMultiplier).LongValue());
    PlayerPrefs::SetInt(PrefKeys::OpenAdsWaitMultiplier.name, openads_wait_multiplier);

    // Only the stored preference: the handler's app_open_ads comes from it at the next start.
    PlayerPrefs::SetInt(PrefKeys::AppOpenAds.name, IntegerToInt(rc.GetValue(kAppOpenAdsNew).LongValue()));
}

void FirebaseRemoteConfigHandler::FirebaseAnalyticsEvent(const std::string& mEvent) {
    AnalyticsService::DefaultInstance().LogEvent(mEvent);
}

// Returns a reference to the field itself: it is valid only as long as the handler, and its text
// changes when InitRemoteData assigns new ranges. Copy it to keep one value.
const std::string& FirebaseRemoteConfigHandler::DifficultyRange(GameSelectionType type) const {
    switch (type) {
    case GameSelectionType::Easy:
        return difficulty_easy_range;
    case GameSelectionType::Medium:
        return difficulty_medium_range;
    case GameSelectionType::Hard:
        return difficulty_hard_range;
    case GameSelectionType::Expert:
        return difficulty_expert_range;
    case GameSelectionType::Daily:
        return difficulty_daily_range;
    }
    // Reached only by a value outside the listed types, for example one cast from an integer.
    return difficulty_easy_range;
}

int FirebaseRemoteConfigHandler::NumberToInt(double value) {
    // NaN has to be caught first: it compares false with both limits below and would reach the
    // cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    const double t = std::trunc(value);
    // Both limits are exactly representable as doubles, so the comparisons are exact; infinities
    // saturate here too.
    if (t >= 2147483647.0) return std::numeric_limits<int>::max();
    if (t <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(t);
}

int FirebaseRemoteConfigHandler::IntegerToInt(std::int64_t value) {
    // C++20 defines the conversion to a narrower signed type as modulo 2^32.
    return static_cast<int>(static_cast<std::int32_t>(value));
}

std::string FirebaseRemoteConfigHandler::FormatFetchTime(double unixSeconds) {
    // Floor drops the fraction toward the earlier second, also before 1970: -0.5 becomes -1, where
    // a plain cast would give 0.
    const std::time_t t = static_cast<std::time_t>(std::floor(unixSeconds));
    std::tm local{};
    // When the time cannot be converted to a calendar date, the log shows the raw seconds instead.
    if (!localtime_r(&t, &local)) return std::to_string(static_cast<long long>(t));
    // A date with a four-digit year takes 19 characters and a terminator, so 32 bytes leave room
    // for longer years.
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}
